// Small shape helpers shared by the body and head geometry.
#pragma once

#include "tools/character/kinematics.h"
#include "tools/character/mesh_builder.h"

#include <initializer_list>
#include <vector>

namespace character {

// One ring of a straight tube, at distance d from the tube's start.
struct TubeRing {
    float d, ru, rv;
    int bone;
};

// Rings of a straight tube from a towards b; ring u axes follow `up`, texture t follows distance.
inline std::vector<Ring> tube(Vec3 a, Vec3 b, Vec3 up, std::initializer_list<TubeRing> rings) {
    const float len = length(b - a);
    std::vector<RingSpec> specs;
    for (const TubeRing& r : rings) specs.push_back({r.d / len, r.ru, r.rv, r.bone});
    return ringsAlong(a, b, up, specs);
}

// Rings through a path of points, each ring across the local direction; `outward` gives the
// direction the ring's u axis should face at each point.
struct PathRing {
    Vec3 at;
    float ru, rv;
    int bone;
};
std::vector<Ring> pathRings(const std::vector<PathRing>& path, Vec3 (*outward)(Vec3));

// Mirrors the rings' angle direction, so a right-side limb shows its texture mirrored like the
// left one (the outside of the leg stays the outside).
inline void mirrorRings(std::vector<Ring>& rings) {
    for (Ring& r : rings) r.v = r.v * -1.0f;
}

// A closed ellipsoid (pole caps at both ends) as one loft.
Loft ellipsoid(Vec3 centre, Vec3 radii, int bone, const Region& region, int segments, int rings);

} // namespace character
