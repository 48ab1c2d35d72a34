// The glTF import: skeleton, skinned meshes, textures and animations into a model description.
#include "tools/mdlconvert/gltf_import.h"

#include "studio/records.h"
#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/rotation_angles.h"
#include "tools/mdlconvert/texture_palette.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>

namespace mdlconvert {

namespace {

using tinygltf::Value;

// Checked before the count is multiplied by the component number, so with at most 16 components
// the product stays within 2^26 and cannot overflow.
constexpr std::size_t maxAccessorCount = std::size_t(1) << 22;
// Bounds on the work one file can ask for, whatever it repeats: accessor components read (the same
// accessor named by many primitives or channels counts each time), picture texels reduced, and
// bone frames sampled.
constexpr std::size_t maxComponentsRead = std::size_t(1) << 26;
constexpr std::size_t maxTexelsReduced = std::size_t(1) << 26;
// Frames times bones, summed over the file's animations: a skeleton of 64 bones reaches this bound
// at 32768 frames in all.
constexpr std::size_t maxBoneFrames = std::size_t(1) << 21;

// Running totals set against the three bounds above. Each is raised before the work it stands for
// begins, so a file that asks for too much is refused before memory or time is spent on it.
struct WorkDone {
    std::size_t components = 0, texels = 0, boneFrames = 0;
};
// One set of counters for the whole process, not per call, so two imports must not run at the same
// time. readAccessor, addMaterial and sampleAnimation add to it.
WorkDone work; // for the file being imported; importGltf starts it at zero

// Ends the import by an exception. The checks below rely on it not returning: code after a failed
// test may use the index or size as already proven.
[[noreturn]] void fail(const std::string& line) {
    throw ConvertError(line);
}

// ---- checked accessor reads ----

int componentSize(int type) {
    // Bytes per component. Types not listed give 0, which readAccessor turns into an error before
    // it computes an element size or a stride.
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// The callers ask for 1, 2, 3, 4 or 16 components. Other shapes, such as 2x2 and 3x3 matrices,
// give 0 here and so fail readAccessor's type test.
int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

// Every component of the accessor as double: floats as they are, integers as integers, or (when
// `normalised` is asked for and the accessor is integer) scaled to 0..1 as glTF defines.
std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components,
                                 bool normalised = false) {
    // Everything the accessor refers to is tested from the outside in: its own index, type and
    // count, then the buffer view, the buffer, and the byte ranges. No data is touched until these
    // hold.
    const std::string what = "accessor " + std::to_string(index);
    // The sign is tested first because a negative index cast to std::size_t would become a huge
    // number. The same order is used for the view and buffer indices below.
    if (index < 0 || std::size_t(index) >= m.accessors.size()) fail(what + " does not exist");
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    if (a.sparse.isSparse) fail(what + " is sparse, which mdlconvert does not read");
    if (componentsOf(a.type) != components) fail(what + " has the wrong type");
    const int size = componentSize(a.componentType);
    if (size == 0) fail(what + " has an unknown component type");
    if (a.count > maxAccessorCount)
        fail(what + " has " + std::to_string(a.count) + " elements, too many");
    const std::size_t n = a.count * std::size_t(components);
    // Counted before the vector is allocated, and counted again on each read: a 1000-element VEC3
    // accessor named by ten primitives costs 30000 of the budget.
    if ((work.components += n) > maxComponentsRead)
        fail("the file asks for more than " + std::to_string(maxComponentsRead >> 20) +
             "M accessor values in all");
    std::vector<double> out(n, 0.0);
    if (a.bufferView < 0) return out; // no view: all zero
    if (std::size_t(a.bufferView) >= m.bufferViews.size())
        fail(what + " names a missing buffer view");
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size())
        fail(what + " names a missing buffer");
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    const std::size_t element = std::size_t(size) * std::size_t(components);
    // A stride of 0 means tightly packed elements. Interleaved data gives its own: float VEC3
    // positions beside another 4 bytes have an element of 12 and a stride of 16.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    // The view's length is compared with what is left after its offset, by subtraction, because
    // adding offset and length could wrap around. The offset must be tested first or the
    // subtraction itself would wrap.
    if (stride < element || v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        fail(what + " lies outside its buffer");
    if (a.count > 0) {
        // One past the last byte read. The last element needs its own bytes but not the rest of
        // its stride: offset 4, stride 16, three elements of 12 bytes end at 4 + 32 + 12 = 48, so
        // a view of 48 bytes is long enough.
        const std::size_t last = a.byteOffset + stride * (a.count - 1) + element;
        if (a.byteOffset > v.byteLength || last > v.byteLength || last < a.byteOffset)
            fail(what + " lies outside its buffer view");
    }
    const std::uint8_t* base = data.data() + v.byteOffset + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            // Components are copied out with memcpy below rather than read through a typed
            // pointer, since a file's offsets and strides need not be aligned for the type.
            const std::uint8_t* p = base + i * stride + std::size_t(c * size);
            double x = 0, scale = 1;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                x = std::int8_t(*p), scale = 127;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                x = *p, scale = 255;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t s;
                std::memcpy(&s, p, 2);
                x = s, scale = 32767;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                x = s, scale = 65535;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                x = u, scale = 4294967295.0;
                break;
            }
            default: {
                float f;
                std::memcpy(&f, p, 4);
                // Infinities and NaN stop here, so the comparisons and matrix work on the values
                // further on need no tests of their own for them.
                if (!std::isfinite(f)) fail(what + " holds a value that is not a finite number");
                x = f;
                break;
            }
            }
            // The lower bound matters for signed types, whose range is uneven: a byte of -128
            // gives -128 / 127, just below -1, and is raised to -1. Floats are taken as they are
            // even when normalising is asked for.
            if (normalised && a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                x = std::max(x / scale, -1.0);
            out[i * std::size_t(components) + std::size_t(c)] = x;
        }
    return out;
}

// ---- 4x4 matrices (row-major, double) ----

struct M4 {
    // The identity by default. inverse, fromTrs and rigid fill in the upper three rows and count
    // on the last row already being 0 0 0 1.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Vectors are columns, so a * b applies b first and then a. The chains further down are read from
// right to left.
M4 operator*(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Inverse of an affine matrix (last row 0 0 0 1); a singular one fails.
M4 inverse(const M4& a, const std::string& what) {
    const double(*m)[4] = a.m;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Written as a negated comparison so that a NaN determinant fails too. A uniform scale of
    // 0.001 has a determinant of 1e-9 and passes; a scale of zero on one axis fails.
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) fail(what + " cannot be inverted");
    M4 r;
    // The upper 3x3 block by cofactors over the determinant, which undoes scale and shear as well
    // as rotation; a plain transpose would be right for pure rotations only.
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    // The inverse's translation is the old one, negated and taken through the inverted 3x3 block,
    // so it has to come after the nine elements above.
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
    return r;
}

// Translation times rotation times scale, as glTF composes a node. The quaternion is in the order
// x, y, z, w and need not have unit length, which lets sampleTrack hand over interpolated ones as
// they come.
M4 fromTrs(const double t[3], const double q[4], const double s[3]) {
    double x = q[0], y = q[1], z = q[2], w = q[3];
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of length zero is left at zero, and the formula below then gives the identity
    // rotation instead of a division by zero.
    if (n > 0) x /= n, y /= n, z /= n, w /= n;
    M4 r;
    const double rot[3][3] = {
        {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
        {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x},
        {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y}};
    for (int i = 0; i < 3; ++i) {
        // Scale multiplies the columns, so it acts along the node's own axes before the rotation.
        for (int j = 0; j < 3; ++j) r.m[i][j] = rot[i][j] * s[j];
        r.m[i][3] = t[i];
    }
    return r;
}

// The defaults are glTF's own for a node that leaves a property out: no translation, no rotation,
// unit scale.
struct Trs {
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
};

// An array of an unexpected length is treated as left out. The matrix form of a node is not looked
// at here; nodeLocal does that.
Trs nodeTrs(const tinygltf::Node& n) {
    Trs r;
    if (n.translation.size() == 3) std::copy(n.translation.begin(), n.translation.end(), r.t);
    if (n.rotation.size() == 4) std::copy(n.rotation.begin(), n.rotation.end(), r.q);
    if (n.scale.size() == 3) std::copy(n.scale.begin(), n.scale.end(), r.s);
    return r;
}

// A matrix takes precedence over the separate properties. glTF stores it by columns, so elements
// 12, 13 and 14 land in the last column here as the translation.
M4 nodeLocal(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        M4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[row][c] = n.matrix[std::size_t(c * 4 + row)];
        return r;
    }
    const Trs trs = nodeTrs(n);
    return fromTrs(trs.t, trs.q, trs.s);
}

// The rotation part with any scale taken out (columns made orthonormal).
Rotation rotationOf(const M4& a) {
    // Held by columns, c[j] being the image of axis j, and turned back into rows at the end.
    double c[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) c[j][i] = a.m[i][j];
    // A zero column stays as it is, so a collapsed axis does not spread NaN through the result.
    const auto normalise = [](double v[3]) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (n > 0)
            for (int i = 0; i < 3; ++i) v[i] /= n;
    };
    normalise(c[0]);
    // Gram-Schmidt: the part of the second column that lies along the first is taken off, which
    // removes shear as well as scale.
    double d = c[0][0] * c[1][0] + c[0][1] * c[1][1] + c[0][2] * c[1][2];
    for (int i = 0; i < 3; ++i) c[1][i] -= d * c[0][i];
    normalise(c[1]);
    // The third column is made from the other two, not read from the matrix. The result is
    // therefore right-handed even for a mirrored matrix, and a reflection is lost rather than
    // passed on to the angles.
    c[2][0] = c[0][1] * c[1][2] - c[0][2] * c[1][1];
    c[2][1] = c[0][2] * c[1][0] - c[0][0] * c[1][2];
    c[2][2] = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    Rotation r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[std::size_t(i)][std::size_t(j)] = c[j][i];
    return r;
}

