// Writes the fixtures of the page's JPEG decoder test (web_jpeg_test.cpp) into the folder given:
// JPEG files made with our libjpeg writer, each beside the pixels the desktop's reader (libjpeg)
// decodes from it ("<name>.raw": width, height and components as three 32-bit ints, then the
// rows), and streams that reader refuses ("<name>.bad").
#include "image/jpeg_reader.h"
#include "pictures/jpeg_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool fixture(const std::string& dir, const std::string& name,
             const std::vector<std::uint8_t>& jpeg) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, c = 0;
    if (!decodeJpegMemory(jpeg.data(), jpeg.size(), &pixels, &w, &h, &c)) {
        write(dir + "/" + name + ".bad", jpeg);
        return true;
    }
    write(dir + "/" + name + ".jpg", jpeg);
    std::vector<std::uint8_t> raw(12);
    const std::int32_t header[3] = {w, h, c};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(header), 12, raw.begin());
    raw.insert(raw.end(), pixels, pixels + std::size_t(w) * std::size_t(h) * std::size_t(c));
    std::free(pixels);
    write(dir + "/" + name + ".raw", raw);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_jpeg_fixtures FOLDER FLOOR.jpg\n");
        return 2;
    }
    const std::string dir = argv[1];
    // A picture with detail and colour everywhere, of sides that are no multiple of the blocks.
    pictures::Raster picture(37, 23);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.set(
                x, y,
                {std::uint8_t(x * 7), std::uint8_t(255 - y * 11), std::uint8_t((x * y * 5) & 255)});
    const std::vector<std::uint8_t> colour = pictures::encodeJpeg(picture);
    fixture(dir, "colour", colour);
    fixture(dir, "greyscale", pictures::encodeJpeg(picture, {.quality = 90, .greyscale = true}));
    fixture(dir, "progressive",
            pictures::encodeJpeg(picture, {.quality = 75, .progressive = true}));
    fixture(dir, "low-quality", pictures::encodeJpeg(picture, {.quality = 10}));
    std::ifstream floor(argv[2], std::ios::binary);
    fixture(dir, "floor", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(floor), {}));
    // Refused: cut off in the middle of the scan, no picture at all, not a JPEG.
    fixture(dir, "truncated",
            std::vector<std::uint8_t>(colour.begin(),
                                      colour.begin() + std::ptrdiff_t(colour.size() / 2)));
    fixture(dir, "tables-only", pictures::encodeJpegTablesOnly());
    fixture(dir, "not-a-jpeg", std::vector<std::uint8_t>(200, 0x42));
    return 0;
}
