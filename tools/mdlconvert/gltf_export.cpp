// The glTF export: nodes, skin, meshes, materials and animations of a loaded studio model.
#include "tools/mdlconvert/gltf_export.h"

#include "tools/mdlconvert/gltf_load.h"

#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "tools/pictures/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace mdlconvert {

namespace {

using tinygltf::Value;

// Appends typed arrays to the one binary buffer, each in its own view on a 4-byte boundary.
class BufferBuilder {
  public:
    // Keeps a reference, so the glTF model must outlive the builder. Buffer 0 is created here
    // because view() appends to it without looking.
    explicit BufferBuilder(tinygltf::Model& gltf) : gltf_(gltf) {
        if (gltf_.buffers.empty()) gltf_.buffers.emplace_back();
    }

    int view(const void* data, std::size_t size, int target = 0, int stride = 0) {
        auto& bytes = gltf_.buffers[0].data;
        while (bytes.size() % 4) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Read after the padding: a view of 6 bytes starting at 0 is followed by two zeros, and
        // the next one starts at 8. The padding belongs to neither view's length.
        view.byteOffset = bytes.size();
        view.byteLength = size;
        view.byteStride = std::size_t(stride);
        view.target = target;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        gltf_.bufferViews.push_back(view);
        return int(gltf_.bufferViews.size() - 1);
    }

    // An accessor of count elements of `components` floats each, with its bounds when asked.
    int floats(const std::vector<float>& values, int components, int type, bool bounds,
               int target = 0) {
        // values is a flat array whose size must be a multiple of components; the count below is a
        // plain division, so 12 floats of 3 components make 4 elements.
        const int v = view(values.data(), values.size() * sizeof(float), target);
        tinygltf::Accessor a;
        a.bufferView = v;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = values.size() / std::size_t(components);
        a.type = type;
        // glTF requires bounds for POSITION and for the times of an animation, and those are the
        // calls that ask for them.
        if (bounds) {
            a.minValues.assign(std::size_t(components), 0.0);
            a.maxValues.assign(std::size_t(components), 0.0);
            for (std::size_t i = 0; i < a.count; ++i)
                for (int c = 0; c < components; ++c) {
                    const double x = values[i * std::size_t(components) + std::size_t(c)];
                    // The first element replaces the 0.0 placeholder; without the i == 0 test,
                    // values that are all positive would report a minimum of 0.
                    if (i == 0 || x < a.minValues[std::size_t(c)]) a.minValues[std::size_t(c)] = x;
                    if (i == 0 || x > a.maxValues[std::size_t(c)]) a.maxValues[std::size_t(c)] = x;
                }
        }
        gltf_.accessors.push_back(a);
        return int(gltf_.accessors.size() - 1);
    }

    int bytes(const std::vector<std::uint8_t>& values, int components, int type, int target = 0) {
        const int v = view(values.data(), values.size(), target);
        tinygltf::Accessor a;
        a.bufferView = v;
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        a.count = values.size() / std::size_t(components);
        a.type = type;
        gltf_.accessors.push_back(a);
        return int(gltf_.accessors.size() - 1);
    }

