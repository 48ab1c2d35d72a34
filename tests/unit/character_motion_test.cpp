// The default character's animations, decoded by the real pose code from the written files: the
// walk grips the floor at the game's walking speed, the bump recoils and settles in about a
// second, every sequence loops without a jump and differs from the others, and the blends and
// controllers move what they name.
#include "character_fixture.h"

#include <cmath>

namespace {

using namespace character;
using characterfixture::character;
using characterfixture::Character;

float distance(Vec3 a, Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// A foot is on the ground while its ball joint (the toe bone's origin) is at its standing height.
TEST(CharacterMotion, WalkingFeetMoveBackAtWalkingSpeedWhileOnTheGround) {
    Character& c = character();
    const SequenceRecord& walk = c.sequence(WalkSeq);
    // The game walks at 0.5 world units per second; the model is drawn at 0.005 units per unit.
    const float perFrame = (0.5f / 0.005f) / walk.framesPerSecond;
    const int cycle = walk.frameCount - 1;
    for (int toe : {int(LToe), int(RToe)}) {
        int grounded = 0;
        float travelled = 0;
        for (int k = 0; k < cycle; ++k) {
            // Half-frame steps: the renderer interpolates between the stored frames.
            for (float s : {0.0f, 0.5f}) {
                c.pose(WalkSeq, float(k) + s);
                const Vec3 a = Character::at(toe);
                c.pose(WalkSeq, float(k) + s + 0.5f);
                const Vec3 b = Character::at(toe);
                if (a.z > groundZ + 3.05f || b.z > groundZ + 3.05f) continue;
                SCOPED_TRACE("toe bone " + std::to_string(toe) + " frame " + std::to_string(k + s));
                EXPECT_NEAR(a.x - b.x, perFrame * 0.5f, 0.05f) << "slides";
                travelled += a.x - b.x;
                EXPECT_NEAR(a.y, b.y, 0.05f);
                EXPECT_NEAR(a.z, groundZ + 3.0f, 0.05f);
                ++grounded;
            }
        }
        // Each foot carries the body for more than half of the cycle, and over all of it the
        // foot keeps exactly the body's pace.
        EXPECT_GE(grounded, cycle);
        EXPECT_NEAR(travelled, float(grounded) * perFrame * 0.5f, 0.3f);
    }
}

TEST(CharacterMotion, BumpRecoilsAndSettlesWithinASecond) {
    Character& c = character();
    const SequenceRecord& bump = c.sequence(BumpSeq);
    c.pose(BumpSeq, 0);
    const Vec3 headStart = Character::at(Head);
    // A tenth of a second in, the head has been thrown back.
    c.pose(BumpSeq, 0.1f * bump.framesPerSecond);
    EXPECT_LT(Character::at(Head).x, headStart.x - 3.0f);
    // After a second the figure stands as it started and stays so for the rest of the hold; the
    // antenna, its pennant and the scarf end may still sway a little.
    for (float seconds : {1.0f, 1.15f, 1.25f}) {
        const float frame = std::min(seconds * bump.framesPerSecond, float(bump.frameCount - 1));
        c.pose(BumpSeq, frame);
        std::vector<Vec3> settled;
        for (int b = 0; b < BoneCount; ++b) settled.push_back(Character::at(b));
        c.pose(BumpSeq, 0);
        for (int b = 0; b < BoneCount; ++b) {
            const bool loose = b == Antenna || b == Vane || b == Scarf;
            EXPECT_LT(distance(settled[std::size_t(b)], Character::at(b)), loose ? 3.0f : 1.0f)
                << skeleton()[b].name << " at " << seconds << " s";
        }
    }
}

// The playback loops over frames 0 .. frameCount - 1, the last frame only reached as the partner of
// the one before it: it must repeat frame 0 or the loop jumps.
TEST(CharacterMotion, EverySequenceEndsWhereItStarts) {
    Character& c = character();
    for (int s = 0; s < c.header().sequenceCount; ++s) {
        const SequenceRecord& seq = c.sequence(s);
        for (std::uint8_t blend : {std::uint8_t(0), std::uint8_t(255)}) {
            c.pose(s, 0, blend, blend);
            std::vector<Vec3> first;
            for (int b = 0; b < BoneCount; ++b) first.push_back(Character::at(b));
            c.pose(s, float(seq.frameCount - 1), blend, blend);
            for (int b = 0; b < BoneCount; ++b)
                EXPECT_LT(distance(first[std::size_t(b)], Character::at(b)), 0.3f)
                    << seq.name << ", bone " << skeleton()[b].name;
        }
    }
}

// No two sequences are the same motion: sampled over their length, every pair differs somewhere
// by more than a few model units.
TEST(CharacterMotion, SequencesAreDistinctMotions) {
    Character& c = character();
    const int count = c.header().sequenceCount;
    std::vector<std::vector<Vec3>> tracks(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        const SequenceRecord& seq = c.sequence(s);
        for (int k = 0; k < 8; ++k) {
            c.pose(s, float(seq.frameCount - 1) * float(k) / 8.0f, 0, 0);
            // Points that show turns as well as moves: the nose, the fingertips, the toes.
            const std::pair<int, Vec3> points[] = {{Head, {12, 0, 10}},    {LFingers, {0, 0, -6}},
                                                   {RFingers, {0, 0, -6}}, {LToe, {6, 0, 0}},
                                                   {RToe, {6, 0, 0}},      {Pelvis, {0, 0, 0}}};
            for (const auto& [bone, local] : points) {
                Vec3 p;
                transformPoint(local, boneTransforms[bone], p);
                tracks[std::size_t(s)].push_back(p);
            }
        }
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            float most = 0;
            for (std::size_t k = 0; k < tracks[std::size_t(i)].size(); ++k)
                most =
                    std::max(most, distance(tracks[std::size_t(i)][k], tracks[std::size_t(j)][k]));
            EXPECT_GT(most, 4.0f) << c.sequence(i).name << " and " << c.sequence(j).name;
        }
}

// Where the head looks: the direction of its +x axis.
Vec3 gaze() {
    const Mat3x4& m = boneTransforms[Head];
    return {m.m[0][0], m.m[1][0], m.m[2][0]};
}

TEST(CharacterMotion, BlendsTurnTheLookBetweenTheirPoses) {
    Character& c = character();
    c.pose(AimSeq, 0, 0);
    EXPECT_GT(gaze().z, 0.4f) << "blend position 0 looks up";
    c.pose(AimSeq, 0, 255);
    EXPECT_LT(gaze().z, -0.4f) << "blend position 255 looks down";
    c.pose(AimSeq, 0, 127);
    EXPECT_NEAR(gaze().z, 0.0f, 0.15f) << "the game's middle position looks ahead";

    struct Corner {
        std::uint8_t b0, b1;
        float ySign, zSign;
    };
    // Blender 0 turns from right to left, blender 1 from up to down.
    for (const Corner& k : {Corner{0, 0, -1, 1}, Corner{255, 0, 1, 1}, Corner{0, 255, -1, -1},
                            Corner{255, 255, 1, -1}}) {
        c.pose(GazeSeq, 0, k.b0, k.b1);
        SCOPED_TRACE(std::to_string(k.b0) + "," + std::to_string(k.b1));
        EXPECT_GT(gaze().y * k.ySign, 0.4f);
        EXPECT_GT(gaze().z * k.zSign, 0.25f);
    }
}

TEST(CharacterMotion, ControllersTurnTheHeadAndOpenTheMouth) {
    Character& c = character();
    const std::uint8_t middle = c.instance.controllerBytes[0];
    c.instance.controllerBytes[0] = 0;
    c.pose(IdleSeq, 0);
    const Vec3 right = gaze();
    c.instance.controllerBytes[0] = 255;
    c.pose(IdleSeq, 0);
    const Vec3 left = gaze();
    c.instance.controllerBytes[0] = middle;
    EXPECT_LT(right.y, -0.6f);
    EXPECT_GT(left.y, 0.6f);

    // Opening the mouth drops the chin; the top of the head stays.
    c.pose(IdleSeq, 0);
    const std::vector<Vec3> closed = c.vertices(1);
    c.instance.mouthByte = 64;
    c.pose(IdleSeq, 0);
    const std::vector<Vec3> open = c.vertices(1);
    c.instance.setMouthValue(0);
    float drop = 0, topMoved = 0;
    for (std::size_t i = 0; i < closed.size(); ++i) {
        drop = std::max(drop, closed[i].z - open[i].z);
        if (closed[i].z > 85) topMoved = std::max(topMoved, distance(closed[i], open[i]));
    }
    EXPECT_GT(drop, 2.5f);
    EXPECT_EQ(topMoved, 0.0f);
}

} // namespace
