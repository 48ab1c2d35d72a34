// The 32-bit millisecond tick wraps after about 49.7 days, and the monotonic clock counts from
// boot, so timers meet large and wrapping ticks on long-running machines. These tests drive the
// model's playback step with a fake clock across the wrap and at a month of uptime: every step must
// see the true elapsed time, never a jump or a negative frame. (The motion step's wrap cases are
// with the other motion step tests.)
#include "studio/model_render.h"
#include "studio/tick_clock.h"
#include "studio_draw_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t lastTick = 0xFFFFFFFFu;
constexpr std::uint32_t thirtyDays = 30u * 86400u * 1000u;

std::uint32_t fakeNow = 0;
std::uint32_t fakeTick() {
    return fakeNow;
}

class FakeClock : public ::testing::Test {
  protected:
    void SetUp() override { setTickSource(fakeTick); }
    void TearDown() override { setTickSource(nullptr); }
};

// One bone, one sequence of 31 frames at 10 frames per second, no body parts.
std::unique_ptr<studiofixture::Loaded> tenFramesPerSecond() {
    mdl::ModelDesc desc;
    desc.name = "clock";
    desc.bones = {{"only", -1}};
    mdl::SequenceDesc run;
    run.name = "run";
    run.framesPerSecond = 10;
    run.frameCount = 31;
    run.blends = {mdl::BlendSet(1)};
    desc.sequences = {run};
    desc.texturesInSeparateFile = true;
    return studiofixture::load(desc);
}

using PlaybackWrap = FakeClock;

// Draws at the given ticks (the first after a draw at `start`) and checks the frame after each.
struct Draw {
    std::uint32_t tick;
    float frame;
};
void drawAt(ModelInstance& instance, std::uint32_t start, const std::vector<Draw>& draws) {
    fakeNow = start;
    advancePlayback(instance, currentTick());
    instance.frame = 0;
    for (const Draw& d : draws) {
        fakeNow = d.tick;
        advancePlayback(instance, currentTick());
        EXPECT_NEAR(instance.frame, d.frame, 1e-4f) << "tick " << d.tick;
        EXPECT_GE(instance.frame, 0.0f);
        EXPECT_EQ(instance.lastDrawTick, d.tick);
        EXPECT_EQ(instance.getLastDrawTime(), float(d.tick) / 1000.0f);
    }
}

TEST_F(PlaybackWrap, DrawsAcrossTheWrapAdvanceByTheirTrueSpacing) {
    const auto model = tenFramesPerSecond();
    ASSERT_TRUE(model);
    ModelInstance& instance = model->instance;
    // 40 ms steps are 0.4 frames; the step over the wrap is 40 ms like the others, where float
    // seconds would give a step of minus 4294967 s.
    drawAt(instance, lastTick - 79,
           {{lastTick - 39, 0.4f}, {0, 0.8f}, {40, 1.2f}, {80, 1.6f}, {5080, 2.6f}});
}

TEST_F(PlaybackWrap, DrawsAtAMonthOfUptimeStayFine) {
    const auto model = tenFramesPerSecond();
    ASSERT_TRUE(model);
    ModelInstance& instance = model->instance;
    // Float seconds of this tick are spaced a quarter second apart, so 16 ms draws would see
    // steps of 0 or 0.25 s (then cut to 0.1).
    std::vector<Draw> draws;
    for (int i = 1; i <= 10; ++i) draws.push_back({thirtyDays + 16u * i, 0.16f * i});
    drawAt(instance, thirtyDays, draws);
}

TEST_F(PlaybackWrap, FirstDrawSeesTheWholeTickCutToATenthOfASecond) {
    const auto model = tenFramesPerSecond();
    ASSERT_TRUE(model);
    ModelInstance& instance = model->instance;
    for (std::uint32_t first : {40u, 123456u, thirtyDays, lastTick}) {
        ModelInstance& m = instance;
        m.frame = 0;
        m.lastDrawTick = 0;
        m.lastDrawTime = 0;
        fakeNow = first;
        advancePlayback(m, currentTick());
        EXPECT_NEAR(m.frame, first < 100 ? first / 100.0f : 1.0f, 1e-4f) << first;
    }
}

// A draw time set in seconds (as a caller that holds the clock still does) also sets the tick the
// next step is measured from.
TEST_F(PlaybackWrap, SettingTheDrawTimeInSecondsSetsTheTick) {
    const auto model = tenFramesPerSecond();
    ASSERT_TRUE(model);
    ModelInstance& instance = model->instance;
    instance.setLastDrawTime(5.0f);
    EXPECT_EQ(instance.lastDrawTick, 5000u);
    instance.frame = 2;
    fakeNow = 5000;
    advancePlayback(instance, currentTick());
    EXPECT_EQ(instance.frame, 2.0f);
}

} // namespace
