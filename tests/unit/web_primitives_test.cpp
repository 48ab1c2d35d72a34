// How the page's GL turns glBegin/glEnd primitives into triangles and outlines, against the
// primitives as OpenGL defines them.
#include "web/gl/primitives.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using webgl::Primitive;
using Indices = std::vector<std::uint32_t>;

TEST(WebPrimitives, TrianglesAndOutlinesOfEachPrimitive) {
    const struct {
        const char* what;
        Primitive mode;
        std::uint32_t count;
        Indices triangles, edges;
    } cases[] = {
        // Odd triangles of a strip swap their first two vertices, so every one keeps the winding.
        {"strip of 5",
         Primitive::triangleStrip,
         5,
         {0, 1, 2, 2, 1, 3, 2, 3, 4},
         {0, 1, 1, 2, 2, 0, 2, 1, 1, 3, 3, 2, 2, 3, 3, 4, 4, 2}},
        {"fan of 5",
         Primitive::triangleFan,
         5,
         {0, 1, 2, 0, 2, 3, 0, 3, 4},
         {0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0, 0, 3, 3, 4, 4, 0}},
        {"two triangles and a spare vertex",
         Primitive::triangles,
         7,
         {0, 1, 2, 3, 4, 5},
         {0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3}},
        // A polygon's outline is its own edges, not the diagonals it is filled with.
        {"quad polygon", Primitive::polygon, 4, {0, 1, 2, 0, 2, 3}, {0, 1, 1, 2, 2, 3, 3, 0}},
        {"line strip of 4", Primitive::lineStrip, 4, {}, {0, 1, 1, 2, 2, 3}},
        {"lines with a spare vertex", Primitive::lines, 5, {}, {0, 1, 2, 3}},
        {"strip of 2", Primitive::triangleStrip, 2, {}, {}},
        {"polygon of 2", Primitive::polygon, 2, {}, {}},
        {"line strip of 1", Primitive::lineStrip, 1, {}, {}},
    };
    for (const auto& c : cases) {
        const webgl::Assembly a = webgl::assemble(c.mode, c.count);
        EXPECT_EQ(a.triangles, c.triangles) << c.what;
        EXPECT_EQ(a.edges, c.edges) << c.what;
    }
}

TEST(WebPrimitives, OnlyThePrimitivesThePageDrawsAreKnown) {
    for (unsigned mode : {0x1u, 0x3u, 0x4u, 0x5u, 0x6u, 0x9u})
        EXPECT_TRUE(webgl::isKnownPrimitive(mode)) << mode;
    // Points, line loops, quads and quad strips are not drawn by the games.
    for (unsigned mode : {0x0u, 0x2u, 0x7u, 0x8u, 0xAu})
        EXPECT_FALSE(webgl::isKnownPrimitive(mode)) << mode;
}

} // namespace
