#include "viewer/offscreen_pictures.h"

#include "pictures/png_writer.h"
#include "viewer/label_font.h"
#include "viewer/model_survey.h"
#include "viewer/scene_draw.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace viewer {

namespace {

int refuse(const std::string& line) {
    std::fprintf(stderr, "mdlview: %s\n", line.c_str());
    return 2;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

struct ContextDeleter {
    void operator()(osmesa_context* c) const { OSMesaDestroyContext(c); }
};

// The options checked against the model; an empty string when they fit.
std::string checkAgainstModel(const Options& o, const ModelInstance& instance,
                              const std::vector<SequenceFacts>& list, int& sequence) {
    const std::string file = o.model;
    sequence = 0;
    if (o.sequence) {
        const auto found = findSequence(list, *o.sequence);
        if (!found) {
            const bool number = o.sequence->find_first_not_of("0123456789") == std::string::npos;
            const std::string range =
                list.empty() ? "none" : "0 to " + std::to_string(list.size() - 1);
            return number ? "sequence " + *o.sequence + ": " + file + " has sequences " + range
                          : "no sequence named " + quoted(*o.sequence) + " in " + file +
                                "; its sequences: " + sequenceNames(list);
        }
        sequence = *found;
    }
    const SequenceFacts& s = list[std::size_t(sequence)];
    if (o.frame && *o.frame > lastFrame(s)) {
        char last[32];
        std::snprintf(last, sizeof last, "%g", double(lastFrame(s)));
        char asked[32];
        std::snprintf(asked, sizeof asked, "%g", double(*o.frame));
        return std::string("frame ") + asked + ": sequence " + std::to_string(sequence) + " (" +
               s.name + ") has frames 0 to " + last;
    }
    const int skins = std::max(skinFamilyCount(instance), 1);
    if (o.skin >= skins)
        return "skin " + std::to_string(o.skin) + ": " + file + " has skin families 0 to " +
               std::to_string(skins - 1);
    const std::int64_t bodies = bodyNumberCount(bodyParts(instance));
    if (o.body >= bodies)
        return "body " + std::to_string(o.body) + ": " + file + " has body numbers 0 to " +
               std::to_string(bodies - 1);
    return "";
}

} // namespace

int makePicture(const Options& o) {
    const int w = o.width, h = o.height;
    std::unique_ptr<osmesa_context, ContextDeleter> context(
        OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr));
    std::vector<std::uint8_t> cell(std::size_t(w) * std::size_t(h) * 4);
    if (!context || !OSMesaMakeCurrent(context.get(), cell.data(), GL_UNSIGNED_BYTE, w, h)) {
        std::fprintf(stderr, "mdlview: cannot make an off-screen GL context of %dx%d\n", w, h);
        return 1;
    }
    prepareViewerContext();
    ModelInstance instance;
    initModelInstance(o.model.c_str(), instance);

    const std::vector<SequenceFacts> list = sequences(instance);
    int sequence = 0;
    if (const std::string problem = checkAgainstModel(o, instance, list, sequence);
        !problem.empty())
        return refuse(problem);
    instance.selectSequence(sequence);
    instance.skinFamily = o.skin;
    instance.bodyNumber = o.body;
    instance.setBlendValue(0, 0.0f); // as the games draw: blenders at 0
    instance.setBlendValue(1, 0.0f);
    const SequenceFacts& facts = list[std::size_t(sequence)];
    const std::vector<float> frames = o.mode == Mode::sheet
                                          ? sheetFrames(facts, o.frames)
                                          : std::vector<float>{o.frame.value_or(0)};

    // One framing for every cell, so a sheet shows the motion against a still camera.
    Bounds model;
    for (float f : frames) {
        instance.frame = f;
        model.add(posedBounds(instance));
    }
    const Bounds world = worldBounds(model);
    const OrbitCamera camera =
        frameBounds(world, o.yawDegrees, o.pitchDegrees, float(w) / float(h));
    SceneSettings settings;
    settings.grid = o.grid;
    placeGrid(settings, world);

    const int columns = o.mode == Mode::sheet ? sheetColumns(o.frames) : 1;
    const int rows = (int(frames.size()) + columns - 1) / columns;
    pictures::Raster sheet(columns * w, rows * h);
    for (std::size_t i = 0; i < sheet.rgb.size(); ++i) sheet.rgb[i] = 24;
    pictures::Raster shot(w, h);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        instance.frame = frames[i];
        drawScene(instance, camera, w, h, settings);
        glFinish();
        for (std::size_t p = 0; p < std::size_t(w) * std::size_t(h); ++p)
            for (int k = 0; k < 3; ++k) shot.rgb[p * 3 + k] = cell[p * 4 + k];
        if (o.mode == Mode::sheet) {
            const int scale = std::max(1, std::min(w, h) / 128);
            stampLabel(shot, "frame " + frameLabel(frames[i]), 2 * scale, 2 * scale, scale,
                       {255, 235, 120});
        }
        const int col = int(i) % columns, row = int(i) / columns;
        pictures::blit(sheet, shot, col * w, (rows - 1 - row) * h);
    }
    std::string error;
    if (!pictures::writePng(o.output, sheet, &error)) {
        std::fprintf(stderr, "mdlview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace viewer