M4 rigid(const Rotation& r, const double t[3]) {
    M4 m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] = r[std::size_t(i)][std::size_t(j)];
        m.m[i][3] = t[i];
    }
    return m;
}

// glTF's space into the model's: the inverse of the export's root turn.
M4 gltfToModel() {
    // The conjugate of axesTurn, which for a unit quaternion is the inverse turn. It takes (x, y,
    // z) to (z, x, y): the glTF point (1, 2, 3) becomes (3, 1, 2) in the model.
    const double t[3] = {0, 0, 0};
    const double q[4] = {-axesTurn[0], -axesTurn[1], -axesTurn[2], axesTurn[3]};
    const double s[3] = {1, 1, 1};
    return fromTrs(t, q, s);
}

// ---- extras ----

const Value* member(const Value& v, const char* name) {
    // The object test comes first, so nodes, materials or scenes without extras simply give a null
    // pointer and the readers below fall back.
    if (!v.IsObject() || !v.Has(name)) return nullptr;
    return &v.Get(name);
}

// Absent, not a number and not finite are all the same to the callers, which use value_or or keep
// their default.
std::optional<double> number(const Value& v, const char* name) {
    const Value* m = member(v, name);
    if (!m || !m->IsNumber()) return std::nullopt;
    const double d = m->GetNumberAsDouble();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// All or nothing: one element of the wrong kind makes the whole array count as absent, so a bone
// does not get a mixture of recorded and computed values.
std::optional<std::array<double, 6>> six(const Value& v, const char* name) {
    const Value* m = member(v, name);
    if (!m || !m->IsArray() || m->ArrayLen() != 6) return std::nullopt;
    std::array<double, 6> out{};
    for (int i = 0; i < 6; ++i) {
        const Value& e = m->Get(i);
        if (!e.IsNumber() || !std::isfinite(e.GetNumberAsDouble())) return std::nullopt;
        out[std::size_t(i)] = e.GetNumberAsDouble();
    }
    return out;
}

// A JSON true is required; a number 1 does not set the flag.
bool flag(const Value& v, const char* name) {
    const Value* m = member(v, name);
    return m && m->IsBool() && m->Get<bool>();
}

// The room is in bytes. Callers pass a little less than they need where a suffix is added later.
std::string clip(const std::string& name, std::size_t room) {
    return name.size() > room ? name.substr(0, room) : name;
}

// ---- the skeleton ----

struct Skeleton {
    // Fields marked "bone" are indexed like model.bones and grow together in buildSkeleton; fields
    // marked "node" have one entry per glTF node. jointNode and boneOfNode undo each other. A
    // bone's parent has a lower number than the bone.
    std::vector<int> jointNode;     // bone -> node
    std::vector<int> boneOfNode;    // node -> bone or -1
    std::vector<int> parentNode;    // node -> parent node or -1
    std::vector<M4> restGlobal;     // node -> global matrix at rest (glTF space)
    std::vector<M4> inverseBind;    // bone -> inverse bind matrix
    std::vector<M4> pre;            // bone -> from the parent bone's (or model) space to the
                                    // joint node's parent space, at rest
    std::vector<M4> restModel;      // bone -> the bone's rest transform in model space (rigid)
    // Read back from the bone's float defaults, not from the double result, so that restModel and
    // the first frame of an animation start from the values the model really stores.
    std::vector<Angles> restAngles; // bone -> default rotation angles
};

// glTF lists children, while the rest of the import climbs towards the root, so the links are
// turned round here. Roots keep -1. The loops that follow parent links later end only because a
// cycle is refused here.
std::vector<int> parentsOf(const tinygltf::Model& m) {
    std::vector<int> parent(m.nodes.size(), -1);
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || std::size_t(c) >= m.nodes.size())
                fail("node " + std::to_string(i) + " names a missing child");
            // Catches a node listed by two parents, one listed twice by the same parent, and one
            // that is its own child.
            if (parent[std::size_t(c)] != -1 || std::size_t(c) == i)
                fail("node " + std::to_string(c) + " has more than one parent");
            parent[std::size_t(c)] = int(i);
        }
    // No cycles: each chain of parents is walked once, up to a node already known to end.
    std::vector<char> state(m.nodes.size(), 0); // 0 unseen, 1 on the current walk, 2 ends
    std::vector<int> walk;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        walk.clear();
        int n = int(i);
        for (; n != -1 && state[std::size_t(n)] == 0; n = parent[std::size_t(n)]) {
            state[std::size_t(n)] = 1;
            walk.push_back(n);
        }
        // Meeting a node of the current walk again means the chain has closed on itself. With
        // nodes 0 and 1 as each other's parent, the walk from 0 marks 0 and 1, then finds 0 still
        // in state 1.
        if (n != -1 && state[std::size_t(n)] == 1) fail("the node hierarchy has a cycle");
        // The whole chain is known to end, so later walks stop at its nodes and the total work
        // stays in proportion to the node count.
        for (int w : walk) state[std::size_t(w)] = 2;
    }
    return parent;
}

// The reference points into the given model, which must outlive it. A skin that passes has at
// least one joint, which importGltf needs when it limits a controller's bone to the last joint.
const tinygltf::Skin& theSkin(const tinygltf::Model& m) {
    if (m.skins.size() != 1)
        fail("a character needs exactly one skin; this file has " + std::to_string(m.skins.size()));
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.empty()) fail("the skin has no joints");
    if (skin.joints.size() > std::size_t(maxBones))
        fail("the skin has " + std::to_string(skin.joints.size()) + " joints, more than the " +
             std::to_string(maxBones) + " bones a model holds");
    return skin;
}

