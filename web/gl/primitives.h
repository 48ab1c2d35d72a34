// How the primitives of glBegin/glEnd become what WebGL draws: triangles for filled polygons, and
// the edges a polygon mode of GL_LINE outlines (a polygon's outline, each triangle's three sides
// for strips, fans and triangle lists) or the segments of line primitives. Pure index arithmetic.
#pragma once

#include <cstdint>
#include <vector>

namespace webgl {

enum class Primitive : unsigned {
    lines = 0x0001,
    lineStrip = 0x0003,
    triangles = 0x0004,
    triangleStrip = 0x0005,
    triangleFan = 0x0006,
    polygon = 0x0009,
};

bool isKnownPrimitive(unsigned mode);
bool isLinePrimitive(Primitive mode);

struct Assembly {
    std::vector<std::uint32_t> triangles; // three indices each, in the order GL draws them
    std::vector<std::uint32_t> edges;     // two indices each
};

// The triangles and edges of `count` vertices sent as `mode`. Incomplete primitives (a strip of
// two vertices, the left-over vertex of a triangle list) are dropped as GL drops them. Line
// primitives give edges only.
Assembly assemble(Primitive mode, std::uint32_t count);

} // namespace webgl
