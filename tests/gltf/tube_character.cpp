// The tube characters.
#include "tube_character.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace gltfbuild {

namespace {

template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& values, int componentType, int type,
                std::size_t count) {
    auto& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    data.insert(data.end(), p, p + view.byteLength);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = int(m.bufferViews.size() - 1);
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    if (type == TINYGLTF_TYPE_VEC3 && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
        a.minValues = {1e30, 1e30, 1e30};
        a.maxValues = {-1e30, -1e30, -1e30};
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t c = 0; c < 3; ++c) {
                a.minValues[c] = std::min(a.minValues[c], double(values[i * 3 + c]));
                a.maxValues[c] = std::max(a.maxValues[c], double(values[i * 3 + c]));
            }
    }
    m.accessors.push_back(a);
    return int(m.accessors.size() - 1);
}

int addFloats(tinygltf::Model& m, const std::vector<float>& v, int type, std::size_t count) {
    return addAccessor(m, v, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
}

// A box of half size h around c: 24 corners (flat faces), 12 triangles.
int boxMesh(tinygltf::Model& m, const std::string& name, const double c[3], double h) {
    std::vector<float> positions, normals;
    std::vector<std::uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::uint16_t base = std::uint16_t(positions.size() / 3);
            for (int k = 0; k < 4; ++k) {
                double p[3];
                p[axis] = c[axis] + side * h;
                p[u] = c[u] + ((k & 1) ? h : -h);
                p[v] = c[v] + ((k & 2) ? h : -h);
                for (double x : p) positions.push_back(float(x));
                for (int i = 0; i < 3; ++i) normals.push_back(i == axis ? float(side) : 0.0f);
            }
            if (side > 0)
                indices.insert(indices.end(),
                               {base, std::uint16_t(base + 1), std::uint16_t(base + 3), base,
                                std::uint16_t(base + 3), std::uint16_t(base + 2)});
            else
                indices.insert(indices.end(),
                               {base, std::uint16_t(base + 3), std::uint16_t(base + 1), base,
                                std::uint16_t(base + 2), std::uint16_t(base + 3)});
        }
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = addFloats(m, positions, TINYGLTF_TYPE_VEC3, positions.size() / 3);
    p.attributes["NORMAL"] = addFloats(m, normals, TINYGLTF_TYPE_VEC3, normals.size() / 3);
    p.indices = addAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                            TINYGLTF_TYPE_SCALAR, indices.size());
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    return int(m.meshes.size() - 1);
}

} // namespace