Skeleton buildSkeleton(const tinygltf::Model& m, const tinygltf::Skin& skin,
                       mdl::ModelDesc& model) {
    Skeleton s;
    s.parentNode = parentsOf(m);
    const std::size_t nodes = m.nodes.size();
    s.restGlobal.resize(nodes);
    std::vector<bool> done(nodes, false);
    // Global matrices without recursion: climb from the node to the nearest ancestor already done,
    // then come back down the chain, so that a parent's matrix exists before a child multiplies by
    // it. Nodes may stand in the file in any order.
    for (std::size_t i = 0; i < nodes; ++i) {
        std::vector<int> chain;
        for (int n = int(i); n != -1 && !done[std::size_t(n)]; n = s.parentNode[std::size_t(n)])
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = s.parentNode[std::size_t(*it)];
            const M4 local = nodeLocal(m.nodes[std::size_t(*it)]);
            s.restGlobal[std::size_t(*it)] = p < 0 ? local : s.restGlobal[std::size_t(p)] * local;
            done[std::size_t(*it)] = true;
        }
    }

    // Bones in the skin's order when parents come first in it (as in our export), else by depth,
    // then as the skin lists them.
    std::vector<int> jointOfNode(nodes, -1);
    // Nodes that are not joints keep -1, which is how jointParent tells them apart.
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        if (n < 0 || std::size_t(n) >= nodes) fail("the skin names a missing joint node");
        if (jointOfNode[std::size_t(n)] != -1) fail("the skin names a joint twice");
        jointOfNode[std::size_t(n)] = int(j);
    }
    // The nearest joint above a node, passing over plain nodes in between. Their transforms are
    // not lost: they go into the bone's pre matrix below.
    const auto jointParent = [&](int node) {
        for (int p = s.parentNode[std::size_t(node)]; p != -1; p = s.parentNode[std::size_t(p)])
            if (jointOfNode[std::size_t(p)] != -1) return p;
        return -1;
    };
    std::vector<std::pair<int, int>> order; // (depth among joints, skin index)
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        // The number of joints above this one. Sorting by it puts parents before children, since a
        // child is one deeper than its nearest joint above.
        int depth = 0;
        for (int p = jointParent(skin.joints[j]); p != -1; p = jointParent(p)) ++depth;
        order.emplace_back(depth, int(j));
    }
    // Keeping the skin's order where possible keeps recorded bone numbers valid, such as those in
    // controllers and motionBone. The joint list (child, root) does not qualify: its pairs (1, 0),
    // (0, 1) are sorted to (0, 1), (1, 0), so the root becomes bone 0.
    bool parentsFirst = true;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int p = jointParent(skin.joints[j]);
        if (p != -1 && jointOfNode[std::size_t(p)] > int(j)) parentsFirst = false;
    }
    if (!parentsFirst) std::stable_sort(order.begin(), order.end());
    // Identity matrices, which is what glTF prescribes for a skin that gives none.
    std::vector<M4> skinInverseBind(skin.joints.size());
    if (skin.inverseBindMatrices >= 0) {
        const std::vector<double> ibm = readAccessor(m, skin.inverseBindMatrices, 16);
        // More matrices than joints are accepted and the surplus is not read; fewer would run past
        // the end of the array.
        if (ibm.size() < skin.joints.size() * 16)
            fail("the skin has too few inverse bind matrices");
        for (std::size_t j = 0; j < skin.joints.size(); ++j)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    skinInverseBind[j].m[r][c] = ibm[j * 16 + std::size_t(c * 4 + r)];
    }
    s.boneOfNode.assign(nodes, -1);
    // Here the bone numbers are given out: the position in this order is the bone. The inverse
    // bind matrices are stored in the skin's order and have to be moved along with their joints.
    for (const auto& [depth, j] : order) {
        s.boneOfNode[std::size_t(skin.joints[std::size_t(j)])] = int(s.jointNode.size());
        s.jointNode.push_back(skin.joints[std::size_t(j)]);
        s.inverseBind.push_back(skinInverseBind[std::size_t(j)]);
    }

    const M4 toModel = gltfToModel();
    for (std::size_t b = 0; b < s.jointNode.size(); ++b) {
        const int node = s.jointNode[b];
        const tinygltf::Node& n = m.nodes[std::size_t(node)];
        const int parentJoint = jointParent(node);
        const int parentBone = parentJoint < 0 ? -1 : s.boneOfNode[std::size_t(parentJoint)];
        const int parentNode = s.parentNode[std::size_t(node)];
        // The global matrix of the direct parent node, joint or not; a node without a parent
        // stands in glTF space itself.
        const M4 parentSpace = parentNode < 0 ? M4{} : s.restGlobal[std::size_t(parentNode)];
        // For a root bone this brings in the axis turn and any plain nodes above it. For a joint
        // directly below its parent joint it works out as the identity, and with plain nodes in
        // between it is their combined rest transform. Animation does not move those nodes, so the
        // matrix holds for every frame.
        s.pre.push_back(parentBone < 0 ? toModel * parentSpace
                                       : inverse(s.restGlobal[std::size_t(parentJoint)],
                                                 "a joint's rest transform") *
                                             parentSpace);
        // The joint relative to its parent bone, or to the model for a root. sampleAnimation
        // builds its frames by the same product with the animated node in place of the resting
        // one.
        const M4 local = s.pre.back() * nodeLocal(n);
        mdl::BoneDesc bone;
        bone.name = clip(n.name.empty() ? "joint " + std::to_string(b) : n.name, 31);
        bone.parent = parentBone;
        const auto defaults = six(n.extras, "defaultValue");
        const auto scales = six(n.extras, "valueScale");
        Angles angles = anglesFromRotation(rotationOf(local), {0, 0, 0});
        double position[3] = {local.m[0][3], local.m[1][3], local.m[2][3]};
        // Recorded defaults replace the computed ones as a whole. They avoid the rounding of a
        // trip through matrices, and also the different angle triples that can describe one
        // rotation.
        if (defaults) {
            for (int c = 0; c < 3; ++c) position[c] = (*defaults)[std::size_t(c)];
            angles = {(*defaults)[3], (*defaults)[4], (*defaults)[5]};
        }
        for (int c = 0; c < 3; ++c) bone.defaultValue[std::size_t(c)] = float(position[c]);
        for (int c = 0; c < 3; ++c)
            bone.defaultValue[std::size_t(3 + c)] = float(angles[std::size_t(c)]);
        // A recorded scale of zero is passed over and leaves the start value of the description,
        // since stored values are later divided by the scale.
        if (scales)
            for (int c = 0; c < 6; ++c)
                if ((*scales)[std::size_t(c)] != 0)
                    bone.valueScale[std::size_t(c)] = float((*scales)[std::size_t(c)]);
        s.restAngles.push_back({bone.defaultValue[3], bone.defaultValue[4], bone.defaultValue[5]});
        // Position and angles are taken from the stored floats, and any scale of the node is left
        // out. Vertices are bound to these rigid transforms in addPrimitive, so they fit the bones
        // as the model holds them.
        const double t[3] = {bone.defaultValue[0], bone.defaultValue[1], bone.defaultValue[2]};
        const M4 restLocal = rigid(rotationFromAngles(s.restAngles.back()), t);
        // The parent's entry is already there because bones are numbered with parents first.
        s.restModel.push_back(parentBone < 0 ? restLocal
                                             : s.restModel[std::size_t(parentBone)] * restLocal);
        model.bones.push_back(bone);
    }
    return s;
}

// ---- meshes ----

struct PictureSlot {
    int texture = -1; // index into model.textures
};

struct Materials {
    std::map<int, int> slotOfMaterial; // glTF material (-1: none) -> skin slot
};

// Brings a decoded picture of one to four channels to four bytes per texel. Size, channel count
// and sample width are checked against the data before the first texel is read.
std::vector<std::uint8_t> pictureRgba(const tinygltf::Image& image) {
    const int w = image.width, h = image.height, comps = image.component;
    if (w < 1 || h < 1 || comps < 1 || comps > 4 || (image.bits != 8 && image.bits != 16))
        fail("image \"" + image.name + "\" has no usable pixels");
    const std::size_t texels = std::size_t(w) * std::size_t(h);
    const std::size_t bytesPer = std::size_t(image.bits / 8);
    if (image.image.size() < texels * std::size_t(comps) * bytesPer)
        fail("image \"" + image.name + "\" has fewer pixels than its size");
    // Filled with 255 so that pictures without an alpha channel come out opaque; the loop skips
    // alpha for them.
    std::vector<std::uint8_t> rgba(texels * 4, 255);
    for (std::size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 4; ++c) {
            // One or two channels are grey, or grey and alpha: red, green and blue all take
            // channel 0 and alpha takes channel 1. With three or four channels, each colour takes
            // its own.
            const int from = comps >= 3 ? std::min(c, comps - 1) : (c < 3 ? 0 : comps - 1);
            if (c == 3 && comps != 2 && comps != 4) continue;
            // 16-bit samples are big-endian: their high byte comes first.
            rgba[i * 4 + std::size_t(c)] =
                image.image[(i * std::size_t(comps) + std::size_t(from)) * bytesPer];
        }
    return rgba;
}

// Adds one texture to the model and returns its index, which doubles as the skin slot. A material
// of -1 stands for primitives without one. importGltf calls this once per material in use, so the
// same material does not give two textures.
int addMaterial(const tinygltf::Model& m, int material, mdl::ModelDesc& model) {
    mdl::TextureDesc texture;
    std::vector<std::uint8_t> rgba;
    // The size used when there is no picture: a plain 8 by 8 square that takes the material's
    // colour.
    int width = 8, height = 8;
    double factor[4] = {1, 1, 1, 1};
    if (material >= 0) {
        const tinygltf::Material& mat = m.materials[std::size_t(material)];
        texture.name = mat.name;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        for (std::size_t i = 0; i < 4 && i < f.size(); ++i) factor[i] = std::clamp(f[i], 0.0, 1.0);
        const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            if (std::size_t(t) >= m.textures.size()) fail("material names a missing texture");
            const int source = m.textures[std::size_t(t)].source;
            if (source < 0 || std::size_t(source) >= m.images.size())
                fail("texture " + std::to_string(t) + " names a missing image");
            const tinygltf::Image& image = m.images[std::size_t(source)];
            // Counted per material, not per picture: three materials that share one image are
            // reduced three times and count three times.
            if ((work.texels += std::size_t(image.width) * std::size_t(image.height)) >
                maxTexelsReduced)
                fail("the materials' pictures hold more than " +
                     std::to_string(maxTexelsReduced >> 20) + "M texels in all");
            rgba = pictureRgba(image);
            width = image.width;
            height = image.height;
            if (texture.name.empty()) texture.name = image.name;
        }
        if (flag(mat.extras, "chrome")) texture.flags |= textureChrome;
        if (flag(mat.extras, "flatShade")) texture.flags |= textureFlatShade;
    }
    if (rgba.empty()) rgba.assign(std::size_t(width * height) * 4, 255);
    // The model's texture has no colour factor beside it, so the factor is multiplied into the
    // texels: 200 with a factor of 0.5 becomes 100. The clamp to 0..1 above keeps the product
    // within a byte.
    if (factor[0] != 1 || factor[1] != 1 || factor[2] != 1)
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                rgba[i + c] = std::uint8_t(std::lround(rgba[i + c] * factor[c]));
    if (texture.name.empty()) texture.name = "texture " + std::to_string(model.textures.size());
    texture.name = clip(texture.name, 63);
    // The texels are given away here and rgba must not be used after it. The width and height go
    // along because the vector alone does not tell them.
    paletteTexture(std::move(rgba), width, height, texture);
    model.textures.push_back(std::move(texture));
    return int(model.textures.size() - 1);
}

