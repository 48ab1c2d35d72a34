// The JPEG reader: component counts, row order, and the failures that must give 0 quietly.
#include "image/bmp_reader.h"
#include "image/jpeg_reader.h"
#include "image_test_files.h"
#include "pictures/bmp_writer.h"
#include "pictures/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using pictures::Raster;
using pictures::Rgb;

namespace {

// What a read hands back, released at the end of the test.
struct Decoded {
    unsigned char* pixels = nullptr;
    int width = -1, height = -1, components = -1;
    int result = -1;
    ~Decoded() { std::free(pixels); }
};

void decodeBytes(const std::vector<std::uint8_t>& bytes, Decoded& d) {
    d.result =
        decodeJpegMemory(bytes.data(), bytes.size(), &d.pixels, &d.width, &d.height, &d.components);
}

// Four horizontal bands of flat colour, 8 rows each. The codec keeps them nearly exact except on
// the rows next to a band edge, where halved chroma resolution blends neighbouring bands.
Raster bands(int width) {
    const Rgb colours[4] = {{220, 40, 30}, {30, 200, 60}, {40, 50, 210}, {240, 240, 230}};
    Raster r(width, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < width; ++x) r.set(x, y, colours[y / 8]);
    return r;
}

bool awayFromBandEdges(int row) {
    return row % 8 >= 2 && row % 8 <= 5;
}

bool near(const unsigned char* p, Rgb c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.b) <= tolerance;
}

// Offset of the which-th segment with this marker, walking the segments from the start marker and
// skipping each scan's entropy-coded data; 0 if there is none.
std::size_t markerAt(const std::vector<std::uint8_t>& jpeg, std::uint8_t marker, int which = 0) {
    std::size_t i = 2;
    while (i + 3 < jpeg.size() && jpeg[i] == 0xFF) {
        const std::uint8_t m = jpeg[i + 1];
        if (m == 0xD9) break;
        if (m == marker && which-- == 0) return i;
        i += 2 + (std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
        if (m != 0xDA) continue;
        // Scan data ends at the first marker that is neither a stuffed 0xFF nor a restart.
        while (i + 1 < jpeg.size() &&
               !(jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7)))
            ++i;
    }
    return 0;
}

} // namespace

TEST(JpegReader, MissingFileGivesZeroAndLeavesTheOutParametersAlone) {
    testsupport::ScratchDir dir;
    unsigned char sentinel = 0;
    unsigned char* pixels = &sentinel;
    int width = -7, height = -8, components = -9;
    imagetest::OutputCapture capture;
    EXPECT_EQ(loadJpegImage(dir.file("Chao.jpg").c_str(), &pixels, &width, &height, &components),
              0);
    EXPECT_EQ(loadJpegImage(nullptr, &pixels, &width, &height, &components), 0);
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(pixels, &sentinel);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -8);
    EXPECT_EQ(components, -9);
}

TEST(JpegReader, StreamsWithoutAPictureGiveZeroQuietlyAndCloseTheFile) {
    testsupport::ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"a bmp", pictures::encodeBmp(bands(16))},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
        {"empty", {}},
        {"tables only", pictures::encodeJpegTablesOnly()},
    };
    ASSERT_GT(cases[3].bytes.size(), 100u) << "the tables-only stream holds tables";
    for (const Case& c : cases) {
        const std::string path = dir.file("picture.jpg");
        testsupport::writeBytes(path, c.bytes);
        const int before = imagetest::openDescriptors();
        Decoded file, memory;
        imagetest::OutputCapture capture;
        file.result =
            loadJpegImage(path.c_str(), &file.pixels, &file.width, &file.height, &file.components);
        decodeBytes(c.bytes, memory);
        EXPECT_EQ(capture.take(), "") << c.name;
        EXPECT_EQ(file.result, 0) << c.name;
        EXPECT_EQ(memory.result, 0) << c.name;
        EXPECT_EQ(file.pixels, nullptr) << c.name;
        EXPECT_EQ(imagetest::openDescriptors(), before) << c.name << ": file left open";
    }
}

TEST(JpegReader, ColourPictureGivesRgbRowsTopRowFirst) {
    const Raster picture = bands(21); // 63-byte rows: any padding would skew every later row
    Decoded d;
    decodeBytes(pictures::encodeJpeg(picture, {.quality = 100}), d);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.width, 21);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.components, 3);
    for (int row = 0; row < 32; ++row) {
        if (!awayFromBandEdges(row)) continue;
        // The first row in memory is the picture's top row, the raster's last.
        const Rgb want = picture.get(0, 31 - row);
        for (int x = 0; x < 21; ++x)
            ASSERT_TRUE(near(d.pixels + (row * 21 + x) * 3, want, 8))
                << "row " << row << " x " << x;
    }
}

