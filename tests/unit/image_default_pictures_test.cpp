// The default wall atlas and floor tile: the wall cells differ from each other and from the
// filler, and every picture that repeats in the maze continues across its own edges.
#include "pictures/scene_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using pictures::Raster;

namespace {

struct Square {
    const Raster* picture;
    int x0, y0, size;
    int at(int x, int y, int channel) const {
        const pictures::Rgb c = picture->get(x0 + x, y0 + y);
        return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
    }
};

std::array<double, 3> meanColour(const Square& s) {
    std::array<double, 3> sum{};
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x)
            for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += s.at(x, y, c);
    for (double& v : sum) v /= double(s.size) * s.size;
    return sum;
}

// Mean absolute difference between columns a and b (rows a and b when columns is false).
double lineDifference(const Square& s, int a, int b, bool columns) {
    double sum = 0;
    for (int i = 0; i < s.size; ++i)
        for (int c = 0; c < 3; ++c)
            sum += columns ? std::abs(s.at(a, i, c) - s.at(b, i, c))
                           : std::abs(s.at(i, a, c) - s.at(i, b, c));
    return sum / (3.0 * s.size);
}

// Whether the step across the wrap seam (last line next to the first) is within the steps between
// neighbouring lines inside: on a seamless picture the seam is one more ordinary pair of
// neighbours (a joint between two planks, at worst a little darker than the others), while a
// picture that does not continue jumps there, well beyond the steps inside.
bool seamIsOrdinary(const Square& s, bool columns) {
    double worstInside = 0;
    for (int i = 0; i + 1 < s.size; ++i)
        worstInside = std::max(worstInside, lineDifference(s, i, i + 1, columns));
    return lineDifference(s, s.size - 1, 0, columns) <= 1.5 * worstInside;
}

} // namespace

TEST(DefaultPictures, WallCellsAreDistinctMaterials) {
    const int cell = 64;
    const Raster atlas = pictures::makeWallAtlas(cell);
    ASSERT_EQ(atlas.width, 4 * cell);
    ASSERT_EQ(atlas.height, 4 * cell);
    std::vector<std::array<double, 3>> means;
    for (const auto& c : pictures::wallAtlasCells)
        means.push_back(meanColour({&atlas, c.column * cell, c.row * cell, cell}));
    means.push_back(meanColour({&atlas, 2 * cell, 2 * cell, cell})); // a filler cell
    for (std::size_t i = 0; i < means.size(); ++i) {
        for (std::size_t j = i + 1; j < means.size(); ++j) {
            const double d = std::hypot(means[i][0] - means[j][0], means[i][1] - means[j][1],
                                        means[i][2] - means[j][2]);
            EXPECT_GT(d, 25.0) << "cells " << i << " and " << j << " look alike";
        }
    }
}

TEST(DefaultPictures, WallCellsAndFloorTileRepeatWithoutSeams) {
    const int cell = 64;
    const Raster atlas = pictures::makeWallAtlas(cell);
    const Raster floor = pictures::makeFloorTile(256);
    std::vector<std::pair<std::string, Square>> squares = {{"floor", {&floor, 0, 0, 256}}};
    for (const auto& c : pictures::wallAtlasCells)
        squares.push_back({c.material, {&atlas, c.column * cell, c.row * cell, cell}});
    for (const auto& [name, square] : squares) {
        EXPECT_TRUE(seamIsOrdinary(square, true)) << name << ": left and right edges";
        EXPECT_TRUE(seamIsOrdinary(square, false)) << name << ": bottom and top edges";
    }
    // The check tells: a window cut out of the floor's inside does not continue across its edges.
    const Square window{&floor, 37, 21, 64};
    EXPECT_FALSE(seamIsOrdinary(window, true));
    EXPECT_FALSE(seamIsOrdinary(window, false));
}
