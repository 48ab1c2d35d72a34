// Reading back what mdlconvert's glTF export holds, the way a glTF viewer would: accessors as
// floats, node transforms from their TRS (or an animation's key), joints' global matrices.
#pragma once

#include "studio/math.h"

#include <tiny_gltf.h>

#include <cstring>
#include <vector>

namespace gltfread {

// Every component of an accessor as float (floats, unsigned bytes and shorts, unsigned ints).
inline std::vector<float> values(const tinygltf::Model& m, int accessorIndex) {
    // The index is used as it is: tinygltf writes -1 for an absent accessor or buffer view, and
    // that would become a huge subscript here. Callers pass indices that the model fills in.
    const tinygltf::Accessor& a = m.accessors[std::size_t(accessorIndex)];
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    // The two offsets add up, the view's start in the buffer and the accessor's start in the view.
    // From there the elements are read as tightly packed; the view's byteStride is not consulted,
    // so interleaved data does not fit this reader.
    const unsigned char* p =
        m.buffers[std::size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    // n counts components, not elements: 10 VEC3 elements give 30 floats, and a MAT4 gives 16 per
    // matrix, which inverseBind relies on for its indexing.
    const std::size_t n =
        a.count * std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(a.type)));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // Copied with memcpy because p is a plain byte pointer with no promise of float
            // alignment; the shorts and ints below are read the same way.
            std::memcpy(&out[i], p + 4 * i, 4);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // Integers keep their stored value: the accessor's normalized flag is not applied, so
            // a byte 255 reads as 255.0 and not as 1.0.
            out[i] = p[i];
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t s;
            std::memcpy(&s, p + 2 * i, 2);
            out[i] = s;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, p + 4 * i, 4);
            // A float holds integers exactly up to 16777216; larger ones are rounded.
            out[i] = float(u);
            break;
        }
        // Other component types leave the zeros the vector was built with, so the result still has
        // n entries.
        default:
            break;
        }
    }
    return out;
}

// Row-major 4x4 (double) from a translation and a unit quaternion.
struct Mat4 {
    // Starts as the identity. trs depends on that: it writes the top three rows and leaves the
    // bottom row at 0 0 0 1.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Points are column vectors, so a * b applies b first and then a; a global matrix is therefore
// parent * local.
inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Clears the identity's entry before summing; otherwise each diagonal element would
            // come out 1 too large.
            r.m[i][j] = 0;
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

// q is in glTF order x, y, z, w and must have unit length, as nothing normalizes it. A quarter
// turn about z, q = (0, 0, 0.7071, 0.7071), gives m[0][0] = 0, m[0][1] = -1 and m[1][0] = 1, so
// the x axis turns to y.
inline Mat4 trs(const double t[3], const double q[4]) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Mat4 r;
    r.m[0][0] = 1 - 2 * y * y - 2 * z * z;
    r.m[0][1] = 2 * x * y - 2 * w * z;
    r.m[0][2] = 2 * x * z + 2 * w * y;
    r.m[1][0] = 2 * x * y + 2 * w * z;
    r.m[1][1] = 1 - 2 * x * x - 2 * z * z;
    r.m[1][2] = 2 * y * z - 2 * w * x;
    r.m[2][0] = 2 * x * z - 2 * w * y;
    r.m[2][1] = 2 * y * z + 2 * w * x;
    r.m[2][2] = 1 - 2 * x * x - 2 * y * y;
    for (int i = 0; i < 3; ++i) r.m[i][3] = t[i];
    return r;
}

inline Mat4 nodeLocal(const tinygltf::Node& n) {
    // tinygltf leaves the vectors empty when the node has no such property, and these defaults
    // then stand. A node's scale and matrix are not read, so nodes must be given by translation
    // and rotation.
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < n.translation.size(); ++i) t[i] = n.translation[i];
    for (std::size_t i = 0; i < n.rotation.size(); ++i) q[i] = n.rotation[i];
    return trs(t, q);
}

// Global matrices of every node with the animation's key `key` applied (animation < 0: rest).
inline std::vector<Mat4> globals(const tinygltf::Model& m, int animation, std::size_t key) {
    std::vector<Mat4> local(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) local[i] = nodeLocal(m.nodes[i]);
    if (animation >= 0) {
        const tinygltf::Animation& a = m.animations[std::size_t(animation)];
        // One slot per node; a slot left empty means that no channel drives this node, and the
        // rest value stays in force below.
        std::vector<std::vector<double>> t(m.nodes.size()), q(m.nodes.size());
        for (const auto& c : a.channels) {
            // Takes one output element per key, as in linear and step sampling. Key 2 of a
            // rotation is floats 8 to 11. The key must be below the sampler's key count, or the
            // range runs past the end of out.
            const std::vector<float> out = values(m, a.samplers[std::size_t(c.sampler)].output);
            // Whatever is not a translation is taken as a four-component rotation, so the
            // animation may hold just these two kinds of channel.
            const std::size_t n = c.target_path == "translation" ? 3 : 4;
            std::vector<double> v(out.begin() + long(key * n), out.begin() + long(key * n + n));
            (c.target_path == "translation" ? t : q)[std::size_t(c.target_node)] = v;
        }
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            double tt[3] = {0, 0, 0}, qq[4] = {0, 0, 0, 1};
            const auto& node = m.nodes[i];
            for (std::size_t j = 0; j < node.translation.size(); ++j) tt[j] = node.translation[j];
            for (std::size_t j = 0; j < node.rotation.size(); ++j) qq[j] = node.rotation[j];
            for (std::size_t j = 0; j < t[i].size(); ++j) tt[j] = t[i][j];
            for (std::size_t j = 0; j < q[i].size(); ++j) qq[j] = q[i][j];
            local[i] = trs(tt, qq);
        }
    }
    // glTF nodes list their children only, so the links are turned round here; -1 marks a root.
    std::vector<int> parent(m.nodes.size(), -1);
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) parent[std::size_t(c)] = int(i);
    std::vector<Mat4> global(m.nodes.size());
    std::vector<bool> done(m.nodes.size(), false);
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        // Climbs from the node to a root or to the first ancestor already finished. This makes the
        // result independent of node order, since a child may come before its parent in the array,
        // and computes each node once.
        std::vector<int> chain;
        for (int n = int(i); n >= 0 && !done[std::size_t(n)]; n = parent[std::size_t(n)])
            chain.push_back(n);
        // Walked from the topmost node down, so the parent's global matrix is ready when its child
        // needs it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = parent[std::size_t(*it)];
            global[std::size_t(*it)] =
                p < 0 ? local[std::size_t(*it)] : global[std::size_t(p)] * local[std::size_t(*it)];
            done[std::size_t(*it)] = true;
        }
    }
    return global;
}

// Treats v as a point, so the translation column is added. The sums are done in double and
// narrowed to float at the end.
inline Vec3 apply(const Mat4& m, const Vec3& v) {
    return {float(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3]),
            float(m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3]),
            float(m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3])};
}

// The inverse bind matrix of joint j (column-major in the file) as a row-major Mat4.
inline Mat4 inverseBind(const tinygltf::Model& m, std::size_t joint) {
    // Reads the first skin, which must exist and name its matrices; the whole accessor is decoded
    // on each call.
    const std::vector<float> all = values(m, m.skins[0].inverseBindMatrices);
    Mat4 r;
    // Swaps column-major for row-major: the translation sits at floats 12 to 14 of a matrix, and c
    // = 3, row = 0 puts float 12 in m[0][3].
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row][c] = all[joint * 16 + std::size_t(c * 4 + row)];
    return r;
}

} // namespace gltfread
