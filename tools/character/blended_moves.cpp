// The blended sequences: looking down or up (two poses mixed by blender 0) and gazing in four
// directions (left/right mixed by blender 0, down/up by blender 1). Each pose breathes, so the
// mixture stays alive whatever the blend.
#include "tools/character/posture.h"
#include "tools/character/sequences.h"

namespace character {

namespace {

// A look in a direction: yaw (+ left) and pitch (+ down) in degrees, shared by chest and head.
Pose look(float f, float loop, float yaw, float pitch) {
    Pose p = breathingStance(f, loop);
    bendSpine(p, {0, 0.3f * pitch, 0.3f * yaw});
    turnHead(p, {0, 0.7f * pitch, 0.7f * yaw});
    if (pitch > 0) { // bending to look down, the hips go back a little
        p[Pelvis].move.x -= 0.05f * pitch;
        p[Pelvis].turn.y += 0.2f * pitch * degree;
        plantFeet(p);
    }
    return p;
}

} // namespace

std::vector<SequenceSpec> blendedSequences() {
    constexpr int pitchKind = 0x10, yawKind = 0x20; // rotation about y and about z
    SequenceSpec aim{
        "look_up_down",
        10,
        21,
        {[](float f) { return look(f, 20, 0, -40); }, [](float f) { return look(f, 20, 0, 40); }}};
    aim.blendKind = {pitchKind, 0};
    aim.blendStart = {-45, 0};
    aim.blendEnd = {45, 0};

    SequenceSpec gaze{"gaze",
                      10,
                      21,
                      {[](float f) { return look(f, 20, -55, -30); },
                       [](float f) { return look(f, 20, 55, -30); },
                       [](float f) { return look(f, 20, -55, 35); },
                       [](float f) { return look(f, 20, 55, 35); }}};
    gaze.blendKind = {yawKind, pitchKind};
    gaze.blendStart = {-60, -40};
    gaze.blendEnd = {60, 40};
    return {aim, gaze};
}

} // namespace character
