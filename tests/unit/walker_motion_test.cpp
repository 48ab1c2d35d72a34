// The timer's motion step driven with exact ticks: walking, turning, wall probes, the bump hold and
// the console lines, under mazerun's rule values and mazetwin's, and ticks across the 32-bit wrap.
#include "studio/tick_clock.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/motion.h"
#include "walker/timer.h"
#include "world/maze_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

// A stand-in for the character: the sequence the hooks read and every selection they make.
int sequence = 0;
std::vector<int> selections;
// Re-arms of the timer, with the number of selections made before each.
struct Rearm {
    int value;
    std::size_t selectionsBefore;
};
std::vector<Rearm> rearms;
void recordRearm(int value) {
    rearms.push_back({value, selections.size()});
}
int fakeSequence() {
    return sequence;
}
void fakeSelect(int n) {
    sequence = n;
    selections.push_back(n);
}
void fakeBump() {
    fakeSelect(bumpSequence);
}
void noRedisplay() {}

GameRules makeRules(double probe, int hold, bool prints, bool bumpInFirstPerson) {
    GameRules r{};
    r.probeDistance = probe;
    r.holdLimit = hold;
    r.printsConsole = prints;
    r.bumpInFirstPerson = bumpInFirstPerson;
    r.avatarSequence = fakeSequence;
    r.timerSelectSequence = fakeSelect;
    r.startBump = fakeBump;
    r.requestRedisplay = noRedisplay;
    return r;
}
const GameRules runLike = makeRules(0.1, 6000, true, false);
const GameRules twinLike = makeRules(0.12, 4500, false, true);

using Lines = std::vector<std::string>;

class MotionStep : public ::testing::Test {
  protected:
    void SetUp() override {
        sequence = 0;
        selections.clear();
        rearms.clear();
        firstPerson = 0;
        use(runLike);
        setWallHitHook(wallHitEffect);
    }
    void TearDown() override {
        setWallHitHook(nullptr);
        setTimerArm(nullptr);
        setTickSource(nullptr);
        firstPerson = 0;
        moveForward = moveBackward = turnLeft = turnRight = false;
        rules = nullptr;
    }
    void use(const GameRules& r) {
        current = &r;
        rules = &r; // the wall-hit hook reads the program's rules
    }
    MotionState at(float x, float z, double headingDeg, std::uint32_t prev, HeldKeys keys) {
        MotionState s;
        s.player.position = {x, 0.2f, z};
        s.player.heading = float(headingDeg * pi / 180.0);
        s.yaw = s.player.heading;
        s.prevTick = prev;
        s.keys = keys;
        return s;
    }
    TimerStep step(MotionState& s, std::uint32_t tick, int value = 0) {
        return motionStep(s, tick, value, *current);
    }
    const GameRules* current = nullptr;
};

TEST_F(MotionStep, OneTickOfUpAtHeadingZeroWalksTwentiethOfAUnit) {
    MotionState s = at(0, 0, 0, 1000, {.forward = true});
    const TimerStep t = step(s, 1100);
    EXPECT_FLOAT_EQ(s.player.position.x, 0.05f);
    EXPECT_FLOAT_EQ(s.player.position.z, 0.0f);
    EXPECT_FLOAT_EQ(s.player.position.y, 0.2f);
    EXPECT_EQ(s.prevTick, 1100u);
    EXPECT_EQ(t.nextValue, 0);
    EXPECT_EQ(t.lines, (Lines{"curr:1100   prev:1000   dif:100\n", "Set sequence 3\n"}));
    EXPECT_EQ(selections, std::vector<int>{walkSequence});
}

