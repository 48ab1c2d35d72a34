// mdlconvert's import of vertices weighted to two joints, from a hand-written glTF: each vertex
// follows its heaviest joint, whichever of its JOINTS_0 entries names it, as the games pose it.
#include "hand_made_gltf.h"
#include "scratch.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlconvert;

TEST(MdlconvertWeights, EachVertexFollowsItsHeaviestJoint) {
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

    // In the model's axes: glTF's z ahead is x, its x to the left is y, its y up is z.
    const struct {
        const char* what;
        Vec3 rest, lifted;
    } cases[] = {
        {"on the hips alone", {0, 10, 0}, {0, 10, 0}},
        {"on the hips alone", {0, -10, 0}, {0, -10, 0}},
        {"3 parts arm to 1 part hips, the arm listed second", {0, 0, 60}, {0, 0, 100}},
        {"3 parts arm to 1 part hips, the arm listed first", {10, 0, 60}, {10, 0, 100}},
        {"7 parts hips to 3 parts arm, the hips listed second", {5, 0, 40}, {5, 0, 40}},
        {"7 parts hips to 3 parts arm, the hips listed first", {-5, 0, 40}, {-5, 0, 40}},
    };
    const std::vector<Vec3> rest = handgltf::posedVertices(posed.instance, 0, 0);
    const std::vector<Vec3> lifted = handgltf::posedVertices(posed.instance, 0, 1);
    for (const auto& v : cases) {
        EXPECT_TRUE(handgltf::hasVertexAt(rest, v.rest))
            << v.what << ", at rest, among" << handgltf::listed(rest);
        EXPECT_TRUE(handgltf::hasVertexAt(lifted, v.lifted))
            << v.what << ", lifted, among" << handgltf::listed(lifted);
    }
}

} // namespace
