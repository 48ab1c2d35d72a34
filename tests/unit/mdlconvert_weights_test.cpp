// mdlconvert's import of vertices weighted to two joints, from a hand-written glTF: each vertex
// moves as glTF's skinning moves it (by its weights, whichever of its JOINTS_0 entries names which
// joint), as the games pose it.
#include "hand_made_gltf.h"
#include "scratch.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlconvert;

TEST(MdlconvertWeights, EachVertexFollowsItsWeightedJoints) {
    testsupport::ScratchDir dir("mdlconvert-weights");
    // Hips at the origin, an arm 50 up (glTF y); the arm rises by 40 in the animation's frame 1.
    handgltf::Character c;
    c.joints = {{"hips", -1, {0, 0, 0}}, {"arm", 0, {0, 50, 0}}};
    c.vertices = {
        {{10, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {{-10, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 60, 0}, {0, 1, 0, 0}, {0.25f, 0.75f, 0, 0}},  // the arm, listed second
        {{0, 60, 10}, {1, 0, 0, 0}, {0.75f, 0.25f, 0, 0}}, // the arm, listed first
        {{0, 40, 5}, {1, 0, 0, 0}, {0.3f, 0.7f, 0, 0}},    // the hips, listed second
        {{0, 40, -5}, {0, 1, 0, 0}, {0.7f, 0.3f, 0, 0}},   // the hips, listed first
    };
    c.triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4, 1, 0, 5};
    c.animation = "lift";
    c.moves = {{1, {0, 1}, {{0, 50, 0}, {0, 90, 0}}}};
    ImportOptions options;
    options.fps = 1;
    options.scale = 1; // the file's units, so the expected places below hold
    const ImportResult imported =
        importGltf(loadGltfFile(handgltf::write(c, dir.path().string(), "weights")), options);
    EXPECT_EQ(imported.report.spreadVertices, 4);
    handgltf::Posed posed;
    handgltf::load(posed, imported.model);
    ASSERT_TRUE(posed.loaded);
    ASSERT_EQ(posed.instance.header().sequenceCount, 1);

    // glTF's skinning, worked out here: the arm's rise of 40 (glTF y) moves a vertex by the arm's
    // weight; in the model's axes glTF's z ahead is x, its x to the left is y, its y up is z.
    const char* what[] = {
        "on the hips alone",
        "on the hips alone",
        "3 parts arm to 1 part hips, the arm listed second",
        "3 parts arm to 1 part hips, the arm listed first",
        "7 parts hips to 3 parts arm, the hips listed second",
        "7 parts hips to 3 parts arm, the hips listed first",
    };
    const std::vector<Vec3> rest = handgltf::posedVertices(posed.instance, 0, 0);
    const std::vector<Vec3> lifted = handgltf::posedVertices(posed.instance, 0, 1);
    ASSERT_EQ(std::size(what), c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        const handgltf::Vertex& v = c.vertices[i];
        float arm = 0;
        for (int k = 0; k < 4; ++k)
            if (v.joints[std::size_t(k)] == 1) arm += v.weights[std::size_t(k)];
        const auto model = [](float x, float y, float z) { return Vec3{z, x, y}; };
        const Vec3 at = model(v.position[0], v.position[1], v.position[2]);
        const Vec3 up = model(v.position[0], v.position[1] + 40 * arm, v.position[2]);
        EXPECT_TRUE(handgltf::hasVertexAt(rest, at))
            << what[i] << ", at rest, among" << handgltf::listed(rest);
        EXPECT_TRUE(handgltf::hasVertexAt(lifted, up))
            << what[i] << ", lifted to " << up.z << ", among" << handgltf::listed(lifted);
    }
    bool said = false;
    for (const std::string& line : imported.report.changes)
        said |= line.find("blend bones added") != std::string::npos;
    EXPECT_TRUE(said) << "the summary says the blend bones";
}

} // namespace