tinygltf::Model tubeCharacter(const Tube& tube, const std::vector<Animation>& animations) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    m.scenes.emplace_back();
    m.defaultScene = 0;
    const double s = tube.armatureScale;
    const std::vector<double> scales =
        tube.armatureScales.size() == 3 ? tube.armatureScales : std::vector<double>{s, s, s};
    const double step = tube.length / std::max(tube.joints - 1, 1);

    tinygltf::Node armature;
    armature.name = "Armature";
    armature.scale = scales;
    armature.children = {1};
    m.nodes.push_back(armature);
    for (int j = 0; j < tube.joints; ++j) {
        tinygltf::Node n;
        n.name = "joint" + std::to_string(j);
        n.translation = {0, j == 0 ? 0.0 : step / scales[1], 0};
        if (j + 1 < tube.joints) n.children = {j + 2};
        m.nodes.push_back(n);
    }
    const int firstJoint = 1;

    // The tube: rings from y = 0 to the length, each on the nearest joint below it, or (spread)
    // shared between the joints on either side.
    std::vector<float> positions, normals, weights, uvs, colours;
    std::vector<std::uint8_t> joints;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r < tube.rings; ++r) {
        const double y = tube.length * r / (tube.rings - 1);
        const double along = y / step;
        const int below = std::min(int(along), tube.joints - 1);
        const double share = along - below;
        for (int k = 0; k < tube.segments; ++k) {
            const double a = 2 * M_PI * k / tube.segments;
            positions.insert(positions.end(), {float(tube.radius * std::cos(a)), float(y),
                                               float(tube.radius * std::sin(a))});
            normals.insert(normals.end(), {float(std::cos(a)), 0.0f, float(std::sin(a))});
            uvs.insert(uvs.end(),
                       {float(k) / float(tube.segments), float(r) / float(tube.rings - 1)});
            colours.insert(colours.end(), {r % 2 ? 0.0f : 1.0f, 0.0f, r % 2 ? 1.0f : 0.0f});
            if (tube.spreadWeights && share > 0 && below + 1 < tube.joints) {
                joints.insert(joints.end(), {std::uint8_t(below), std::uint8_t(below + 1), 0, 0});
                weights.insert(weights.end(), {float(1 - share), float(share), 0, 0});
            } else {
                joints.insert(
                    joints.end(),
                    {std::uint8_t(std::min(int(std::lround(along)), tube.joints - 1)), 0, 0, 0});
                weights.insert(weights.end(), {1, 0, 0, 0});
            }
        }
    }
    for (int r = 0; r + 1 < tube.rings; ++r)
        for (int k = 0; k < tube.segments; ++k) {
            const std::uint32_t a = std::uint32_t(r * tube.segments + k);
            const std::uint32_t b = std::uint32_t(r * tube.segments + (k + 1) % tube.segments);
            const std::uint32_t c = a + std::uint32_t(tube.segments),
                                d = b + std::uint32_t(tube.segments);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    const std::size_t vertices = positions.size() / 3;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = addFloats(m, positions, TINYGLTF_TYPE_VEC3, vertices);
    if (tube.normals) p.attributes["NORMAL"] = addFloats(m, normals, TINYGLTF_TYPE_VEC3, vertices);
    p.attributes["JOINTS_0"] =
        addAccessor(m, joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, vertices);
    p.attributes["WEIGHTS_0"] = addFloats(m, weights, TINYGLTF_TYPE_VEC4, vertices);
    p.indices = addAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                            indices.size());
    if (!tube.picture.empty() || !tube.uvOffset.empty())
        p.attributes["TEXCOORD_0"] = addFloats(m, uvs, TINYGLTF_TYPE_VEC2, vertices);
    if (tube.vertexColours)
        p.attributes["COLOR_0"] = addFloats(m, colours, TINYGLTF_TYPE_VEC3, vertices);
    if (tube.shapeKey) {
        std::vector<float> offsets(positions.size(), 0.0f);
        for (std::size_t i = 0; i < offsets.size(); i += 3) offsets[i] = 0.5f;
        p.targets.push_back({{"POSITION", addFloats(m, offsets, TINYGLTF_TYPE_VEC3, vertices)}});
    }
    if (!tube.baseColour.empty() || !tube.picture.empty()) {
        tinygltf::Material material;
        material.name = "skin";
        if (!tube.baseColour.empty())
            material.pbrMetallicRoughness.baseColorFactor = tube.baseColour;
        if (!tube.picture.empty()) {
            tinygltf::Image image;
            image.name = "picture";
            image.width = image.height = tube.pictureSide;
            image.component = 4;
            image.bits = 8;
            image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
            image.image = tube.picture;
            image.mimeType = "image/png";
            m.images.push_back(image);
            tinygltf::Texture texture;
            texture.source = 0;
            m.textures.push_back(texture);
            material.pbrMetallicRoughness.baseColorTexture.index = 0;
            if (!tube.uvOffset.empty()) {
                tinygltf::Value::Object transform;
                transform["offset"] = tinygltf::Value(tinygltf::Value::Array{
                    tinygltf::Value(tube.uvOffset[0]), tinygltf::Value(tube.uvOffset[1])});
                transform["scale"] = tinygltf::Value(tinygltf::Value::Array{
                    tinygltf::Value(tube.uvScale[0]), tinygltf::Value(tube.uvScale[1])});
                material.pbrMetallicRoughness.baseColorTexture.extensions["KHR_texture_transform"] =
                    tinygltf::Value(transform);
                m.extensionsUsed.push_back("KHR_texture_transform");
            }
        }
        m.materials.push_back(material);
        p.material = 0;
    }
    tinygltf::Mesh mesh;
    mesh.name = "tube";
    mesh.primitives.push_back(p);
    if (tube.repeatPrimitive) mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);

    // Inverse bind matrices: the joints at rest lie at (0, j * step, 0) scaled by s.
    tinygltf::Skin skin;
    std::vector<float> inverseBinds;
    for (int j = 0; j < tube.joints; ++j) {
        skin.joints.push_back(firstJoint + j);
        const float mtx[16] = {
            float(1 / s),         0, 0, 0, 0, float(1 / s), 0, 0, 0, 0, float(1 / s), 0, 0,
            float(-j * step / s), 0, 1};
        inverseBinds.insert(inverseBinds.end(), mtx, mtx + 16);
    }
    skin.inverseBindMatrices =
        addFloats(m, inverseBinds, TINYGLTF_TYPE_MAT4, std::size_t(tube.joints));
    m.skins.push_back(skin);
    tinygltf::Node body;
    body.name = "body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);
    m.scenes[0].nodes = {0, int(m.nodes.size() - 1)};

    if (tube.rigidParts) {
        // A hat on the last joint (its node a child of the joint, in the joint's units), and a
        // box standing beside the tube under no joint.
        const double hat[3] = {0, 0, 0};
        tinygltf::Node h;
        h.name = "hat";
        h.mesh = boxMesh(m, "hat", hat, tube.radius * 0.8 / s);
        h.translation = {0, tube.radius / scales[1], 0};
        m.nodes.push_back(h);
        m.nodes[std::size_t(firstJoint + tube.joints - 1)].children.push_back(
            int(m.nodes.size() - 1));
        const double crate[3] = {tube.radius * 3, tube.radius, 0};
        tinygltf::Node c;
        c.name = "crate";
        c.mesh = boxMesh(m, "crate", crate, tube.radius);
        m.nodes.push_back(c);
        m.scenes[0].nodes.push_back(int(m.nodes.size() - 1));
    }

    for (const Animation& a : animations) {
        tinygltf::Animation anim;
        anim.name = a.name;
        for (const Turn& t : a.turns) {
            std::vector<float> times(t.times.begin(), t.times.end()), values;
            for (double d : t.degrees) {
                const double h = d * M_PI / 360;
                values.insert(values.end(), {0, 0, float(std::sin(h)), float(std::cos(h))});
            }
            tinygltf::AnimationSampler sampler;
            sampler.input = addFloats(m, times, TINYGLTF_TYPE_SCALAR, times.size());
            m.accessors.back().minValues = {times.front()};
            m.accessors.back().maxValues = {times.back()};
            sampler.output = addFloats(m, values, TINYGLTF_TYPE_VEC4, times.size());
            anim.samplers.push_back(sampler);
            tinygltf::AnimationChannel channel;
            channel.sampler = int(anim.samplers.size() - 1);
            channel.target_node = firstJoint + t.joint;
            channel.target_path = "rotation";
            anim.channels.push_back(channel);
        }
        m.animations.push_back(anim);
    }
    return m;
}

std::vector<unsigned char> glbBytes(const tinygltf::Model& model) {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

} // namespace gltfbuild