// What makes two glTF vertices one model vertex: the same bone and exactly equal coordinates in
// that bone's space. Vertices split in glTF over a normal or texture seam come together again;
// equal coordinates on different bones stay apart.
struct PointKey {
    int bone;
    float x, y, z;
    auto operator<=>(const PointKey&) const = default;
};

// A corner of a triangle command: vertex and normal by index and a texel position. Corners that
// agree in all four are shared, which is what lets the stripifier find neighbouring triangles.
struct CornerKey {
    int vertex, normal, s, t;
    auto operator<=>(const CornerKey&) const = default;
};

// Rotates, scales and moves a point in double and rounds to float at the end, so that equal inputs
// give bitwise comparable keys.
Vec3 applyPoint(const M4& a, const double v[3]) {
    return {float(a.m[0][0] * v[0] + a.m[0][1] * v[1] + a.m[0][2] * v[2] + a.m[0][3]),
            float(a.m[1][0] * v[0] + a.m[1][1] * v[1] + a.m[1][2] * v[2] + a.m[1][3]),
            float(a.m[2][0] * v[0] + a.m[2][1] * v[1] + a.m[2][2] * v[2] + a.m[2][3])};
}

// Triangle corner lists of a primitive in its mode (lists, strips or fans), as glTF draws them.
std::vector<std::uint32_t> primitiveTriangles(const tinygltf::Model& m,
                                              const tinygltf::Primitive& p, std::size_t vertices) {
    std::vector<std::uint32_t> idx;
    if (p.indices >= 0) {
        // Indices pass through double, which holds any 32-bit integer exactly. The read also
        // proves that the accessor exists, so its component type can be looked up directly
        // afterwards.
        const std::vector<double> raw = readAccessor(m, p.indices, 1);
        const int type = m.accessors[std::size_t(p.indices)].componentType;
        if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            fail("indices of a type other than unsigned integers");
        for (double d : raw) {
            // Also bounds the cast below and the lookups in addPrimitive, which use these numbers
            // as vertex indices without another test.
            if (d >= double(vertices)) fail("an index names a vertex past the primitive's end");
            idx.push_back(std::uint32_t(d));
        }
    } else {
        // Without indices the vertices are drawn in the order they are stored.
        for (std::size_t i = 0; i < vertices; ++i) idx.push_back(std::uint32_t(i));
    }
    std::vector<std::uint32_t> out;
    // A mode of -1 is an unset one, and glTF's default is a triangle list.
    if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1) {
        // Indices left over after the last whole triangle are dropped: eight give two triangles.
        out.assign(idx.begin(), idx.end() - long(idx.size() % 3));
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Each second triangle swaps its first two corners, because a strip turns its winding at
        // every step. Indices 0 to 4 give (0, 1, 2), (2, 1, 3) and (2, 3, 4). Fewer than three
        // give nothing.
        for (std::size_t i = 2; i < idx.size(); ++i)
            if (i % 2 == 0)
                out.insert(out.end(), {idx[i - 2], idx[i - 1], idx[i]});
            else
                out.insert(out.end(), {idx[i - 1], idx[i - 2], idx[i]});
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // All triangles share the first index: 0 to 3 give (0, 1, 2) and (0, 2, 3).
        for (std::size_t i = 2; i < idx.size(); ++i)
            out.insert(out.end(), {idx[0], idx[i - 1], idx[i]});
    }
    return out;
}

// One submodel being filled. Vertices belong to the submodel and are shared by its meshes, so
// vertexIndex lives here; normals are kept by each mesh, and this count covers the meshes already
// finished.
struct MeshBuilder {
    mdl::SubModelDesc sub;
    std::map<PointKey, int> vertexIndex;
    int normals = 0;
};

// Strips by meshoptimizer over a triangle list of corners, cut at its restart index.
std::vector<mdl::TriangleCommand> stripCommands(const std::vector<unsigned>& list,
                                                const std::vector<mdl::CommandVertex>& corners) {
    std::vector<mdl::TriangleCommand> commands;
    // The largest unsigned value, which cannot be mistaken for a corner's index.
    constexpr unsigned restart = ~0u;
    // The strips can be longer than the list because of restarts, so the library's upper bound is
    // allocated first and then cut to the length really written.
    std::vector<unsigned> strips(meshopt_stripifyBound(list.size()));
    strips.resize(
        meshopt_stripify(strips.data(), list.data(), list.size(), corners.size(), restart));
    mdl::TriangleCommand command;
    // A strip of fewer than three corners draws nothing and is dropped. That also clears away the
    // two carried corners when a cut falls exactly on the end of a strip.
    const auto flush = [&] {
        if (command.vertices.size() >= 3) commands.push_back(command);
        command.vertices.clear();
    };
    for (unsigned i : strips) {
        if (i == restart) {
            flush();
            continue;
        }
        command.vertices.push_back(corners[i]);
        if (command.vertices.size() == 32000) { // a command's count is 16-bit: go on in a new one
            // The new strip starts on the last edge; its third corner has the same even position
            // (32000 and 2), so its triangles keep their winding.
            const mdl::CommandVertex a = command.vertices[command.vertices.size() - 2];
            // Both corners are copied before the flush, since it empties the vector they come
            // from.
            const mdl::CommandVertex b = command.vertices.back();
            flush();
            command.vertices = {a, b};
        }
    }
    flush();
    return commands;
}

