#include "viewer/overlay_text.h"

#include <algorithm>
#include <cstdio>

namespace viewer {

namespace {
// The result is cut at 255 characters, which limits each piece rather than a row built from
// several. Arguments go through C varargs, so they must match the format's specifiers exactly, and
// a std::string has to be passed as c_str().
template <class... Args> std::string format(const char* f, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}
} // namespace

// Fills each row with words until the next would not fit. With 10 columns, "abc  defgh ij" splits
// into "abc", "  defgh" and " ij"; the first two fill exactly 10, and "ij" starts a new row
// without its space.
std::vector<std::string> fitLines(const std::vector<std::string>& lines, int columns) {
    const std::size_t width = std::size_t(std::max(columns, 2));
    std::vector<std::string> fitted;
    for (const std::string& line : lines) {
        std::string current;
        std::size_t at = 0;
        while (at < line.size()) {
            // A word with the spaces before it, so the gaps inside a line are kept.
            std::size_t end = line.find_first_not_of(' ', at);
            // Trailing spaces have no word after them, so the rest of the line is taken as one
            // piece. Either way end moves past at, so the loop finishes.
            end = end == std::string::npos ? line.size() : line.find(' ', end);
            if (end == std::string::npos) end = line.size();
            std::string word = line.substr(at, end - at);
            at = end;
            if (current.size() + word.size() > width && !current.empty()) {
                fitted.push_back(current);
                current.clear();
                word.erase(0, word.find_first_not_of(' ')); // no spaces at a line's start
            }
            // At width 5, "abcdefgh" becomes "abcd~". Spaces kept at the start of the original
            // line count towards the width too. The minimum width of 2 leaves room for at least
            // one character before the mark.
            if (word.size() > width) word = word.substr(0, width - 1) + "~";
            current += word;
        }
        // Runs for an empty input line as well, so blank rows survive the wrapping.
        fitted.push_back(current);
    }
    return fitted;
}

std::vector<std::string> overlayLines(const std::string& fileName, const ModelInstance& instance,
                                      const ViewerControls& c, const FrameStats& stats,
                                      int columns) {
    std::vector<std::string> lines;
    lines.push_back(fileName);
    const int index = instance.sequenceIndex;
    const SequenceFacts& s = c.sequences[std::size_t(index)];
    lines.push_back("sequence " + std::to_string(index) + " (0-" +
                    std::to_string(c.sequences.size() - 1) + "): " + s.name);
    std::string play = "frame " + frameShown(instance.frame) +
                       format(" / %d at %g fps, looping, speed %gx", s.frameCount,
                              double(s.framesPerSecond), double(c.playback.speed));
    if (c.playback.paused) play += ", paused";
    lines.push_back(play);

    std::string blends = "blend";
    for (int b = 0; b < 2; ++b)
        blends += hasBlend(instance, b)
                      ? format(" %d: %.2f", b, double(blendValueShown(instance, b)))
                      : format(" %d: -", b);
    blends +=
        c.hasMouth ? format("   mouth %.2f", double(mouthValueShown(instance, c))) : "   mouth -";
    lines.push_back(blends);

    std::string ctl = "controllers";
    if (c.controllers.empty()) ctl += " none";
    for (std::size_t i = 0; i < c.controllers.size(); ++i) {
        ctl +=
            format(" %s%d: %.1f", int(i) == c.selectedController ? ">" : "", c.controllers[i].slot,
                   double(controllerValueShown(instance, c.controllers[i])));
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
    return fitLines(lines, columns);
}

std::string frameShown(float frame) {
    return format("%.1f", double(frame));
}

std::vector<std::string> helpLines() {
    // These are plain literals, not derived from the key handling, so a changed key binding needs
    // its row changed by hand. The columns are aligned with runs of spaces, which fitLines keeps
    // inside a row.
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
        "PgUp / PgDn    previous / next page of textures (T open), else 10 sequences back / on",
        "Home / End     first / last sequence",
        "L              sequence list; with it open, a number and Enter jump to that sequence",
        "J              bone list, the selected bone and its axes;  < / >  previous / next bone",
        "N normals   O hide the overlay   D next background   P screenshot",
        "Shift+arrows or Ctrl+left drag  turn the light (an arrow shows it);  X resets it",
        "F1 front   F2 side   F3 top   F4 reset the view",
        "U              UV view of the next texture (closes after the last);  E export it",
        "R reload the model (it also reloads when its files change)   [ / ]  previous / next model",
        "H this help   Esc quit",
    };
}

} // namespace viewer