    int indices(const std::vector<std::uint32_t>& values, std::uint32_t vertexCount) {
        tinygltf::Accessor a;
        a.count = values.size();
        a.type = TINYGLTF_TYPE_SCALAR;
        // With 65535 vertices the highest index is 65534, so the 16-bit value 65535, which glTF
        // reserves for primitive restart, does not occur. From 65536 vertices on, the indices take
        // 32 bits.
        if (vertexCount <= 65535) {
            std::vector<std::uint16_t> shorts(values.begin(), values.end());
            a.bufferView =
                view(shorts.data(), shorts.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            a.bufferView =
                view(values.data(), values.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        }
        gltf_.accessors.push_back(a);
        return int(gltf_.accessors.size() - 1);
    }

  private:
    tinygltf::Model& gltf_;
};

// The rotation goes in the left 3 x 3 and the position in the fourth column, so the matrix takes a
// point from the bone's space to its parent's.
Mat3x4 localTransform(const Quat& rotation, const Vec3& position) {
    Mat3x4 m;
    quatToMatrix(rotation, m);
    m.m[0][3] = position.x;
    m.m[1][3] = position.y;
    m.m[2][3] = position.z;
    return m;
}

// defaultValue holds the position in elements 0 to 2 and the angles in 3 to 5; this function and
// restPosition each take their half.
Quat restRotation(const BoneRecord& bone) {
    Quat q;
    anglesToQuat({bone.defaultValue[3], bone.defaultValue[4], bone.defaultValue[5]}, q);
    return q;
}

Vec3 restPosition(const BoneRecord& bone) {
    return {bone.defaultValue[0], bone.defaultValue[1], bone.defaultValue[2]};
}

Value floatArray(const float* values, int count) {
    Value::Array a;
    for (int i = 0; i < count; ++i) a.emplace_back(double(values[i]));
    return Value(std::move(a));
}

Value intArray(const std::int32_t* values, int count) {
    Value::Array a;
    for (int i = 0; i < count; ++i) a.emplace_back(int(values[i]));
    return Value(std::move(a));
}

// A bone without a name gets its number, counted from 0, so the fourth one becomes "bone 3".
std::string boneName(const BoneRecord& bone, int index) {
    std::string name = fieldName(bone.name, sizeof bone.name);
    return name.empty() ? "bone " + std::to_string(index) : name;
}

// The vertices one mesh's triangle commands name, each distinct (vertex, normal, s, t) once.
struct CornerKey {
    // glTF has a single index per corner, so a vertex used with two normals or two texture
    // positions must become two glTF vertices. s and t stay whole texels here, which keeps the
    // comparison exact.
    int vertex, normal, s, t;
    auto operator<=>(const CornerKey&) const = default;
};

// The arrays run in parallel: corner n owns 3 floats of positions and of normals, 2 of texCoords,
// and 4 entries each of joints and weights. indices refers to n, so a corner must be added to all
// five or to none.
struct PrimitiveData {
    std::vector<float> positions, normals, texCoords;
    std::vector<std::uint8_t> joints;
    std::vector<float> weights;
    std::vector<std::uint32_t> indices;
};

// Triangles of a strip or fan in the order the draw sends them. The draw culls GL's front faces,
// so what it shows is wound clockwise; glTF shows counter-clockwise faces, so every triangle is
// written reversed. Triangles that name one corner twice draw nothing and are left out.
void addTriangles(const std::vector<std::uint32_t>& corners, bool fan,
                  std::vector<std::uint32_t>& out) {
    // Each corner from the third on closes one triangle; a run of fewer than three gives none.
    for (std::size_t i = 2; i < corners.size(); ++i) {
        std::uint32_t a, b, c;
        if (fan) {
            // Corners 0 1 2 3 as a fan make (0, 1, 2) and (0, 2, 3), sharing the first corner.
            a = corners[0], b = corners[i - 1], c = corners[i];
        } else if (i % 2 == 0) {
            a = corners[i - 2], b = corners[i - 1], c = corners[i];
        } else {
            // Each step along a strip flips the winding, so odd triangles swap their first two
            // corners. Corners 0 1 2 3 make (0, 1, 2) and (2, 1, 3), which are stored as 0 2 1 and
            // 2 3 1.
            a = corners[i - 1], b = corners[i - 2], c = corners[i];
        }
        if (a == b || b == c || a == c) continue;
        out.insert(out.end(), {a, c, b});
    }
}

// Walks the mesh's command list, turns each new corner into one glTF vertex at the rest pose and
// hands each run to addTriangles. rest must already hold a model-space matrix for the bones that
// the vertices and normals name.
PrimitiveData meshPrimitive(const std::uint8_t* file, const SubModelRecord& sub,
                            const MeshRecord& mesh, const Mat3x4* rest,
                            const TextureRecord& texture) {
    PrimitiveData p;
    std::map<CornerKey, std::uint32_t> corners;
    const auto* vertices = recordAt<PackedVec3>(file, sub.vertexOffset);
    const auto* normals = recordAt<PackedVec3>(file, sub.normalOffset);
    const std::uint8_t* vertexBones = file + sub.vertexBoneOffset;
    const std::uint8_t* normalBones = file + sub.normalBoneOffset;
    const float sScale = 1.0f / float(texture.width), tScale = 1.0f / float(texture.height);
    const std::uint8_t* command = file + mesh.commandOffset;
    // Each run is a 16-bit count followed by 8 bytes per corner. A count of -5 is a fan of five
    // corners and takes 2 + 5 * 8 = 42 bytes; a positive count is a strip and zero ends the list.
    for (int count = loadInt16(command); count != 0; count = loadInt16(command)) {
        command += 2;
        const bool fan = count < 0;
        std::vector<std::uint32_t> strip;
        for (int n = std::abs(count); n > 0; --n, command += 8) {
            const CornerKey key{loadInt16(command), loadInt16(command + 2), loadInt16(command + 4),
                                loadInt16(command + 6)};
            // size() is read before the insertion, so a new corner gets the next free number,
            // equal to the vertices stored so far. The map spans the whole mesh, so a corner
            // shared by two runs is stored once.
            auto [it, added] = corners.try_emplace(key, std::uint32_t(corners.size()));
            if (added) {
                // The vertex's bone becomes the joint. The normal may name another bone, which is
                // used only to turn it to the rest pose.
                const int bone = vertexBones[key.vertex];
                Vec3 v{vertices[key.vertex].x, vertices[key.vertex].y, vertices[key.vertex].z};
                Vec3 out;
                transformPoint(v, rest[bone], out);
                p.positions.insert(p.positions.end(), {out.x, out.y, out.z});
                const Mat3x4& r = rest[normalBones[key.normal]];
                const PackedVec3& n = normals[key.normal];
                // Only the 3 x 3 part is applied, since a normal is a direction and must not be
                // moved by the bone's position.
                Vec3 turned{r.m[0][0] * n.x + r.m[0][1] * n.y + r.m[0][2] * n.z,
                            r.m[1][0] * n.x + r.m[1][1] * n.y + r.m[1][2] * n.z,
                            r.m[2][0] * n.x + r.m[2][1] * n.y + r.m[2][2] * n.z};
                // glTF wants unit normals; a zero one gets the model's up.
                if (normalizeVec3(turned) == 0.0f) turned = {0, 0, 1};
                p.normals.insert(p.normals.end(), {turned.x, turned.y, turned.z});
                // Texels become fractions of the picture: s = 32 on a texture 64 wide gives 0.5. t
                // is not flipped, because glTF also counts from the top row.
                p.texCoords.insert(p.texCoords.end(),
                                   {float(key.s) * sScale, float(key.t) * tScale});
                // One bone moves each vertex, so it takes the first joint place with weight 1 and
                // the other three weigh 0. The bone number serves as the joint number because the
                // skin lists the bones in order.
                p.joints.insert(p.joints.end(), {std::uint8_t(bone), 0, 0, 0});
                p.weights.insert(p.weights.end(), {1, 0, 0, 0});
            }
            strip.push_back(it->second);
        }
        addTriangles(strip, fan, p.indices);
    }
    return p;
}

// A picture of the texture as RGB rows, top row first (row 0 of the indices).
std::vector<std::uint8_t> texturePng(const SourceTexture& texture) {
    // The palette has 3 bytes per colour, so index 5 copies bytes 15 to 17. The result is RGB
    // without alpha.
    std::vector<std::uint8_t> rgb(texture.indices.size() * 3);
    for (std::size_t i = 0; i < texture.indices.size(); ++i)
        std::memcpy(&rgb[i * 3], &texture.palette[std::size_t(texture.indices[i]) * 3], 3);
    return pictures::encodePng({rgb.data(), texture.width, texture.height, 3, false});
}

// Passes on only the values that were given; a slot left empty keeps what the instance already
// holds.
void applyControls(ModelInstance& instance, const ExportOptions& options) {
    for (int slot = 0; slot < 4; ++slot)
        if (options.controllers[std::size_t(slot)])
            instance.setControllerValue(slot, *options.controllers[std::size_t(slot)]);
    if (options.mouth) instance.setMouthValue(*options.mouth);
}

} // namespace

ExportedAsset exportModel(SourceModel& model, const ExportOptions& options) {
    ExportedAsset asset;
    tinygltf::Model& gltf = asset.gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "mdlconvert";
    BufferBuilder buffer(gltf);
    ModelInstance& instance = model.instance;
    const std::uint8_t* file = instance.modelData;
    const ModelHeader& header = instance.header();
    const int boneCount = header.boneCount;

    // Root node 0 turns the axes; bone b is node 1 + b.
    tinygltf::Node root;
    root.name = model.name;
    root.rotation.assign(axesTurn.begin(), axesTurn.end());
    gltf.nodes.push_back(root);
    std::vector<Mat3x4> rest(std::size_t(std::max(boneCount, 1)));
    for (int b = 0; b < boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(file, header.boneOffset, b);
        tinygltf::Node node;
        node.name = boneName(bone, b);
        const Quat q = restRotation(bone);
        const Vec3 t = restPosition(bone);
        node.rotation = {q.x, q.y, q.z, q.w};
        node.translation = {t.x, t.y, t.z};
        Value::Object extras;
        extras["defaultValue"] = floatArray(bone.defaultValue, 6);
        extras["valueScale"] = floatArray(bone.valueScale, 6);
        extras["controllerIndex"] = intArray(bone.controllerIndex, 6);
        node.extras = Value(std::move(extras));
        gltf.nodes.push_back(node);
        const Mat3x4 local = localTransform(q, t);
        if (bone.parentBone == -1) {
            rest[std::size_t(b)] = local;
            gltf.nodes[0].children.push_back(1 + b);
        } else {
            concatTransforms(rest[std::size_t(bone.parentBone)], local, rest[std::size_t(b)]);
            gltf.nodes[std::size_t(1 + bone.parentBone)].children.push_back(1 + b);
        }
    }

    // The skin: every bone a joint; the inverse bind matrix undoes the bone's rest transform.
    tinygltf::Skin skin;
    skin.name = model.name;
    std::vector<float> inverseBind;
    for (int b = 0; b < boneCount; ++b) {
        const Mat3x4& m = rest[std::size_t(b)];
        float inv[16] = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) inv[c * 4 + r] = m.m[c][r]; // transpose, column-major
        for (int r = 0; r < 3; ++r)
            inv[12 + r] = -(m.m[0][r] * m.m[0][3] + m.m[1][r] * m.m[1][3] + m.m[2][r] * m.m[2][3]);
        inv[15] = 1;
        inverseBind.insert(inverseBind.end(), inv, inv + 16);
        skin.joints.push_back(1 + b);
    }
    if (boneCount > 0) {
        skin.inverseBindMatrices = buffer.floats(inverseBind, 16, TINYGLTF_TYPE_MAT4, false);
        gltf.skins.push_back(skin);
    }

