// The BMP reader: every header form and depth against a reference picture, the row order, and
// damaged or refused files.
#include "image/bmp_reader.h"
#include "image_test_files.h"
#include "pictures/bmp_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using pictures::BmpFormat;
using pictures::Raster;
using pictures::Rgb;

namespace {

// A picture whose rows all differ, so any flip, skew or channel swap shows.
Raster patterned(int width, int height, const std::vector<Rgb>& colours) {
    // The index is x + 3y + xy, so row y starts at entry 3y and moves on y + 1 entries per pixel.
    // With 16 colours, x = 2 and y = 1 give 2 + 3 + 2 = 7, entry 7. The modulo lets a list of any
    // length above zero fill the picture; an empty list would divide by zero.
    Raster r(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.set(x, y, colours[std::size_t(x + 3 * y + x * y) % colours.size()]);
    return r;
}

// Sixteen entries, so the list can also serve as a full 4-bit palette. Entry 2 is black, which
// matters to the test of indexes beyond the table.
const std::vector<Rgb> anyColours = {
    {12, 200, 34},  {250, 3, 77},   {0, 0, 0},      {255, 255, 255}, {90, 91, 92},  {201, 150, 7},
    {33, 66, 99},   {128, 0, 255},  {7, 250, 250},  {180, 20, 140},  {64, 128, 32}, {1, 2, 3},
    {222, 111, 55}, {17, 170, 255}, {140, 140, 10}, {99, 0, 0},
};
// Exactly representable in 5 bits per channel: 8 -> 66, 16 -> 132, 24 -> 197.
const std::vector<Rgb> colours555 = {
    {255, 0, 0}, {0, 255, 0},    {0, 0, 255},    {255, 255, 255},
    {0, 0, 0},   {132, 66, 197}, {66, 197, 132},
};
// 5-6-5: green in 6 bits, 16 -> 65, 48 -> 194.
const std::vector<Rgb> colours565 = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {132, 65, 197}, {66, 194, 132},
};
// The casts wrap modulo 256: entry 7 is 259 - 256 = 3 in red, 178 in green and 49 in blue. As 37
// is odd, red alone keeps the first 256 entries distinct, so a wrong palette index always shows as
// a wrong colour.
std::vector<Rgb> firstColours(std::size_t n) {
    std::vector<Rgb> c;
    for (std::size_t i = 0; i < n; ++i)
        c.push_back({std::uint8_t(i * 37), std::uint8_t(255 - i * 11), std::uint8_t(i * i)});
    return c;
}

// One header form with the colours its picture is drawn from. The format must be able to hold
// these colours exactly, since the decoded bytes are compared without tolerance.
struct FormCase {
    const char* name;
    BmpFormat format;
    std::vector<Rgb> colours;
};

BmpFormat form(int bpp, int header, bool topDown = false) {
    BmpFormat f;
    f.bitsPerPixel = bpp;
    f.headerSize = header;
    f.topDown = topDown;
    return f;
}
// The masks are given in the order red, green, blue whatever their place in the pixel, and an
// alpha mask of 0 means there is none.
BmpFormat masked(int bpp, int header, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                 std::uint32_t alpha = 0, bool topDown = false) {
    BmpFormat f = form(bpp, header, topDown);
    f.bitfields = true;
    f.masks[0] = r, f.masks[1] = g, f.masks[2] = b;
    f.alphaMask = alpha;
    return f;
}
BmpFormat palettised(int bpp, int header, const std::vector<Rgb>& palette, bool topDown = false) {
    BmpFormat f = form(bpp, header, topDown);
    f.palette = palette;
    return f;
}

// Palettised cases draw with their own palette, and 16-bit cases with colours that survive 5 or 6
// bits per channel; other colours would be rounded and fail the comparison. The masked cases use
// both 40-byte headers, where the masks follow the header, and longer ones, which contain them.
std::vector<FormCase> formCases() {
    const std::vector<Rgb> two = {{200, 30, 60}, {10, 220, 240}};
    // Forty entries need 8-bit indexes yet leave the table well short of 256, so the reader has to
    // take the table's length from the file.
    const std::vector<Rgb> forty = firstColours(40);
    return {
        {"rgb24_info40", form(24, 40), anyColours},
        {"rgb24_core12", form(24, 12), anyColours},
        {"rgb24_v4_108", form(24, 108), anyColours},
        {"rgb24_v5_124", form(24, 124), anyColours},
        {"rgb24_topdown", form(24, 40, true), anyColours},
        {"pal1_info40", palettised(1, 40, two), two},
        {"pal1_core12", palettised(1, 12, two), two},
        {"pal4_info40", palettised(4, 40, anyColours), anyColours},
        {"pal4_core12", palettised(4, 12, anyColours), anyColours},
        {"pal8_40_entries", palettised(8, 40, forty), forty},
        {"pal8_topdown_56", palettised(8, 56, anyColours, true), anyColours},
        {"rgb16_implicit555", form(16, 40), colours555},
        {"rgb16_bitfields565", masked(16, 40, 0xF800, 0x07E0, 0x001F), colours565},
        {"rgb16_565_info52", masked(16, 52, 0xF800, 0x07E0, 0x001F), colours565},
        {"rgb16_1555_alphabitfields", masked(16, 40, 0x7C00, 0x03E0, 0x001F, 0x8000), colours555},
        {"rgb32_implicit", form(32, 40), anyColours},
        {"rgb32_bytes_rgbx", masked(32, 40, 0x0000FF, 0x00FF00, 0xFF0000), anyColours},
        {"rgb32_bgra_v5", masked(32, 124, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), anyColours},
        {"rgb32_10bit_v4", masked(32, 108, 0x3FF00000, 0x000FFC00, 0x000003FF), anyColours},
        {"rgb32_topdown_52", masked(32, 52, 0xFF0000, 0x00FF00, 0x0000FF, 0, true), anyColours},
        {"rgb32_alpha_56", masked(32, 56, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), anyColours},
    };
}

// The raster's bytes must be laid out like the image's: RGB, bottom row first, no padding. A
// failed ASSERT here leaves only this helper, so a caller's loop goes on to its next case.
void expectSame(const ImageRGB* image, const Raster& reference, const std::string& label) {
    ASSERT_NE(image, nullptr) << label;
    EXPECT_EQ(image->width, reference.width) << label;
    EXPECT_EQ(image->height, reference.height) << label;
    // With different sizes the memcmp below could read past the end of the smaller pixel buffer.
    if (image->width != reference.width || image->height != reference.height) return;
    EXPECT_EQ(std::memcmp(image->pixels, reference.rgb.data(), reference.rgb.size()), 0) << label;
}

ImagePtr decode(const std::vector<std::uint8_t>& bytes) {
    return ImagePtr(decodeBmp(bytes.data(), bytes.size()));
}

// Stores v low byte first, as BMP fields are, over four existing bytes; at + 3 must lie inside the
// vector. Two adjacent 16-bit fields are set together: 0x00180002 at 26 writes 2 planes and 24
// bits.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

} // namespace