TEST(JpegReader, GreyPictureGivesOneByteAPixel) {
    Raster picture(21, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 21; ++x) {
            const std::uint8_t g = std::uint8_t((x < 8 ? 40 : 200) + (y < 8 ? 0 : 30));
            picture.set(x, y, {g, g, g});
        }
    testsupport::ScratchDir dir;
    ASSERT_TRUE(
        pictures::writeJpeg(dir.file("grey.jpg"), picture, {.quality = 100, .greyscale = true}));
    Decoded d;
    d.result =
        loadJpegImage(dir.file("grey.jpg").c_str(), &d.pixels, &d.width, &d.height, &d.components);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.components, 1);
    EXPECT_EQ(d.width, 21);
    EXPECT_EQ(d.height, 16);
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 21; ++x) {
            const int want = picture.get(x, 15 - row).r;
            ASSERT_NEAR(d.pixels[row * 21 + x], want, 6) << "row " << row << " x " << x;
        }
}

TEST(JpegReader, SamePictureAsBmpAndJpegComesBackInOppositeRowOrders) {
    const Raster picture = bands(12);
    testsupport::ScratchDir dir;
    ASSERT_TRUE(pictures::writeBmp(dir.file("p.bmp"), picture));
    ASSERT_TRUE(pictures::writeJpeg(dir.file("p.jpg"), picture, {.quality = 100}));
    const ImagePtr bmp(loadBmpImage(dir.file("p.bmp").c_str()));
    Decoded jpg;
    jpg.result = loadJpegImage(dir.file("p.jpg").c_str(), &jpg.pixels, &jpg.width, &jpg.height,
                               &jpg.components);
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(jpg.result, 1);
    ASSERT_EQ(jpg.height, bmp->height);
    for (int row = 0; row < 32; ++row) {
        if (!awayFromBandEdges(row)) continue;
        const unsigned char* b = bmp->pixels + row * 12 * 3;
        const unsigned char* j = jpg.pixels + (31 - row) * 12 * 3;
        EXPECT_TRUE(near(j, Rgb{b[0], b[1], b[2]}, 8)) << "row " << row;
    }
    // And the bands really differ, so the check above could tell the orders apart.
    EXPECT_FALSE(near(bmp->pixels, Rgb{jpg.pixels[0], jpg.pixels[1], jpg.pixels[2]}, 8));
}

TEST(JpegReader, FileAndMemoryEntriesAgree) {
    const std::vector<std::uint8_t> bytes = pictures::encodeJpeg(bands(10));
    testsupport::ScratchDir dir;
    testsupport::writeBytes(dir.file("p.jpg"), bytes);
    Decoded file, memory;
    file.result = loadJpegImage(dir.file("p.jpg").c_str(), &file.pixels, &file.width, &file.height,
                                &file.components);
    decodeBytes(bytes, memory);
    ASSERT_EQ(file.result, 1);
    ASSERT_EQ(memory.result, 1);
    ASSERT_EQ(memory.width * memory.height * memory.components, 10 * 32 * 3);
    EXPECT_EQ(std::memcmp(file.pixels, memory.pixels, 10 * 32 * 3), 0);
}

TEST(JpegReader, FailureAfterThePixelBufferExistsReleasesItAndNullsThePointer) {
    // A progressive file whose second scan asks for an impossible coefficient range: the header
    // reads fine, the buffer is made, then the decoder stops with a fatal error.
    std::vector<std::uint8_t> bytes = pictures::encodeJpeg(bands(16), {.progressive = true});
    const std::size_t sos = markerAt(bytes, 0xDA, 1);
    ASSERT_NE(sos, 0u);
    const std::size_t length = std::size_t(bytes[sos + 2]) << 8 | bytes[sos + 3];
    const std::size_t spectral = sos + 2 + length - 3; // Ss, Se, Ah/Al close the scan header
    bytes[spectral] = 40;
    bytes[spectral + 1] = 10;
    // Starts as a sentinel: null afterwards shows the buffer was made, released and forgotten.
    unsigned char sentinel = 0;
    unsigned char* pixels = &sentinel;
    int width = 0, height = 0, components = 0;
    imagetest::OutputCapture capture;
    const int result =
        decodeJpegMemory(bytes.data(), bytes.size(), &pixels, &width, &height, &components);
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 16) << "the header had been read";
}

TEST(JpegReader, OversizedHeaderIsRefusedBeforeAnyAllocation) {
    std::vector<std::uint8_t> bytes = pictures::encodeJpeg(bands(16));
    const std::size_t sof = markerAt(bytes, 0xC0);
    ASSERT_NE(sof, 0u);
    // Frame header: marker, length (2), precision (1), height (2), width (2).
    struct Case {
        int width, height, result;
    };
    for (const Case c :
         {Case{maxJpegSide + 1, 32, 0}, Case{16, maxJpegSide + 1, 0}, Case{60000, 60000, 0}}) {
        std::vector<std::uint8_t> patched = bytes;
        patched[sof + 5] = std::uint8_t(c.height >> 8), patched[sof + 6] = std::uint8_t(c.height);
        patched[sof + 7] = std::uint8_t(c.width >> 8), patched[sof + 8] = std::uint8_t(c.width);
        Decoded d;
        decodeBytes(patched, d);
        EXPECT_EQ(d.result, c.result) << c.width << " x " << c.height;
        EXPECT_EQ(d.pixels, nullptr);
    }
}