// Adds one primitive to the last entry of parts, and appends further entries when it does not fit.
// It first reads and checks the attributes, then works out the corners as triangles ask for them,
// then fills the mesh. boneOfJoint translates the skin's joint numbers, which may differ from bone
// numbers.
void addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Skeleton& s,
                  const std::vector<int>& boneOfJoint, int skinSlot,
                  const mdl::TextureDesc& texture, std::vector<MeshBuilder>& parts,
                  ImportReport& report) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES &&
        p.mode != TINYGLTF_MODE_TRIANGLE_STRIP && p.mode != TINYGLTF_MODE_TRIANGLE_FAN)
        return; // points and lines have no place in a studio mesh
    const auto attribute = [&](const char* name) {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) fail("a primitive has no POSITION");
    if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0)
        fail("a skinned primitive has no JOINTS_0 or WEIGHTS_0");
    // The number of positions sets the vertex count; the other attributes must match it, because
    // they are all indexed by the same vertex number below.
    const std::vector<double> positions = readAccessor(m, attribute("POSITION"), 3);
    const std::size_t count = positions.size() / 3;
    const auto sameCount = [&](const std::vector<double>& v, int components, const char* name) {
        if (v.size() != count * std::size_t(components))
            fail(std::string(name) + " has a count other than POSITION's");
    };
    // Left empty when the primitive has no such attribute, and tested by that later: normals then
    // point along z and texture coordinates are zero.
    std::vector<double> normals, texCoords;
    if (attribute("NORMAL") >= 0) {
        normals = readAccessor(m, attribute("NORMAL"), 3);
        sameCount(normals, 3, "NORMAL");
    }
    if (attribute("TEXCOORD_0") >= 0) {
        // Integer texture coordinates are scaled to fractions, as the weights below are. Joint
        // numbers are read without scaling, since they are indices.
        texCoords = readAccessor(m, attribute("TEXCOORD_0"), 2, true);
        sameCount(texCoords, 2, "TEXCOORD_0");
    }
    std::vector<std::vector<double>> joints, weights;
    // Further sets hold influences beyond the first four. Reading stops at the first number where
    // either half of the pair is absent.
    for (int set = 0; set < 8; ++set) {
        const std::string j = "JOINTS_" + std::to_string(set), w = "WEIGHTS_" + std::to_string(set);
        if (attribute(j.c_str()) < 0 || attribute(w.c_str()) < 0) break;
        joints.push_back(readAccessor(m, attribute(j.c_str()), 4));
        weights.push_back(readAccessor(m, attribute(w.c_str()), 4, true));
        sameCount(joints.back(), 4, j.c_str());
        sameCount(weights.back(), 4, w.c_str());
    }
    const std::vector<std::uint32_t> triangles = primitiveTriangles(m, p, count);

    // Each glTF vertex once: its heaviest joint, its place in that bone's space, its normal there,
    // its texel.
    struct Corner {
        PointKey point;
        mdl::Point normal;
        int s = 0, t = 0;
    };
    const M4 toModel = gltfToModel();
    // Filled on first use, so vertices that no triangle names are not bound and their joints are
    // not checked. The vector is not resized afterwards, which keeps the references returned by
    // cornerAt valid.
    std::vector<std::optional<Corner>> cornerData(count);
    const auto cornerAt = [&](std::uint32_t v) -> const Corner& {
        if (cornerData[v]) return *cornerData[v];
        int bone = 0;
        // Below any weight that counts, so the first positive one is taken. Later ones must be
        // strictly heavier, so of two equal joints the first stays. A vertex without a positive
        // weight goes to bone 0.
        double heaviest = -1;
        int weighted = 0;
        for (std::size_t set = 0; set < joints.size(); ++set)
            for (std::size_t c = 0; c < 4; ++c) {
                const double w = weights[set][v * 4 + c];
                const double j = joints[set][v * 4 + c];
                // Before the joint number is tested, because exporters fill unused influences with
                // weight zero and the joint there has no meaning.
                if (w <= 0) continue;
                ++weighted;
                if (j >= double(boneOfJoint.size())) fail("a vertex names a joint the skin lacks");
                if (w > heaviest) heaviest = w, bone = boneOfJoint[std::size_t(j)];
            }
        // Counts vertices that really had several joints and were reduced to one, for the report.
        if (weighted > 1) ++report.spreadVertices;
        const std::size_t b = std::size_t(bone);
        // From right to left: the inverse bind matrix takes the mesh's point into the joint's
        // space, the joint's rest transform puts it into the glTF scene, toModel turns the axes,
        // and the last inverse brings it into the bone's own space. At rest the vertex so stays
        // where its heaviest joint put it, even though the bone is rigid and the joint may be
        // scaled.
        const M4 toBone = inverse(s.restModel[b], "a bone's rest transform") * toModel *
                          s.restGlobal[std::size_t(s.jointNode[b])] * s.inverseBind[b];
        Corner corner;
        const Vec3 p3 = applyPoint(toBone, &positions[v * 3]);
        corner.point = {bone, p3.x, p3.y, p3.z};
        double n[3] = {0, 0, 1};
        if (!normals.empty()) std::copy(&normals[v * 3], &normals[v * 3] + 3, n);
        // Directions take the 3x3 part but not the translation. The length is then set back to 1
        // because the joint may be scaled, and a normal that collapses to zero becomes (0, 0, 1).
        double nb[3];
        for (int i = 0; i < 3; ++i)
            nb[i] = toBone.m[i][0] * n[0] + toBone.m[i][1] * n[1] + toBone.m[i][2] * n[2];
        const double length = std::sqrt(nb[0] * nb[0] + nb[1] * nb[1] + nb[2] * nb[2]);
        corner.normal = length > 0 ? mdl::Point{float(nb[0] / length), float(nb[1] / length),
                                                float(nb[2] / length)}
                                   : mdl::Point{0, 0, 1};
        // Texture coordinates become whole texels: 0.5 on a side of 256 is 128. Values above 1 are
        // kept for repeating pictures, so 1.25 gives 320, and the clamp holds them in a signed
        // 16-bit range.
        const auto texel = [](double uv, int side) {
            return int(std::clamp(std::round(uv * side), -32768.0, 32767.0));
        };
        corner.s = texel(texCoords.empty() ? 0 : texCoords[v * 2], texture.width);
        corner.t = texel(texCoords.empty() ? 0 : texCoords[v * 2 + 1], texture.height);
        cornerData[v] = corner;
        return *cornerData[v];
    };

    // Triangles into the current submodel while its vertices and normals fit; the rest go on in a
    // new body part. Each triangle is wound the way the draw shows it (it culls GL's front faces).
    mdl::MeshDesc mesh;
    // The bone is part of the key because a normal is stored in the space of its bone: the same
    // three numbers on another bone are another direction.
    std::map<std::tuple<int, float, float, float>, int> normalIndex;
    std::map<CornerKey, int> cornerIndex;
    std::vector<mdl::CommandVertex> corners;
    std::vector<unsigned> list;
    // Closes the mesh under construction and empties the lookup tables. The tables hold numbers
    // that belong to this mesh and its submodel, so they must not survive into the next one.
    const auto finishMesh = [&] {
        MeshBuilder& builder = parts.back();
        if (!list.empty()) {
            mesh.skinSlot = skinSlot;
            mesh.commands = stripCommands(list, corners);
            // Must come before the mesh is moved into the submodel, while its normals can still be
            // counted.
            builder.normals += int(mesh.normals.size());
            builder.sub.meshes.push_back(std::move(mesh));
        }
        mesh = {};
        normalIndex.clear();
        cornerIndex.clear();
        corners.clear();
        list.clear();
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // Pointers into cornerData, which stay valid while all three corners are fetched.
        const Corner* tri[3] = {&cornerAt(triangles[i]), &cornerAt(triangles[i + 1]),
                                &cornerAt(triangles[i + 2])};
        // What this triangle would add, counted without adding.
        const auto room = [&] {
            const MeshBuilder& builder = parts.back();
            std::size_t newPoints = 0, newNormals = 0;
            for (int k = 0; k < 3; ++k) {
                bool seenPoint = builder.vertexIndex.count(tri[k]->point) > 0;
                bool seenNormal = normalIndex.count({tri[k]->point.bone, tri[k]->normal.x,
                                                     tri[k]->normal.y, tri[k]->normal.z}) > 0;
                // Compares with the earlier corners of the same triangle, so a point used twice in
                // it counts as one new vertex. Otherwise a triangle that still fits might be sent
                // to a new part.
                for (int e = 0; e < k; ++e) {
                    seenPoint |= tri[e]->point == tri[k]->point;
                    seenNormal |= tri[e]->point.bone == tri[k]->point.bone &&
                                  tri[e]->normal.x == tri[k]->normal.x &&
                                  tri[e]->normal.y == tri[k]->normal.y &&
                                  tri[e]->normal.z == tri[k]->normal.z;
                }
                newPoints += !seenPoint;
                newNormals += !seenNormal;
            }
            // The normals of finished meshes and of the current one are added up, since the limit
            // applies to the whole submodel.
            return builder.sub.vertices.size() + newPoints <= std::size_t(maxSubModelVertices) &&
                   std::size_t(builder.normals) + mesh.normals.size() + newNormals <=
                       std::size_t(maxSubModelNormals);
        };
        // The triangle goes whole into the new part, and its vertices are entered there again.
        // Later primitives of the same mesh also go on in the new part, because this function
        // works on the last one.
        if (!room()) {
            finishMesh();
            parts.emplace_back();
        }
        // Taken anew for each triangle: emplace_back may have moved the builders, and the last one
        // may be another.
        MeshBuilder& builder = parts.back();
        unsigned at[3];
        for (int k = 0; k < 3; ++k) {
            const Corner& c = *tri[k];
            // The index offered is where the vertex would be appended, and it is kept only if the
            // key is new. Position and bone are pushed together so that the two lists stay in
            // step.
            auto [vit, vadded] =
                builder.vertexIndex.try_emplace(c.point, int(builder.sub.vertices.size()));
            if (vadded) {
                builder.sub.vertices.push_back({c.point.x, c.point.y, c.point.z});
                builder.sub.vertexBones.push_back(c.point.bone);
            }
            // Normals are numbered through the submodel, not from zero in each mesh: after
            // finished meshes with 40 normals, the first new one here is 40.
            auto [nit, nadded] =
                normalIndex.try_emplace({c.point.bone, c.normal.x, c.normal.y, c.normal.z},
                                        builder.normals + int(mesh.normals.size()));
            if (nadded) {
                mesh.normals.push_back(c.normal);
                mesh.normalBones.push_back(c.point.bone);
            }
            const CornerKey key{vit->second, nit->second, c.s, c.t};
            auto [cit, cadded] = cornerIndex.try_emplace(key, int(corners.size()));
            if (cadded) corners.push_back({key.vertex, key.normal, key.s, key.t});
            at[k] = unsigned(cit->second);
        }
        // Two equal corners leave a triangle without area. It is skipped, though vertices and
        // normals it introduced remain in the lists.
        if (at[0] == at[1] || at[1] == at[2] || at[0] == at[2]) continue;
        // The second and third corners change places, which reverses glTF's winding.
        list.insert(list.end(), {at[0], at[2], at[1]});
    }
    // Stores what is left after the last triangle. A primitive without drawable triangles adds no
    // mesh, as the list is then empty.
    finishMesh();
}

// ---- animations ----

struct Track {
    // In seconds, at least one and strictly increasing; readTracks checks this, and sampleTrack
    // depends on it.
    std::vector<double> times;
    std::vector<double> values; // per key: components (x3 for CUBICSPLINE: in, value, out)
    int components = 0;
    int mode = 0; // 0 linear, 1 step, 2 cubic
};