TEST_F(MotionStep, KeysOfOneTick) {
    struct Case {
        const char* what;
        HeldKeys keys;
        int sequenceBefore;
        float x, headingDeg;
        Lines sequenceLines;
    };
    const Case cases[] = {
        {"up and down: forward then back, walking",
         {.forward = true, .backward = true},
         0,
         0.0f,
         0.0f,
         {"Set sequence 3\n"}},
        {"left alone turns 5 degrees and idles",
         {.left = true},
         3,
         0.0f,
         5.0f,
         {"Set sequence 0\n"}},
        {"right alone turns -5 degrees", {.right = true}, 0, 0.0f, -5.0f, {}},
        {"up while turning walks along the old heading",
         {.forward = true, .left = true},
         3,
         0.05f,
         5.0f,
         {}},
        {"no key, already idle: nothing switched", {}, 0, 0.0f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        sequence = c.sequenceBefore;
        MotionState s = at(0, 0, 0, 1000, c.keys);
        TimerStep t = step(s, 1100);
        EXPECT_NEAR(s.player.position.x, c.x, 1e-7) << c.what;
        EXPECT_FLOAT_EQ(s.player.position.z, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(s.player.heading, float(c.headingDeg * pi / 180.0)) << c.what;
        EXPECT_FLOAT_EQ(s.yaw, s.player.heading) << c.what;
        t.lines.erase(t.lines.begin()); // the timing line
        EXPECT_EQ(t.lines, c.sequenceLines) << c.what;
    }
}

TEST_F(MotionStep, FirstTickMeasuresFromZero) {
    MotionState s = at(0, 0, 0, 0, {.forward = true});
    const TimerStep t = step(s, 400);
    EXPECT_EQ(t.lines.front(), "curr:400   prev:0   dif:400\n");
    EXPECT_FLOAT_EQ(s.player.position.x, 0.2f) << "the first step covers the whole time since 0";
}

TEST_F(MotionStep, ForwardProbesAheadAndOnBothDiagonals) {
    // Walls used: cell (9, 11) spans z 1.5..2.5 and cell (9, 7) z -2.5..-1.5 at x -0.5..0.5;
    // cell (9, 3) spans x -0.5..0.5, z -6.5..-5.5 with free cells above and beside it.
    struct Case {
        const char* what;
        float x, z;
        double headingDeg;
        bool moves;
    };
    const Case cases[] = {
        {"wall 0.07 to the +z side (probe 2)", 0.0f, 1.44f, 0.0, false},
        {"wall 0.07 to the -z side (probe 3)", 0.0f, -1.44f, 0.0, false},
        {"side wall just beyond the diagonal", 0.0f, 1.40f, 0.0, true},
        // At 45 degrees probe 2 is the new point and probe 3 lies 0.1 along +x and -z: only
        // probe 3 reaches the corner of cell (9, 3).
        {"corner reached by probe 3 only", -0.61536f, -5.38464f, 45.0, false},
        {"just short of that corner", -0.64f, -5.36f, 45.0, true},
    };
    for (const Case& c : cases) {
        sequence = 0;
        MotionState s = at(c.x, c.z, c.headingDeg, 1000, {.forward = true});
        step(s, 1100);
        const bool moved = s.player.position.x != c.x || s.player.position.z != c.z;
        EXPECT_EQ(moved, c.moves) << c.what;
        EXPECT_EQ(sequence, c.moves ? walkSequence : bumpSequence) << c.what;
    }
}

TEST_F(MotionStep, BackwardProbesStartAtTheNewPoint) {
    // Cell (8, 9) is a wall for x < -0.5. Both moves end at x = -0.41: walking forward the probe
    // 0.1 ahead (x -0.51) refuses it; backing up probes the point itself and the diagonals
    // behind it (x -0.48), so it is allowed closer to the wall.
    MotionState forward = at(-0.36f, 0, 180, 1000, {.forward = true});
    step(forward, 1100);
    EXPECT_FLOAT_EQ(forward.player.position.x, -0.36f);
    EXPECT_EQ(sequence, bumpSequence);

    sequence = 0;
    MotionState backward = at(-0.36f, 0, 0, 1000, {.backward = true});
    const TimerStep t = step(backward, 1100);
    EXPECT_FLOAT_EQ(backward.player.position.x, -0.41f);
    EXPECT_EQ(sequence, walkSequence);
    EXPECT_EQ(t.lines.back(), "Set sequence 3\n");

    MotionState further = at(-0.40f, 0, 0, 1000, {.backward = true});
    step(further, 1100);
    EXPECT_FLOAT_EQ(further.player.position.x, -0.40f) << "x -0.45 puts a diagonal in the wall";
}

// Walks into cell (8, 9) at heading 180 and keeps ticking exactly 100 ms apart: the hit tick starts
// the bump silently; the hold passes on the growing value until it reaches the limit; that tick
// ends the bump and takes one step covering the whole time since the hit.
TEST_F(MotionStep, BumpHoldUntilTheLimit) {
    struct Case {
        const GameRules* rules;
        std::vector<int> passedOn;
    };
    const Case cases[] = {
        {&runLike, {100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500, 5500, 6600}},
        {&twinLike, {100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500}},
    };
    for (const Case& c : cases) {
        use(*c.rules);
        sequence = 0;
        selections.clear();
        MotionState s = at(-0.36f, 0, 180, 9900, {.forward = true});
        TimerStep t = step(s, 10000);
        EXPECT_EQ(sequence, bumpSequence);
        EXPECT_EQ(t.nextValue, 0);
        EXPECT_EQ(t.lines,
                  c.rules->printsConsole ? Lines{"curr:10000   prev:9900   dif:100\n"} : Lines{});
        // Backing off and turning are held through the hold; nothing moves until it ends.
        s.keys = {.backward = true, .left = true};
        int value = t.nextValue;
        std::uint32_t tick = 10000;
        for (size_t k = 0; k < c.passedOn.size(); ++k) {
            tick += 100;
            t = step(s, tick, value);
            EXPECT_EQ(t.nextValue, c.passedOn[k]) << "tick " << k + 1;
            EXPECT_EQ(s.prevTick, 10000u);
            const Lines timing{"curr:" + std::to_string(tick) +
                               "   prev:10000   dif:" + std::to_string(tick - 10000) + "\n"};
            EXPECT_EQ(t.lines, c.rules->printsConsole ? timing : Lines{});
            value = t.nextValue;
        }
        EXPECT_FLOAT_EQ(s.player.position.x, -0.36f);
        EXPECT_FLOAT_EQ(s.player.heading, float(pi));
        EXPECT_EQ(sequence, bumpSequence);

        tick += 100; // the tick that receives the limit or more
        t = step(s, tick, value);
        const float longStep = float((tick - 10000) * 0.5 * 0.001);
        EXPECT_EQ(t.nextValue, 0);
        EXPECT_EQ(s.prevTick, tick);
        EXPECT_FLOAT_EQ(s.player.position.x, -0.36f + longStep) << "backwards along heading 180";
        EXPECT_FLOAT_EQ(s.player.heading, float(pi + 5.0 * pi / 180.0));
        EXPECT_EQ(selections, (std::vector<int>{bumpSequence, idleSequence, walkSequence}));
        // Ending the hold prints nothing; the step after it switches to walking.
        const Lines lastLines{"curr:" + std::to_string(tick) +
                                  "   prev:10000   dif:" + std::to_string(tick - 10000) + "\n",
                              "Set sequence 3\n"};
        EXPECT_EQ(t.lines, c.rules->printsConsole ? lastLines : Lines{});
    }
}

TEST_F(MotionStep, HoldEndingWithoutKeysSelectsIdleSilently) {
    sequence = bumpSequence;
    MotionState s = at(0, 0, 0, 10000, {});
    const TimerStep t = step(s, 11200, 6600);
    EXPECT_EQ(sequence, idleSequence);
    EXPECT_EQ(t.lines, Lines{"curr:11200   prev:10000   dif:1200\n"});
    EXPECT_EQ(selections, std::vector<int>{idleSequence});
}

TEST_F(MotionStep, HoldCounterDoesNotOverflowAfterALongStall) {
    sequence = bumpSequence;
    MotionState s = at(0, 0, 0, 0, {});
    TimerStep t = step(s, 4000000000u, 5999);
    EXPECT_EQ(t.nextValue, INT_MAX);
    t = step(s, 4000000100u, t.nextValue);
    EXPECT_EQ(sequence, idleSequence);
}

TEST_F(MotionStep, WallHitInFirstPersonDependsOnTheRules) {
    firstPerson = 1;
    MotionState s = at(-0.36f, 0, 180, 1000, {.forward = true});
    TimerStep t = step(s, 1100);
    EXPECT_EQ(t.lines.back(), "Set sequence 3\n");
    t = step(s, 1200);
    EXPECT_FLOAT_EQ(s.player.position.x, -0.36f) << "still refused";
    EXPECT_EQ(t.lines.size(), 1u) << "walking goes on without a new line";
    EXPECT_EQ(selections, std::vector<int>{walkSequence}) << "no bump in first person";

    use(twinLike);
    sequence = 0;
    s = at(-0.36f, 0, 180, 1000, {.forward = true});
    t = step(s, 1100);
    EXPECT_EQ(sequence, bumpSequence) << "mazetwin bumps in first person too";
    EXPECT_TRUE(t.lines.empty());
}

// Steps whose ticks straddle the 32-bit wrap or sit at a month of uptime, walking forward at
// heading 0 from the maze's free start point: 0.5 units per second, so x grows by elapsed ms /
// 2000.
TEST_F(MotionStep, StepAcrossTheTickWrapCoversTheTrueElapsedTime) {
    constexpr std::uint32_t lastTick = 0xFFFFFFFFu;
    constexpr std::uint32_t thirtyDays = 30u * 86400u * 1000u;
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
        MotionState s = at(0, 0, 0, c.prev, {.forward = true});
        const TimerStep t = step(s, c.now);
        EXPECT_FLOAT_EQ(s.player.position.x, 0.05f);
        EXPECT_EQ(s.prevTick, c.now);
        ASSERT_FALSE(t.lines.empty());
        EXPECT_EQ(t.lines[0], c.line);
    }
}

// The bump hold counts the time since the hit with the same unsigned difference, so a hold that
// spans the wrap still ends on the twelfth tick (values 100, 300, 600, ..., 6600).
TEST_F(MotionStep, BumpHoldSpanningTheTickWrapEndsOnTime) {
    constexpr std::uint32_t lastTick = 0xFFFFFFFFu;
    sequence = bumpSequence;
    MotionState s = at(0, 0, 0, lastTick - 450, {}); // prev: the tick of the hit
    int value = 0;
    int ticks = 0;
    for (std::uint32_t now = s.prevTick + 100; sequence == bumpSequence && ticks < 20; now += 100) {
        value = step(s, now, value).nextValue;
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(sequence, idleSequence);
    EXPECT_EQ(s.prevTick, lastTick - 450 + 1200); // wrapped to 749
}

// A stalled event loop makes the next step as long as the stall: 4 s with a key held is 2 units.
// From x = -0.2, facing the one-cell wall (8, 9) at x -1.5..-0.5 (forward at heading 180, or
// backing up at heading 0), the end point x = -2.2 lies free in row 7 beyond the wall; the step
// must be refused like any blocked one, with the bump, whatever the program's probe distance.
TEST_F(MotionStep, AStallNeverCarriesTheCharacterThroughAWall) {
    struct Case {
        const GameRules* rules;
        double headingDeg;
        HeldKeys keys;
    };
    const Case cases[] = {
        {&runLike, 180, {.forward = true}},
        {&runLike, 0, {.backward = true}},
        {&twinLike, 180, {.forward = true}},
        {&twinLike, 0, {.backward = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "probe " << c.rules->probeDistance << " heading " << c.headingDeg);
        use(*c.rules);
        sequence = 0;
        MotionState s = at(-0.2f, 0, c.headingDeg, 1000, c.keys);
        step(s, 5000);
        EXPECT_EQ(s.player.position.x, -0.2f);
        EXPECT_EQ(s.player.position.z, 0.0f);
        EXPECT_EQ(sequence, bumpSequence);

        // The same stall facing the open way keeps its full length: 2 units along +x, row 11
        // column 9 and beyond are free.
        sequence = 0;
        MotionState open = at(-0.2f, 0, c.headingDeg + 180, 1000, c.keys);
        step(open, 5000);
        EXPECT_FLOAT_EQ(open.player.position.x, 1.8f);
        EXPECT_EQ(sequence, walkSequence);
    }
}

// A step after a very long stall (here 2000 units) starting far outside the grid is probed where
// its path crosses the grid: refused when it meets a wall there, its full length when it passes
// along the free ring outside the walls.
TEST_F(MotionStep, AVeryLongStepIsProbedWhereItCrossesTheGrid) {
    struct Case {
        const char* what;
        float x, z;
        double headingDeg;
        bool refused;
    };
    const Case cases[] = {
        {"along column 9 through wall (1, 9)", -1000, 0, 0, true},
        {"along the diagonal through wall (1, 1)", -1000, -1000, -45, true},
        {"along the free column 0 outside the walls", -1000, -9.8f, 0, false},
        {"back out along row 9 through wall (1, 9)", 1000, 0, 0, true},
    };
    for (const GameRules* r : {&runLike, &twinLike})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", probe " << r->probeDistance);
            use(*r);
            sequence = 0;
            const bool back = c.x > 0;
            MotionState s = at(c.x, c.z, c.headingDeg, 1000, {.forward = !back, .backward = back});
            step(s, 1000 + 4000000);
            EXPECT_EQ(s.player.position.x == c.x, c.refused);
            EXPECT_EQ(sequence, c.refused ? bumpSequence : walkSequence);
            if (!c.refused) {
                EXPECT_NEAR(s.player.position.x, c.x + 2000, 1e-3);
            }
        }
}

// The two diagonal probes take their x and z terms from different angles. At heading 90 (walking
// towards -z) they lie on the world diagonals ahead (forward) or behind (backward); probes built
// from one angle would lie mirrored along z, behind (forward) or ahead (backward). Each case stands
// the new point 0.03 diagonally off the corner of a wall cell whose other neighbours are all free,
// so only the named probe reaches the wall.
TEST_F(MotionStep, DiagonalProbesAtHeadingNinetyUseTheirOwnAngleTerms) {
    struct Case {
        const char* what;
        bool forward;
        int wallRow, wallColumn;
        int sx, sz; // the side of the new point the wall lies on
    };
    const Case cases[] = {
        {"forward, probe 2 (ahead, -x)", true, 4, 4, -1, -1},
        {"forward, probe 3 (ahead, +x)", true, 9, 3, 1, -1},
        {"backward, probe 2 (behind, +x)", false, 8, 7, 1, 1},
        {"backward, probe 3 (behind, -x)", false, 5, 7, -1, 1},
    };
    for (const GameRules* r : {&runLike, &twinLike})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", probe distance " << r->probeDistance);
            use(*r);
            sequence = 0;
            const float cornerX = float(c.wallRow) - 9.0f - 0.5f * float(c.sx);
            const float cornerZ = float(c.wallColumn) - 9.0f - 0.5f * float(c.sz);
            const float newX = cornerX - 0.03f * float(c.sx), newZ = cornerZ - 0.03f * float(c.sz);
            // One 100 ms step of 0.05 towards -z (forward) or +z (backward) ends at the new point.
            const float startZ = newZ + (c.forward ? 0.05f : -0.05f);
            MotionState s =
                at(newX, startZ, 90, 1000, {.forward = c.forward, .backward = !c.forward});
            step(s, 1100);
            EXPECT_EQ(s.player.position.z, startZ) << "refused";
            EXPECT_EQ(sequence, bumpSequence);
        }
}

