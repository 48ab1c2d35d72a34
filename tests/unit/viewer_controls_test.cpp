// The viewer's controls against the pose they drive: every kind of controller, mouth and blender
// range travels end to end in sixteen presses with the overlay showing what the pose uses; playback
// keeps to the speed it reads at any window frame rate; frame steps reach every stored frame.
#include "viewer/overlay_text.h"
#include "viewer/picture_layout.h"
#include "viewer/viewer_controls.h"
#include "viewer/viewer_frame.h"

#include "scratch.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using namespace viewer;

// A session opened as the window opens one: initModelInstance on files written to disk, then
// startSession, with textures named without GL.
struct Session {
    testsupport::ScratchDir dir{"viewer-controls"};
    ViewerSession s;
    explicit Session(const mdl::ModelDesc& model) {
        const std::string path = dir.file("m.mdl");
        EXPECT_TRUE(mdl::writeModelFiles(model, path));
        setTextureUploader(nameTexturesWithoutGl);
        initModelInstance(path.c_str(), s.instance);
        s.fileName = "m.mdl";
        startSession(s, 1024, 768, 0);
    }
    std::vector<std::string> overlay() {
        return overlayLines(s.fileName, s.instance, s.controls, s.stats);
    }
};

enum class Control { controller, mouth, blend0, blend1 };

struct RangeKind {
    const char* name;
    Control control;
    int kind; // controller kind or blender kind
    float start, end;
    float atLow, atHigh; // what the pose uses at position 0 and at the top position
};

mdl::ModelDesc modelWith(const RangeKind& k) {
    mdl::ModelDesc m = mdl::sampleModel();
    if (k.control == Control::controller) m.controllers[0] = {1, k.kind, k.start, k.end, 0};
    if (k.control == Control::mouth) m.controllers[1] = {2, k.kind, k.start, k.end, 4};
    mdl::SequenceDesc& walk = m.sequences[1];
    if (k.control == Control::blend0 || k.control == Control::blend1) {
        const int b = k.control == Control::blend0 ? 0 : 1;
        walk.blendKind = {0, 0};
        walk.blendKind[std::size_t(b)] = k.kind;
        walk.blendStart[std::size_t(b)] = k.start;
        walk.blendEnd[std::size_t(b)] = k.end;
        // Blender 1 weighs the second pair of four sets.
        if (b == 1) walk.blends = {walk.blends[0], walk.blends[1], walk.blends[0], walk.blends[1]};
    }
    return m;
}

// The number after `label` in the overlay's lines ("mouth 12.50", "0: 1.0").
float shown(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        const auto at = line.find(label);
        if (at == std::string::npos) continue;
        float value = NAN;
        std::sscanf(line.c_str() + at + label.size(), "%f", &value);
        return value;
    }
    ADD_FAILURE() << "no " << label << " in the overlay";
    return NAN;
}

// What the pose uses: the adjustment setupBones applies (in degrees for rotations), or the value
// the blend weight stands for.
float poseValue(ModelInstance& instance, const RangeKind& k) {
    if (k.control == Control::blend0 || k.control == Control::blend1) {
        const float w = instance.blendBytes[k.control == Control::blend0 ? 0 : 1] / 255.0f;
        return (1 - w) * k.start + w * k.end;
    }
    computeBoneAdjust(instance);
    const float adjust = instance.boneAdjust[k.control == Control::controller ? 0 : 1];
    return (k.kind & 0x38) ? adjust * 180.0f / std::numbers::pi_v<float> : adjust;
}

