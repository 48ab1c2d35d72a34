// The viewer's reading of a model and its controls, on the sample model (three bones, a walk with
// two blend sets, one body part with a four-triangle and a one-triangle submodel, two skins).
#include "viewer/label_font.h"
#include "viewer/model_survey.h"
#include "viewer/viewer_controls.h"

#include "studio/model_files.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

namespace {

using namespace viewer;

int uploaded = 0;
void countUpload(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    record.pixelOffset = 100 + uploaded++;
}

struct Loaded {
    ModelInstance instance;
    Loaded() {
        const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel());
        const auto problem =
            loadModelFromBytes(instance, files.main, files.texture, files.groups, countUpload);
        EXPECT_FALSE(problem);
        instance.selectSequence(0);
    }
};

TEST(ViewerModel, FactsAndSequenceLookup) {
    Loaded m;
    const auto list = sequences(m.instance);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "walk");
    EXPECT_EQ(list[1].frameCount, 5);
    EXPECT_EQ(*findSequence(list, "walk"), 1);
    EXPECT_EQ(*findSequence(list, "1"), 1);
    EXPECT_EQ(*findSequence(list, "0"), 0);
    for (const char* miss : {"2", "run", "", "-1", "1 ", "99999999999999999999"})
        EXPECT_FALSE(findSequence(list, miss)) << miss;

    const auto tex = textures(m.instance);
    ASSERT_EQ(tex.size(), 2u);
    EXPECT_EQ(tex[1].name, "chrome");
    EXPECT_TRUE(tex[1].chrome);
    EXPECT_FALSE(tex[0].chrome);
    EXPECT_EQ(tex[0].glName, tex[1].glName - 1); // the names the uploader stored
    EXPECT_EQ(skinFamilyCount(m.instance), 2);
    EXPECT_EQ(boneCount(m.instance), 3);
    EXPECT_EQ(fieldName("abc\0def", 7), "abc");
    EXPECT_EQ(fieldName("abcd", 4), "abcd");
}

TEST(ViewerModel, FramesAShotAndASheetShow) {
    SequenceFacts walk{"walk", 30, 5, 2}, still{"idle", 10, 1, 1};
    EXPECT_FLOAT_EQ(lastFrame(walk), 4.0f);
    EXPECT_FLOAT_EQ(lastFrame(still), 0.0f);
    // First and last stored frame in every sheet; whole frames while there are enough of them.
    const SequenceFacts four{"four", 10, 4, 1}, walk31{"walk", 10, 31, 1};
    const struct {
        const SequenceFacts& sequence;
        int cells;
        std::vector<float> frames;
    } cases[] = {
        {four, 4, {0, 1, 2, 3}},
        {four, 2, {0, 3}},
        {four, 3, {0, 2, 3}}, // 1.5 rounds up
        {four, 1, {0}},
        {walk, 5, {0, 1, 2, 3, 4}},
        {walk, 9, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4}}, // more cells than frames
        {walk31, 9, {0, 4, 8, 11, 15, 19, 23, 26, 30}},     // 3.75 apart, rounded
        {still, 3, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetFrames(c.sequence, c.cells), c.frames)
            << c.sequence.name << " in " << c.cells;
    EXPECT_EQ(frameLabel(12.0f), "12");
    EXPECT_EQ(frameLabel(2.5f), "2.5");
    EXPECT_EQ(frameLabel(0.25f), "0.25");
    EXPECT_EQ(frameLabel(0.0f), "0");
}

TEST(ViewerModel, SubmodelChoiceBoundsAndTriangles) {
    Loaded m;
    const auto parts = bodyParts(m.instance);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(bodyNumberCount(parts), 2);
    EXPECT_EQ(trianglesDrawn(m.instance), 4); // a strip of 4, a fan of 3 and a strip of 3
    const Bounds full = posedBounds(m.instance);
    m.instance.bodyNumber = withSubModel(parts, m.instance.bodyNumber, 0, 1);
    EXPECT_EQ(m.instance.bodyNumber, 1);
    EXPECT_EQ(trianglesDrawn(m.instance), 1);
    const Bounds bare = posedBounds(m.instance);
    ASSERT_FALSE(full.empty || bare.empty);
    // The bare submodel's three vertices all hang on the root; the full one reaches the head.
    EXPECT_GT(full.max.z, bare.max.z);

    // Two parts, the second counting in twos: each choice leaves the other part's alone.
    const std::vector<BodyPartFacts> two = {{"a", 2, 1}, {"b", 3, 2}};
    EXPECT_EQ(bodyNumberCount(two), 6);
    EXPECT_EQ(subModelOf(two[1], 5), 2);
    EXPECT_EQ(subModelOf(two[0], 5), 1);
    EXPECT_EQ(withSubModel(two, 5, 1, 0), 1);
    EXPECT_EQ(withSubModel(two, 5, 0, 0), 4);
    EXPECT_EQ(subModelOf(two[0], -3), 0); // as selectSubModel: a negative choice is the first
}

