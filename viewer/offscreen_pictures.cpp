#include "viewer/offscreen_pictures.h"

#include "pictures/png_writer.h"
#include "viewer/label_font.h"
#include "viewer/model_survey.h"
#include "viewer/scene_draw.h"
#include "viewer/sheet_layout.h"
#include "viewer/texture_export.h"

#include <GL/osmesa.h>

#include <algorithm>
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

// The picture being put together: RGBA, bottom row first as GL reads back.
struct Canvas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Canvas(int w, int h, std::uint8_t shade, std::uint8_t alpha)
        : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4) {
        for (std::size_t p = 0; p < rgba.size(); p += 4)
            rgba[p] = rgba[p + 1] = rgba[p + 2] = shade, rgba[p + 3] = alpha;
    }
    // A w x h block of RGBA rows, bottom row first, with its top-left at (left, top from the top).
    void put(const std::uint8_t* block, int w, int h, int left, int top) {
        for (int y = 0; y < h; ++y) {
            const int row = height - top - h + y;
            if (row < 0 || row >= height) continue;
            for (int x = 0; x < w; ++x) {
                if (left + x < 0 || left + x >= width) continue;
                std::copy_n(block + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4, 4,
                            rgba.data() +
                                (std::size_t(row) * std::size_t(width) + std::size_t(left + x)) *
                                    4);
            }
        }
    }
    // A label on its dark box, opaque even on a transparent picture.
    void label(const std::string& text, int left, int top, int scale, pictures::Rgb colour) {
        pictures::Raster box(labelWidth(text, scale) + 4 * scale, (glyphHeight + 4) * scale);
        stampLabel(box, text, 0, 0, scale, colour);
        std::vector<std::uint8_t> block(std::size_t(box.width) * std::size_t(box.height) * 4);
        for (std::size_t p = 0; p < std::size_t(box.width) * std::size_t(box.height); ++p) {
            std::copy_n(box.rgb.data() + p * 3, 3, block.data() + p * 4);
            block[p * 4 + 3] = 255;
        }
        put(block.data(), box.width, box.height, left, top);
    }
};

// Every texture of the chosen skin family as a PNG in the folder; no GL context is needed.
int writeTextures(const Options& o) {
    rememberTextureUploads(nameTexturesWithoutGl);
    ModelInstance instance;
    initModelInstance(o.model.c_str(), instance);
    const std::vector<StoredTexture> stored = takeStoredTextures();
    const int skins = std::max(skinFamilyCount(instance), 1);
    if (o.skin >= skins)
        return refuse("skin " + std::to_string(o.skin) + ": " + o.model +
                      " has skin families 0 to " + std::to_string(skins - 1));
    std::string error;
    const std::vector<std::string> written =
        writeSkinTextures(stored, skinFamilyTextures(instance, o.skin), o.texturesFolder, error);
    if (!error.empty()) {
        std::fprintf(stderr, "mdlview: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& path : written) std::printf("%s\n", path.c_str());
    return 0;
}

} // namespace

int makePicture(const Options& o) {
    if (o.mode == Mode::textures) return writeTextures(o);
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
    Options checked = o;
    if (o.allSequences) checked.sequence.reset();
    if (const std::string problem = checkAgainstModel(checked, instance, list, sequence);
        !problem.empty())
        return refuse(problem);
    instance.selectSequence(sequence);
    if (const std::string problem = settingsProblem(o.pose, instance, o.model, !o.allSequences);
        !problem.empty())
        return refuse(problem);
    instance.skinFamily = o.skin;
    instance.bodyNumber = o.body;
    applyControllerSettings(o.pose, instance);
    applyLightSettings(o.pose);

    const SheetLayout layout =
        o.mode == Mode::shot ? shotLayout(sequence, o.frame.value_or(0), w, h)
        : o.allSequences     ? allSequencesLayout(list, o.frames, w, h)
                             : sequenceSheetLayout(list, sequence, o.frames, w, h);
    if (layout.height > maxPictureSide)
        return refuse("a sheet of " + std::to_string(list.size()) + " rows of " +
                      std::to_string(h) + " pixels and their labels is over " +
                      std::to_string(maxPictureSide) + " pixels high");
    // Blenders as the games draw them (0) unless given, set again for each sequence.
    auto pose = [&](const SheetCell& c) {
        if (c.sequence != instance.sequenceIndex) instance.selectSequence(c.sequence);
        applyBlendSettings(o.pose, instance);
        instance.frame = c.frame;
    };

    // One framing for every cell, so a sheet shows the motion against a still camera.
    Bounds model;
    for (const SheetCell& c : layout.cells) {
        pose(c);
        model.add(posedBounds(instance));
    }
    const Bounds world = worldBounds(model);
    const OrbitCamera camera =
        frameBounds(world, o.yawDegrees, o.pitchDegrees, float(w) / float(h));
    SceneSettings settings;
    settings.grid = o.grid;
    if (o.background)
        for (int k = 0; k < 3; ++k)
            settings.background[k] = float((*o.background)[std::size_t(k)]) / 255.0f;
    placeGrid(settings, world);

    // Places without a cell are dark grey, or nothing on a transparent picture.
    Canvas canvas(layout.width, layout.height, 24, o.transparent ? 0 : 255);
    for (const SheetLabel& l : layout.rowLabels)
        canvas.label(l.text, l.left, l.top, layout.labelScale, {150, 220, 255});
    for (const SheetCell& c : layout.cells) {
        pose(c);
        drawScene(instance, camera, w, h, settings);
        glFinish();
        if (!o.transparent)
            for (std::size_t p = 3; p < cell.size(); p += 4) cell[p] = 255;
        canvas.put(cell.data(), w, h, c.left, c.top);
        if (o.mode == Mode::sheet)
            canvas.label("frame " + frameLabel(c.frame), c.left + 2 * layout.labelScale,
                         c.top + 2 * layout.labelScale, layout.labelScale, {255, 235, 120});
    }
    std::vector<std::uint8_t> rgb;
    pictures::PngPixels pixels{canvas.rgba.data(), canvas.width, canvas.height, 4, true};
    if (!o.transparent) {
        rgb.resize(std::size_t(canvas.width) * std::size_t(canvas.height) * 3);
        for (std::size_t p = 0; p * 3 < rgb.size(); ++p)
            std::copy_n(canvas.rgba.data() + p * 4, 3, rgb.data() + p * 3);
        pixels = {rgb.data(), canvas.width, canvas.height, 3, true};
    }
    std::string error;
    if (!pictures::writePng(o.output, pixels, &error)) {
        std::fprintf(stderr, "mdlview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace viewer
