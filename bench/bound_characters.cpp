// The bound characters: a joint chain, a skinned mesh, pictures and animations as large as the
// import takes.
#include "bound_characters.h"

#include "tools/pictures/png_writer.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace boundcharacters {

namespace {

int addView(tinygltf::Model& m, const void* data, std::size_t size) {
    auto& bytes = m.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = size;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    m.bufferViews.push_back(view);
    return int(m.bufferViews.size() - 1);
}

template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& values, int componentType, int type,
                std::size_t count, bool normalized = false) {
    tinygltf::Accessor a;
    a.bufferView = addView(m, values.data(), values.size() * sizeof(T));
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    m.accessors.push_back(a);
    return int(m.accessors.size() - 1);
}

// `joints` joints in a chain up +Y, 1 apart, and a skinned grid of about `vertices` vertices
// around them, each vertex on its nearest joint.
tinygltf::Model skinnedChain(int joints, std::size_t vertices) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    for (int j = 0; j < joints; ++j) {
        tinygltf::Node n;
        n.name = "joint" + std::to_string(j);
        n.translation = {0, j == 0 ? 0.0 : 1.0, 0};
        if (j + 1 < joints) n.children = {j + 1};
        m.nodes.push_back(n);
    }
    // A cylinder of rings around the chain.
    const std::size_t around = 64, rings = std::max<std::size_t>(2, vertices / around);
    std::vector<float> positions, weights;
    std::vector<std::uint8_t> jointIndices;
    std::vector<std::uint32_t> indices;
    for (std::size_t r = 0; r < rings; ++r)
        for (std::size_t a = 0; a < around; ++a) {
            const double angle = 6.283185307179586 * double(a) / double(around);
            const double y = double(joints - 1) * double(r) / double(rings - 1);
            positions.insert(positions.end(), {float(0.3 * std::cos(angle)), float(y),
                                               float(0.3 * std::sin(angle))});
            jointIndices.insert(jointIndices.end(), {std::uint8_t(std::lround(y)), 0, 0, 0});
            weights.insert(weights.end(), {1, 0, 0, 0});
        }
    for (std::size_t r = 0; r + 1 < rings; ++r)
        for (std::size_t a = 0; a < around; ++a) {
            const std::uint32_t p = std::uint32_t(r * around + a),
                                q = std::uint32_t(r * around + (a + 1) % around);
            indices.insert(indices.end(), {p, q, p + std::uint32_t(around), q,
                                           q + std::uint32_t(around), p + std::uint32_t(around)});
        }
    const std::size_t count = positions.size() / 3;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] =
        addAccessor(m, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
    m.accessors.back().minValues = {-0.3, 0, -0.3};
    m.accessors.back().maxValues = {0.3, double(joints - 1), 0.3};
    p.attributes["JOINTS_0"] = addAccessor(m, jointIndices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                           TINYGLTF_TYPE_VEC4, count);
    p.attributes["WEIGHTS_0"] =
        addAccessor(m, weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count);
    p.indices = addAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                            indices.size());
    tinygltf::Mesh mesh;
    mesh.name = "body";
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Skin skin;
    for (int j = 0; j < joints; ++j) skin.joints.push_back(j);
    m.skins.push_back(skin);
    tinygltf::Node body;
    body.name = "body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);
    m.scenes.emplace_back();
    m.scenes[0].nodes = {0, joints};
    m.defaultScene = 0;
    return m;
}

// An animation of `frames` keys at 30 per second turning every joint, all the time.
void addTurning(tinygltf::Model& m, const std::string& name, int joints, int frames) {
    tinygltf::Animation anim;
    anim.name = name;
    std::vector<float> times;
    for (int k = 0; k < frames; ++k) times.push_back(float(k) / 30);
    const int input =
        addAccessor(m, times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, times.size());
    m.accessors.back().minValues = {0};
    m.accessors.back().maxValues = {double(times.back())};
    for (int j = 0; j < joints; ++j) {
        std::vector<float> q;
        for (int k = 0; k < frames; ++k) {
            const double a = 0.25 * std::sin(k * 0.05 + j);
            q.insert(q.end(), {float(std::sin(a / 2)), 0, 0, float(std::cos(a / 2))});
        }
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = addAccessor(m, q, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                                     std::size_t(frames));
        anim.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = j;
        channel.target_node = j;
        channel.target_path = "rotation";
        anim.channels.push_back(channel);
    }
    m.animations.push_back(anim);
}

// A side x side PNG of noise (which compresses badly, as a photographed skin would).
std::vector<std::uint8_t> noisePng(int side, std::uint32_t seed) {
    std::vector<std::uint8_t> rgb(std::size_t(side) * std::size_t(side) * 3);
    for (std::uint8_t& b : rgb) {
        seed = seed * 1664525u + 1013904223u;
        b = std::uint8_t(seed >> 24);
    }
    pictures::PngPixels pixels;
    pixels.data = rgb.data();
    pixels.width = pixels.height = side;
    return pictures::encodePng(pixels);
}

std::vector<std::uint8_t> glb(const tinygltf::Model& m) {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&m, out, false, true);
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

} // namespace

std::vector<BoundFile> boundFiles() {
    std::vector<BoundFile> files;
    {
        tinygltf::Model m = skinnedChain(8, 2000);
        addTurning(m, "idle", 8, 60);
        const tinygltf::Primitive p = m.meshes[0].primitives[0];
        m.meshes[0].primitives.clear();
        for (int i = 0; i < 2; ++i) {
            const std::vector<std::uint8_t> png = noisePng(4096, std::uint32_t(i + 1));
            tinygltf::Image image;
            image.bufferView = addView(m, png.data(), png.size());
            image.mimeType = "image/png";
            m.images.push_back(image);
            tinygltf::Texture texture;
            texture.source = i;
            m.textures.push_back(texture);
            tinygltf::Material material;
            material.pbrMetallicRoughness.baseColorTexture.index = i;
            m.materials.push_back(material);
            m.meshes[0].primitives.push_back(p);
            m.meshes[0].primitives.back().material = i;
        }
        files.push_back({"pictures", glb(m)});
    }
    {
        tinygltf::Model m = skinnedChain(128, 2000);
        // 2^21 bone frames: two animations of 8192 frames over 128 joints.
        addTurning(m, "walk", 128, 8192);
        addTurning(m, "run", 128, 8192);
        files.push_back({"frames", glb(m)});
    }
    {
        // 262,144 vertices and 524,160 triangles: just inside maxVerticesRead and maxTrianglesRead.
        tinygltf::Model m = skinnedChain(128, 262144);
        addTurning(m, "idle", 128, 30);
        files.push_back({"vertices", glb(m)});
    }
    return files;
}

} // namespace boundcharacters
