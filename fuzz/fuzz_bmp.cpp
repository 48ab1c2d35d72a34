// Fuzz target: the BMP reader on a file held in memory.
//
// A picture the reader accepts must come with exactly height rows of width * 3 bytes: the last
// byte is read so ASan reports a pixel block shorter than the size the reader claims.
#include "image/bmp_reader.h"

#include <cstddef>
#include <cstdint>

namespace {
volatile unsigned char sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImagePtr image(decodeBmp(data, size));
    if (image && image->width > 0 && image->height > 0)
        sink = image->pixels[std::size_t(image->width) * std::size_t(image->height) * 3 - 1];
    return 0;
}