struct Keys {
    Session& session;
    const RangeKind& k;
    int position() const {
        const ModelInstance& m = session.s.instance;
        switch (k.control) {
        case Control::controller:
            return m.controllerBytes[0];
        case Control::mouth:
            return m.mouthByte;
        case Control::blend0:
            return m.blendBytes[0];
        case Control::blend1:
            return m.blendBytes[1];
        }
        return -1;
    }
    void press(int direction) {
        ViewerControls& c = session.s.controls;
        ModelInstance& m = session.s.instance;
        switch (k.control) {
        case Control::controller:
            moveController(c, m, direction);
            break;
        case Control::mouth:
            moveMouth(c, m, direction);
            break;
        case Control::blend0:
            moveBlend(c, m, 0, direction);
            break;
        case Control::blend1:
            moveBlend(c, m, 1, direction);
            break;
        }
    }
    float overlayValue() {
        const auto lines = session.overlay();
        switch (k.control) {
        case Control::controller:
            return shown(lines, ">0: ");
        case Control::mouth:
            return shown(lines, "mouth ");
        case Control::blend0:
            return shown(lines, "blend 0: ");
        case Control::blend1:
            return shown(lines, " 1: ");
        }
        return NAN;
    }
};

const RangeKind rangeKinds[] = {
    {"rotation -30..30", Control::controller, 16, -30, 30, -30, 30},
    {"reversed rotation 30..-30", Control::controller, 16, 30, -30, 30, -30},
    {"offset rotation 10..50", Control::controller, 8, 10, 50, 10, 50},
    {"wrapping 0..360", Control::controller, 32 | 0x8000, 0, 360, 0, 255 * 360.0f / 256},
    {"translation 0..10", Control::controller, 1, 0, 10, 0, 10},
    {"reversed translation 5..-5", Control::controller, 2, 5, -5, 5, -5},
    {"mouth 0..1", Control::mouth, 4, 0, 1, 0, 1},
    {"reversed mouth 25..-25", Control::mouth, 8, 25, -25, 25, -25},
    {"mouth 10..40", Control::mouth, 8, 10, 40, 10, 40},
    {"blender 0 -45..45", Control::blend0, 8, -45, 45, -45, 45},
    {"reversed blender 0 45..-45", Control::blend0, 8, 45, -45, 45, -45},
    {"blender 0 20..60", Control::blend0, 1, 20, 60, 20, 60},
    {"reversed blender 1 45..-45", Control::blend1, 16, 45, -45, 45, -45},
};

TEST(ViewerControls, EveryRangeKindTravelsEndToEndAndShowsWhatThePoseUses) {
    for (const RangeKind& k : rangeKinds) {
        SCOPED_TRACE(k.name);
        Session session(modelWith(k));
        if (k.control == Control::blend0 || k.control == Control::blend1)
            selectSequence(session.s.controls, session.s.instance, 1); // the walk has the blenders
        Keys keys{session, k};
        const float tolerance = k.control == Control::controller ? 0.051f : 0.0051f;
        // At start, before any key: the overlay reads what the pose is at.
        EXPECT_NEAR(keys.overlayValue(), poseValue(session.s.instance, k), tolerance);

        for (int i = 0; i < 20; ++i) keys.press(-1);
        EXPECT_EQ(keys.position(), 0);
        EXPECT_NEAR(poseValue(session.s.instance, k), k.atLow, 1e-4f);
        EXPECT_NEAR(keys.overlayValue(), k.atLow, tolerance);
        const int top = k.control == Control::mouth ? 64 : 255;
        for (int i = 1; i <= 16; ++i) {
            const int before = keys.position();
            keys.press(+1);
            EXPECT_GT(keys.position(), before) << "press " << i;
            EXPECT_NEAR(keys.overlayValue(), poseValue(session.s.instance, k), tolerance)
                << "press " << i;
        }
        EXPECT_EQ(keys.position(), top);
        EXPECT_NEAR(poseValue(session.s.instance, k), k.atHigh, 1e-4f);
        keys.press(+1);
        EXPECT_EQ(keys.position(), top);
        // And back down in sixteen.
        for (int i = 0; i < 16; ++i) keys.press(-1);
        EXPECT_EQ(keys.position(), 0);
    }
}

// A sequence long enough not to wrap while it is measured: 1001 frames at 10 per second.
mdl::ModelDesc longSequenceModel() {
    mdl::ModelDesc m = mdl::sampleModel();
    mdl::SequenceDesc& idle = m.sequences[0];
    idle.frameCount = 1001;
    idle.framesPerSecond = 10;
    idle.blends = {{mdl::channels({}), mdl::channels({}), mdl::channels({})}};
    return m;
}