    // Materials: one per texture the chosen skin family uses, made when first used.
    instance.bodyNumber = options.body;
    instance.skinFamily = options.skin;
    const std::uint8_t* row = skinRow(instance);
    std::map<int, int> materialOf; // texture index -> material
    const auto& textureHeader = *reinterpret_cast<const ModelHeader*>(instance.textureData);
    const auto materialFor = [&](const TextureRecord& record) {
        const int index = int((reinterpret_cast<const std::uint8_t*>(&record) -
                               instance.textureData - textureHeader.textureOffset) /
                              sizeof(TextureRecord));
        if (auto found = materialOf.find(index); found != materialOf.end()) return found->second;
        const SourceTexture& texture = model.textures[std::size_t(index)];
        tinygltf::Image image;
        image.name = texture.name;
        image.mimeType = "image/png";
        std::vector<std::uint8_t> png = texturePng(texture);
        if (options.separateFiles) {
            const std::string file = options.fileStem + "_" + std::to_string(index) + ".png";
            image.uri = percentEncoded(file);
            asset.pictures.emplace_back(file, std::move(png));
        } else {
            image.bufferView = buffer.view(png.data(), png.size());
        }
        gltf.images.push_back(image);
        if (gltf.samplers.empty()) {
            tinygltf::Sampler sampler;
            sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            gltf.samplers.push_back(sampler);
        }
        tinygltf::Texture gltfTexture;
        gltfTexture.sampler = 0;
        gltfTexture.source = int(gltf.images.size() - 1);
        gltf.textures.push_back(gltfTexture);
        tinygltf::Material material;
        material.name = texture.name;
        material.pbrMetallicRoughness.baseColorTexture.index = int(gltf.textures.size() - 1);
        material.pbrMetallicRoughness.metallicFactor = 0;
        material.pbrMetallicRoughness.roughnessFactor = 1;
        Value::Object extras;
        extras["chrome"] = Value(bool(texture.flags & textureChrome));
        extras["flatShade"] = Value(bool(texture.flags & textureFlatShade));
        extras["textureIndex"] = Value(index);
        material.extras = Value(std::move(extras));
        gltf.materials.push_back(material);
        materialOf[index] = int(gltf.materials.size() - 1);
        return int(gltf.materials.size() - 1);
    };

