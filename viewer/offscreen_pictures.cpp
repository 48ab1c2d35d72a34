#include "viewer/offscreen_pictures.h"

#include "pictures/file_output.h"
#include "pictures/jpeg_writer.h"
#include "pictures/png_writer.h"
#include "viewer/label_font.h"
#include "viewer/memory_guard.h"
#include "viewer/model_survey.h"
#include "viewer/picture_layout.h"
#include "viewer/scene_draw.h"
#include "viewer/sheet_layout.h"
#include "viewer/texture_export.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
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

// A sheet being put together: RGBA, bottom row first as GL reads back, so a transparent sheet
// keeps the alpha of every cell.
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
    // A label on its dark box, opaque even on a transparent picture, clipped to `clip` (rows from
    // the top).
    void label(const std::string& text, int left, int top, int scale, pictures::Rgb colour,
               const PixelBox& clip) {
        pictures::Raster box(labelWidth(text, scale) + 4 * scale, (glyphHeight + 4) * scale);
        stampLabel(box, text, 0, 0, scale, colour);
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const int px = left + x, py = top + y;
                if (px < clip.left || px >= clip.left + clip.width || py < clip.top ||
                    py >= clip.top + clip.height || px >= width || py >= height)
                    continue;
                const pictures::Rgb c = box.get(x, box.height - 1 - y);
                std::uint8_t* to =
                    rgba.data() +
                    (std::size_t(height - 1 - py) * std::size_t(width) + std::size_t(px)) * 4;
                to[0] = c.r, to[1] = c.g, to[2] = c.b, to[3] = 255;
            }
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

namespace {

// The bytes of the picture in the format its name asks for; empty when encoding failed.
std::vector<std::uint8_t> encodePicture(const pictures::Raster& picture, PictureFormat format) {
    if (format == PictureFormat::jpeg) return pictures::encodeJpeg(picture, {.quality = 92});
    return pictures::encodePng(
        {picture.rgb.data(), picture.width, picture.height, 3, /*bottomRowFirst=*/true});
}

int failWith(const std::string& line) {
    std::fprintf(stderr, "mdlview: %s\n", line.c_str());
    return 1;
}

} // namespace

