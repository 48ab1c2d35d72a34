#include "world/maze_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The maze as it must be, row by row ('*' a wall); row r runs along world x, column c along z.
constexpr const char* expectedMaze[mazeRows] = {
    "                  ", " ******* ******** ", " *       *      * ", " * * *** * *    * ",
    " * **  * ** * * * ", " *     *      * * ", " *          *** * ", " *           *  * ",
    " *     * *** **** ", " * *   *   *    * ", " *   ****  *    * ", " ********  **** * ",
    " *            * * ", " *     *      * * ", " ** ** *    *** * ", " *   *      *   * ",
    " *******  **** ** ", "                  ",
};

constexpr float inf = std::numeric_limits<float>::infinity();

// Cell r covers r - 9.5 <= x < r - 8.5 (likewise for columns): its lowest float and the float just
// below the next cell's edge.
float cellLow(int i) {
    return float(i) - 9.5f;
}
float cellHigh(int i) {
    return std::nextafter(float(i) - 8.5f, -inf);
}

// Every cell of the map, probed at the four corners of its cell in world space, so each row and
// column edge is tried from both sides with neighbouring floats.
TEST(MazeMap, EveryCellProbesAsTheMapAtItsExactEdges) {
    for (int r = 0; r < mazeRows; ++r) {
        EXPECT_STREQ(mazeMap[r], expectedMaze[r]) << "row " << r;
        for (int c = 0; c < mazeColumns; ++c) {
            const bool wall = expectedMaze[r][c] == '*';
            for (float x : {cellLow(r), cellHigh(r)})
                for (float z : {cellLow(c), cellHigh(c)}) {
                    const MazeCell cell = mazeCellAt(x, z);
                    EXPECT_TRUE(cell.inside && cell.row == r && cell.column == c)
                        << "x " << x << " z " << z << " -> (" << cell.row << ", " << cell.column
                        << ")";
                    EXPECT_EQ(pointInWall(x, z), wall)
                        << "cell (" << r << ", " << c << ") at x " << x << " z " << z;
                }
        }
    }
}

TEST(MazeMap, GridEdgesOutsideTheCells) {
    struct Case {
        float at;
        bool inside;
        int index;
    };
    // Between -10.5 and -9.5 the sum lies in (-1, 0) and truncates to 0; from 8.5 on it is 18.
    const Case cases[] = {
        {std::nextafter(-9.5f, -inf), true, 0},
        {std::nextafter(-10.5f, inf), true, 0},
        {-10.5f, false, 0},
        {8.5f, false, 0},
        {std::nextafter(8.5f, -inf), true, 17},
        {inf, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& k : cases) {
        const MazeCell alongX = mazeCellAt(k.at, 0.0f), alongZ = mazeCellAt(0.0f, k.at);
        EXPECT_EQ(alongX.inside, k.inside) << k.at;
        EXPECT_EQ(alongZ.inside, k.inside) << k.at;
        if (k.inside) {
            EXPECT_EQ(alongX.row, k.index) << k.at;
            EXPECT_EQ(alongZ.column, k.index) << k.at;
        }
    }
    // Just below the edge of row 8 with wall (8, 9): a float sum would round up into row 9.
    EXPECT_TRUE(pointInWall(std::nextafter(-0.5f, -inf), 0.0f));
}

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
