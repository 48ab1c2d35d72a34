#include "viewer/overlay_text.h"

#include <cstdio>

namespace viewer {

namespace {
template <class... Args> std::string format(const char* f, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}
} // namespace

std::vector<std::string> overlayLines(const std::string& fileName, const ModelInstance& instance,
                                      const ViewerControls& c, const FrameStats& stats) {
    std::vector<std::string> lines;
    lines.push_back(fileName);
    const int index = instance.sequenceIndex;
    const SequenceFacts& s = c.sequences[std::size_t(index)];
    lines.push_back(format("sequence %d/%d: %s", index, int(c.sequences.size()), s.name.c_str()));
    std::string play =
        format("frame %.1f / %d at %g fps, looping, speed %gx", double(instance.frame),
               s.frameCount, double(s.framesPerSecond), double(c.playback.speed));
    if (c.playback.paused) play += ", paused";
    lines.push_back(play);

    std::string blends = "blend";
    for (int b = 0; b < 2; ++b)
        blends += hasBlend(instance, b) ? format(" %d: %.2f", b, double(c.blendValues[b]))
                                        : format(" %d: -", b);
    blends += c.hasMouth ? format("   mouth %.2f", double(c.mouthValue)) : "   mouth -";
    lines.push_back(blends);

    std::string ctl = "controllers";
    if (c.controllers.empty()) ctl += " none";
    for (std::size_t i = 0; i < c.controllers.size(); ++i) {
        const int slot = c.controllers[i].slot;
        ctl += format(" %s%d: %.1f", int(i) == c.selectedController ? ">" : "", slot,
                      double(c.controllerValues[slot]));
    }
    lines.push_back(ctl);

    std::string body = format("skin %d/%d   submodels", instance.skinFamily, c.skinFamilies);
    for (std::size_t p = 0; p < c.bodyParts.size(); ++p) {
        const BodyPartFacts& part = c.bodyParts[p];
        body += format(" %s%s %d/%d", int(p) == c.selectedPart ? ">" : "", part.name.c_str(),
                       subModelOf(part, instance.bodyNumber), part.subModelCount);
    }
    lines.push_back(body);
    lines.push_back(format("bones %d   triangles %ld   draw %.2f ms   %.0f fps",
                           boneCount(instance), stats.triangles, stats.drawMilliseconds,
                           stats.framesPerSecond));
    lines.push_back("H: keys");
    return lines;
}

std::vector<std::string> helpLines() {
    return {
        "mouse: left drag orbits, right drag or wheel zooms, middle drag pans",
        "Left / Right   previous / next sequence",
        "Space          pause",
        ", / .          one frame back / forward",
        "- / +          slower / faster",
        "S              next skin family",
        "B              next submodel of the selected body part",
        "V              select the next body part",
        "C              select the next controller",
        "Up / Down      selected controller up / down",
        "5 / 6          mouth down / up",
        "1 / 2          blender 0 down / up",
        "3 / 4          blender 1 down / up",
        "W wireframe   K skeleton   G grid   F frame the model   T textures",
        "H this help   Esc quit",
    };
}

} // namespace viewer