TEST(ViewerModel, JointsFollowThePose) {
    Loaded m;
    posedBounds(m.instance);
    const auto joints = posedJoints(m.instance);
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[0].parent, -1);
    EXPECT_EQ(joints[2].parent, 1);
    // The head sits above the body, which sits above the root (default positions along z).
    EXPECT_GT(joints[1].position.z, joints[0].position.z);
    EXPECT_GT(joints[2].position.z, joints[1].position.z);
}

TEST(ViewerControls, StepsWrapAndStayWithinTheirLimits) {
    Loaded m;
    ViewerControls c = makeControls(m.instance);
    ASSERT_EQ(c.controllers.size(), 1u);
    EXPECT_TRUE(c.hasMouth);
    EXPECT_EQ(c.skinFamilies, 2);

    selectSequence(c, m.instance, -1);
    EXPECT_EQ(m.instance.sequenceIndex, 1);
    selectSequence(c, m.instance, 2);
    EXPECT_EQ(m.instance.sequenceIndex, 0);
    selectSequence(c, m.instance, 1);

    // Walk: steps visit its 5 stored frames 0..4, pause and land on whole frames.
    m.instance.frame = 2.5f;
    stepFrames(c, m.instance, -1);
    EXPECT_TRUE(c.playback.paused);
    EXPECT_FLOAT_EQ(m.instance.frame, 2.0f);
    m.instance.frame = 3.0f;
    stepFrames(c, m.instance, +1);
    EXPECT_FLOAT_EQ(m.instance.frame, 4.0f);
    stepFrames(c, m.instance, +1);
    EXPECT_FLOAT_EQ(m.instance.frame, 0.0f);
    stepFrames(c, m.instance, -1);
    EXPECT_FLOAT_EQ(m.instance.frame, 4.0f);

    // Paused: time passes, the frame stays; running at double speed, 50 ms move 3 frames.
    advance(c, m.instance, 1000);
    advance(c, m.instance, 1050);
    EXPECT_FLOAT_EQ(m.instance.frame, 4.0f);
    togglePause(c);
    m.instance.frame = 0.0f;
    changeSpeed(c, +1);
    advance(c, m.instance, 1100);
    EXPECT_FLOAT_EQ(m.instance.frame, 3.0f);
    for (int i = 0; i < 10; ++i) changeSpeed(c, +1);
    EXPECT_FLOAT_EQ(c.playback.speed, 8.0f);
    for (int i = 0; i < 10; ++i) changeSpeed(c, -1);
    EXPECT_FLOAT_EQ(c.playback.speed, 0.125f);

    nextSkin(c, m.instance);
    EXPECT_EQ(m.instance.skinFamily, 1);
    nextSkin(c, m.instance);
    EXPECT_EQ(m.instance.skinFamily, 0);
    nextSubModel(c, m.instance);
    EXPECT_EQ(m.instance.bodyNumber, 1);
    nextSubModel(c, m.instance);
    EXPECT_EQ(m.instance.bodyNumber, 0);

    // The rotation controller (-30..30) in sixteenths of its positions, held at its end.
    for (int i = 0; i < 20; ++i) moveController(c, m.instance, +1);
    EXPECT_EQ(m.instance.controllerBytes[0], 255);
    EXPECT_FLOAT_EQ(controllerValueShown(m.instance, c.controllers[0]), 30.0f);
    moveController(c, m.instance, -1);
    EXPECT_EQ(m.instance.controllerBytes[0], 239);
    // The walk's blender 0 (-45..45) from its middle; the idle has none, so the key does nothing.
    EXPECT_EQ(m.instance.blendBytes[0], 127);
    moveBlend(c, m.instance, 0, +1);
    EXPECT_EQ(m.instance.blendBytes[0], 143);
    EXPECT_NEAR(blendValueShown(m.instance, 0), -45 + 90 * 143 / 255.0f, 1e-4f);
    selectSequence(c, m.instance, 0);
    EXPECT_FALSE(hasBlend(m.instance, 0));
    const std::uint8_t before = m.instance.blendBytes[0];
    moveBlend(c, m.instance, 0, +1);
    EXPECT_EQ(m.instance.blendBytes[0], before);
    moveMouth(c, m.instance, +1);
    EXPECT_EQ(m.instance.mouthByte, 4);
}

TEST(ViewerLabels, StampedInsideTheirBoxOnly) {
    pictures::Raster r(60, 20);
    stampLabel(r, "frame 1", 1, 1, 1, {255, 0, 0});
    int red = 0, outside = 0;
    const int boxW = labelWidth("frame 1", 1) + 4, boxH = 7 + 4;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const auto c = r.get(x, y);
            const int fromTop = r.height - 1 - y;
            const bool inBox = x >= 1 && x < 1 + boxW && fromTop >= 1 && fromTop < 1 + boxH;
            red += c == pictures::Rgb{255, 0, 0};
            outside += !inBox && !(c == pictures::Rgb{});
        }
    EXPECT_GT(red, 40);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(labelWidth("12", 2), 2 * 6 * 2 - 2);
}

} // namespace
