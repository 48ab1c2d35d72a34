/*
 * Checks which atlas cell a wall at a given row and column takes, and where that cell's corner
 * lies in texture coordinates.
 */
#include "world/maze_geometry.h"

#include <gtest/gtest.h>

TEST(MazeGeometry, AtlasCells) {
    struct Case {
        int row, column;
        unsigned kind;
        float s0, t0;
    };
    // With row 1 throughout, kind equals (row + column) % 6, so column 5 wraps to 0.
    const Case cases[] = {
        {1, 1, 2, 0.0f, 0.5f},  {1, 4, 5, 0.75f, 0.75f}, {1, 5, 0, 0.0f, 0.0f},
        {1, 6, 1, 0.0f, 0.25f}, {1, 2, 3, 0.0f, 0.75f},  {1, 3, 4, 0.25f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wallKind(c.row, c.column), c.kind);
        const AtlasCorner corner = atlasCellCorner(c.kind);
        EXPECT_FLOAT_EQ(corner.s0, c.s0);
        EXPECT_FLOAT_EQ(corner.t0, c.t0);
    }
    EXPECT_FLOAT_EQ(atlasCellCorner(9).s0, 0.75f);
}
