// Lattice value noise and cellular noise whose lattices wrap at the tile edge.
#include "noise.h"

#include <cmath>

namespace pictures {

// Each input gets its own multiplier so that swapping arguments changes the result; the shifts and
// multiplications then spread every bit.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
    // never rounds up to 1.
    return float(hash(a, b, c) >> 8) * (1.0f / 16777216.0f);
}

namespace {

int wrap(int i, int n) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 with n = 8
    // gives -1, then 7.
    return ((i % n) + n) % n;
}
// Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without visible
// creases.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

float tileNoise(float u, float v, int cellsU, int cellsV, std::uint32_t seed) {
    const float x = u * float(cellsU), y = v * float(cellsV);
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = wrap(int(fx), cellsU), y0 = wrap(int(fy), cellsV);
    // In the last column x0 + 1 wraps to 0, so the tile's right edge blends towards the values its
    // left edge starts from.
    const int x1 = wrap(x0 + 1, cellsU), y1 = wrap(y0 + 1, cellsV);
    const float tx = fade(x - fx), ty = fade(y - fy);
    auto at = [&](int i, int j) { return hashUnit(std::uint32_t(i), std::uint32_t(j), seed); };
    const float a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const float b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return a + (b - a) * ty;
}

float tileFbm(float u, float v, int cellsU, int cellsV, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling whole cell counts keeps each octave periodic, and hashing the seed with o gives
        // each its own lattice.
        sum += weight * tileNoise(u, v, cellsU << o, cellsV << o, hash(seed, std::uint32_t(o)));
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the range of tileNoise.
    return sum / total;
}

CellSample tileCells(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * float(cells), y = v * float(cells);
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    CellSample s;
    s.nearest = s.second = 1e9f;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int wx = wrap(cx + i, cells), wy = wrap(cy + j, cells);
            const std::uint32_t id = std::uint32_t(wy * cells + wx);
            // The id comes from the wrapped cell but the position from the unwrapped one, so a
            // point across the edge keeps its identity and its true distance. Jitter stays within
            // 0.15 to 0.85 of a cell.
            const float px = float(cx + i) + 0.15f + 0.7f * hashUnit(id, 1, seed);
            const float py = float(cy + j) + 0.15f + 0.7f * hashUnit(id, 2, seed);
            const float d = std::hypot(px - x, py - y) / float(cells);
            if (d < s.nearest) {
                // The old nearest becomes second before it is overwritten.
                s.second = s.nearest;
                s.nearest = d;
                s.id = id;
            } else if (d < s.second) {
                s.second = d;
            }
        }
    }
    return s;
}

} // namespace pictures
