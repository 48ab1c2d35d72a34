// The model instance's controls: the value-to-position mapping, sequence selection and the frame
// step, on a written model loaded from memory.
#include "studio/model_instance.h"
#include "studio_draw_fixtures.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(ControlMapping, ValueToPosition) {
    // The last number of a range is its highest position: 255, or 64 for the mouth. Worked
    // through, 0 on -30..30 gives 127.5, cut to 127, and the value returned is the one that
    // position stands for: -30 + 127 / 255 * 60 = -0.1176. For 370 on 0..360, the wrap gives 10,
    // then position 7, then 9.88.
    const struct {
        const char* what;
        ControlRange range;
        float value;
        int position;
        float returned;
    } cases[] = {
        {"rotation -30..30, 0", {-30, 30, true, true, 255}, 0, 127, -0.11764706f},
        {"rotation 0..360 wraps 370", {0, 360, true, true, 255}, 370, 7, 9.882353f},
        {"rotation 0..360 wraps -10", {0, 360, true, true, 255}, -10, 247, 348.70587f},
        {"rotation -45..45, 200 turns to -160", {-45, 45, true, true, 255}, 200, 0, -45},
        {"rotation -45..45, -200 turns to 160", {-45, 45, true, true, 255}, -200, 255, 45},
        {"reversed rotation 30..-30", {30, -30, true, true, 255}, 10, 170, -10},
        {"mouth translation 0..1", {0, 1, false, true, 64}, 0.5f, 32, 0.5f},
        {"mouth above its range", {0, 1, false, true, 64}, 3, 64, 1},
        {"translation below its range", {2, 4, false, true, 255}, 1, 0, 2},
        {"blender over 360 does not wrap", {0, 360, true, false, 255}, 370, 255, 360},
        {"empty range", {5, 5, true, true, 255}, 3, 0, 5},
        {"NaN value", {0, 10, false, true, 255}, nan, 0, 0},
        {"huge quotient", {0, 1e-30f, false, true, 255}, 1, 255, 1e-30f},
    };
    for (const auto& c : cases) {
        // The reversed range flips the value's sign first: 10 becomes -10, and (-10 - 30) / -60 *
        // 255 = 170. The result stays -10. An empty range has no width to divide by and gives
        // position 0, as NaN does. The huge quotient, about 2.55e32, would not fit an int and must
        // end at 255.
        const ControlPosition mapped = mapControlValue(c.range, c.value);
        EXPECT_EQ(mapped.position, c.position) << c.what;
        EXPECT_FLOAT_EQ(mapped.value, c.returned) << c.what;
    }
}

class LoadedInstance : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a model that
        // did not load.
        ASSERT_TRUE(studiofixture::loadInto(model, mdl::writeModel(mdl::sampleModel())));
    }
    // The reference below is bound to a member of model, so model has to be declared first.
    studiofixture::Loaded model;
    ModelInstance& instance = model.instance;
};

