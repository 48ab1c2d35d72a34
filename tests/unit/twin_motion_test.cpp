// The shared motion step under mazetwin's rules, on a simulated clock: three timer chains, the
// longer wall probe, the bump in first person on both characters, and the shorter hold.
#include "mazetwin/twin_rules.h"
#include "mazetwin/twin_state.h"
#include "walker/game_state.h"
#include "walker/motion.h"
#include "world/maze_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t startTick = 50000;

// Both characters need only a sequence count to take sequences; a header with 21 sequences (idle,
// walk and bump among them) stands in for the model file.
class TwinMotion : public testing::Test {
  protected:
    void SetUp() override {
        rules = &twinRules;
        setWallHitHook(wallHitEffect);
        resetWalkerDefaults();
        std::memset(&header_, 0, sizeof header_);
        header_.sequenceCount = 21;
        for (ModelInstance& a : viewAvatars) {
            a.modelData = reinterpret_cast<std::uint8_t*>(&header_);
            a.selectSequence(idleSequence);
        }
        state_.prevTick = startTick;
    }
    void TearDown() override {
        for (ModelInstance& a : viewAvatars) a.modelData = nullptr;
        firstPerson = 0;
    }

    // The toolkit's timer chains: each fires every 100 ms with the value it re-armed itself with.
    struct Chain {
        std::uint32_t next;
        int value = 0;
    };
    // Runs every firing at or before `until`, earliest first; returns the ticks of the firings.
    std::vector<std::uint32_t> runChains(std::vector<Chain>& chains, std::uint32_t until) {
        std::vector<std::uint32_t> fired;
        for (;;) {
            Chain* c = nullptr;
            for (Chain& k : chains)
                if (k.next <= until && (!c || k.next < c->next)) c = &k;
            if (!c) return fired;
            const TimerStep step = motionStep(state_, c->next, c->value, twinRules);
            EXPECT_TRUE(step.lines.empty()) << "mazetwin prints nothing from the timer";
            fired.push_back(c->next);
            c->value = step.nextValue;
            c->next += 100;
        }
    }
    static std::vector<Chain> threeChains() {
        // Armed one after the other during start-up, so slightly apart.
        return {{startTick + 100}, {startTick + 133}, {startTick + 167}};
    }
    static double degrees(float radians) { return radians * 180.0 / std::numbers::pi; }

    ModelHeader header_;
    MotionState state_;
};

TEST_F(TwinMotion, ThreeChainsTurnThreeTimesAsFastButWalkAtTheSameSpeed) {
    auto chains = threeChains();
    state_.keys.left = true;
    runChains(chains, startTick + 1000);
    const float before = state_.player.heading;
    EXPECT_EQ(runChains(chains, startTick + 2000).size(), 30u);
    // 30 firings of 5 degrees in a second; mazerun's single chain turns 50.
    EXPECT_NEAR(degrees(state_.player.heading) - degrees(before), 150.0, 1e-3);
    EXPECT_EQ(state_.yaw, state_.player.heading) << "the view turns with the character";
    EXPECT_EQ(viewAvatars[1].currentSequence(), idleSequence);

    state_.keys.left = false;
    state_.player.heading = 0;
    state_.keys.forward = true;
    const std::uint32_t walkStart = startTick + 2000;
    runChains(chains, walkStart + 1000);
    // Each step covers the time since the previous step of any chain: 0.5 units in the second.
    EXPECT_NEAR(state_.player.position.x, 0.5f, 1e-4);
    EXPECT_EQ(state_.player.position.z, 0.0f);
    EXPECT_EQ(viewAvatars[1].currentSequence(), walkSequence);
    EXPECT_EQ(viewAvatars[0].currentSequence(), walkSequence);
}

// Facing +x in cell (10, 3); the wall of row 11 starts at x = 1.5.
void placeBeforeWall(MotionState& s, float x) {
    s.player.position = {x, 0.2f, -6.0f};
    s.player.heading = 0;
    s.keys.forward = true;
}

TEST_F(TwinMotion, ProbesReachFurtherThanMazerunsAndBumpInFirstPerson) {
    firstPerson = 1;
    // One 100 ms step ends at x = 1.39: 0.12 ahead lies in the wall, 0.1 ahead would not.
    placeBeforeWall(state_, 1.34f);
    const TimerStep hit = motionStep(state_, startTick + 100, 0, twinRules);
    EXPECT_EQ(state_.player.position.x, 1.34f) << "the move is refused";
    EXPECT_EQ(hit.nextValue, 0);
    EXPECT_EQ(viewAvatars[0].currentSequence(), bumpSequence);
    EXPECT_EQ(viewAvatars[1].currentSequence(), bumpSequence);

    // A second hit while the bump plays does not restart it.
    viewAvatars[0].frame = viewAvatars[1].frame = 3.0f;
    probeWall(1.6f, -6.0f);
    EXPECT_EQ(viewAvatars[0].frame, 3.0f);
    EXPECT_EQ(viewAvatars[1].frame, 3.0f);
}

TEST_F(TwinMotion, BumpHoldEndsOnTheTenthFiringOfAChain) {
    placeBeforeWall(state_, 1.34f);
    std::uint32_t tick = startTick + 100;
    int value = motionStep(state_, tick, 0, twinRules).nextValue;
    ASSERT_EQ(viewAvatars[1].currentSequence(), bumpSequence);
    // Held keys do nothing during the hold: no move, no turn.
    state_.keys.left = true;
    const std::vector<int> expected = {100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500};
    std::vector<int> passed;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        tick += 100;
        value = motionStep(state_, tick, value, twinRules).nextValue;
        passed.push_back(value);
        EXPECT_EQ(viewAvatars[0].currentSequence(), bumpSequence);
        EXPECT_EQ(viewAvatars[1].currentSequence(), bumpSequence);
    }
    EXPECT_EQ(passed, expected);
    EXPECT_EQ(state_.player.heading, 0.0f);
    EXPECT_EQ(state_.player.position.x, 1.34f);

    // The tenth firing receives 4500: the hold ends on both characters and the step goes on.
    state_.keys = {};
    const TimerStep end = motionStep(state_, tick + 100, value, twinRules);
    EXPECT_EQ(end.nextValue, 0);
    EXPECT_EQ(state_.prevTick, tick + 100);
    EXPECT_EQ(viewAvatars[0].currentSequence(), idleSequence);
    EXPECT_EQ(viewAvatars[1].currentSequence(), idleSequence);
}

TEST_F(TwinMotion, WithThreeChainsTheHoldEndsAboutOneSecondAfterTheHit) {
    // Walk into the wall on the first chain's firing, then let go of the key.
    placeBeforeWall(state_, 1.34f);
    auto chains = threeChains();
    runChains(chains, startTick + 100);
    ASSERT_EQ(viewAvatars[1].currentSequence(), bumpSequence);
    state_.keys = {};
    const std::uint32_t hit = startTick + 100;

    std::uint32_t ended = 0;
    for (std::uint32_t t = hit + 1; t <= hit + 1500 && !ended; ++t) {
        runChains(chains, t);
        if (viewAvatars[1].currentSequence() != bumpSequence) ended = t;
    }
    // The hit chain's own count reaches 4500 first, on its tenth firing after the hit.
    EXPECT_EQ(ended, hit + 1000);
    EXPECT_EQ(viewAvatars[0].currentSequence(), idleSequence);
    // The other chains, still carrying large counts, take the ordinary path and pass on 0.
    runChains(chains, hit + 1100);
    for (const Chain& c : chains) EXPECT_EQ(c.value, 0);
}

} // namespace
