// Compresses rasters with libjpeg into memory. Library errors jump back to the compressing function
// instead of ending the process; the output block lives outside that function's frame so it can be
// released after the jump.
#include "jpeg_writer.h"

#include "bmp_writer.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace pictures {

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

void quiet(j_common_ptr) {}

// The memory destination's block; jpeg_mem_dest grows it with malloc.
struct Sink {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

std::uint8_t luma(Rgb c) {
    return std::uint8_t((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
}

// Returns false on a library error; sink may hold a block to free either way.
bool compress(const Raster* picture, const JpegFormat& format, Sink& sink) {
    const bool greyscale = format.greyscale;
    ErrorTrap trap;
    jpeg_compress_struct cinfo{};
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    trap.manager.output_message = quiet;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &sink.data, &sink.size);
    cinfo.image_width = picture ? JDIMENSION(picture->width) : 8;
    cinfo.image_height = picture ? JDIMENSION(picture->height) : 8;
    cinfo.input_components = greyscale ? 1 : 3;
    cinfo.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, format.quality, TRUE);
    if (format.progressive) jpeg_simple_progression(&cinfo);
    if (!picture) {
        jpeg_write_tables(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return true;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // The staging row comes from the compressor's pool: a jump must not skip a destructor.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
        JDIMENSION(picture->width) * JDIMENSION(cinfo.input_components), 1);
    JSAMPLE* row = rows[0];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = picture->height - 1 - int(cinfo.next_scanline); // top row first
        for (int x = 0; x < picture->width; ++x) {
            const Rgb c = picture->get(x, y);
            if (greyscale) {
                row[x] = luma(c);
            } else {
                row[std::size_t(x) * 3] = c.r;
                row[std::size_t(x) * 3 + 1] = c.g;
                row[std::size_t(x) * 3 + 2] = c.b;
            }
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

std::vector<std::uint8_t> run(const Raster* picture, const JpegFormat& format) {
    Sink sink;
    const bool ok = compress(picture, format, sink);
    std::vector<std::uint8_t> bytes;
    if (ok && sink.data) bytes.assign(sink.data, sink.data + sink.size);
    std::free(sink.data);
    return bytes;
}

} // namespace

std::vector<std::uint8_t> encodeJpeg(const Raster& picture, const JpegFormat& format) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    return run(&picture, format);
}

bool writeJpeg(const std::string& path, const Raster& picture, const JpegFormat& format) {
    const std::vector<std::uint8_t> bytes = encodeJpeg(picture, format);
    return !bytes.empty() && writeBytes(path, bytes);
}

std::vector<std::uint8_t> encodeJpegTablesOnly() {
    return run(nullptr, {});
}

} // namespace pictures
