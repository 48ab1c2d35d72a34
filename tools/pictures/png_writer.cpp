// Compresses into memory with libpng; library errors jump back to encodePng instead of ending the
// process. Everything with a destructor lives outside the frame that calls setjmp.
#include "png_writer.h"

#include "file_output.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace pictures {

namespace {

// The write callback: libpng hands back the vector registered with png_set_write_fn, and each
// chunk is appended to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng requires an error handler that does not return, so this one jumps to the setjmp in
// compress.
[[noreturn]] void jumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void quiet(png_structp, png_const_charp) {}

bool usable(const PngPixels& p) {
    if (!p.data || p.width <= 0 || p.height <= 0) return false;
    if (p.channels != 3 && p.channels != 4) return false;
    // PNG's own limit on each side, and a row length that fits libpng's sizes.
    constexpr long limit = 0x7FFFFFFF;
    // A quarter of the limit leaves room for four channels: 536870911 * 4 still fits in 31 bits.
    return p.width <= limit / 4 && p.height <= limit;
}

// False on a library error; `out` holds whatever was written so far.
bool compress(const PngPixels& p, std::vector<std::uint8_t>& out,
              std::vector<const std::uint8_t*>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The jump target must be set before any further libpng call that can fail. A missing info
    // struct takes the same exit, where only the write struct is destroyed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, 6);
    // Allows every row filter, leaving libpng to choose one for each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8,
                 p.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // The cast only satisfies libpng's parameter type. The row pointers must stay valid until this
    // call has returned.
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), png_uint_32(p.height));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePng(const PngPixels& p) {
    if (!usable(p)) return {};
    const std::size_t stride = std::size_t(p.width) * std::size_t(p.channels);
    std::vector<const std::uint8_t*> rows(std::size_t(p.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // PNG stores the top row first, so bottom-up sources are reversed through the pointers
        // without copying pixels: with height 3, row 0 points at source row 2.
        const std::size_t source = p.bottomRowFirst ? rows.size() - 1 - y : y;
        rows[y] = p.data + source * stride;
    }
    std::vector<std::uint8_t> out;
    // Drops the partial stream left by a library error, so callers see either a whole file or
    // nothing.
    if (!compress(p, out, rows)) return {};
    return out;
}

bool writePng(const std::string& path, const PngPixels& pixels, std::string* error) {
    const std::vector<std::uint8_t> bytes = encodePng(pixels);
    // Refused pixels and library errors both arrive here as an empty vector; returning now leaves
    // any existing file at path alone.
    if (bytes.empty()) {
        if (error) *error = "cannot encode a PNG of these pixels";
        return false;
    }
    return replaceFile(path, bytes, error);
}

// Borrows the raster's bytes as three-channel pixels, bottom row first; nothing is copied, so the
// raster must outlive the call.
bool writePng(const std::string& path, const Raster& picture, std::string* error) {
    return writePng(path, PngPixels{picture.rgb.data(), picture.width, picture.height, 3, true},
                    error);
}

} // namespace pictures