    // The meshes of the chosen body number, at the rest pose, in model space.
    // One mesh and one skinned node per body part, so that the way back finds the parts again.
    gltf.scenes.emplace_back();
    gltf.scenes[0].name = model.name;
    gltf.scenes[0].nodes.push_back(0);
    for (int part = 0; part < header.bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        const auto& partRecord = *recordAt<BodyPartRecord>(file, header.bodyPartOffset, part);
        tinygltf::Mesh mesh;
        mesh.name = fieldName(sub.name, sizeof sub.name);
        std::string partName = fieldName(partRecord.name, sizeof partRecord.name);
        if (partName.empty()) partName = "body part " + std::to_string(part);
        for (int m = 0; m < sub.meshCount; ++m) {
            const MeshRecord& record = *recordAt<MeshRecord>(file, sub.meshOffset, m);
            const TextureRecord& texture = meshTexture(instance, row, record);
            PrimitiveData data = meshPrimitive(file, sub, record, rest.data(), texture);
            if (data.indices.empty()) continue;
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            const int target = TINYGLTF_TARGET_ARRAY_BUFFER;
            primitive.attributes["POSITION"] =
                buffer.floats(data.positions, 3, TINYGLTF_TYPE_VEC3, true, target);
            primitive.attributes["NORMAL"] =
                buffer.floats(data.normals, 3, TINYGLTF_TYPE_VEC3, false, target);
            primitive.attributes["TEXCOORD_0"] =
                buffer.floats(data.texCoords, 2, TINYGLTF_TYPE_VEC2, false, target);
            if (boneCount > 0) {
                primitive.attributes["JOINTS_0"] =
                    buffer.bytes(data.joints, 4, TINYGLTF_TYPE_VEC4, target);
                primitive.attributes["WEIGHTS_0"] =
                    buffer.floats(data.weights, 4, TINYGLTF_TYPE_VEC4, false, target);
            }
            primitive.indices =
                buffer.indices(data.indices, std::uint32_t(data.positions.size() / 3));
            primitive.material = materialFor(texture);
            mesh.primitives.push_back(primitive);
        }
        if (mesh.primitives.empty()) continue;
        gltf.meshes.push_back(mesh);
        tinygltf::Node node;
        node.name = partName;
        node.mesh = int(gltf.meshes.size() - 1);
        if (!gltf.skins.empty()) node.skin = 0;
        gltf.nodes.push_back(node);
        gltf.scenes[0].nodes.push_back(int(gltf.nodes.size() - 1));
    }
    gltf.defaultScene = 0;

