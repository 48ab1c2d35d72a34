// Painting palettised textures: 16 materials of 16 shades each in one 256-colour palette.
//
// A texture is painted once as palette indices; each skin family gives it its own palette, so the
// same picture shows in another colour scheme without a second image. Regions are painted by a
// function of the position inside the region (u around a part, v along it), so the painter and the
// mesh builder agree on where a feature lands. Shades are dithered so gradients keep no bands.
#pragma once

#include "tools/character/mesh_builder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace character {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// A material and its brightness: 1 is the material's own colour, 0 black, above 1 a highlight.
struct Ink {
    int material = 0;
    float shade = 1;
};

class PalettePicture {
  public:
    PalettePicture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& indices() const { return indices_; }
    std::uint8_t at(int x, int y) const { return indices_[std::size_t(y * width_ + x)]; }

    // Paints every texel of the region, and a one-texel margin around it with the nearest edge
    // value, so linear filtering at a region's border does not pick up its neighbour.
    void paint(const Region& region, const std::function<Ink(float u, float v)>& ink);
    // Paints the whole picture with u, v running over it.
    void fill(const std::function<Ink(float u, float v)>& ink);

  private:
    void put(int x, int y, Ink ink);
    int width_, height_;
    std::vector<std::uint8_t> indices_;
    std::vector<bool> painted_; // texels inside a painted region
};

// Sixteen shades of each material: dark to the colour itself at shade 11, then towards white.
std::array<std::uint8_t, 768> makePalette(const std::vector<Rgb>& materials);

// Smooth value noise in [0, 1) and a per-texel hash, for cloth, leather and skin variation.
float valueNoise(float x, float y, int seed);
float hashNoise(int x, int y, int seed);

// 0 inside a distance, 1 outside, with a soft edge of the given width.
float smoothEdge(float edge0, float edge1, float x);

} // namespace character