// The value at a time in seconds, with three or four components. Rotations need not come out with
// unit length, as fromTrs normalises them.
std::vector<double> sampleTrack(const Track& t, double time) {
    const int c = t.components;
    const std::size_t keys = t.times.size();
    const auto value = [&](std::size_t k, int which) {
        // which: 0 in-tangent, 1 value, 2 out-tangent (cubic); linear and step keys hold values
        // only.
        const std::size_t base =
            t.mode == 2 ? (k * 3 + std::size_t(which)) * std::size_t(c) : k * std::size_t(c);
        return std::vector<double>(t.values.begin() + long(base),
                                   t.values.begin() + long(base) + c);
    };
    // Before the first key and after the last one the nearest value holds. These two returns also
    // make sure that the search below finds a key on both sides.
    if (time <= t.times.front()) return value(0, 1);
    if (time >= t.times.back()) return value(keys - 1, 1);
    // The first key later than the time. With keys at 0, 1 and 2 and a time of 1 this is key 2, so
    // the interval starts at key 1 with a fraction of 0 and gives that key's value exactly.
    const std::size_t k1 =
        std::size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    const std::size_t k0 = k1 - 1;
    const double span = t.times[k1] - t.times[k0];
    const double s = span > 0 ? (time - t.times[k0]) / span : 0;
    if (t.mode == 1) return value(k0, 1);
    std::vector<double> a = value(k0, 1), b = value(k1, 1), out(static_cast<std::size_t>(c));
    if (t.mode == 2) {
        // An interval uses the tangent leaving its first key and the one arriving at its second.
        const std::vector<double> m0 = value(k0, 2), m1 = value(k1, 0);
        const double s2 = s * s, s3 = s2 * s;
        // The cubic Hermite formula. glTF's tangents are per second, so they are multiplied by the
        // interval's length to fit a fraction that runs from 0 to 1.
        for (int i = 0; i < c; ++i)
            out[std::size_t(i)] = (2 * s3 - 3 * s2 + 1) * a[std::size_t(i)] +
                                  (s3 - 2 * s2 + s) * span * m0[std::size_t(i)] +
                                  (-2 * s3 + 3 * s2) * b[std::size_t(i)] +
                                  (s3 - s2) * span * m1[std::size_t(i)];
        return out;
    }
    if (c == 4) { // spherical, the short way
        double d = 0;
        for (int i = 0; i < 4; ++i) d += a[std::size_t(i)] * b[std::size_t(i)];
        // A quaternion and its negative are the same rotation. With a negative dot product the
        // path would go the long way round, so one end is negated.
        if (d < 0) {
            for (double& x : b) x = -x;
            d = -d;
        }
        double wa = 1 - s, wb = s;
        // For nearly equal rotations the sine of the angle approaches zero and the division would
        // lose its meaning, so the plain linear weights set above stay.
        if (d < 0.9999995) {
            const double theta = std::acos(std::min(d, 1.0));
            wa = std::sin((1 - s) * theta) / std::sin(theta);
            wb = std::sin(s * theta) / std::sin(theta);
        }
        for (int i = 0; i < 4; ++i)
            out[std::size_t(i)] = wa * a[std::size_t(i)] + wb * b[std::size_t(i)];
        return out;
    }
    for (int i = 0; i < c; ++i)
        out[std::size_t(i)] = a[std::size_t(i)] * (1 - s) + b[std::size_t(i)] * s;
    return out;
}

// A bone without an entry keeps its node's resting value. The end is the latest key time over the
// tracks that were kept, and sets the number of frames.
struct AnimationTracks {
    std::vector<std::optional<Track>> translation, rotation; // per bone
    double end = 0;
};

AnimationTracks readTracks(const tinygltf::Model& m, const tinygltf::Animation& a,
                           const Skeleton& s) {
    AnimationTracks tracks;
    tracks.translation.resize(s.jointNode.size());
    tracks.rotation.resize(s.jointNode.size());
    for (const auto& channel : a.channels) {
        if (channel.target_node < 0 || std::size_t(channel.target_node) >= m.nodes.size())
            fail("animation \"" + a.name + "\" targets a missing node");
        const int bone = s.boneOfNode[std::size_t(channel.target_node)];
        const bool isRotation = channel.target_path == "rotation";
        // Channels on nodes that are not joints, and those for scale or morph weights, have no
        // counterpart in the model's bones and are passed over. They do not lengthen the animation
        // either.
        if (bone < 0 || (!isRotation && channel.target_path != "translation")) continue;
        if (channel.sampler < 0 || std::size_t(channel.sampler) >= a.samplers.size())
            fail("animation \"" + a.name + "\" names a missing sampler");
        const auto& sampler = a.samplers[std::size_t(channel.sampler)];
        Track t;
        t.components = isRotation ? 4 : 3;
        // Any other interpolation, including an unset one, is read as linear, which is glTF's
        // default.
        t.mode = sampler.interpolation == "STEP"          ? 1
                 : sampler.interpolation == "CUBICSPLINE" ? 2
                                                          : 0;
        t.times = readAccessor(m, sampler.input, 1);
        // Rotations may be stored as normalised integers, hence the scaling; float values pass
        // unchanged.
        t.values = readAccessor(m, sampler.output, t.components, true);
        const std::size_t per = t.mode == 2 ? 3 : 1;
        // A cubic key has three values per component: ten rotation keys need 10 x 3 x 4 = 120
        // numbers. Equal counts are what allow sampleTrack to index without checks.
        if (t.times.empty() || t.values.size() != t.times.size() * per * std::size_t(t.components))
            fail("animation \"" + a.name + "\" has keys and values of different counts");
        for (std::size_t k = 1; k < t.times.size(); ++k)
            if (!(t.times[k] > t.times[k - 1]))
                fail("animation \"" + a.name + "\" has key times that do not increase");
        if (t.times.front() < 0) fail("animation \"" + a.name + "\" has negative key times");
        // Read before the track is moved away on the next line. If two channels drive the same
        // property of a bone, the later one replaces the earlier.
        tracks.end = std::max(tracks.end, t.times.back());
        (isRotation ? tracks.rotation : tracks.translation)[std::size_t(bone)] = std::move(t);
    }
    return tracks;
}

// The entries are numbered like model.controllers. They are in the units of the channel they act
// on, and sampleAnimation takes them off again so that the stored frames hold the animation
// without the controllers.
struct Controllers {
    std::vector<double> adjust; // per controller, what our export's pose added
};

// Channel values of one bone over frames into stored int16 values, with the channel's default and
// scale (kept when our export recorded them and they hold the values).
mdl::ChannelFrames encodeValues(const std::vector<double>& values, float defaultValue, float& scale,
                                bool keepScale) {
    // The largest distance from the default, which decides both whether a recorded scale can still
    // hold the values and how large a new one must be.
    double deviation = 0;
    for (double v : values) deviation = std::max(deviation, std::fabs(v - defaultValue));
    const bool fits = keepScale && scale != 0 && deviation / std::fabs(scale) <= 32767;
    if (!fits) {
        if (deviation < 1e-7) return {}; // the default throughout: no stored animation
        // The largest deviation is to land on 32767, the finest step that fits: a deviation of
        // 65.534 gives a scale of 0.002.
        scale = float(deviation / 32767);
        // Rounding the scale to float can make it slightly too small, and the largest value would
        // then come out above 32767; the next float up prevents that.
        if (!(deviation / scale <= 32767)) scale = std::nextafter(scale, INFINITY);
    }
    mdl::ChannelFrames frames;
    bool any = false;
    for (double v : values) {
        // Rounded to the nearest step, so an error is at most half the scale. The clamp leaves out
        // -32768, which keeps the range even on both sides.
        const long q = std::lround((v - defaultValue) / scale);
        frames.push_back(std::int16_t(std::clamp(q, -32767L, 32767L)));
        any |= frames.back() != 0;
    }
    // Values that all round to zero are the default throughout, and an empty channel says the
    // same.
    if (!any) return {};
    return frames;
}

// Of an angle and its whole turns either way, the one a recorded scale stores best: the stored
// values of a model are whole steps, and a turn is rarely a whole number of steps, so the angle the
// model stored lies on the grid while the others miss it (by a part of a step that the vertices far
// from the joint would show). Nearly equal misses keep the angle as it was.
double onStoredGrid(double angle, double base, double scale) {
    constexpr double turn = 2 * 3.14159265358979323846;
    // How far the angle lies from a whole step, from 0 to 0.5. With base 0 and scale 0.01, a
    // stored 3.5 is step 350; read back as -2.78319 it is step -278.32 and misses by 0.32, so
    // adding a turn finds step 350 again.
    const auto miss = [&](double a) {
        const double steps = (a - base) / scale;
        return std::fabs(steps - std::round(steps));
    };
    double best = angle, bestMiss = miss(angle);
    // A candidate has to be better by more than a hundredth of a step, and must fit the stored
    // range, before it replaces the angle.
    for (const double candidate : {angle - turn, angle + turn})
        if (const double m = miss(candidate);
            m + 1e-2 < bestMiss && std::fabs((candidate - base) / scale) <= 32767)
            best = candidate, bestMiss = m;
    return best;
}