TEST(BmpReader, EveryHeaderFormAndDepthDecodesToTheReference) {
    for (const FormCase& c : formCases()) {
        // 13 pixels: no depth gives rows of a multiple of 4 bytes, so padding is exercised.
        const Raster reference = patterned(13, 7, c.colours);
        // At 24 bits a row is 39 bytes padded to 40, at 8 bits 13 padded to 16, at 1 bit 2 padded
        // to 4.
        const std::vector<std::uint8_t> file = pictures::encodeBmp(reference, c.format);
        ASSERT_FALSE(file.empty()) << c.name;
        const ImagePtr image = decode(file);
        expectSame(image.get(), reference, c.name);
    }
}

// Written byte by byte, independent of our writer.
TEST(BmpReader, HandWrittenFilesGiveRgbBottomRowFirst) {
    // clang-format off
    const std::vector<std::uint8_t> rgb24 = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header: size 70, pixels at 54
        40, 0, 0, 0,  2, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0, // header size, w, h, planes, bits
        0, 0, 0, 0,  16, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
        255, 0, 0,  0, 255, 0,  0, 0,         // bottom row: blue, green (BGR), padding
        0, 0, 255,  255, 255, 255,  0, 0,     // top row: red, white, padding
    };
    // clang-format on
    const ImagePtr a = decode(rgb24);
    ASSERT_NE(a, nullptr);
    // The file's BGR triples come out as RGB in file order, and the two padding bytes after each
    // 6-byte row are gone.
    const std::uint8_t expected24[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    EXPECT_EQ(std::memcmp(a->pixels, expected24, sizeof expected24), 0);

    // 1 bit, 3 x 1: pixels orange, black, orange.
    // clang-format off
    const std::vector<std::uint8_t> pal1 = {
        'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
        40, 0, 0, 0,  3, 0, 0, 0,  1, 0, 0, 0,  1, 0,  1, 0,
        0, 0, 0, 0,  4, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  2, 0, 0, 0,  0, 0, 0, 0, // 2 used
        0, 0, 0, 0,  0, 128, 255, 0, // palette: black, orange (BGR0)
        0xA0, 0, 0, 0,               // 101 from the high bit down, padding
    };
    // clang-format on
    const ImagePtr b = decode(pal1);
    ASSERT_NE(b, nullptr);
    // 0xA0 is 1010 0000, so the first three pixels have indexes 1, 0, 1. Entry 1 is stored as 0,
    // 128, 255, 0 and reads as red 255, green 128, blue 0.
    const std::uint8_t expected1[] = {255, 128, 0, 0, 0, 0, 255, 128, 0};
    EXPECT_EQ(std::memcmp(b->pixels, expected1, sizeof expected1), 0);

    // 16 bits, implicit 5-5-5, 1 x 1: pure red 0x7C00.
    std::vector<std::uint8_t> rgb16 = rgb24;
    // The pixels start at 54, and one 16-bit pixel takes 2 bytes padded to 4. The copied size
    // fields still say 70 and 16, and the file is expected to decode all the same.
    rgb16.resize(54 + 4);
    put32(rgb16, 18, 1);
    put32(rgb16, 22, 1);
    rgb16[28] = 16;
    // 0x7C00 is stored low byte first. Its top five colour bits are all set, so red is 31 of 31
    // and must scale to 255, not to 248 as a plain shift would give.
    rgb16[54] = 0x00, rgb16[55] = 0x7C, rgb16[56] = 0, rgb16[57] = 0;
    const ImagePtr c = decode(rgb16);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pixels[0], 255);
    EXPECT_EQ(c->pixels[1], 0);
    EXPECT_EQ(c->pixels[2], 0);
}

