// Fuzz target: the JPEG reader's memory entry.
//
// A decoded picture must fill width * height * components bytes (the last one is read, so ASan
// reports a shorter buffer); a failed decode must leave no buffer behind (LeakSanitizer reports
// one). Pictures whose frame header asks for more than jpegFuzzPixelLimit pixels are skipped: the
// reader accepts up to 16384 on a side, and libjpeg pads a truncated scan with grey, so a hundred
// bytes could otherwise keep one run decoding most of a gigabyte and starve the search.
#include "image/jpeg_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

volatile unsigned char sink;
constexpr std::uint64_t jpegFuzzPixelLimit = 1 << 22;

// The largest width x height among the frame headers (SOF markers) in the stream.
std::uint64_t largestFrame(const std::uint8_t* data, std::size_t size) {
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i + 8 < size; ++i) {
        const std::uint8_t m = data[i + 1];
        if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC)
            continue;
        const std::uint64_t height = (data[i + 5] << 8) | data[i + 6];
        const std::uint64_t width = (data[i + 7] << 8) | data[i + 8];
        if (width * height > largest) largest = width * height;
    }
    return largest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (largestFrame(data, size) > jpegFuzzPixelLimit) return 0;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, components = 0;
    if (decodeJpegMemory(data, size, &pixels, &width, &height, &components)) {
        if (width > 0 && height > 0 && components > 0)
            sink = pixels[std::size_t(width) * std::size_t(height) * std::size_t(components) - 1];
        std::free(pixels);
    } else if (pixels) {
        std::abort(); // a failed read handed back a buffer
    }
    return 0;
}
