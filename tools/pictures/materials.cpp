// The material recipes: a layout of joints (bricks, tiles, plates, planks, cells) plus tileable
// noise for the surface, shaded with a little bevel so each piece reads as raised.
#include "materials.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pictures {

namespace {

struct Colour {
    float r = 0, g = 0, b = 0;
};
Colour operator*(Colour c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour mix(Colour a, Colour b, float t) {
    return a * (1 - t) + b * t;
}
float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Rgb toRgb(Colour c) {
    auto q = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b)};
}

// Samples shade(x, y, u, v) at every pixel centre; u, v are the tile coordinates in [0, 1).
Raster paint(int size, const std::function<Colour(int, int, float, float)>& shade) {
    Raster out(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            out.set(x, y, toRgb(shade(x, y, u, v)));
        }
    }
    return out;
}

// Distance in pixels from (lx, ly) to the nearest edge of a w x h piece it lies in.
float edgeDistance(int lx, int ly, int w, int h) {
    return float(std::min(std::min(lx, w - 1 - lx), std::min(ly, h - 1 - ly)));
}

// Light from the upper left: brighter along the top and left edges of a piece, darker along the
// bottom and right ones (y grows upwards).
float bevel(int lx, int ly, int w, int h, float width) {
    const float left = float(lx), right = float(w - 1 - lx);
    const float bottom = float(ly), top = float(h - 1 - ly);
    float k = 1;
    if (top < width || left < width) k += 0.12f * (1 - std::min(top, left) / width);
    if (bottom < width || right < width) k -= 0.15f * (1 - std::min(bottom, right) / width);
    return k;
}

} // namespace

Raster brickMaterial(int size, std::uint32_t seed) {
    const int block = size / 2, course = size / 4;
    const Colour mortar{0.70f, 0.67f, 0.60f};
    const Colour clay{0.60f, 0.25f, 0.17f};
    return paint(size, [&](int x, int y, float u, float v) {
        // Basket weave: 2 x 2 blocks of two bricks each, alternately lying and standing.
        const int bx = x / block, by = y / block;
        const bool lying = (bx + by) % 2 == 0;
        int lx = x % block, ly = y % block;
        if (!lying) std::swap(lx, ly);
        const int brick = ly / course;
        ly %= course;
        const float grain = tileFbm(u, v, 8, 8, 4, seed);
        if (edgeDistance(lx, ly, block, course) < 1) return mortar * (0.8f + 0.35f * grain);
        const auto id = std::uint32_t((by * 2 + bx) * 2 + brick);
        const float tone = 0.82f + 0.3f * hashUnit(id, seed);
        const Colour burnt = mix(clay, Colour{0.42f, 0.16f, 0.12f}, hashUnit(id, seed, 7));
        const float speck = tileNoise(u, v, size / 2, size / 2, seed + 3) > 0.82f ? 0.8f : 1.0f;
        return burnt * (tone * (0.8f + 0.4f * grain) * speck * bevel(lx, ly, block, course, 3));
    });
}

Raster stoneMaterial(int size, std::uint32_t seed) {
    const int cells = 3;
    return paint(size, [&](int, int, float u, float v) {
        const CellSample c = tileCells(u, v, cells, seed);
        const float gap = c.second - c.nearest; // tile units; zero on the joint between stones
        const float rough = tileFbm(u, v, 8, 8, 4, seed + 1);
        const Colour joint{0.20f, 0.19f, 0.18f};
        const float tint = hashUnit(c.id, seed);
        const Colour rock = mix(Colour{0.50f, 0.50f, 0.50f}, Colour{0.60f, 0.56f, 0.47f}, tint);
        // Stones bulge: darker towards their rims.
        const float dome = 1.05f - 1.2f * c.nearest * float(cells) * 0.5f;
        const Colour face = rock * (dome * (0.75f + 0.5f * rough));
        return mix(joint * (0.8f + 0.4f * rough), face, smooth(0.01f, 0.04f, gap));
    });
}

Raster mossMaterial(int size, std::uint32_t seed) {
    return paint(size, [&](int, int, float u, float v) {
        const float cover = tileFbm(u, v, 4, 4, 4, seed);
        const CellSample tuft = tileCells(u, v, 10, seed + 1);
        const float fine = tileNoise(u, v, size / 2, size / 2, seed + 2);
        const Colour deep{0.12f, 0.24f, 0.07f}, bright{0.40f, 0.58f, 0.16f};
        const Colour soil{0.27f, 0.22f, 0.14f};
        // Each tuft is lighter at its centre; bare earth shows where the cover thins out.
        const float lightness = clamp01(1.1f - tuft.nearest * 10.0f * 0.9f);
        const Colour moss = mix(deep, bright, clamp01(0.25f + 0.6f * lightness + 0.3f * fine));
        return mix(soil * (0.8f + 0.4f * fine), moss, smooth(0.30f, 0.42f, cover));
    });
}