TEST(BmpReader, OddWidthFileGivesTightlyPackedRows) {
    testsupport::ScratchDir dir;
    const Raster reference = patterned(100, 37, anyColours);
    ASSERT_TRUE(pictures::writeBmp(dir.file("odd.bmp"), reference));
    const ImagePtr image(loadBmpImage(dir.file("odd.bmp").c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 37);
    // Row r starts at r * 300 bytes: compare every row at that offset.
    for (int row = 0; row < 37; ++row) {
        // ASSERT stops at the first wrong row, so a skew is reported once and not for every row
        // after it.
        ASSERT_EQ(
            std::memcmp(image->pixels + row * 300, &reference.rgb[std::size_t(row) * 300], 300), 0)
            << "row " << row;
    }
}

TEST(BmpReader, TopDownAndBottomUpFilesGiveTheSameRows) {
    const Raster reference = patterned(9, 11, anyColours);
    for (int bpp : {8, 24, 32}) {
        BmpFormat up = form(bpp, 40), down = form(bpp, 40, true);
        // Only the 8-bit form needs a table, and both directions get the same one so that row
        // order is their only difference.
        if (bpp == 8) up.palette = down.palette = anyColours;
        const ImagePtr a = decode(pictures::encodeBmp(reference, up));
        const ImagePtr b = decode(pictures::encodeBmp(reference, down));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::memcmp(a->pixels, b->pixels, reference.rgb.size()), 0) << bpp << " bits";
        // Equal results alone would also pass if both files came out upside down; the reference
        // rules that out.
        expectSame(a.get(), reference, "bottom-up");
    }
}

TEST(BmpReader, SidesUpToTheLimitAreAcceptedAndLargerOnesRefused) {
    struct Case {
        int width, height;
        bool topDown;
        bool accepted;
    };
    // The other side stays 1 so that the pictures remain small. Top-down files store a negative
    // height, so the limit has to apply to its magnitude.
    const Case cases[] = {
        {maxBmpSide, 1, false, true},      {maxBmpSide + 1, 1, false, false},
        {1, maxBmpSide, true, true},       {1, maxBmpSide + 1, true, false},
        {1, maxBmpSide + 1, false, false},
    };
    for (const Case& c : cases) {
        BmpFormat f = form(24, 40, c.topDown);
        const ImagePtr image = decode(pictures::encodeBmp(Raster(c.width, c.height), f));
        EXPECT_EQ(image != nullptr, c.accepted) << c.width << " x " << c.height;
    }
}