TEST(ViewerPlayback, AdvancesBySpeedTimesElapsedTimeAtAnyWindowRate) {
    Session session(longSequenceModel());
    ViewerSession& s = session.s;
    // Window frame intervals in milliseconds (a fake clock): 60, 25, 4 and 1 frames a second.
    for (const std::uint32_t interval : {16u, 40u, 250u, 1000u})
        for (int doublings : {3, 0, -3}) {
            SCOPED_TRACE("interval " + std::to_string(interval) + " ms, speed 2^" +
                         std::to_string(doublings));
            s.controls.playback = {};
            for (int i = 0; i < std::abs(doublings); ++i)
                changeSpeed(s.controls, doublings > 0 ? +1 : -1);
            const float speed = s.controls.playback.speed;
            s.instance.frame = 0;
            std::uint32_t tick = 4294960000u; // the 32-bit tick wraps on the way
            advance(s.controls, s.instance, tick);
            const std::uint32_t seconds = 10;
            for (std::uint32_t t = 0; t < seconds * 1000; t += interval)
                advance(s.controls, s.instance, tick += interval);
            const float expected = speed * 10.0f * float(seconds);
            EXPECT_NEAR(s.instance.frame, expected, 1.0f);
        }
}

TEST(ViewerPlayback, LongGapsWrapWithinTheLoopAndStillsStayStill) {
    Session session(longSequenceModel());
    ViewerSession& s = session.s;
    s.controls.playback = {};
    advance(s.controls, s.instance, 0);
    // An hour and a bit at speed 1: 36000 + 25 frames of a 1000-frame loop.
    advance(s.controls, s.instance, 3602500);
    EXPECT_NEAR(s.instance.frame, 25.0f, 0.01f);
    // The same gap on the walk (5 frames at 30 per second) lands inside its loop.
    selectSequence(s.controls, s.instance, 1);
    s.controls.playback = {};
    advance(s.controls, s.instance, 0);
    advance(s.controls, s.instance, 0xFFFFFFFFu);
    EXPECT_GE(s.instance.frame, 0.0f);
    EXPECT_LT(s.instance.frame, 4.0f);
}

TEST(ViewerPlayback, FrameStepsReachEveryStoredFrame) {
    mdl::ModelDesc m = longSequenceModel();
    m.sequences[0].frameCount = 41;
    Session session(m);
    ViewerSession& s = session.s;
    // Back from 0 lands on the last stored frame, the one --frame 40 shows.
    stepFrames(s.controls, s.instance, -1);
    EXPECT_FLOAT_EQ(s.instance.frame, lastFrame(s.controls.sequences[0]));
    EXPECT_FLOAT_EQ(s.instance.frame, 40.0f);
    std::vector<int> seen(41, 0);
    for (int i = 0; i < 41; ++i) {
        stepFrames(s.controls, s.instance, +1);
        seen[std::size_t(s.instance.frame)] += 1;
    }
    EXPECT_EQ(seen, std::vector<int>(41, 1));
    EXPECT_FLOAT_EQ(s.instance.frame, 40.0f);
    // Playing on from the last frame starts the loop over.
    togglePause(s.controls);
    advance(s.controls, s.instance, 1000);
    advance(s.controls, s.instance, 1050);
    EXPECT_NEAR(s.instance.frame, 0.5f, 1e-4f);
}

} // namespace