// The timer is re-armed before the motion: before any probe can start the bump and before the
// walking sequence is selected; in the hold, with the grown value.
TEST_F(MotionStep, RearmsBeforeTheMotion) {
    MotionState s = at(0, 0, 0, 1000, {.forward = true});
    motionStep(s, 1100, 0, runLike, recordRearm);
    ASSERT_EQ(rearms.size(), 1u);
    EXPECT_EQ(rearms[0].value, 0);
    EXPECT_EQ(rearms[0].selectionsBefore, 0u);
    EXPECT_EQ(selections, std::vector<int>{walkSequence});

    MotionState hit = at(-0.36f, 0, 180, 1000, {.forward = true});
    motionStep(hit, 1100, 0, runLike, recordRearm);
    ASSERT_EQ(rearms.size(), 2u);
    EXPECT_EQ(rearms[1].selectionsBefore, 1u) << "armed before the probe started the bump";
    EXPECT_EQ(selections.back(), bumpSequence);

    motionStep(hit, 1200, 0, runLike, recordRearm);
    ASSERT_EQ(rearms.size(), 3u);
    EXPECT_EQ(rearms[2].value, 100);
}

// onTimer, the glue between the toolkit and motionStep, driven through a real bump with a fake
// clock and a recording timer: each firing arms the next with the interval, itself and the grown
// value; the hold ends on the twelfth firing; the step after it writes back position, heading,
// yaw and tick; every firing asks for a redisplay and prints its lines.
std::uint32_t fakeNow = 0;
std::uint32_t fakeTick() {
    return fakeNow;
}
struct Armed {
    unsigned interval;
    void (*callback)(int);
    int value;
    std::size_t selectionsBefore;
};
std::vector<Armed> armed;
void recordArm(unsigned interval, void (*callback)(int), int value) {
    armed.push_back({interval, callback, value, selections.size()});
}
int redisplays = 0;
void countRedisplay() {
    ++redisplays;
}

