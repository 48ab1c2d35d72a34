// mdlconvert against glTF's own axes (+Y up, the front towards +Z, +X on the character's left),
// not against its own way back: the export of a hand-built model with a marker up, in front and on
// the left, read with tinygltf alone and skinned by hand; the default character standing up in y;
// and the import of a hand-written glTF whose markers say where up, front and left lie.
#include "hand_made_gltf.h"
#include "mdlconvert_gltf_reading.h"
#include "scratch.h"
#include "studio_draw_fixtures.h"
#include "tools/character/character.h"
#include "tools/mdlconvert/gltf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace mdlconvert;

// Where a glTF viewer puts every vertex of the first skinned mesh at rest: the sum over the
// vertex's joints of weight x joint's global matrix x its inverse bind matrix x position.
std::vector<Vec3> skinnedAtRest(const tinygltf::Model& m) {
    const std::vector<gltfread::Mat4> global = gltfread::globals(m, -1, 0);
    const tinygltf::Skin& skin = m.skins.at(0);
    std::vector<Vec3> out;
    for (const tinygltf::Mesh& mesh : m.meshes)
        for (const tinygltf::Primitive& p : mesh.primitives) {
            const auto pos = gltfread::values(m, p.attributes.at("POSITION"));
            const auto joints = gltfread::values(m, p.attributes.at("JOINTS_0"));
            const auto weights = gltfread::values(m, p.attributes.at("WEIGHTS_0"));
            for (std::size_t v = 0; v * 3 < pos.size(); ++v) {
                Vec3 sum{0, 0, 0};
                for (std::size_t k = 0; k < 4; ++k) {
                    const float w = weights[v * 4 + k];
                    if (w == 0) continue;
                    const auto j = std::size_t(joints[v * 4 + k]);
                    const Vec3 q = gltfread::apply(global[std::size_t(skin.joints.at(j))] *
                                                       gltfread::inverseBind(m, j),
                                                   {pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]});
                    sum = {sum.x + w * q.x, sum.y + w * q.y, sum.z + w * q.z};
                }
                out.push_back(sum);
            }
        }
    return out;
}

// Exports through the command line's own steps (load, export, write the .glb) and reads the file
// back with tinygltf alone.
tinygltf::Model exportedFile(const mdl::ModelDesc& desc, const testsupport::ScratchDir& dir) {
    std::string problem;
    const auto source = loadSourceModel(mdl::writeModel(desc), "marked", &problem);
    EXPECT_TRUE(source) << problem;
    if (!source) return {};
    const std::string path = dir.file("marked.glb");
    std::string error;
    EXPECT_TRUE(writeAsset(exportModel(*source, {}), path, error)) << error;
    tinygltf::TinyGLTF reader;
    tinygltf::Model m;
    std::string warning;
    EXPECT_TRUE(reader.LoadBinaryFromFile(&m, &error, &warning, path)) << error;
    return m;
}

// One bone at the origin and four vertices in its space: the origin, 100 up (z), 50 in front (x)
// and 30 to the left (y).
mdl::ModelDesc markedModel() {
    mdl::ModelDesc model = studiofixture::chainModel(1);
    mdl::SubModelDesc sub;
    sub.name = "markers";
    sub.vertices = {{0, 0, 0}, {0, 0, 100}, {50, 0, 0}, {0, 30, 0}};
    sub.vertexBones = {0, 0, 0, 0};
    mdl::MeshDesc mesh;
    mesh.normals = {{1, 0, 0}};
    mesh.normalBones = {0};
    mesh.commands = {{false, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}}};
    sub.meshes = {mesh};
    model.bodyParts = {{"body", 1, {sub}}};
    return model;
}

TEST(MdlconvertAxes, ExportPutsUpOnYTheFrontOnZAndTheLeftOnX) {
    testsupport::ScratchDir dir("mdlconvert-axes");
    const tinygltf::Model m = exportedFile(markedModel(), dir);
    ASSERT_FALSE(m.skins.empty());
    const std::vector<Vec3> at = skinnedAtRest(m);
    const struct {
        const char* what;
        Vec3 where;
    } markers[] = {
        {"the origin", {0, 0, 0}},
        {"the top, 100 up", {0, 100, 0}},
        {"the front, 50 ahead", {0, 0, 50}},
        {"the left side, 30 to the left", {30, 0, 0}},
    };
    for (const auto& marker : markers)
        EXPECT_TRUE(handgltf::hasVertexAt(at, marker.where))
            << marker.what << " among" << handgltf::listed(at);
}

TEST(MdlconvertAxes, TheExportedDefaultCharacterStandsUpInY) {
    testsupport::ScratchDir dir("mdlconvert-axes");
    const tinygltf::Model m = exportedFile(buildDefaultCharacter(), dir);
    ASSERT_FALSE(m.skins.empty());
    const std::vector<Vec3> at = skinnedAtRest(m);
    ASSERT_FALSE(at.empty());
    Vec3 low = at[0], high = at[0];
    for (const Vec3& v : at) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const Vec3 size{high.x - low.x, high.y - low.y, high.z - low.z};
    SCOPED_TRACE("from (" + std::to_string(low.x) + ", " + std::to_string(low.y) + ", " +
                 std::to_string(low.z) + ") to (" + std::to_string(high.x) + ", " +
                 std::to_string(high.y) + ", " + std::to_string(high.z) + ")");
    // Far taller than it is wide or deep (140 units against about 40), and head up: its origin
    // lies 40 units above its soles and 100 below the top of its head.
    EXPECT_GT(size.y, 2 * size.x);
    EXPECT_GT(size.y, 2 * size.z);
    EXPECT_GT(high.y, 2 * -low.y);
}

TEST(MdlconvertAxes, ImportTurnsGltfsUpFrontAndLeftIntoTheModelsZXAndY) {
    testsupport::ScratchDir dir("mdlconvert-axes");
    handgltf::Character c;
    c.joints = {{"root", -1, {0, 0, 0}}};
    const auto on = [](std::array<float, 3> p) {
        return handgltf::Vertex{p, {0, 0, 0, 0}, {1, 0, 0, 0}};
    };
    c.vertices = {on({0, 0, 0}), on({0, 100, 0}), on({0, 0, 50}), on({30, 0, 0})};
    c.triangles = {0, 1, 2, 0, 2, 3};
    ImportOptions options;
    options.scale = 1; // the file's units, so the markers keep their distances
    const ImportResult imported =
        importGltf(loadGltfFile(handgltf::write(c, dir.path().string(), "up")), options);
    handgltf::Posed posed;
    handgltf::load(posed, imported.model);
    ASSERT_TRUE(posed.loaded);
    const std::vector<Vec3> at = handgltf::posedVertices(posed.instance, 0, 0);
    const struct {
        const char* what;
        Vec3 where;
    } markers[] = {
        {"the origin", {0, 0, 0}},
        {"the top: 100 up in z", {0, 0, 100}},
        {"the front: 50 ahead in x", {50, 0, 0}},
        {"the left side: 30 in y", {0, 30, 0}},
    };
    for (const auto& marker : markers)
        EXPECT_TRUE(handgltf::hasVertexAt(at, marker.where))
            << marker.what << " among" << handgltf::listed(at);
}

} // namespace
