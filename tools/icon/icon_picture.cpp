// Each pixel is the average of 4 x 4 samples taken in icon units (0..1 across, top to bottom), so
// edges are smooth at every size; colours are averaged premultiplied by their coverage.
#include "icon_picture.h"

#include "mazetwin/overview_geometry.h"
#include "tools/pictures/materials.h"
#include "world/maze_map.h"

#include <algorithm>
#include <cmath>

namespace icon {

namespace {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr int samplesPerSide = 4;
constexpr float margin = 1.0f / 32.0f;
constexpr float cornerRadius = 0.2f;
constexpr float borderWidth = 0.035f;
// The maze corner shown: 7 x 7 cells from row 1, column 1 of the game's maze.
constexpr int firstRow = 1, firstColumn = 1, cellsShown = 7;

// Signed distance to the rounded square (negative inside).
float roundedSquareDistance(float u, float v) {
    const float half = 0.5f - margin, inner = half - cornerRadius;
    const float dx = std::max(std::fabs(u - 0.5f) - inner, 0.0f);
    const float dy = std::max(std::fabs(v - 0.5f) - inner, 0.0f);
    const float outside = std::hypot(dx, dy);
    const float inside = std::min(std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) - inner, 0.0f);
    return outside + inside - cornerRadius;
}

bool wallAt(int row, int column) {
    if (row < 0 || column < 0 || row >= cellsShown || column >= cellsShown) return false;
    return mazeCellIsWall(firstRow + row, firstColumn + column);
}

class IconPainter {
  public:
    IconPainter()
        : brick_(pictures::brickMaterial(64, 7)), floor_(pictures::flagstoneMaterial(64, 11)) {}

    Colour sample(float u, float v) const {
        const float edge = roundedSquareDistance(u, v);
        if (edge > 0) return {};
        if (edge > -borderWidth) return {0.13f, 0.10f, 0.08f, 1};
        if (const auto arrow = arrowAt(u, v); arrow.a > 0) return arrow;

        const float cell = (1.0f - 2 * margin) / float(cellsShown);
        const float cu = (u - margin) / cell, cv = (v - margin) / cell;
        const int column = int(std::floor(cu)), row = int(std::floor(cv));
        if (wallAt(row, column)) {
            // The wall tops, lighter towards the upper left like the materials' bevel.
            const Colour c = texel(brick_, cu, cv);
            const float lift = 1.1f - 0.15f * ((cu - float(column)) + (cv - float(row)));
            return {c.r * lift, c.g * lift, c.b * lift, 1};
        }
        // The walls cast a short shadow down and to the right onto the floor.
        const float shadow = 0.3f;
        const bool shaded = wallAt(int(std::floor(cv - shadow)), int(std::floor(cu - shadow)));
        const Colour c = texel(floor_, cu, cv);
        const float k = shaded ? 0.5f : 0.85f;
        return {c.r * k, c.g * k, c.b * k, 1};
    }

  private:
    // The material repeats twice per cell.
    static Colour texel(const pictures::Raster& material, float cu, float cv) {
        const int n = material.width;
        const int x = int(std::floor(cu * float(n) / 2)) % n,
                  y = int(std::floor(cv * float(n) / 2)) % n;
        const pictures::Rgb p = material.get((x + n) % n, (y + n) % n);
        return {float(p.r) / 255, float(p.g) / 255, float(p.b) / 255, 1};
    }

    // The overview's heading arrow (its outline, tip first, in a -10..10 square), pointing up and
    // to the right, with a dark rim.
    static Colour arrowAt(float u, float v) {
        const float cx = 0.52f, cy = 0.55f, scale = 0.027f;
        const float c = 0.7071f, s = 0.7071f; // 45 degrees; v grows downwards, so up is -v
        auto inside = [&](float grow) {
            // Into the arrow's own frame, then an even-odd test against the outline scaled out.
            const float du = u - cx, dv = -(v - cy);
            const float x = (du * c + dv * s) / scale, y = (-du * s + dv * c) / scale;
            bool in = false;
            const auto& p = headingArrowOutline;
            for (int i = 0, j = 6; i < 7; j = i++) {
                const float xi = p[i][0] * (1 + grow), yi = p[i][1] * (1 + grow);
                const float xj = p[j][0] * (1 + grow), yj = p[j][1] * (1 + grow);
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        };
        if (inside(0)) return {1.0f, 0.78f, 0.18f, 1};
        if (inside(0.16f)) return {0.18f, 0.09f, 0.03f, 1};
        return {};
    }

    pictures::Raster brick_;
    pictures::Raster floor_;
};

std::uint8_t toByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::vector<std::uint8_t> drawIcon(int size) {
    const IconPainter painter;
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
    const float step = 1.0f / float(size * samplesPerSide);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum;
            for (int sy = 0; sy < samplesPerSide; ++sy) {
                for (int sx = 0; sx < samplesPerSide; ++sx) {
                    const float u = (float(x * samplesPerSide + sx) + 0.5f) * step;
                    const float v = (float(y * samplesPerSide + sy) + 0.5f) * step;
                    const Colour c = painter.sample(u, v);
                    sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
                }
            }
            std::uint8_t* out = &rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            const float coverage = sum.a / float(samplesPerSide * samplesPerSide);
            const float unpremultiply = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            out[0] = toByte(sum.r * unpremultiply);
            out[1] = toByte(sum.g * unpremultiply);
            out[2] = toByte(sum.b * unpremultiply);
            out[3] = toByte(coverage);
        }
    }
    return rgba;
}

} // namespace icon