namespace {

TEST(ViewerOverlay, CountsSequencesFromOneAndKeepsLinesInsideTheWindow) {
    mdl::ModelDesc m = mdl::sampleModel();
    // Three body parts with names as long as their field allows.
    const std::string longName(63, 'n');
    m.bodyParts[0].name = longName;
    m.bodyParts.push_back(m.bodyParts[0]);
    m.bodyParts.push_back(m.bodyParts[0]);
    m.bodyParts[1].bodyDivisor = 2;
    m.bodyParts[2].bodyDivisor = 4;
    Session session(m);
    const auto lines = session.overlay();
    EXPECT_EQ(lines[1], "sequence 0 (0-1): idle");
    selectSequence(session.s.controls, session.s.instance, 1);
    EXPECT_EQ(session.overlay()[1], "sequence 1 (0-1): walk");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 128u) << line;
    // Each part's choice still shows, the selected one marked.
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_NE(all.find(">" + longName + " 0/2"), std::string::npos) << all;

    // In a narrow window too.
    for (int columns : {40, 12, 2}) {
        const auto narrow = overlayLines(session.s.fileName, session.s.instance, session.s.controls,
                                         session.s.stats, columns);
        for (const std::string& line : narrow)
            EXPECT_LE(line.size(), std::size_t(columns)) << columns << ": " << line;
    }
}

TEST(ViewerOverlay, SequenceNamesMatchInAnyCaseWhenOnlyOneDoes) {
    const std::vector<SequenceFacts> list = {
        {"idle", 10, 1, 1}, {"Walk", 10, 5, 1}, {"RUN", 10, 5, 1}, {"run", 10, 5, 1}};
    EXPECT_EQ(findSequence(list, "walk"), 1);
    EXPECT_EQ(findSequence(list, "WALK"), 1);
    EXPECT_EQ(findSequence(list, "Idle"), 0);
    EXPECT_EQ(findSequence(list, "run"), 3); // the exact name wins
    EXPECT_EQ(findSequence(list, "RUN"), 2);
    EXPECT_FALSE(findSequence(list, "Run")); // two names match it
    EXPECT_FALSE(findSequence(list, "walks"));
}

} // namespace

namespace {

// The sample model with a third sequence in which the whole model leaps 200 units up and back.
mdl::ModelDesc leapingModel() {
    mdl::ModelDesc m = mdl::sampleModel();
    mdl::SequenceDesc leap;
    leap.name = "leap";
    leap.frameCount = 3;
    leap.blends = {
        {mdl::channels({{2, {0, 200, 0}}, {0, {0, 30, 0}}}), mdl::channels({}), mdl::channels({})}};
    m.sequences.push_back(leap);
    return m;
}

TEST(ViewerFloor, StaysUnderTheRestPoseWhileTheModelLeapsAndTheCameraFollows) {
    // The rest pose, from a session left at sequence 0, frame 0.
    Session still(leapingModel());
    const Bounds rest = worldBounds(posedBounds(still.s.instance));

    Session session(leapingModel());
    ViewerSession& s = session.s;
    selectSequence(s.controls, s.instance, 2);
    s.instance.frame = 1; // the top of the leap
    frameModel(s, 1024, 768);
    const Bounds top = worldBounds(posedBounds(s.instance));
    ASSERT_GT(top.min.y, rest.max.y); // the whole model is off the ground
    EXPECT_FLOAT_EQ(s.settings.floorY, rest.min.y);
    EXPECT_FLOAT_EQ(s.settings.floorX, rest.centre().x);
    EXPECT_FLOAT_EQ(s.settings.floorZ, rest.centre().z);
    EXPECT_GT(s.camera.target.y, rest.max.y); // the camera looks at the leap, the floor stays

    // A picture of the same moment puts the floor in the same place.
    Options o;
    o.mode = Mode::shot, o.width = 640, o.height = 480, o.grid = true;
    const PictureLayout layout = layoutPicture(s.instance, o, {1.0f});
    EXPECT_FLOAT_EQ(layout.settings.floorY, rest.min.y);
    EXPECT_FLOAT_EQ(layout.settings.floorX, rest.centre().x);
    EXPECT_FLOAT_EQ(layout.settings.floorZ, rest.centre().z);
    EXPECT_TRUE(layout.settings.grid);
    // Posing for the floor left the instance where it was.
    EXPECT_EQ(s.instance.sequenceIndex, 2);
    EXPECT_FLOAT_EQ(s.instance.frame, 1.0f);
}

} // namespace
