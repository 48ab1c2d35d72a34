// The head: a round face with eyes, nose and ears and a jaw that opens, topped either by the
// explorer's pith helmet with its chrome lamp or by a shock of hair.
#include "tools/character/geometry.h"

#include "tools/character/geometry_parts.h"
#include "tools/character/layout.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

namespace rg = regions;

const Vec3 up{0, 0, 1};

const Vec3 headCentre{2.0f, 0.0f, 80.0f};
const Vec3 headRadii{10.5f, 9.8f, 12.5f};
// The mouth lies between the rings at these heights; the skin below it follows the jaw.
constexpr float mouthUpper = 75.0f;
constexpr float mouthLower = 73.75f;

void addFace(SubModelBuilder& b) {
    std::vector<float> heights;
    const float zs[] = {92.3f, 91.6f,      90.0f,      87.5f, 85.0f, 82.5f, 80.0f,
                        77.5f, mouthUpper, mouthLower, 72.0f, 70.4f, 69.0f, 68.1f};
    for (float z : zs) heights.push_back((z - headCentre.z) / headRadii.z);
    Loft head;
    head.rings = ellipsoidRings(headCentre, headRadii, heights, Head);
    // A slightly flatter face and a rounder back of the skull.
    head.deform = [](Vec3 p, int, float angle) {
        const float front = std::max(0.0f, std::cos(angle));
        p.x -= 0.7f * front * front;
        return p;
    };
    head.boneOf = [](Vec3 p, int bone) {
        return p.z < (mouthUpper + mouthLower) * 0.5f && p.x > 0.5f ? int(Jaw) : bone;
    };
    head.segments = 20;
    head.region = rg::head;
    head.start = {CapKind::Pole, headCentre.z + headRadii.z - zs[0]};
    head.end = {CapKind::Pole, zs[13] - (headCentre.z - headRadii.z)};
    b.add(head);

    // Eyes: small domes along +x whose texture rings form iris and pupil around the front pole.
    for (float s : {1.0f, -1.0f}) {
        Loft eye;
        eye.rings = tube({9.5f, s * 3.7f, 80.6f}, {12.8f, s * 3.7f, 80.6f}, up,
                         {{0, 2.1f, 1.8f, Head},
                          {1.3f, 2.5f, 2.1f, Head},
                          {2.5f, 2.0f, 1.7f, Head},
                          {3.0f, 1.3f, 1.1f, Head},
                          {3.25f, 0.6f, 0.5f, Head}});
        const float eyeT[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        for (std::size_t i = 0; i < eye.rings.size(); ++i) eye.rings[i].t = eyeT[i];
        eye.segments = 10;
        eye.region = rg::eye;
        eye.end = {CapKind::Pole, 0.2f};
        b.add(eye);
    }

    Loft nose = ellipsoid({11.6f, 0, 77.6f}, {2.3f, 1.9f, 2.4f}, Head, rg::nose, 8, 4);
    b.add(nose);

    for (float s : {1.0f, -1.0f}) {
        Loft ear = ellipsoid({1.0f, s * 9.7f, 79.2f}, {2.0f, 1.1f, 3.0f}, Head, rg::ear, 8, 4);
        b.add(ear);
    }
}

void addHelmet(SubModelBuilder& b) {
    const Vec3 c{1.5f, 0.0f, 85.3f};
    const Vec3 r{12.3f, 11.5f, 14.6f};
    Loft dome;
    const float hs[] = {0.97f, 0.9f, 0.78f, 0.62f, 0.44f, 0.26f, 0.12f, 0.03f};
    std::vector<float> heights(std::begin(hs), std::end(hs));
    dome.rings = ellipsoidRings(c, r, heights, Head);
    for (std::size_t i = 0; i < dome.rings.size(); ++i) dome.rings[i].t = float(i) / 7.0f;
    dome.segments = 20;
    dome.region = rg::dome;
    dome.start = {CapKind::Pole, r.z * (1 - hs[0])};
    b.add(dome);

    // The brim as an outline from the inner top edge over the rim to the inner bottom edge (the
    // inner edges hide under the dome). It sweeps down a little at the back, as pith helmets do.
    struct Edge {
        float scaleX, scaleY, z;
    };
    const Edge edges[] = {{1.0f, 1.0f, c.z + 0.6f},
                          {1.42f, 1.28f, c.z - 0.7f},
                          {1.44f, 1.3f, c.z - 1.5f},
                          {0.98f, 0.98f, c.z - 0.3f}};
    Loft brim;
    for (int i = 0; i < 4; ++i) {
        Ring ring;
        ring.centre = {c.x, 0, edges[i].z};
        ring.ru = r.x * edges[i].scaleX;
        ring.rv = r.y * edges[i].scaleY;
        ring.bone = Head;
        ring.t = float(i) / 3.0f;
        brim.rings.push_back(ring);
    }
    brim.deform = [](Vec3 p, int, float angle) {
        p.z -= 1.6f * std::max(0.0f, -std::cos(angle)) * std::abs(std::cos(angle));
        return p;
    };
    brim.segments = 20;
    brim.region = rg::brim;
    b.add(brim);

    // The lamp: a polished housing on the front of the dome, a bezel and the glass.
    const Vec3 lampAxisStart{9.4f, 0, 92.0f};
    Loft housing;
    housing.rings = tube(lampAxisStart, lampAxisStart + Vec3{7.0f, 0, 0}, up,
                         {{0, 2.4f, 2.4f, Head},
                          {3.5f, 2.7f, 2.7f, Head},
                          {5.6f, 2.9f, 2.9f, Head},
                          {6.2f, 3.3f, 3.3f, Head},
                          {6.9f, 3.1f, 3.1f, Head},
                          {7.0f, 2.5f, 2.5f, Head}});
    housing.segments = 12;
    housing.region = rg::chrome;
    b.add(housing);

    Loft glass;
    glass.rings = tube(lampAxisStart + Vec3{6.6f, 0, 0}, lampAxisStart + Vec3{7.1f, 0, 0}, up,
                       {{0, 2.5f, 2.5f, Head}, {0.5f, 2.4f, 2.4f, Head}});
    glass.segments = 12;
    glass.region = rg::lens;
    glass.end = {CapKind::Flat, 0, &rg::lens};
    b.add(glass);
}

void addHair(SubModelBuilder& b) {
    const Vec3 c{1.4f, 0.0f, 80.6f};
    const Vec3 r{11.2f, 10.5f, 13.0f};
    std::vector<float> heights;
    for (float h : {0.97f, 0.88f, 0.74f, 0.56f, 0.36f, 0.16f, -0.04f, -0.24f, -0.42f})
        heights.push_back(h);
    Loft hair;
    hair.rings = ellipsoidRings(c, r, heights, Head);
    for (std::size_t i = 0; i < hair.rings.size(); ++i) hair.rings[i].t = float(i) / 8.0f;
    // Tuck the hair under the skin where the face and the ears are, leaving a hairline.
    hair.deform = [c](Vec3 p, int, float angle) {
        const float front = std::cos(angle);
        const float side = std::abs(std::sin(angle));
        const float hairline = 85.6f - 5.5f * (1 - std::max(0.0f, front)) - 1.5f * side * side;
        if (p.z < hairline && front > -0.35f) {
            const float k = 0.84f;
            p.x = c.x + (p.x - c.x) * k;
            p.y *= k;
        }
        return p;
    };
    hair.segments = 20;
    hair.region = rg::hair;
    hair.start = {CapKind::Pole, r.z * 0.03f};
    hair.end = {CapKind::Flat};
    b.add(hair);

    // A few tufts on the crown give the head a silhouette of its own.
    struct Tuft {
        Vec3 root, tip;
        float radius;
    };
    const Tuft tufts[] = {{{4.0f, 1.5f, 91.0f}, {10.5f, 3.5f, 95.0f}, 2.6f},
                          {{0.0f, -2.5f, 92.5f}, {3.0f, -6.5f, 98.0f}, 2.8f},
                          {{-3.5f, 2.5f, 92.0f}, {-5.5f, 5.0f, 97.5f}, 2.6f},
                          {{-6.0f, -1.0f, 89.5f}, {-12.0f, -2.0f, 92.0f}, 2.4f}};
    for (const Tuft& t : tufts) {
        Loft tuft;
        tuft.rings = tube(t.root, t.tip, up,
                          {{0, t.radius, t.radius, Head},
                           {length(t.tip - t.root) * 0.5f, t.radius * 0.6f, t.radius * 0.6f, Head},
                           {length(t.tip - t.root), 0.3f, 0.3f, Head}});
        tuft.segments = 6;
        tuft.region = rg::hair;
        tuft.end = {CapKind::Pole, 0.4f};
        b.add(tuft);
    }
}

} // namespace

mdl::BodyPartDesc buildHeadPart() {
    SubModelBuilder helmet("explorer head with helmet");
    addFace(helmet);
    addHelmet(helmet);
    SubModelBuilder bare("explorer head bare");
    addFace(bare);
    addHair(bare);
    mdl::BodyPartDesc part;
    part.name = "head";
    part.subModels.push_back(helmet.finish());
    part.subModels.push_back(bare.finish());
    return part;
}

} // namespace character
