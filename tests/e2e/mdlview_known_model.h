// A model built by hand whose pictures are known without drawing it: a chain of three bones, a
// board facing the model's front, a fin along its length (a low green nose in front, blue behind)
// and a white marker on the last bone, in sequences whose poses differ by where the marker is.
//
// Model space, z up, the front towards +x:
//   bone 0 "root"  at (0, 0, 0)
//   bone 1 "arm"   at (0, 0, 2)    parent root
//   bone 2 "hand"  at (0, 1.5, 2)  parent arm (its line goes to the arm, not to the root)
//   the board  x = 0,  y -2..2, z 0..4 (blue), on the root
//   the fin    y = 0,  x -2..0, z 0..4 (blue) and x 0..2, z 0..0.6 (green), on the root
//   the marker x = 0.3, 0.8 across around the hand (white), on the hand
// Sequence 0 "still" (one frame, the rest pose), 1 "slide" (four frames: the hand at y = -1.5,
// -0.5, 0.5 and 1.5), 2 "rise" (one frame: the hand 1.5 higher). The marker stays inside the
// board and the fin in every frame, so every frame of every sequence has the same bounds and is
// framed alike: a cell of a sheet and a shot of the same frame are the same picture.
//
// `scale` multiplies every length (the same model, ten times the size, frames to the same
// picture).
#pragma once

#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <array>
#include <cstdint>

namespace knownmodel {

inline constexpr int still = 0, slide = 1, rise = 2;
inline constexpr int slideFrames = 4;
// Texture colours (the light shades them but keeps their hue).
inline constexpr std::array<std::uint8_t, 3> boardBlue{40, 60, 200}, finGreen{40, 200, 60},
    markerWhite{220, 220, 220};

namespace detail {

inline mdl::TextureDesc solid(const char* name, const std::array<std::uint8_t, 3>& rgb) {
    mdl::TextureDesc t;
    t.name = name;
    t.width = t.height = 8;
    t.indices.assign(64, 0);
    t.palette[0] = rgb[0], t.palette[1] = rgb[1], t.palette[2] = rgb[2];
    return t;
}

// A quad seen from both sides: its corners a, b, c, d in order round it, one strip each way with
// the normal facing that way.
inline mdl::MeshDesc quad(mdl::SubModelDesc& sub, int skinSlot, int bone,
                          const std::array<mdl::Point, 4>& corners, const mdl::Point& normal,
                          int normalBase) {
    const int first = int(sub.vertices.size());
    for (const mdl::Point& p : corners) {
        sub.vertices.push_back(p);
        sub.vertexBones.push_back(bone);
    }
    mdl::MeshDesc mesh;
    mesh.skinSlot = skinSlot;
    mesh.normals = {normal, {-normal.x, -normal.y, -normal.z}};
    mesh.normalBones = {bone, bone};
    const int front = normalBase, back = normalBase + 1;
    // A strip a, b, d, c covers the quad; the reverse order faces the other way.
    mesh.commands = {
        {false,
         {{first, front, 0, 0},
          {first + 1, front, 8, 0},
          {first + 3, front, 0, 8},
          {first + 2, front, 8, 8}}},
        {false,
         {{first + 1, back, 8, 0},
          {first, back, 0, 0},
          {first + 2, back, 8, 8},
          {first + 3, back, 0, 8}}},
    };
    return mesh;
}

} // namespace detail

inline mdl::ModelDesc knownModel(float scale = 1.0f) {
    using mdl::channels;
    const float s = scale;
    mdl::ModelDesc m;
    m.name = "known";
    const std::array<float, 6> unit{0.05f * s, 0.05f * s, 0.05f * s, 0.01f, 0.01f, 0.01f};
    m.bones = {
        {"root", -1, {0, 0, 0, 0, 0, 0}, unit, {-1, -1, -1, -1, -1, -1}},
        {"arm", 0, {0, 0, 2 * s, 0, 0, 0}, unit, {-1, -1, -1, -1, -1, -1}},
        {"hand", 1, {0, 1.5f * s, 0, 0, 0, 0}, unit, {-1, -1, -1, -1, -1, -1}},
    };
    mdl::SequenceDesc still;
    still.name = "still";
    still.blends = {{channels({}), channels({}), channels({})}};
    mdl::SequenceDesc slide;
    slide.name = "slide";
    slide.frameCount = slideFrames;
    // Stored steps of 0.05: the hand 3, 2, 1 and 0 to the left of its rest place.
    slide.blends = {{channels({}), channels({}), channels({{1, {-60, -40, -20, 0}}})}};
    mdl::SequenceDesc rise;
    rise.name = "rise";
    rise.blends = {{channels({}), channels({}), channels({{2, {30}}})}};
    m.sequences = {still, slide, rise};

    mdl::SubModelDesc sub;
    sub.name = "all";
    const float r = 2 * s, top = 4 * s, low = 0.6f * s, m0 = 0.3f * s, half = 0.4f * s;
    sub.meshes.push_back(detail::quad(
        sub, 0, 0, {{{0, -r, 0}, {0, r, 0}, {0, r, top}, {0, -r, top}}}, {1, 0, 0}, 0));
    sub.meshes.push_back(
        detail::quad(sub, 1, 0, {{{0, 0, 0}, {r, 0, 0}, {r, 0, low}, {0, 0, low}}}, {0, 1, 0}, 2));
    sub.meshes.push_back(detail::quad(
        sub, 0, 0, {{{-r, 0, 0}, {0, 0, 0}, {0, 0, top}, {-r, 0, top}}}, {0, 1, 0}, 4));
    sub.meshes.push_back(detail::quad(
        sub, 2, 2, {{{m0, -half, -half}, {m0, half, -half}, {m0, half, half}, {m0, -half, half}}},
        {1, 0, 0}, 6));
    m.bodyParts = {{"body", 1, {sub}}};
    m.textures = {detail::solid("board", boardBlue), detail::solid("fin", finGreen),
                  detail::solid("marker", markerWhite)};
    return m;
}

} // namespace knownmodel