TEST_F(LoadedInstance, ControllersMouthAndBlendersStoreTheirPositions) {
    // Slot 0: rotation -30..30; mouth: translation 0..1; no record drives slots 1 to 3.
    EXPECT_FLOAT_EQ(instance.setControllerValue(0, 0), -0.11764706f);
    EXPECT_EQ(instance.controllerBytes[0], 127);
    EXPECT_FLOAT_EQ(instance.setMouthValue(0.5f), 0.5f);
    EXPECT_EQ(instance.mouthByte, 32);

    // Without a record for the slot the value comes back unchanged and nothing is stored, as the
    // bytes checked below confirm.
    EXPECT_EQ(instance.setControllerValue(1, 7), 7);
    EXPECT_EQ(instance.setControllerValue(4, 0.25f), 0.25f); // the mouth's slot is not a controller
    EXPECT_EQ(instance.setControllerValue(-1, 2), 2);
    EXPECT_EQ((std::array{instance.controllerBytes[1], instance.controllerBytes[2],
                          instance.controllerBytes[3], instance.mouthByte}),
              (std::array<std::uint8_t, 4>{0, 0, 0, 32}));

    // The walk's blender 0 is an angle over -45..45; blender 1 has no kind.
    instance.selectSequence(1);
    // 200 turns to -160, which lies below the range and is held at -45, position 0.
    EXPECT_EQ(instance.setBlendValue(0, 200), -45);
    EXPECT_EQ(instance.blendBytes[0], 0);
    EXPECT_FLOAT_EQ(instance.setBlendValue(0, 0), -0.17647059f);
    EXPECT_EQ(instance.blendBytes[0], 127);
    EXPECT_EQ(instance.setBlendValue(1, 3), 3);
    // Index 2 is past the sequence's two blenders and is treated like one without a kind.
    EXPECT_EQ(instance.setBlendValue(2, 3), 3);
    EXPECT_EQ(instance.blendBytes[1], 0);
    // The idle sequence has no blenders at all.
    instance.selectSequence(0);
    EXPECT_EQ(instance.setBlendValue(0, 20), 20);
    // Still the walk's 127: selecting a sequence leaves the blend bytes alone, and so does a
    // refused value.
    EXPECT_EQ(instance.blendBytes[0], 127);
}

TEST_F(LoadedInstance, SelectSequence) {
    // Below the range selects the last sequence, above it the first. This is no remainder: -1000
    // is even, yet it gives 1.
    const struct {
        int asked, selected;
    } cases[] = {{1, 1}, {0, 0}, {-1, 1}, {2, 0}, {-1000, 1}, {1000, 0}};
    for (const auto& c : cases) {
        // A frame other than 0, so the reset is visible even when the same sequence is selected
        // again.
        instance.frame = 1.5f;
        EXPECT_EQ(instance.selectSequence(c.asked), c.selected) << c.asked;
        EXPECT_EQ(instance.currentSequence(), c.selected) << c.asked;
        EXPECT_EQ(instance.frame, 0) << c.asked;
    }
}

// The frame grows by step times rate and wraps at frameCount - 1: 29.5 + 0.05 * 30 = 31, less 30
// is 1. A step of 0.5 is cut to 0.1, so 29.5 + 3 - 30 = 2.5.
TEST_F(LoadedInstance, StepFrame) {
    const struct {
        const char* what;
        float framesPerSecond;
        int frameCount;
        float start, dt, expected;
    } cases[] = {
        {"wraps at frameCount - 1", 30, 31, 29.5f, 0.05f, 1.0f},
        {"long steps are cut to 0.1 s", 30, 31, 29.5f, 0.5f, 2.5f},
        {"a tenth of a second", 30, 31, 0, 0.1f, 3.0f},
        {"two frames loop below 1", 10, 2, 0.5f, 0.06f, 0.1f},
        {"single frame stays 0", 30, 1, 0, 0.05f, 0},
        {"negative step (tick wrap) advances nothing", 30, 31, 3, -0.05f, 3},
        {"NaN step advances nothing", 30, 31, 3, nan, 3},
        {"zero step", 30, 31, 3, 0, 3},
        {"negative rate restarts", -30, 31, 0.5f, 0.05f, 0},
        {"infinite rate restarts", inf, 31, 3, 0.05f, 0},
        {"NaN rate restarts", nan, 31, 3, 0.05f, 0},
    };
    instance.selectSequence(1);
    for (const auto& c : cases) {
        model.sequence(1).framesPerSecond = c.framesPerSecond;
        model.sequence(1).frameCount = c.frameCount;
        // Set after selectSequence, which would put the frame back to 0.
        instance.frame = c.start;
        instance.stepFrame(c.dt);
        EXPECT_NEAR(instance.frame, c.expected, 1e-5f) << c.what;
        // A single frame would give an empty range below 0, so the limit is at least 1. NaN fails
        // both comparisons and cannot slip through.
        EXPECT_TRUE(instance.frame >= 0 && instance.frame < std::max(1, c.frameCount - 1) + 0.0f)
            << c.what;
    }
}

} // namespace
