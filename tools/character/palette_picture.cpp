// Palette ramps, dithered painting and noise for the character's textures.
#include "tools/character/palette_picture.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

// 4x4 ordered dither thresholds in [0, 1).
float bayer(int x, int y) {
    // The & 3 repeats the 4x4 table over the whole picture, so the pattern continues across region
    // borders.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step centres the sixteen thresholds, which run from 1/32 to 31/32, so a whole shade
    // level is never pushed to its neighbour.
    return (float(m[y & 3][x & 3]) + 0.5f) / 16.0f;
}

// put() and makePalette() must share this value: shade 1 is stored as step 11, and the palette
// puts the material's unchanged colour at that step.
constexpr int baseShade = 11;

} // namespace

PalettePicture::PalettePicture(int width, int height)
    : width_(width), height_(height), indices_(std::size_t(width * height), 0),
      painted_(std::size_t(width * height), false) {}

// Does no bounds check of its own; paint() and fill() only pass texels inside the picture.
void PalettePicture::put(int x, int y, Ink ink) {
    const int material = std::clamp(ink.material, 0, 15);
    // The two halves cancel, leaving floor(shade * 11 + threshold). Shade 0.95 gives 10.45, so 7
    // of every 16 texels round up to step 11 and the rest stay at 10.
    const float level = ink.shade * float(baseShade) + bayer(x, y) - 0.5f;
    const int shade = std::clamp(int(std::floor(level + 0.5f)), 0, 15);
    indices_[std::size_t(y * width_ + x)] = std::uint8_t(material * 16 + shade);
}

// The region must be at least one texel wide and high, or the clamps and the divisions by w and h
// have no valid result.
void PalettePicture::paint(const Region& r, const std::function<Ink(float, float)>& ink) {
    const int w = r.s1 - r.s0, h = r.t1 - r.t0;
    for (int y = r.t0 - 1; y <= r.t1; ++y)
        for (int x = r.s0 - 1; x <= r.s1; ++x) {
            if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            const bool inside = x >= r.s0 && x < r.s1 && y >= r.t0 && y < r.t1;
            // Margin texels take the value of the nearest texel inside; they never overwrite
            // another region's texels.
            if (!inside && painted_[std::size_t(y * width_ + x)]) continue;
            // Only inside texels are marked, so a region painted later may still replace an
            // earlier region's margin.
            if (inside) painted_[std::size_t(y * width_ + x)] = true;
            const int cx = std::clamp(x, r.s0, r.s1 - 1), cy = std::clamp(y, r.t0, r.t1 - 1);
            put(x, y,
                ink((float(cx - r.s0) + 0.5f) / float(w), (float(cy - r.t0) + 0.5f) / float(h)));
        }
}

void PalettePicture::fill(const std::function<Ink(float, float)>& ink) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            put(x, y, ink((float(x) + 0.5f) / float(width_), (float(y) + 0.5f) / float(height_)));
}

std::array<std::uint8_t, 768> makePalette(const std::vector<Rgb>& materials) {
    std::array<std::uint8_t, 768> palette{};
    // Materials past the sixteenth are ignored, and unused rows stay black.
    for (std::size_t m = 0; m < materials.size() && m < 16; ++m)
        for (int k = 0; k < 16; ++k) {
            const Rgb c = materials[m];
            const float rgb[3] = {float(c.r), float(c.g), float(c.b)};
            for (int ch = 0; ch < 3; ++ch) {
                float v;
                if (k <= baseShade)
                    v = rgb[ch] * (0.28f + 0.72f * float(k) / float(baseShade));
                else
                    v = rgb[ch] + (255.0f - rgb[ch]) * 0.4f * float(k - baseShade) / 4.0f;
                // A channel of 100 becomes 28 at step 0, 100 at step 11 and 162 at step 15, which
                // is 40% of the way to white.
                palette[(m * 16 + std::size_t(k)) * 3 + std::size_t(ch)] =
                    std::uint8_t(std::clamp(int(std::lround(v)), 0, 255));
            }
        }
    return palette;
}

float hashNoise(int x, int y, int seed) {
    // Unsigned arithmetic wraps, so negative coordinates are valid input.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits lets a float hold the value exactly, so the result stays below 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float valueNoise(float x, float y, int seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // The smoothed weights have zero slope at the lattice points, which hides the cell borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hashNoise(x0, y0, seed), b = hashNoise(x0 + 1, y0, seed);
    const float c = hashNoise(x0, y0 + 1, seed), d = hashNoise(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float smoothEdge(float edge0, float edge1, float x) {
    // Edges may be given in falling order to reverse the ramp, but they must differ.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace character