// With the scales our export recorded, the stored values of a rotation are small integers; near
// y = +-90 degrees the angles read back from a rotation are ill-conditioned, so each frame's three
// values are moved by up to one step each to the triple whose rotation is nearest the target.
void refineRotation(std::array<mdl::ChannelFrames, 6>& channels, const mdl::BoneDesc& bone,
                    const std::vector<Rotation>& targets, const std::array<double, 3>& adjust) {
    // Works on copies of the three rotation channels. An empty channel is spelled out as zeros so
    // that a step away from the default can be tried there too.
    std::array<mdl::ChannelFrames, 3> q;
    for (int c = 0; c < 3; ++c) {
        q[std::size_t(c)] = channels[std::size_t(3 + c)];
        if (q[std::size_t(c)].empty()) q[std::size_t(c)].assign(targets.size(), 0);
    }
    // Decodes a stored value as default plus steps times scale, then adds what the controllers
    // contributed, because the targets contain it as well.
    const auto angle = [&](int c, int value) {
        return double(bone.defaultValue[std::size_t(3 + c)]) +
               double(value) * bone.valueScale[std::size_t(3 + c)] + adjust[std::size_t(c)];
    };
    for (std::size_t k = 0; k < targets.size(); ++k) {
        double best = INFINITY;
        std::array<int, 3> choice{};
        // The 27 combinations are tried together, since near the ill-conditioned angle an error in
        // x can be balanced by one in z. The unchanged triple is among them, so the result is not
        // farther from the target than the start was.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const std::array<int, 3> v{q[0][k] + dx, q[1][k] + dy, q[2][k] + dz};
                    // Keeps to the range encodeValues uses, so the narrowing to 16 bits below
                    // loses nothing.
                    if (std::abs(v[0]) > 32767 || std::abs(v[1]) > 32767 || std::abs(v[2]) > 32767)
                        continue;
                    const Rotation r =
                        rotationFromAngles({angle(0, v[0]), angle(1, v[1]), angle(2, v[2])});
                    // The distance is the sum of squared differences of the nine matrix elements.
                    // Comparing angles instead would punish triples that differ in numbers but
                    // give the same rotation.
                    double e = 0;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) {
                            const double d = r[std::size_t(i)][std::size_t(j)] -
                                             targets[k][std::size_t(i)][std::size_t(j)];
                            e += d * d;
                        }
                    if (e < best) best = e, choice = v;
                }
        for (int c = 0; c < 3; ++c) q[std::size_t(c)][k] = std::int16_t(choice[std::size_t(c)]);
    }
    for (int c = 0; c < 3; ++c) {
        // Channels that are zero in all frames become empty again, the form encodeValues gives
        // them.
        const bool any = std::any_of(q[std::size_t(c)].begin(), q[std::size_t(c)].end(),
                                     [](std::int16_t v) { return v != 0; });
        channels[std::size_t(3 + c)] = any ? q[std::size_t(c)] : mdl::ChannelFrames{};
    }
}

mdl::SequenceDesc sampleAnimation(const tinygltf::Model& m, const tinygltf::Animation& a,
                                  const Skeleton& s, const ImportOptions& options,
                                  mdl::ModelDesc& model, const Controllers& controllers,
                                  const std::vector<bool>& keepScale) {
    const AnimationTracks tracks = readTracks(m, a, s);
    mdl::SequenceDesc seq;
    seq.name = clip(a.name.empty() ? "animation" : a.name, 31);
    // In rising order of precedence: 30, the rate recorded in the animation, the rate asked for in
    // the options. The clamp applies to whichever was chosen and rules out a division by zero
    // below.
    double fps = 30;
    if (const auto recorded = number(a.extras, "framesPerSecond"); recorded && *recorded > 0)
        fps = *recorded;
    if (options.fps) fps = *options.fps;
    fps = std::clamp(fps, 1.0, 1000.0);
    // Both ends are sampled, hence the added one: a second at 30 per second gives 31 frames. An
    // animation without usable tracks ends at 0 and gives one frame.
    const double frames = std::floor(tracks.end * fps + 0.5) + 1;
    // Compared while still a double, because a very long animation could exceed an int in the cast
    // below.
    if (frames > maxSequenceFrames)
        fail("animation \"" + a.name + "\" lasts " + std::to_string(int(std::min(frames, 1e9))) +
             " frames at " + std::to_string(int(fps)) + " per second, more than " +
             std::to_string(maxSequenceFrames));
    seq.frameCount = int(frames);
    seq.framesPerSecond = float(fps);
    // The recorded count wins over the one derived from the last key, for example when the final
    // frames have no keys of their own. It belongs to the recorded rate, so it is ignored when the
    // options set another.
    if (const auto recorded = number(a.extras, "frameCount");
        recorded && !options.fps && *recorded >= 1 && *recorded <= maxSequenceFrames)
        seq.frameCount = int(*recorded);
    if ((work.boneFrames += std::size_t(seq.frameCount) * s.jointNode.size()) > maxBoneFrames)
        fail("the animations last more than " + std::to_string(maxBoneFrames) +
             " bone frames in all");
    if (const auto flags = number(a.extras, "motionFlags")) seq.motionFlags = int(*flags) & 7;
    // An index outside the skeleton is ignored and the description's own start value stays.
    if (const auto bone = number(a.extras, "motionBone");
        bone && *bone >= 0 && *bone < double(s.jointNode.size()))
        seq.motionBone = int(*bone);

    const std::size_t bones = s.jointNode.size();
    mdl::BlendSet set(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        const tinygltf::Node& node = m.nodes[std::size_t(s.jointNode[b])];
        const Trs rest = nodeTrs(node);
        mdl::BoneDesc& bone = model.bones[b];
        std::array<std::vector<double>, 6> values;
        std::vector<Rotation> targets;
        // Carried from frame to frame: each conversion gets the angles of the frame before as its
        // reference, and the first gets the rest angles.
        Angles previous = s.restAngles[b];
        for (int k = 0; k < seq.frameCount; ++k) {
            const double time = k / fps;
            Trs trs = rest;
            // A joint given as a matrix stays at rest, as glTF does not allow such a node to be
            // animated.
            if (node.matrix.size() != 16) {
                if (tracks.translation[b]) {
                    const auto v = sampleTrack(*tracks.translation[b], time);
                    std::copy(v.begin(), v.end(), trs.t);
                }
                if (tracks.rotation[b]) {
                    const auto v = sampleTrack(*tracks.rotation[b], time);
                    std::copy(v.begin(), v.end(), trs.q);
                }
            }
            const M4 local = s.pre[b] * (node.matrix.size() == 16 ? nodeLocal(node)
                                                                  : fromTrs(trs.t, trs.q, trs.s));
            // Kept before the controllers are taken off and before any rounding, as the goal
            // refineRotation aims for.
            targets.push_back(rotationOf(local));
            Angles angles = anglesFromRotation(targets.back(), previous);
            previous = angles;
            double position[3] = {local.m[0][3], local.m[1][3], local.m[2][3]};
            for (int c = 0; c < 6; ++c) {
                // The channel order of the model: three positions, then three angles.
                double v = c < 3 ? position[c] : angles[std::size_t(c - 3)];
                const int controller = bone.controller[std::size_t(c)];
                if (controller >= 0 && std::size_t(controller) < controllers.adjust.size())
                    v -= controllers.adjust[std::size_t(controller)];
                // Useful only with a recorded scale, where the original values lay on whole steps;
                // with a scale still to be chosen there is no grid to return to. The moved angle
                // is not handed on as the next frame's reference.
                if (c >= 3 && keepScale[b])
                    v = onStoredGrid(v, bone.defaultValue[std::size_t(c)],
                                     bone.valueScale[std::size_t(c)]);
                values[std::size_t(c)].push_back(v);
            }
        }
        // Noted before encoding, because encodeValues may put a new scale into the bone. Comparing
        // afterwards tells whether the recorded ones were kept.
        const float recordedScales[3] = {bone.valueScale[3], bone.valueScale[4],
                                         bone.valueScale[5]};
        for (int c = 0; c < 6; ++c)
            set[b][std::size_t(c)] =
                encodeValues(values[std::size_t(c)], bone.defaultValue[std::size_t(c)],
                             bone.valueScale[std::size_t(c)], keepScale[b]);
        const bool scalesKept = keepScale[b] && bone.valueScale[3] == recordedScales[0] &&
                                bone.valueScale[4] == recordedScales[1] &&
                                bone.valueScale[5] == recordedScales[2];
        // Searching neighbouring steps makes sense only while all three angles are still on the
        // recorded grid.
        if (scalesKept) {
            // The same offsets that were subtracted above, now gathered per angle so that
            // refineRotation can add them back when it compares with the targets.
            std::array<double, 3> adjust{};
            for (int c = 0; c < 3; ++c) {
                const int controller = bone.controller[std::size_t(3 + c)];
                if (controller >= 0 && std::size_t(controller) < controllers.adjust.size())
                    adjust[std::size_t(c)] = controllers.adjust[std::size_t(controller)];
            }
            refineRotation(set[b], bone, targets, adjust);
        }
    }
    seq.blends.push_back(std::move(set));
    return seq;
}

// A one-frame sequence holding the rest pose, for slots no animation was placed at.
mdl::SequenceDesc restPose(std::size_t bones) {
    // A channel without frames means the bone's default value, so a set of empty channels is the
    // rest pose.
    mdl::SequenceDesc seq;
    seq.name = "rest pose";
    seq.frameCount = 1;
    seq.blends.push_back(mdl::BlendSet(bones));
    return seq;
}

} // namespace

