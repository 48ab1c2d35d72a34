// Decodes a JPEG with libjpeg into one malloc'd buffer, top row first, for both the file and the
// memory entry. Fatal library errors longjmp back into decodeJpeg, which releases the decompressor
// and any pixel buffer it has made; only trivially destructible objects live in that frame.
#include "image/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// The error manager of one read: libjpeg's standard manager first, so the pointer the library
// passes to the error exit is also a pointer to the whole record and reaches the jump buffer.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    // cinfo->err points at the trap's first member, hence at the trap itself.
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    std::longjmp(trap->jump, 1);
}

struct Source {
    std::FILE* file = nullptr;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

void attachSource(j_decompress_ptr cinfo, const Source& source) {
    if (source.file) {
        jpeg_stdio_src(cinfo, source.file);
    } else {
        jpeg_mem_src(cinfo, source.data, static_cast<unsigned long>(source.size));
    }
}

int decodeJpeg(const Source& source, unsigned char** pixels, int* width, int* height,
               int* components) {
    JpegErrorTrap trap;
    jpeg_decompress_struct cinfo{};
    // Written after setjmp and read after the jump, so it must not live in a register.
    unsigned char* volatile buffer = nullptr;

    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (buffer) {
            std::free(buffer);
            *pixels = nullptr;
        }
        return 0;
    }

    jpeg_create_decompress(&cinfo);
    attachSource(&cinfo, source);
    jpeg_read_header(&cinfo, TRUE); // a tables-only stream is a fatal error here

    if (cinfo.image_width > unsigned(maxJpegSide) || cinfo.image_height > unsigned(maxJpegSide)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    *width = int(cinfo.image_width);
    *height = int(cinfo.image_height);
    *components = cinfo.num_components;
    const std::size_t stride = std::size_t(cinfo.image_width) * std::size_t(cinfo.num_components);

    buffer = static_cast<unsigned char*>(std::malloc(stride * cinfo.image_height));
    if (!buffer) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    *pixels = buffer;

    jpeg_start_decompress(&cinfo);
    // With the default output parameters these match the header; the staging row and the buffer
    // are sized from the header, so anything else would overrun them.
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != cinfo.num_components) {
        jpeg_destroy_decompress(&cinfo);
        std::free(buffer);
        *pixels = nullptr;
        return 0;
    }

    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                JDIMENSION(stride), 1);
    unsigned char* out = buffer;
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
            // Only a suspending source returns no row; ours never do, but do not spin on one.
            jpeg_destroy_decompress(&cinfo);
            std::free(buffer);
            *pixels = nullptr;
            return 0;
        }
        std::memcpy(out, row[0], stride);
        out += stride;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

} // namespace

int loadJpegImage(const char* name, unsigned char** pixels, int* width, int* height,
                  int* components) {
    if (!name) return 0;
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return 0;
    Source source;
    source.file = file;
    const int ok = decodeJpeg(source, pixels, width, height, components);
    std::fclose(file);
    return ok;
}

int decodeJpegMemory(const unsigned char* data, std::size_t size, unsigned char** pixels,
                     int* width, int* height, int* components) {
    if (!data) return 0;
    Source source;
    source.data = data;
    source.size = size;
    return decodeJpeg(source, pixels, width, height, components);
}
