// Writes quad.mdl: one bone, one textured quad, one still sequence.
// Build and run: g++ -std=c++20 quad_model.cpp && ./a.out
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

std::vector<std::uint8_t> file(1779); // every table below, laid end to end
template <class T> void put(std::size_t at, T value) {
    std::memcpy(&file[at], &value, sizeof value);
}
void i32(std::size_t at, std::int32_t v) {
    put(at, v);
}

int main() {
    const std::size_t bone = 212, seq = 324, group = 500, anim = 604, part = 616, sub = 692,
                      mesh = 804, vertexBones = 824, vertices = 828, normalBones = 876,
                      normals = 877, commands = 889, texture = 925, pixels = 1005, skins = 1777;
    std::memcpy(&file[0], "QRVM", 4); // ModelHeader
    i32(140, 1), i32(144, bone), i32(164, 1), i32(168, seq), i32(172, 1), i32(176, group);
    i32(180, 1), i32(184, texture), i32(192, 1), i32(196, 1), i32(200, skins);
    i32(204, 1), i32(208, part);
    i32(bone + 32, -1); // BoneRecord: a root without controllers, at the origin
    for (int c = 0; c < 6; ++c) i32(bone + 40 + 4 * c, -1), put(bone + 88 + 4 * c, 1.0f);
    put(seq + 32, 10.0f), i32(seq + 56, 1), i32(seq + 120, 1); // SequenceRecord: one frame
    i32(group + 100, anim);                                    // its BoneAnimRecord: all 0
    i32(part + 64, 1), i32(part + 68, 1), i32(part + 72, sub); // BodyPartRecord
    i32(sub + 72, 1), i32(sub + 76, mesh), i32(sub + 80, 4), i32(sub + 84, vertexBones);
    i32(sub + 88, vertices), i32(sub + 96, normalBones), i32(sub + 100, normals); // SubModelRecord
    i32(mesh + 4, commands), i32(mesh + 12, 1); // MeshRecord: one normal
    const float corner[4][3] = {{0, -8, 0}, {0, 8, 0}, {0, -8, 16}, {0, 8, 16}}; // facing +x
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k) put(vertices + 12 * v + 4 * k, corner[v][k]);
    put(normals, 1.0f); // normal (1, 0, 0)
    const std::int16_t strip[] = {4, 0, 0, 0, 2, 1, 0, 2, 2, 2, 0, 0, 0, 3, 0, 2, 0, 0};
    std::memcpy(&file[commands], strip, sizeof strip);                     // vertex, normal, s, t
    i32(texture + 68, 2), i32(texture + 72, 2), i32(texture + 76, pixels); // TextureRecord 2x2
    const std::uint8_t indices[4] = {0, 1, 1, 0}, palette[6] = {250, 250, 250, 200, 40, 40};
    std::memcpy(&file[pixels], indices, 4), std::memcpy(&file[pixels + 4], palette, 6);
    std::ofstream("quad.mdl", std::ios::binary).write(reinterpret_cast<char*>(file.data()), 1779);
}
