// Small glTF 2.0 characters written by hand as another exporter writes them (a .gltf JSON file and
// its .bin buffer, y up, the front towards +Z, one skin with inverse bind matrices, one skinned
// mesh), for the import tests whose answer follows from the file alone; and the imported model
// posed by the games' own code, to see where each vertex lands.
#pragma once

#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "tools/mdlconvert/gltf_import.h"
#include "tools/modelwriter/model_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace handgltf {

struct Joint {
    std::string name;
    int parent = -1;                    // an earlier joint, or -1 for the root
    std::array<float, 3> translation{}; // from the parent, at rest (no rotation)
};

struct Vertex {
    std::array<float, 3> position{}; // in the glTF scene, at rest
    std::array<int, 4> joints{};
    std::array<float, 4> weights{};
};

// One translation channel: the joint's translation at each time (seconds).
struct Move {
    int joint = 0;
    std::vector<float> times;
    std::vector<std::array<float, 3>> translations;
};

struct Character {
    std::vector<Joint> joints;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> triangles; // indices, three per triangle
    std::string animation;                // its name; no animation when empty
    std::vector<Move> moves;
};

namespace detail {

inline std::string numbers(const float* v, std::size_t n) {
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ",";
        s += std::to_string(v[i]);
    }
    return s + "]";
}

struct Writer {
    std::vector<std::uint8_t> bin;
    std::string views, accessors;
    int viewCount = 0, accessorCount = 0;

    // Appends the bytes as one buffer view (4-byte aligned) and an accessor on it; its index.
    int add(const void* data, std::size_t bytes, int componentType, const char* type, int count,
            const std::string& extra = "") {
        while (bin.size() % 4) bin.push_back(0);
        const std::size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        views += std::string(viewCount ? "," : "") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(bytes) + "}";
        accessors += std::string(accessorCount ? "," : "") +
                     "{\"bufferView\":" + std::to_string(viewCount) +
                     ",\"componentType\":" + std::to_string(componentType) + ",\"type\":\"" + type +
                     "\",\"count\":" + std::to_string(count) + extra + "}";
        ++viewCount;
        return accessorCount++;
    }
};

} // namespace detail

