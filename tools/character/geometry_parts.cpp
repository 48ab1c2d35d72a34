// Shape helpers: rings along a path and whole ellipsoids.
#include "tools/character/geometry_parts.h"

#include <cmath>

namespace character {

// Makes the ring lists that lofts are built from: pathRings() follows a bending path, and
// ellipsoid() stacks rings between two poles. Both give each ring its size and bone, and leave the
// skinning to the mesh builder.
std::vector<Ring> pathRings(const std::vector<PathRing>& path, Vec3 (*outward)(Vec3)) {
    std::vector<Ring> rings;
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += length(path[i].at - path[i - 1].at);
    float walked = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) walked += length(path[i].at - path[i - 1].at);
        const Vec3 prev = path[i == 0 ? 0 : i - 1].at;
        // Inner points take their direction from both neighbours. An end point stands in for its
        // missing neighbour, so its ring faces along the single segment there.
        const Vec3 next = path[i + 1 < path.size() ? i + 1 : i].at;
        const Vec3 dir = normalized(next - prev);
        const Vec3 out = outward(path[i].at);
        Ring r;
        r.centre = path[i].at;
        // Removes the part of outward that runs along the path. The two must not be parallel, or
        // both ring axes become zero.
        r.u = normalized(out - dir * dot(out, dir));
        r.v = cross(dir, r.u);
        r.ru = path[i].ru;
        r.rv = path[i].rv;
        r.bone = path[i].bone;
        r.t = total > 0 ? walked / total : 0;
        rings.push_back(r);
    }
    return rings;
}

Loft ellipsoid(Vec3 centre, Vec3 radii, int bone, const Region& region, int segments, int rings) {
    std::vector<float> heights;
    // Rings spaced evenly in latitude, leaving the poles to the caps.
    for (int i = 0; i < rings; ++i) {
        // Four rings give latitudes 54, 18, -18 and -54 degrees. At least one ring is needed for
        // front() and back() below.
        const float lat = pi * 0.5f - pi * float(i + 1) / float(rings + 1);
        heights.push_back(std::sin(lat));
    }
    Loft loft;
    loft.rings = ellipsoidRings(centre, radii, heights, bone);
    loft.segments = segments;
    loft.region = region;
    // The cap height is the gap left between the outer ring and the tip.
    loft.start = {CapKind::Pole, radii.z * (1 - heights.front())};
    loft.end = {CapKind::Pole, radii.z * (1 + heights.back())};
    return loft;
}

} // namespace character
