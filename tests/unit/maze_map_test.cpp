#include "world/maze_map.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ProbeCase {
    float x, z;
    bool wall;
    const char* why;
};

TEST(MazeMap, ProbePoints) {
    const ProbeCase cases[] = {
        {0.0f, 0.0f, false, "start point, cell (9, 9)"},
        {-8.0f, -8.0f, true, "cell (1, 1)"},
        {-9.6f, -8.0f, false, "x + 9.5 = -0.1 truncates to row 0, free ring"},
        {-10.6f, -8.0f, false, "negative row, outside"},
        {8.5f, 0.0f, false, "row 18, outside"},
        {100.0f, 0.0f, false, "far outside"},
        {-8.0f, -1.0f, false, "row 1 column 8: opening of the outer wall"},
        {7.0f, -1.0f, false, "row 16 column 8: opening"},
        {7.0f, 0.0f, false, "row 16 column 9: opening"},
        {7.0f, 5.0f, false, "row 16 column 14: opening"},
        {7.0f, 4.0f, true, "row 16 column 13"},
        {-8.49f, -8.0f, true, "just inside row 1"},
        {-8.51f, -8.0f, false, "just before row 1"},
        {1e30f, 1e30f, false, "huge values stay outside"},
    };
    for (const auto& c : cases) EXPECT_EQ(pointInWall(c.x, c.z), c.wall) << c.why;
}

TEST(MazeMap, CountsAndShape) {
    int walls = 0, free = 0;
    for (int r = 0; r < mazeRows; ++r) {
        EXPECT_EQ(std::strlen(mazeMap[r]), 18u) << "row " << r;
        for (int c = 0; c < mazeColumns; ++c) (mazeMap[r][c] == '*' ? walls : free)++;
    }
    EXPECT_EQ(walls, 114);
    EXPECT_EQ(free, 210);
    EXPECT_EQ(sizeof(MazeMap), 342u);
    for (int i = 0; i < 18; ++i) {
        EXPECT_FALSE(mazeCellIsWall(0, i));
        EXPECT_FALSE(mazeCellIsWall(17, i));
        EXPECT_FALSE(mazeCellIsWall(i, 0));
        EXPECT_FALSE(mazeCellIsWall(i, 17));
    }
    EXPECT_FALSE(mazeCellIsWall(-1, 3));
    EXPECT_FALSE(mazeCellIsWall(3, 18));
}

int hits = 0;
TEST(MazeMap, ProbeWallCallsTheHookOnlyOnHits) {
    hits = 0;
    setWallHitHook([] { ++hits; });
    EXPECT_FALSE(probeWall(0.0f, 0.0f));
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(probeWall(-8.0f, -8.0f));
    EXPECT_EQ(hits, 1);
    setWallHitHook(nullptr);
    EXPECT_TRUE(probeWall(-8.0f, -8.0f));
    EXPECT_EQ(hits, 1);
}

} // namespace