ImportResult importGltf(const tinygltf::Model& m, const ImportOptions& options) {
    // Must come before the first read, or the totals of an earlier import would count against this
    // one.
    work = {};
    ImportResult result;
    mdl::ModelDesc& model = result.model;
    model.name = clip(options.name, 63);
    model.texturesInSeparateFile = options.textureFile;
    const tinygltf::Skin& skin = theSkin(m);
    // The skeleton comes first: it fills model.bones, and the controllers, meshes and animations
    // below refer to its bone numbers and rest transforms.
    const Skeleton s = buildSkeleton(m, skin, model);
    result.report.joints = int(s.jointNode.size());
    std::vector<int> boneOfJoint;
    // Vertices name joints by their place in the skin's list, which is not the bone number when
    // the joints had to be sorted.
    for (int node : skin.joints) boneOfJoint.push_back(s.boneOfNode[std::size_t(node)]);

    // Controllers our export recorded, and the bones' channels that use them.
    Controllers controllers;
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    // A file without scenes gives an empty value, in which no controllers are found.
    const Value sceneExtras = std::size_t(sceneIndex) < m.scenes.size()
                                  ? m.scenes[std::size_t(sceneIndex)].extras
                                  : Value();
    if (const Value* list = member(sceneExtras, "controllers"); list && list->IsArray()) {
        if (list->ArrayLen() > std::size_t(maxBoneControllers))
            fail("the model has " + std::to_string(list->ArrayLen()) + " controllers, more than " +
                 std::to_string(maxBoneControllers));
        for (std::size_t i = 0; i < list->ArrayLen(); ++i) {
            const Value& c = list->Get(int(i));
            mdl::ControllerDesc desc;
            // Clamped to the existing bones, as the number comes from the file. Other fields that
            // are absent become 0.
            desc.bone =
                int(std::clamp(number(c, "bone").value_or(0), 0.0, double(s.jointNode.size() - 1)));
            desc.kind = int(std::clamp(number(c, "kind").value_or(0), 0.0, 65535.0));
            desc.rangeStart = float(number(c, "rangeStart").value_or(0));
            desc.rangeEnd = float(number(c, "rangeEnd").value_or(0));
            desc.inputSlot = int(std::clamp(number(c, "inputSlot").value_or(0), 0.0, 4.0));
            model.controllers.push_back(desc);
            // One entry per controller even when nothing is recorded, so that both lists keep the
            // same numbering.
            controllers.adjust.push_back(number(c, "adjust").value_or(0));
        }
    }
    std::vector<bool> keepScale(s.jointNode.size(), false);
    for (std::size_t b = 0; b < s.jointNode.size(); ++b) {
        const Value& extras = m.nodes[std::size_t(s.jointNode[b])].extras;
        // Decides per bone whether encodeValues may keep the scale that buildSkeleton took from
        // the same extras.
        keepScale[b] = six(extras, "valueScale").has_value();
        if (const auto indices = six(extras, "controllerIndex"))
            for (int c = 0; c < 6; ++c) {
                const double i = (*indices)[std::size_t(c)];
                // Needs the complete controller list, which is why it follows the loop above.
                // Numbers outside the list become -1, no controller.
                model.bones[b].controller[std::size_t(c)] =
                    i >= 0 && i < double(model.controllers.size()) ? int(i) : -1;
            }
    }

    // Body parts: one per skinned mesh node, in node order.
    std::map<int, int> slotOfMaterial;
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const tinygltf::Node& node = m.nodes[n];
        // Meshes without a skin are left out. The node's own transform is not used for the others,
        // because glTF places a skinned mesh by its joints alone.
        if (node.mesh < 0 || node.skin < 0) continue;
        if (std::size_t(node.mesh) >= m.meshes.size()) fail("a node names a missing mesh");
        if (node.skin != 0) fail("a node names a missing skin");
        const tinygltf::Mesh& mesh = m.meshes[std::size_t(node.mesh)];
        // Starts with one empty submodel per node; addPrimitive appends more when the limits are
        // reached. Primitives of one node share vertices, different nodes do not.
        std::vector<MeshBuilder> parts(1);
        for (const auto& primitive : mesh.primitives) {
            const int material = primitive.material;
            if (material >= int(m.materials.size())) fail("a primitive names a missing material");
            // The 0 is a placeholder that is replaced at once for a new material. Materials are
            // added in the order primitives first use them, and those no primitive names do not
            // become textures.
            auto [it, added] = slotOfMaterial.try_emplace(material, 0);
            if (added) it->second = addMaterial(m, material, model);
            addPrimitive(m, primitive, s, boneOfJoint, it->second,
                         model.textures[std::size_t(it->second)], parts, result.report);
        }
        // A mesh too big for one submodel was split into several body parts, all drawn.
        const std::string meshName = clip(mesh.name.empty() ? node.name : mesh.name, 60);
        const std::string partName = clip(node.name.empty() ? meshName : node.name, 60);
        int piece = 0;
        for (MeshBuilder& builder : parts) {
            // Submodels that received no triangles are left out and do not use up a number.
            if (builder.sub.meshes.empty()) continue;
            ++piece;
            // The first piece keeps the plain name and the next ones are numbered from 2, as in
            // "arm", "arm 2", "arm 3".
            const std::string suffix = piece > 1 ? " " + std::to_string(piece) : "";
            builder.sub.name = meshName + suffix;
            result.report.vertices += int(builder.sub.vertices.size());
            mdl::BodyPartDesc part;
            part.name = partName + suffix;
            part.subModels.push_back(std::move(builder.sub));
            model.bodyParts.push_back(std::move(part));
        }
    }
    if (model.bodyParts.empty()) fail("no skinned mesh with triangles to import");

    // Sequences: the slots asked for, else the order our export recorded, else the file's.
    if (m.animations.size() > std::size_t(maxAnimations))
        fail("more than " + std::to_string(maxAnimations) + " animations");
    std::vector<int> slotOf(m.animations.size(), -1);
    int slots = 0;
    // Of several animations with the same name, the first is taken. The slot count becomes one
    // more than the highest slot asked for, so gaps are possible here and are filled with rest
    // poses later.
    for (const auto& [slot, name] : options.sequences) {
        int found = -1;
        for (std::size_t a = 0; a < m.animations.size() && found < 0; ++a)
            if (m.animations[a].name == name) found = int(a);
        if (found < 0) fail("no animation named \"" + name + "\"");
        if (slotOf[std::size_t(found)] != -1) fail("animation \"" + name + "\" given two slots");
        slotOf[std::size_t(found)] = slot;
        slots = std::max(slots, slot + 1);
    }
    // The recorded order is used only if the indices are whole numbers from 0 to the count less
    // one without repeats. A single animation without a fitting index, as when one was added by
    // hand, makes the file's order apply to all.
    bool recorded = options.sequences.empty() && !m.animations.empty();
    std::vector<bool> taken(m.animations.size() + 1, false);
    for (std::size_t a = 0; a < m.animations.size() && recorded; ++a) {
        const auto index = number(m.animations[a].extras, "index");
        recorded = index && *index >= 0 && *index < double(m.animations.size()) &&
                   *index == std::floor(*index) && !taken[std::size_t(*index)];
        if (recorded) taken[std::size_t(*index)] = true;
    }
    // With walk, run and idle in the file and run asked for in slot 2, the count starts at 3, so
    // walk goes to slot 3 and idle to slot 4. Slots 0 and 1 stay empty and become rest poses.
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        if (recorded) slotOf[a] = int(*number(m.animations[a].extras, "index"));
        if (options.sequences.empty() && !recorded) slotOf[a] = int(a);
        if (slotOf[a] < 0 && !options.sequences.empty()) slotOf[a] = slots++; // unlisted: after
        slots = std::max(slots, slotOf[a] + 1);
    }
    // A file without animations still gets one sequence, the rest pose.
    slots = std::max(slots, 1);
    std::vector<std::optional<mdl::SequenceDesc>> sequences(static_cast<std::size_t>(slots));
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        mdl::SequenceDesc seq =
            sampleAnimation(m, m.animations[a], s, options, model, controllers, keepScale);
        if (options.groups) {
            const auto group = number(m.animations[a].extras, "group");
            // An absent or unusable group number puts the sequence into group 1.
            seq.group = group && *group >= 1 && *group < maxSequenceGroups ? int(*group) : 1;
        }
        sequences[std::size_t(slotOf[a])] = std::move(seq);
    }
    for (auto& seq : sequences)
        model.sequences.push_back(seq ? std::move(*seq) : restPose(s.jointNode.size()));
    // Group numbers in use without gaps: the writer makes one file per number up to the highest.
    if (options.groups) {
        // The map is sorted, so the groups keep their order: 1, 4 and 9 become 1, 2 and 3. Group 0
        // is not touched.
        std::map<int, int> renumber;
        for (const auto& seq : model.sequences)
            if (seq.group > 0) renumber.emplace(seq.group, 0);
        int next = 1;
        for (auto& [group, to] : renumber) to = next++;
        for (auto& seq : model.sequences)
            if (seq.group > 0) seq.group = renumber[seq.group];
    }
    // The sequence count can be higher than the animation count, by the rest poses that fill empty
    // slots.
    result.report.animations = int(m.animations.size());
    result.report.sequences = int(model.sequences.size());
    result.report.textures = int(model.textures.size());
    return result;
}

} // namespace mdlconvert
