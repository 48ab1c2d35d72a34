#include "viewer/offscreen_pictures.h"

#include "pictures/file_output.h"
#include "pictures/jpeg_writer.h"
#include "pictures/png_writer.h"
#include "viewer/label_font.h"
#include "viewer/memory_guard.h"
#include "viewer/model_survey.h"
#include "viewer/picture_layout.h"
#include "viewer/scene_draw.h"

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

// Copies an RGBA read-back of w x h into the picture with its bottom-left pixel at (x0, y0).
void placeCell(pictures::Raster& picture, const std::vector<std::uint8_t>& rgba, int w, int h,
               int x0, int y0) {
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        std::uint8_t* to = picture.rgb.data() +
                           (std::size_t(y0 + y) * std::size_t(picture.width) + std::size_t(x0)) * 3;
        for (int x = 0; x < w; ++x, from += 4, to += 3)
            to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
}

} // namespace

int makePicture(const Options& o) {
    endOnAllocationFailure();
    // A file that cannot be written is refused before any drawing, not after.
    if (std::string error; !pictures::canReplaceFile(o.output, &error)) return failWith(error);
    const int w = o.width, h = o.height;
    // Mesa's software renderer does not survive its own allocations failing, so the peak is asked
    // for once up front: per pixel of a cell the read-back, Mesa's colour and depth buffers and
    // its bins (16 bytes all told, measured), per pixel of a sheet its RGB, and room for the model.
    const int columns = o.mode == Mode::sheet ? sheetColumns(o.frames) : 1;
    const int rows = o.mode == Mode::sheet ? (o.frames + columns - 1) / columns : 0;
    const std::size_t cellPixels = std::size_t(w) * std::size_t(h);
    if (!canAllocate(cellPixels * 16 + cellPixels * std::size_t(columns * rows) * 3 +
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

    const PictureLayout layout = layoutPicture(instance, o, frames);
    const OrbitCamera& camera = layout.camera;
    const SceneSettings& settings = layout.settings;

    // A shot is the cell itself; only a sheet needs a picture of its own.
    pictures::Raster sheet;
    if (o.mode == Mode::sheet) {
        sheet = pictures::Raster(columns * w, rows * h);
        std::fill(sheet.rgb.begin(), sheet.rgb.end(), std::uint8_t(24));
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        instance.frame = frames[i];
        drawScene(instance, camera, w, h, settings);
        glFinish();
        if (glGetError() == GL_OUT_OF_MEMORY) return failWith("out of memory drawing the picture");
        if (o.mode != Mode::sheet) break;
        const int col = int(i) % columns, row = int(i) / columns;
        placeCell(sheet, cell, w, h, col * w, (rows - 1 - row) * h);
        const int scale = std::max(1, std::min(w, h) / 128);
        const PixelBox box{col * w, row * h, w, h};
        stampLabel(sheet, "frame " + frameLabel(frames[i]), box.left + 2 * scale,
                   box.top + 2 * scale, scale, {255, 235, 120}, box);
    }
    if (o.mode != Mode::sheet) {
        // The read-back packed to RGB in place, then handed over: the depth buffer and the
        // context go first, so encoding never holds two copies of a large picture.
        context.reset();
        for (std::size_t p = 0; p < std::size_t(w) * std::size_t(h); ++p)
            for (int k = 0; k < 3; ++k) cell[p * 3 + k] = cell[p * 4 + k];
        cell.resize(std::size_t(w) * std::size_t(h) * 3);
        sheet.width = w, sheet.height = h;
        sheet.rgb = std::move(cell);
    }
    const std::vector<std::uint8_t> bytes = encodePicture(sheet, o.format);
    if (bytes.empty()) return failWith("cannot encode the picture");
    if (std::string error; !pictures::replaceFile(o.output, bytes, &error)) return failWith(error);
    return 0;
}

} // namespace viewer
