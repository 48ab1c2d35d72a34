// glTF files as a hostile user, or another tool, would hand them to mdlconvert, made here from a
// small hand-written skinned character (tinygltf writes it) and then changed: the kinds of file
// the import must refuse with one line, and the kinds it must convert. Paths that are not regular
// files (folders, FIFOs, devices, sparse giants) are made in the folder too.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace craftedgltf {

using Bytes = std::vector<std::uint8_t>;

// A chain of `joints` joints with `triangles` separate triangles on the first one, and a two-key
// animation "Wave" turning the last joint. Accessor 0 is POSITION, 1 JOINTS_0 (unsigned bytes),
// 2 WEIGHTS_0, 3 the indices, 4 and 5 the animation's input and output.
tinygltf::Model character(int joints = 3, int triangles = 4);

// A view of the bytes appended to buffer 0 (aligned to 4); its index.
int addView(tinygltf::Model& m, const Bytes& bytes);
// An accessor over a new view of the values; its index.
template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& values, int componentType, int type,
                std::size_t count) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    tinygltf::Accessor a;
    a.bufferView = addView(m, Bytes(p, p + values.size() * sizeof(T)));
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    m.accessors.push_back(a);
    return int(m.accessors.size() - 1);
}

// Gives the character's primitive material 0, whose base colour texture 0 shows image 0: the
// picture in a buffer view (uri empty) or named by uri.
void addTexture(tinygltf::Model& m, const Bytes& picture, const std::string& uri = "");

std::string json(const tinygltf::Model& m);
Bytes glb(const tinygltf::Model& m);
Bytes text(const std::string& s);

// Small pictures of our own (8x8, one colour per quadrant).
Bytes pngPicture(int width = 8, int height = 8);
Bytes jpegPicture(int width = 8, int height = 8);

struct Kind {
    std::string name;  // names the test case
    std::string input; // the file handed to mdlconvert, in the folder
    std::function<void(const std::filesystem::path& folder)> make;
    int status;       // 0: converts; 1: refused
    std::string says; // part of the one line on standard error (status 1) or of the summary
};

// Test output names the kind only.
inline void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// Every kind, grouped: paths, containers and JSON, pictures, accessors, values, extensions.
std::vector<Kind> kinds();

} // namespace craftedgltf