// Writes dir/stem.gltf and dir/stem.bin; the path of the .gltf.
inline std::string write(const Character& c, const std::string& dir, const std::string& stem) {
    detail::Writer w;
    std::vector<float> positions;
    std::vector<std::uint16_t> joints;
    std::vector<float> weights;
    std::array<float, 3> low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : c.vertices) {
        for (int i = 0; i < 3; ++i) {
            positions.push_back(v.position[std::size_t(i)]);
            low[std::size_t(i)] = std::min(low[std::size_t(i)], v.position[std::size_t(i)]);
            high[std::size_t(i)] = std::max(high[std::size_t(i)], v.position[std::size_t(i)]);
        }
        for (int i = 0; i < 4; ++i) {
            joints.push_back(std::uint16_t(v.joints[std::size_t(i)]));
            weights.push_back(v.weights[std::size_t(i)]);
        }
    }
    const int count = int(c.vertices.size());
    const int position = w.add(positions.data(), positions.size() * 4, 5126, "VEC3", count,
                               ",\"min\":" + detail::numbers(low.data(), 3) +
                                   ",\"max\":" + detail::numbers(high.data(), 3));
    const int joint = w.add(joints.data(), joints.size() * 2, 5123, "VEC4", count);
    const int weight = w.add(weights.data(), weights.size() * 4, 5126, "VEC4", count);
    const int index =
        w.add(c.triangles.data(), c.triangles.size() * 2, 5123, "SCALAR", int(c.triangles.size()));

    // Rest globals are translations only: the inverse bind matrix of a joint moves back by the sum
    // of its chain's translations (column-major, the translation in elements 12 to 14).
    std::vector<std::array<float, 3>> global(c.joints.size());
    std::vector<float> inverseBinds;
    for (std::size_t j = 0; j < c.joints.size(); ++j) {
        global[j] = c.joints[j].translation;
        if (c.joints[j].parent >= 0)
            for (int i = 0; i < 3; ++i)
                global[j][std::size_t(i)] +=
                    global[std::size_t(c.joints[j].parent)][std::size_t(i)];
        const float m[16] = {
            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -global[j][0], -global[j][1], -global[j][2], 1};
        inverseBinds.insert(inverseBinds.end(), m, m + 16);
    }
    const int binds =
        w.add(inverseBinds.data(), inverseBinds.size() * 4, 5126, "MAT4", int(c.joints.size()));

    // Node 0 holds the mesh and the skin; joint j is node 1 + j.
    std::string nodes = "{\"name\":\"body\",\"mesh\":0,\"skin\":0}";
    std::string jointList, roots = "0";
    for (std::size_t j = 0; j < c.joints.size(); ++j) {
        std::string children;
        for (std::size_t k = 0; k < c.joints.size(); ++k)
            if (c.joints[k].parent == int(j))
                children += std::string(children.empty() ? "" : ",") + std::to_string(1 + k);
        nodes += ",{\"name\":\"" + c.joints[j].name +
                 "\",\"translation\":" + detail::numbers(c.joints[j].translation.data(), 3) +
                 (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
        jointList += std::string(j ? "," : "") + std::to_string(1 + j);
        if (c.joints[j].parent < 0) roots += "," + std::to_string(1 + j);
    }

    std::string animations;
    if (!c.animation.empty()) {
        std::string samplers, channels;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            const float last = m.times.back();
            const int input =
                w.add(m.times.data(), m.times.size() * 4, 5126, "SCALAR", int(m.times.size()),
                      ",\"min\":[0],\"max\":[" + std::to_string(last) + "]");
            const int output = w.add(m.translations.data(), m.translations.size() * 12, 5126,
                                     "VEC3", int(m.translations.size()));
            samplers += std::string(i ? "," : "") + "{\"input\":" + std::to_string(input) +
                        ",\"output\":" + std::to_string(output) + "}";
            channels += std::string(i ? "," : "") + "{\"sampler\":" + std::to_string(i) +
                        ",\"target\":{\"node\":" + std::to_string(1 + m.joint) +
                        ",\"path\":\"translation\"}}";
        }
        animations = ",\"animations\":[{\"name\":\"" + c.animation + "\",\"samplers\":[" +
                     samplers + "],\"channels\":[" + channels + "]}]";
    }

    const std::string json =
        "{\"asset\":{\"version\":\"2.0\",\"generator\":\"a hand\"},\"scene\":0,"
        "\"scenes\":[{\"nodes\":[" +
        roots + "]}],\"nodes\":[" + nodes + "],\"skins\":[{\"joints\":[" + jointList +
        "],\"inverseBindMatrices\":" + std::to_string(binds) +
        "}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" +
        std::to_string(position) + ",\"JOINTS_0\":" + std::to_string(joint) +
        ",\"WEIGHTS_0\":" + std::to_string(weight) + "},\"indices\":" + std::to_string(index) +
        "}]}]" + animations + ",\"buffers\":[{\"uri\":\"" + stem +
        ".bin\",\"byteLength\":" + std::to_string(w.bin.size()) + "}],\"bufferViews\":[" + w.views +
        "],\"accessors\":[" + w.accessors + "]}";
    std::ofstream(dir + "/" + stem + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(w.bin.data()), std::streamsize(w.bin.size()));
    std::ofstream(dir + "/" + stem + ".gltf") << json;
    return dir + "/" + stem + ".gltf";
}

// An imported model loaded by the games' loader (through its validator).
struct Posed {
    ModelInstance instance;
    bool loaded = false;
};

inline void load(Posed& posed, const mdl::ModelDesc& desc) {
    const mdl::ModelFiles files = mdl::writeModel(desc);
    const auto problem = loadModelFromBytes(posed.instance, files.main, files.texture, files.groups,
                                            nameTexturesWithoutGl);
    EXPECT_FALSE(problem) << problem->reason;
    posed.loaded = !problem;
}

// Every vertex of every body part in model space, posed by the games' code at a sequence's frame.
inline std::vector<Vec3> posedVertices(ModelInstance& instance, int sequence, float frame) {
    instance.selectSequence(sequence);
    instance.frame = frame;
    setupBones(instance);
    setupLighting(instance);
    std::vector<Vec3> out;
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        prepareSubModel(instance);
        out.insert(out.end(), transformedVertices,
                   transformedVertices + instance.currentSubModel->vertexCount);
    }
    return out;
}

// Whether some vertex lies within a hundredth of a unit of p.
inline bool hasVertexAt(const std::vector<Vec3>& vertices, const Vec3& p) {
    for (const Vec3& v : vertices)
        if (std::abs(v.x - p.x) < 0.01f && std::abs(v.y - p.y) < 0.01f &&
            std::abs(v.z - p.z) < 0.01f)
            return true;
    return false;
}

inline std::string listed(const std::vector<Vec3>& vertices) {
    std::string s;
    for (const Vec3& v : vertices)
        s += " (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
             ")";
    return s;
}

} // namespace handgltf