Raster planksMaterial(int size, std::uint32_t seed) {
    const int plank = size / 4;
    const Colour light{0.68f, 0.48f, 0.27f}, dark{0.44f, 0.28f, 0.14f};
    return paint(size, [&](int x, int y, float u, float v) {
        const int index = y / plank, ly = y % plank;
        if (ly == 0) return Colour{0.16f, 0.10f, 0.05f}; // the gap between two planks
        // Grain: noise stretched along the plank, folded into rings.
        const float stretch = tileFbm(u, v, 2, 16, 3, seed + std::uint32_t(index));
        const float ring = std::fabs(std::sin((stretch * 9.0f + hashUnit(index, seed)) * 3.14159f));
        const float tone = 0.85f + 0.25f * hashUnit(index, seed, 1);
        Colour wood = mix(dark, light, 0.35f + 0.65f * ring) * tone;
        if (ly == 1) wood = wood * 0.8f;
        if (ly == plank - 1) wood = wood * 1.1f;
        // Two nails per plank, on its middle line.
        const float mid = float(plank) / 2;
        for (int nail : {size / 8, size / 8 + size / 2}) {
            const float d = std::hypot(float(x) - float(nail), float(ly) - mid);
            if (d < 1.6f) return Colour{0.30f, 0.30f, 0.32f} * (d < 0.8f ? 1.4f : 1.0f);
        }
        return wood;
    });
}

Raster tilesMaterial(int size, std::uint32_t seed) {
    const int tile = size / 4;
    const Colour grout{0.78f, 0.77f, 0.72f};
    const Colour cream{0.88f, 0.85f, 0.74f}, blue{0.18f, 0.38f, 0.66f};
    return paint(size, [&](int x, int y, float u, float v) {
        const int tx = x / tile, ty = y / tile, lx = x % tile, ly = y % tile;
        const float mottle = tileFbm(u, v, 16, 16, 2, seed);
        if (edgeDistance(lx, ly, tile, tile) < 1) return grout * (0.9f + 0.15f * mottle);
        const auto id = std::uint32_t(ty * 4 + tx);
        const Colour glaze = (tx + ty) % 2 == 0 ? blue : cream;
        // A soft highlight towards each tile's upper left corner, as on glazed ceramic.
        const float gloss = 1 - (float(lx) + float(tile - 1 - ly)) / float(2 * tile);
        const float k = (0.9f + 0.08f * hashUnit(id, seed) + 0.08f * mottle) *
                        bevel(lx, ly, tile, tile, 2) * (0.92f + 0.16f * gloss);
        return glaze * k;
    });
}

Raster metalMaterial(int size, std::uint32_t seed) {
    const int plate = size / 2;
    const Colour steel{0.56f, 0.59f, 0.63f};
    return paint(size, [&](int x, int y, float u, float v) {
        const int px = x / plate, py = y / plate, lx = x % plate, ly = y % plate;
        if (edgeDistance(lx, ly, plate, plate) < 1) return Colour{0.16f, 0.17f, 0.19f};
        // Brushed: fine streaks along one direction, flipped from plate to plate.
        const bool across = (px + py) % 2 == 0;
        const float streak =
            across ? tileNoise(u, v, 2, size, seed) : tileNoise(u, v, size, 2, seed);
        const float stain = tileFbm(u, v, 4, 4, 3, seed + 1);
        const auto id = std::uint32_t(py * 2 + px);
        Colour c = steel * ((0.86f + 0.1f * hashUnit(id, seed)) * (0.88f + 0.24f * streak) *
                            (0.9f + 0.2f * stain) * bevel(lx, ly, plate, plate, 3));
        // A rivet in each corner, lit from the upper left.
        const float inset = 4.5f;
        for (float rx : {inset, float(plate - 1) - inset}) {
            for (float ry : {inset, float(plate - 1) - inset}) {
                const float dx = float(lx) - rx, dy = float(ly) - ry;
                const float d = std::hypot(dx, dy);
                if (d < 2.2f) return steel * (1.0f + 0.25f * (dy - dx) / 2.2f);
                if (d < 3.0f && dx - dy > 0) c = c * 0.75f; // its shadow
            }
        }
        return c;
    });
}

Raster plasterMaterial(int size, std::uint32_t seed) {
    return paint(size, [&](int, int, float u, float v) {
        const float n = tileFbm(u, v, 4, 4, 5, seed);
        return mix(Colour{0.62f, 0.58f, 0.50f}, Colour{0.76f, 0.72f, 0.64f}, n);
    });
}

Raster flagstoneMaterial(int size, std::uint32_t seed) {
    const int flag = size / 2;
    const Colour sand{0.82f, 0.70f, 0.52f}, rose{0.78f, 0.58f, 0.46f};
    return paint(size, [&](int x, int y, float u, float v) {
        const int fx = x / flag, fy = y / flag, lx = x % flag, ly = y % flag;
        const float grit = tileFbm(u, v, 8, 8, 5, seed);
        const float edge = edgeDistance(lx, ly, flag, flag);
        if (edge < 2) return Colour{0.40f, 0.36f, 0.30f} * (0.85f + 0.3f * grit);
        const auto id = std::uint32_t(fy * 2 + fx);
        const float veins = tileFbm(u, v, 3, 3, 4, seed + 10 + id);
        Colour stone =
            mix(sand, rose, smooth(0.35f, 0.75f, veins)) * (0.92f + 0.1f * hashUnit(id, seed));
        stone = stone * (0.82f + 0.3f * grit);
        stone = stone * (0.97f + 0.06f * tileNoise(u, v, size / 4, size / 4, seed + 4)); // pores
        return stone * bevel(lx, ly, flag, flag, 4);
    });
}

} // namespace pictures