TEST_F(MotionStep, TimerGlueThroughARealBump) {
    GameRules glueRules = runLike;
    glueRules.requestRedisplay = countRedisplay;
    use(glueRules);
    resetWalkerDefaults();
    armed.clear();
    redisplays = 0;
    setTimerArm(recordArm);
    setTickSource(fakeTick);
    player.position = {-0.36f, 0.2f, 0.0f};
    player.heading = camera.yaw = float(pi);
    prevTick = 9900;
    moveForward = true;

    testing::internal::CaptureStdout();
    fakeNow = 10000;
    onTimer(0); // walks into wall (8, 9)
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].interval, 100u);
    EXPECT_EQ(armed[0].callback, &onTimer);
    EXPECT_EQ(armed[0].selectionsBefore, 0u) << "armed before the probe";
    EXPECT_EQ(sequence, bumpSequence);
    EXPECT_EQ(prevTick, 10000u);

    moveForward = false;
    moveBackward = turnLeft = true;
    int firings = 0;
    while (sequence == bumpSequence && firings < 20) {
        fakeNow += 100;
        armed.back().callback(armed.back().value);
        ++firings;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(firings, 12);
    EXPECT_EQ(armed.size(), 13u);
    EXPECT_EQ(armed[11].value, 6600) << "the grown value reached the twelfth firing";
    EXPECT_EQ(armed.back().value, 0);
    EXPECT_EQ(redisplays, 13);
    // The catch-up step backs up 0.6 along heading 180 and turns by 5 degrees.
    EXPECT_FLOAT_EQ(player.position.x, -0.36f + 0.6f);
    EXPECT_FLOAT_EQ(player.heading, float(pi + 5.0 * pi / 180.0));
    EXPECT_EQ(camera.yaw, player.heading);
    EXPECT_EQ(prevTick, 11200u);
    EXPECT_EQ(selections, (std::vector<int>{bumpSequence, idleSequence, walkSequence}));
    EXPECT_EQ(armed.back().selectionsBefore, 2u) << "armed after the hold ended, before walking";
    EXPECT_EQ(out.substr(0, 33), "curr:10000   prev:9900   dif:100\n");
    EXPECT_NE(out.find("curr:11200   prev:10000   dif:1200\nSet sequence 3\n"), std::string::npos)
        << out;
}

} // namespace
