// make_fuzz_seeds OUTDIR: writes the fuzzers' seed corpora into OUTDIR/<target>/, all made by our
// own writers, so the corpora need no binary files in the source tree.
//
//   fuzz_model_load  every seed model, its files framed into one input (model_framing.h), the
//                    crafted main files whose upload would write over bytes read later, and small
//                    models that ask for work near or past the loader's budgets
//   fuzz_model_draw  the same models behind a few draw prefixes (draw_controls.h)
//   fuzz_bmp         small pictures in every BMP form our writer knows
//   fuzz_jpeg        small colour, greyscale and progressive JPEGs and a tables-only stream
#include "costly_models.h"
#include "crafted_models.h"
#include "draw_controls.h"
#include "model_framing.h"
#include "seed_models.h"

#include "pictures/bmp_writer.h"
#include "pictures/jpeg_writer.h"
#include "pictures/scene_pictures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty buffer counts as a failure: it is reported by name and no file is made, so an encoder
// that returned nothing can't pass for a seed.
bool write(const fs::path& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: %s came out empty\n", name.c_str());
        return false;
    }
    return pictures::writeBytes((dir / name).string(), bytes);
}

// A small picture with a few distinct colours, bottom row first.
pictures::Raster sample(int width, int height) {
    pictures::Raster r(width, height);
    // Red grows by 40 a column and green by 60 a row, and the byte casts wrap them modulo 256:
    // column 8 gives 320, stored as 64. Blue alternates between 0 and 200 like a chessboard.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.set(x, y,
                  {std::uint8_t(40 * x), std::uint8_t(60 * y), std::uint8_t((x + y) % 2 * 200)});
    return r;
}