    // What the file holds beyond glTF's reach, for the way back.
    Value::Object sceneExtras;
    sceneExtras["body"] = Value(options.body);
    sceneExtras["skin"] = Value(options.skin);
    Value::Array controllers;
    for (int i = 0; i < header.boneControllerCount; ++i) {
        const auto& c = *recordAt<BoneControllerRecord>(file, header.boneControllerOffset, i);
        Value::Object o;
        o["bone"] = Value(int(c.bone));
        o["kind"] = Value(int(c.controlKind));
        o["rangeStart"] = Value(double(c.rangeStart));
        o["rangeEnd"] = Value(double(c.rangeEnd));
        o["inputSlot"] = Value(int(c.inputSlot));
        o["adjust"] = Value(double(0)); // filled below, once the pose has computed it
        controllers.emplace_back(std::move(o));
    }

    // Every sequence, every stored frame, through the games' pose.
    Value::Array sequenceList;
    applyControls(instance, options);
    computeBoneAdjust(instance);
    for (int s = 0; s < header.sequenceCount; ++s) {
        const SequenceRecord& sequence = *recordAt<SequenceRecord>(file, header.sequenceOffset, s);
        instance.selectSequence(s);
        instance.blendBytes[0] = instance.blendBytes[1] = 0;
        for (int blender = 0; blender < 2; ++blender)
            if (options.blends[std::size_t(blender)])
                instance.setBlendValue(blender, *options.blends[std::size_t(blender)]);
        const int frames = std::max<std::int32_t>(sequence.frameCount, 1);
        const float fps = sequence.framesPerSecond > 0 ? sequence.framesPerSecond : 10.0f;
        std::vector<float> times;
        std::vector<std::vector<float>> translations(static_cast<std::size_t>(boneCount));
        std::vector<std::vector<float>> rotations(static_cast<std::size_t>(boneCount));
        for (int k = 0; k < frames; ++k) {
            times.push_back(float(k) / fps);
            instance.frame = float(k);
            setupBones(instance);
            for (int b = 0; b < boneCount; ++b) {
                const Vec3& t = poseBuffers[0].positions[b];
                Quat q = poseBuffers[0].rotations[b];
                const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                q = {q.x / length, q.y / length, q.z / length, q.w / length};
                auto& r = rotations[std::size_t(b)];
                // Neighbouring keys on one side of the sphere, so any slerp takes the short way.
                if (k > 0 && r[r.size() - 4] * q.x + r[r.size() - 3] * q.y + r[r.size() - 2] * q.z +
                                     r[r.size() - 1] * q.w <
                                 0)
                    q = {-q.x, -q.y, -q.z, -q.w};
                translations[std::size_t(b)].insert(translations[std::size_t(b)].end(),
                                                    {t.x, t.y, t.z});
                r.insert(r.end(), {q.x, q.y, q.z, q.w});
            }
        }
        tinygltf::Animation animation;
        animation.name = fieldName(sequence.name, sizeof sequence.name);
        if (animation.name.empty()) animation.name = "sequence " + std::to_string(s);
        const int input = buffer.floats(times, 1, TINYGLTF_TYPE_SCALAR, true);
        for (int b = 0; b < boneCount; ++b) {
            for (int path = 0; path < 2; ++path) {
                tinygltf::AnimationSampler sampler;
                sampler.input = input;
                sampler.output =
                    path == 0
                        ? buffer.floats(translations[std::size_t(b)], 3, TINYGLTF_TYPE_VEC3, false)
                        : buffer.floats(rotations[std::size_t(b)], 4, TINYGLTF_TYPE_VEC4, false);
                sampler.interpolation = "LINEAR";
                animation.samplers.push_back(sampler);
                tinygltf::AnimationChannel channel;
                channel.sampler = int(animation.samplers.size() - 1);
                channel.target_node = 1 + b;
                channel.target_path = path == 0 ? "translation" : "rotation";
                animation.channels.push_back(channel);
            }
        }
        Value::Object extras;
        extras["framesPerSecond"] = Value(double(sequence.framesPerSecond));
        extras["frameCount"] = Value(int(sequence.frameCount));
        extras["loops"] = Value(true);
        extras["motionFlags"] = Value(int(sequence.motionFlags));
        extras["motionBone"] = Value(int(sequence.motionBone));
        extras["blendCount"] = Value(int(sequence.blendCount));
        extras["blendKind"] = intArray(sequence.blendKind, 2);
        extras["blendStart"] = floatArray(sequence.blendStart, 2);
        extras["blendEnd"] = floatArray(sequence.blendEnd, 2);
        extras["group"] = Value(int(sequence.groupIndex));
        extras["index"] = Value(s);
        // Also in the scene's list, by name: a tool that writes the file again may keep the
        // scene's extras but not the animations' (Blender does).
        Value::Object listed = extras;
        listed["name"] = Value(animation.name);
        sequenceList.emplace_back(std::move(listed));
        animation.extras = Value(std::move(extras));
        if (boneCount > 0) gltf.animations.push_back(animation);
    }
    for (int i = 0; i < header.boneControllerCount && i < maxBoneControllers; ++i)
        controllers[std::size_t(i)].Get<Value::Object>()["adjust"] =
            Value(double(instance.boneAdjust[i]));
    sceneExtras["controllers"] = Value(std::move(controllers));
    sceneExtras["sequences"] = Value(std::move(sequenceList));
    gltf.scenes[0].extras = Value(std::move(sceneExtras));

