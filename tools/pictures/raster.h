// The picture our asset tools draw into and write out: 8-bit RGB, rows tightly packed, the first
// row the bottom row (y grows upwards), the same order the game's readers hand pictures to GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // height rows of width * 3 bytes, bottom row first

    Raster() = default;
    Raster(int w, int h) : width(w), height(h), rgb(std::size_t(w) * std::size_t(h) * 3) {}

    Rgb get(int x, int y) const {
        const std::uint8_t* p = &rgb[index(x, y)];
        return {p[0], p[1], p[2]};
    }
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = &rgb[index(x, y)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }

  private:
    std::size_t index(int x, int y) const {
        return (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
};

// Copies src into dst with src's bottom-left pixel at (x0, y0); pixels falling outside are dropped.
void blit(Raster& dst, const Raster& src, int x0, int y0);

} // namespace pictures
