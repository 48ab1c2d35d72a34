// The 32-bit millisecond tick wraps after about 49.7 days, and the monotonic clock counts from
// boot, so both timers meet large and wrapping ticks on long-running machines. These tests drive
// the shared motion step and the model's playback step with a fake clock across the wrap and at a
// month of uptime: every step must see the true elapsed time, never a jump or a negative frame.
#include "studio/model_files.h"
#include "studio/model_render.h"
#include "studio/tick_clock.h"
#include "tools/modelwriter/model_writer.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/motion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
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

// --- motion ----------------------------------------------------------------------------------

int sequence = 0;
int fakeSequence() {
    return sequence;
}
void fakeSelect(int n) {
    sequence = n;
}
void fakeBump() {
    sequence = bumpSequence;
}
void noRedisplay() {}

GameRules testRules() {
    GameRules r{};
    r.probeDistance = 0.1;
    r.holdLimit = 6000;
    r.printsConsole = true;
    r.avatarSequence = fakeSequence;
    r.timerSelectSequence = fakeSelect;
    r.startBump = fakeBump;
    r.requestRedisplay = noRedisplay;
    return r;
}

using MotionWrap = FakeClock;

// One timer step read from the clock as onTimer does, walking forward at heading 0 from the maze's
// free start point: 0.5 units per second, so x grows by elapsed ms / 2000.
TEST_F(MotionWrap, StepAcrossTheWrapCoversTheTrueElapsedTime) {
    const GameRules rules = testRules();
    struct Case {
        const char* what;
        std::uint32_t prev, now;
        const char* line;
    };
    const Case cases[] = {
        {"well before the wrap", 1000, 1100, "curr:1100   prev:1000   dif:100\n"},
        {"ending on the last tick", lastTick - 100, lastTick, "curr:-1   prev:-101   dif:100\n"},
        {"straddling the wrap", lastTick - 49, 50, "curr:50   prev:-50   dif:100\n"},
        {"starting on tick 0 after it", 0xFFFFFF9Cu, 0, "curr:0   prev:-100   dif:100\n"},
        {"at a month of uptime", thirtyDays, thirtyDays + 100,
         "curr:-1702967196   prev:-1702967296   dif:100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sequence = walkSequence;
        MotionState s;
        s.player.position = {0, 0.2f, 0};
        s.prevTick = c.prev;
        s.keys.forward = true;
        fakeNow = c.now;
        const TimerStep step = motionStep(s, currentTick(), 0, rules);
        EXPECT_FLOAT_EQ(s.player.position.x, 0.05f);
        EXPECT_EQ(s.prevTick, c.now);
        ASSERT_FALSE(step.lines.empty());
        EXPECT_EQ(step.lines[0], c.line);
    }
}

// The bump hold counts the time since the hit with the same unsigned difference, so a hold that
// spans the wrap still ends on the twelfth tick (values 100, 300, 600, ..., 6600).
TEST_F(MotionWrap, BumpHoldSpanningTheWrapEndsOnTime) {
    const GameRules rules = testRules();
    sequence = bumpSequence;
    MotionState s;
    s.player.position = {0, 0.2f, 0};
    s.prevTick = lastTick - 450; // the tick of the hit
    int value = 0;
    int ticks = 0;
    for (std::uint32_t now = s.prevTick + 100; sequence == bumpSequence && ticks < 20; now += 100) {
        fakeNow = now;
        value = motionStep(s, currentTick(), value, rules).nextValue;
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(sequence, idleSequence);
    EXPECT_EQ(s.prevTick, lastTick - 450 + 1200); // wrapped to 749
}

// --- animation -------------------------------------------------------------------------------

// One bone, one sequence of 31 frames at 10 frames per second, no body parts.
std::unique_ptr<ModelInstance> tenFramesPerSecond() {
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
    const mdl::ModelFiles files = mdl::writeModel(desc);
    auto instance = std::make_unique<ModelInstance>();
    const auto problem =
        loadModelFromBytes(*instance, files.main, files.texture, files.groups,
                           [](TextureRecord&, const std::uint8_t*, const std::uint8_t*) {});
    EXPECT_FALSE(problem) << problem->reason;
    return problem ? nullptr : std::move(instance);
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
    auto instance = tenFramesPerSecond();
    ASSERT_TRUE(instance);
    // 40 ms steps are 0.4 frames; the step over the wrap is 40 ms like the others, where float
    // seconds would give a step of minus 4294967 s.
    drawAt(*instance, lastTick - 79,
           {{lastTick - 39, 0.4f}, {0, 0.8f}, {40, 1.2f}, {80, 1.6f}, {5080, 2.6f}});
}

TEST_F(PlaybackWrap, DrawsAtAMonthOfUptimeStayFine) {
    auto instance = tenFramesPerSecond();
    ASSERT_TRUE(instance);
    // Float seconds of this tick are spaced a quarter second apart, so 16 ms draws would see
    // steps of 0 or 0.25 s (then cut to 0.1).
    std::vector<Draw> draws;
    for (int i = 1; i <= 10; ++i) draws.push_back({thirtyDays + 16u * i, 0.16f * i});
    drawAt(*instance, thirtyDays, draws);
}

TEST_F(PlaybackWrap, FirstDrawSeesTheWholeTickCutToATenthOfASecond) {
    auto instance = tenFramesPerSecond();
    ASSERT_TRUE(instance);
    for (std::uint32_t first : {40u, 123456u, thirtyDays, lastTick}) {
        ModelInstance& m = *instance;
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
    auto instance = tenFramesPerSecond();
    ASSERT_TRUE(instance);
    instance->setLastDrawTime(5.0f);
    EXPECT_EQ(instance->lastDrawTick, 5000u);
    instance->frame = 2;
    fakeNow = 5000;
    advancePlayback(*instance, currentTick());
    EXPECT_EQ(instance->frame, 2.0f);
}

} // namespace