TEST(BmpReader, DamagedOrRefusedFilesGiveNullAndPrintNothing) {
    const Raster reference = patterned(13, 7, anyColours);
    const std::vector<std::uint8_t> good24 = pictures::encodeBmp(reference);
    const std::vector<std::uint8_t> good8 =
        pictures::encodeBmp(reference, palettised(8, 40, anyColours));
    // Both undamaged files must decode, or the nulls expected below would prove nothing about the
    // damage.
    ASSERT_NE(decode(good24), nullptr);
    ASSERT_NE(decode(good8), nullptr);

    // The value replaces four bytes of a copy of the base file, starting at this offset, so it can
    // cover more than one field.
    struct Patch {
        const char* name;
        const std::vector<std::uint8_t>* base;
        std::size_t at;
        std::uint32_t value;
    };
    // The signature value writes 'B', 'A' and two zeros. Eight rows need 8 x 40 = 320 bytes where
    // the file holds 280. The most negative height has no positive counterpart in an int, so
    // negating it would overflow.
    const Patch patches[] = {
        {"signature BA", &good24, 0, 0x00004142},
        {"pixel offset past the end", &good24, 10, std::uint32_t(good24.size() + 1)},
        {"pixel offset huge", &good24, 10, 0xFFFFFFFF},
        {"pixel offset inside the headers", &good24, 10, 20},
        {"header size 64", &good24, 14, 64},
        {"header size huge", &good24, 14, 0xFFFFFFFF},
        {"width zero", &good24, 18, 0},
        {"width negative", &good24, 18, std::uint32_t(-13)},
        {"width huge", &good24, 18, 0x7FFFFFFF},
        {"height zero", &good24, 22, 0},
        {"height most negative", &good24, 22, std::uint32_t(INT_MIN)},
        {"height huge", &good24, 22, 0x7FFFFFFF},
        {"height too many rows", &good24, 22, 8},
        {"planes 2", &good24, 26, 0x00180002},
        {"depth 7", &good24, 26, 0x00070001},
        {"depth 64", &good24, 26, 0x00400001},
        {"rle8", &good8, 30, 1},
        {"rle4", &good8, 30, 2},
        {"embedded jpeg", &good24, 30, 4},
        {"embedded png", &good24, 30, 5},
        {"bitfields on 24 bits", &good24, 30, 3},
        {"bitfields on 8 bits", &good8, 30, 3},
    };

    testsupport::ScratchDir dir;
    // The byte cut off is only the last row's padding, as 39 of its 40 bytes are colour, yet the
    // file must still be refused.
    testsupport::writeBytes(dir.file("truncated.bmp"),
                            std::vector<std::uint8_t>(good24.begin(), good24.end() - 1));
    testsupport::writeBytes(dir.file("empty.bmp"), {});
    testsupport::writeBytes(dir.file("text.bmp"), {'h', 'e', 'l', 'l', 'o', '\n'});

    // Started after the files are written, so it covers just the decoding of bad input.
    imagetest::OutputCapture capture;
    for (const Patch& p : patches) {
        std::vector<std::uint8_t> bytes = *p.base;
        put32(bytes, p.at, p.value);
        EXPECT_EQ(decode(bytes), nullptr) << p.name;
    }
    // Cut inside the file header, the info header, the palette, the pixels, and the last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(13), std::size_t(17),
                            std::size_t(40), std::size_t(60), std::size_t(200), good8.size() - 1}) {
        // The buffer stays whole and only the stated size is short, so the reader must go by the
        // size. The 16-entry palette fills bytes 54 to 117: a cut at 60 falls in it, one at 200 in
        // the pixels.
        EXPECT_EQ(decodeBmp(good8.data(), cut), nullptr) << "cut at " << cut;
    }
    EXPECT_EQ(decodeBmp(nullptr, 100), nullptr);
    EXPECT_EQ(loadBmpImage(nullptr), nullptr);
    EXPECT_EQ(loadBmpImage(dir.file("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(loadBmpImage(dir.file("").c_str()), nullptr) << "a folder";
    EXPECT_EQ(loadBmpImage(dir.file("truncated.bmp").c_str()), nullptr);
    EXPECT_EQ(loadBmpImage(dir.file("empty.bmp").c_str()), nullptr);
    EXPECT_EQ(loadBmpImage(dir.file("text.bmp").c_str()), nullptr);
    EXPECT_EQ(capture.take(), "");
}

TEST(BmpReader, PaletteIndexesBeyondTheTableReadAsBlack) {
    // A 4-bit picture with a 2-entry table whose pixels use indexes up to 15.
    Raster picture(5, 2);
    BmpFormat f = palettised(4, 40, anyColours);
    for (int x = 0; x < 5; ++x) picture.set(x, 0, anyColours[std::size_t(x)]);
    std::vector<std::uint8_t> bytes = pictures::encodeBmp(picture, f);
    // Changed after encoding, so the pixels keep the indexes 0 to 4 they were given from the full
    // table, and the pixel offset still skips all 16 entries.
    put32(bytes, 46, 2); // colours used: only the first two entries count
    const ImagePtr image = decode(bytes);
    ASSERT_NE(image, nullptr);
    for (int x = 0; x < 5; ++x) {
        // Entry 2 is black in the full table too, so it is pixels 3 and 4 that show whether the
        // shortened count is respected.
        const Rgb want = x < 2 ? anyColours[std::size_t(x)] : Rgb{};
        const std::uint8_t* p = image->pixels + x * 3;
        EXPECT_EQ((Rgb{p[0], p[1], p[2]}), want) << "pixel " << x;
    }
}