bool modelSeeds(const fs::path& out) {
    // Failures are gathered with &=, which still runs its right-hand side, so one seed that can't
    // be written doesn't keep the later ones from being tried.
    bool ok = true;
    for (const auto& [name, desc] : seedModels()) {
        const mdl::ModelFiles files = mdl::writeModel(desc);
        const std::vector<std::uint8_t> framed =
            joinModelInput(files.main, files.texture, files.groups);
        ok &= write(out / "fuzz_model_load", name, framed);

        struct Prefix {
            const char* tag;
            std::vector<std::uint8_t> bytes;
        };
        // The stored integers bound these values: degrees are multiplied by 16 into an int16, so
        // 1000 becomes 16000 and fits, while 2048 would not. "odd" has a negative body number,
        // sequences -1 and 99, and a step of 255, which reads back as -1 second rather than 0.255.
        const Prefix prefixes[] = {
            {"rest", writeDrawControls(0, 0, {0, 0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})},
            {"walk", writeDrawControls(1, 1, {20, 45, 200, 0}, 0.5f, {1, 2, 3}, {-30, 10, 60},
                                       {100, 33, 16})},
            {"odd", writeDrawControls(-3, 7, {-400, 1000, -10, 370}, 2, {-1, 99, 2}, {500, -90, 0},
                                      {250, 255, 1})},
        };
        for (const Prefix& prefix : prefixes) {
            // The prefix must be exactly drawControlSize bytes, because the draw target cuts the
            // model off at that point: 14 bytes of settings plus 3 frames of 6 bytes make 32.
            std::vector<std::uint8_t> input = prefix.bytes;
            input.insert(input.end(), framed.begin(), framed.end());
            ok &= write(out / "fuzz_model_draw", name + "-" + prefix.tag, input);
        }
    }
    // Refused models still teach the fuzzer where the texture names land.
    std::vector<costly::Named> mains = costly::seedSizedModels();
    // Only the name and the main file are kept; the expected refusal line plays no part in a seed.
    for (const CraftedModel& crafted : craftedModels())
        mains.push_back({crafted.name, crafted.main});
    for (const auto& [name, main] : mains) {
        ok &= write(out / "fuzz_model_load", name, main);
        std::vector<std::uint8_t> input =
            writeDrawControls(0, 0, {0, 0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
        // The model goes last so that its final byte is also the input's final byte, which the
        // fuzz targets use to choose the upload names. textureTableOverHeader sets that byte on
        // purpose.
        input.insert(input.end(), main.begin(), main.end());
        ok &= write(out / "fuzz_model_draw", name, input);
    }
    return ok;
}

bool bmpSeeds(const fs::path& dir) {
    // Five pixels a row make the 4-byte row alignment of BMP matter: at 24 bits a row has 15 bytes
    // of pixels and 1 of padding, at 8 bits 5 and 3.
    const pictures::Raster odd = sample(5, 3);
    // Four entries are fewer than a 4-bit or 8-bit index can name (16 and 256), so those forms
    // carry a short colour table.
    const std::vector<pictures::Rgb> four = {{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    const std::vector<pictures::Rgb> two = {{0, 0, 0}, {255, 255, 255}};
    struct Form {
        const char* name;
        pictures::BmpFormat format;
    };
    auto form = [](const char* name, int bits, int header, bool topDown = false,
                   std::vector<pictures::Rgb> palette = {}) {
        Form f{name, {}};
        f.format.bitsPerPixel = bits;
        f.format.headerSize = header;
        f.format.topDown = topDown;
        f.format.palette = std::move(palette);
        return f;
    };
    // Each mask marks the bits that hold one channel: 0xF800, 0x07E0 and 0x001F give red 5 bits,
    // green 6 and blue 5. An alpha mask of 0 means no alpha bits.
    auto masked = [](const char* name, int bits, int header, std::uint32_t r, std::uint32_t g,
                     std::uint32_t b, std::uint32_t alpha = 0) {
        Form f{name, {}};
        f.format.bitsPerPixel = bits;
        f.format.headerSize = header;
        f.format.bitfields = true;
        f.format.masks[0] = r, f.format.masks[1] = g, f.format.masks[2] = b;
        f.format.alphaMask = alpha;
        return f;
    };
    const Form forms[] = {
        form("rgb24", 24, 40),
        form("rgb24-topdown", 24, 40, true),
        form("core24", 24, 12),
        form("v5-24", 24, 124),
        form("rgb16", 16, 40),
        masked("rgb16-565", 16, 40, 0xF800, 0x07E0, 0x001F),
        form("rgb32", 32, 40),
        masked("rgb32-masks-alpha", 32, 40, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
        masked("v4-32-masks", 32, 108, 0xFF, 0xFF00, 0xFF0000),
        form("pal8", 8, 40, false, four),
        form("pal4", 4, 40, false, four),
        form("pal1-core", 1, 12, false, two),
        form("pal1-topdown", 1, 56, true, two),
    };
    bool ok = true;
    for (const Form& form : forms)
        ok &= write(dir, form.name, pictures::encodeBmp(odd, form.format));
    ok &= write(dir, "atlas", pictures::encodeBmp(pictures::makeWallAtlas(4)));
    return ok;
}

bool jpegSeeds(const fs::path& dir) {
    bool ok = true;
    // Sides that aren't multiples of 8 leave JPEG's 8x8 blocks partly filled at the edges: the 17
    // x 9 picture needs 3 blocks across and 2 down.
    ok &= write(dir, "colour", pictures::encodeJpeg(sample(9, 7)));
    ok &= write(dir, "grey", pictures::encodeJpeg(sample(5, 3), {75, true}));
    ok &= write(dir, "progressive", pictures::encodeJpeg(sample(17, 9), {60, false, true}));
    ok &= write(dir, "floor", pictures::encodeJpeg(pictures::makeFloorTile(16), {50}));
    ok &= write(dir, "tables-only", pictures::encodeJpegTablesOnly());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    try {
        for (const char* target : {"fuzz_model_load", "fuzz_model_draw", "fuzz_bmp", "fuzz_jpeg"}) {
            // Emptying the directory first drops seeds that are no longer generated, but also
            // anything else stored there. Other directories in OUTDIR are left alone.
            fs::remove_all(out / target);
            fs::create_directories(out / target);
        }
        // Unlike the &= inside each function, && stops at the first group that fails, so a bad
        // model seed leaves the BMP and JPEG directories empty.
        const bool ok =
            modelSeeds(out) && bmpSeeds(out / "fuzz_bmp") && jpegSeeds(out / "fuzz_jpeg");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
        return 1;
    }
}
