// An RGB picture, top row first, as the tests look at it: a screenshot read back from a file or
// the pixels read back from a GL back buffer, with the pixel counts the checks are made of.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    // Reads any file ImageMagick can read; false if it could not.
    bool load(const std::string& path);
    // Writes a PNG at pngPath (through a PPM and ImageMagick); false if it could not.
    bool savePng(const std::string& pngPath) const;

    const std::uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    // Pixels in the rectangle (clipped to the picture) satisfying the predicate.
    template <class Pred> long count(int x0, int y0, int w, int h, Pred pred) const {
        long hits = 0;
        for (int y = y0; y < y0 + h && y < height; ++y)
            for (int x = x0; x < x0 + w && x < width; ++x)
                if (pred(at(x, y))) ++hits;
        return hits;
    }
    // Share of the rectangle's pixels (clipped to the picture) satisfying the predicate.
    template <class Pred> double fraction(int x0, int y0, int w, int h, Pred pred) const {
        const long cols = std::max(0, std::min(x0 + w, width) - x0);
        const long rows = std::max(0, std::min(y0 + h, height) - y0);
        const long all = cols * rows;
        return all > 0 ? double(count(x0, y0, w, h, pred)) / double(all) : 0.0;
    }
};

} // namespace testsupport