    if (options.separateFiles) gltf.buffers[0].uri = percentEncoded(options.fileStem + ".bin");
    return asset;
}

std::vector<std::uint8_t> glbBytes(const tinygltf::Model& gltf) {
    tinygltf::TinyGLTF writer;
    // No image writer is needed: the pictures are already PNG bytes, either in the buffer or in
    // asset.pictures.
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream stream;
    writer.WriteGltfSceneToStream(&gltf, stream, false, true);
    const std::string s = stream.str();
    return {s.begin(), s.end()};
}

bool writeAsset(const ExportedAsset& asset, const std::string& path, std::string& error) {
    const bool binary = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".glb") == 0 ||
                                             path.compare(path.size() - 4, 4, ".GLB") == 0);
    if (binary) {
        const std::vector<std::uint8_t> bytes = glbBytes(asset.gltf);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) {
            error = "unable to write " + path;
            return false;
        }
        return true;
    }
    const std::string folder =
        path.find('/') == std::string::npos ? std::string() : path.substr(0, path.rfind('/') + 1);
    for (const auto& [file, png] : asset.pictures) {
        std::ofstream out(folder + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out.flush()) {
            error = "unable to write " + folder + file;
            return false;
        }
    }
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    if (!writer.WriteGltfSceneToFile(&asset.gltf, path, false, false, true, false)) {
        error = "unable to write " + path;
        return false;
    }
    // tinygltf writes each buffer under its URI as it stands: the file takes its decoded name.
    for (const tinygltf::Buffer& buffer : asset.gltf.buffers) {
        const std::string file = std::filesystem::path(path).stem().string() + ".bin";
        if (buffer.uri.empty() || buffer.uri == file || percentEncoded(file) != buffer.uri)
            continue;
        std::error_code failed;
        std::filesystem::rename((folder.empty() ? "./" : folder) + buffer.uri, folder + file,
                                failed);
        if (failed) {
            error = "unable to write " + folder + file;
            return false;
        }
    }
    return true;
}

} // namespace mdlconvert
