#include "web/gl/primitives.h"

namespace webgl {

bool isKnownPrimitive(unsigned mode) {
    switch (Primitive(mode)) {
    case Primitive::lines:
    case Primitive::lineStrip:
    case Primitive::triangles:
    case Primitive::triangleStrip:
    case Primitive::triangleFan:
    case Primitive::polygon:
        return true;
    }
    return false;
}

bool isLinePrimitive(Primitive mode) {
    return mode == Primitive::lines || mode == Primitive::lineStrip;
}

Assembly assemble(Primitive mode, std::uint32_t n) {
    Assembly a;
    const auto triangle = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
        a.triangles.insert(a.triangles.end(), {p, q, r});
        a.edges.insert(a.edges.end(), {p, q, q, r, r, p});
    };
    switch (mode) {
    case Primitive::lines:
        for (std::uint32_t i = 0; i + 1 < n; i += 2) a.edges.insert(a.edges.end(), {i, i + 1});
        break;
    case Primitive::lineStrip:
        for (std::uint32_t i = 0; i + 1 < n; ++i) a.edges.insert(a.edges.end(), {i, i + 1});
        break;
    case Primitive::triangles:
        for (std::uint32_t i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
        break;
    case Primitive::triangleStrip:
        // Every other triangle swaps its first two vertices, so all keep the strip's winding.
        for (std::uint32_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                triangle(i, i + 1, i + 2);
            else
                triangle(i + 1, i, i + 2);
        }
        break;
    case Primitive::triangleFan:
        for (std::uint32_t i = 1; i + 1 < n; ++i) triangle(0, i, i + 1);
        break;
    case Primitive::polygon:
        if (n < 3) break;
        // A convex polygon is the fan of its first vertex; its outline is its own edges only.
        for (std::uint32_t i = 1; i + 1 < n; ++i)
            a.triangles.insert(a.triangles.end(), {0, i, i + 1});
        for (std::uint32_t i = 0; i < n; ++i) a.edges.insert(a.edges.end(), {i, (i + 1) % n});
        break;
    }
    return a;
}

} // namespace webgl