int makePicture(const Options& o) {
    endOnAllocationFailure();
    if (o.mode == Mode::textures) return writeTextures(o);
    // A file that cannot be written is refused before any drawing, not after.
    if (std::string error; !pictures::canReplaceFile(o.output, &error)) return failWith(error);
    const int w = o.width, h = o.height;
    // Mesa's software renderer does not survive its own allocations failing, so the peak is asked
    // for once up front: per pixel of a cell the read-back, Mesa's colour and depth buffers and
    // its bins (16 bytes all told, measured), per pixel of a sheet its RGBA and RGB, and room for
    // the model. A sheet of every sequence is asked for again once its rows are known.
    const int columns = o.mode == Mode::sheet ? sheetColumns(o.frames) : 1;
    const int rows =
        o.mode == Mode::sheet && !o.allSequences ? (o.frames + columns - 1) / columns : 0;
    const std::size_t cellPixels = std::size_t(w) * std::size_t(h);
    if (!canAllocate(cellPixels * 16 + cellPixels * std::size_t(columns * rows) * 7 +
                     (std::size_t(128) << 20)))
        return failWith("out of memory for a picture of " + std::to_string(w) + "x" +
                        std::to_string(h));
    std::unique_ptr<osmesa_context, ContextDeleter> context(
        OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr));
    std::vector<std::uint8_t> cell(std::size_t(w) * std::size_t(h) * 4);
    if (!context || !OSMesaMakeCurrent(context.get(), cell.data(), GL_UNSIGNED_BYTE, w, h))
        return failWith("cannot make an off-screen GL context of " + std::to_string(w) + "x" +
                        std::to_string(h));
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

    const SheetLayout sheetLayout =
        o.mode == Mode::shot ? shotLayout(sequence, o.frame.value_or(0), w, h)
        : o.allSequences     ? allSequencesLayout(list, o.frames, w, h)
                             : sequenceSheetLayout(list, sequence, o.frames, w, h);
    if (sheetLayout.height > maxPictureSide)
        return refuse("a sheet of " + std::to_string(list.size()) + " rows of " +
                      std::to_string(h) + " pixels and their labels is over " +
                      std::to_string(maxPictureSide) + " pixels high");
    if (o.allSequences &&
        !canAllocate(std::size_t(sheetLayout.width) * std::size_t(sheetLayout.height) * 7))
        return failWith("out of memory for a sheet of " + std::to_string(sheetLayout.width) + "x" +
                        std::to_string(sheetLayout.height));
    // Blenders as the games draw them (0) unless given, set again for each sequence.
    auto pose = [&](std::size_t i) {
        const SheetCell& c = sheetLayout.cells[i];
        if (c.sequence != instance.sequenceIndex) instance.selectSequence(c.sequence);
        applyBlendSettings(o.pose, instance);
        instance.frame = c.frame;
    };
    PictureLayout layout = layoutPicture(instance, o, sheetLayout.cells.size(), pose);
    const OrbitCamera& camera = layout.camera;
    if (o.background)
        for (int k = 0; k < 3; ++k)
            layout.settings.background[k] = float((*o.background)[std::size_t(k)]) / 255.0f;
    const SceneSettings& settings = layout.settings;

    // A shot is the cell itself; only a sheet needs a picture of its own. Places without a cell
    // are dark grey, or nothing on a transparent picture.
    std::optional<Canvas> canvas;
    if (o.mode == Mode::sheet) {
        canvas.emplace(sheetLayout.width, sheetLayout.height, 24, o.transparent ? 0 : 255);
        for (const SheetLabel& l : sheetLayout.rowLabels)
            canvas->label(l.text, l.left, l.top, sheetLayout.labelScale, {150, 220, 255},
                          {0, l.top, sheetLayout.width, rowBandHeight(sheetLayout.labelScale)});
    }
    for (std::size_t i = 0; i < sheetLayout.cells.size(); ++i) {
        pose(i);
        drawScene(instance, camera, w, h, settings);
        glFinish();
        if (glGetError() == GL_OUT_OF_MEMORY) return failWith("out of memory drawing the picture");
        if (!canvas) break;
        if (!o.transparent)
            for (std::size_t p = 3; p < cell.size(); p += 4) cell[p] = 255;
        const SheetCell& c = sheetLayout.cells[i];
        canvas->put(cell.data(), w, h, c.left, c.top);
        const int scale = sheetLayout.labelScale;
        canvas->label("frame " + frameLabel(c.frame), c.left + 2 * scale, c.top + 2 * scale, scale,
                      {255, 235, 120}, {c.left, c.top, w, h});
    }
    std::vector<std::uint8_t> bytes;
    if (o.transparent) {
        // RGBA straight from the read-back or the sheet.
        context.reset();
        const std::uint8_t* rgba = canvas ? canvas->rgba.data() : cell.data();
        const int pw = canvas ? canvas->width : w, ph = canvas ? canvas->height : h;
        bytes = pictures::encodePng({rgba, pw, ph, 4, /*bottomRowFirst=*/true});
    } else {
        pictures::Raster picture;
        if (canvas) {
            picture = pictures::Raster(canvas->width, canvas->height);
            for (std::size_t p = 0; p * 3 < picture.rgb.size(); ++p)
                std::copy_n(canvas->rgba.data() + p * 4, 3, picture.rgb.data() + p * 3);
            canvas.reset();
        } else {
            // The read-back packed to RGB in place, then handed over: the depth buffer and the
            // context go first, so encoding never holds two copies of a large picture.
            context.reset();
            for (std::size_t p = 0; p < std::size_t(w) * std::size_t(h); ++p)
                for (int k = 0; k < 3; ++k) cell[p * 3 + k] = cell[p * 4 + k];
            cell.resize(std::size_t(w) * std::size_t(h) * 3);
            picture.width = w, picture.height = h;
            picture.rgb = std::move(cell);
        }
        bytes = encodePicture(picture, o.format);
    }
    if (bytes.empty()) return failWith("cannot encode the picture");
    if (std::string error; !pictures::replaceFile(o.output, bytes, &error)) return failWith(error);
    return 0;
}

} // namespace viewer
