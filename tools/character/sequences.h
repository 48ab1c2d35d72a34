// The character's animation sequences, in the order the model file lists them.
//
// The game plays 0 (idle), 3 (walk) and 20 (bump); the others are small animations of their own.
// Two are blended (2-way and 4-way) and two live in sequence group 1 (their own file).
#pragma once

#include "tools/character/animation.h"

#include <vector>

namespace character {

enum SequenceIndex : int {
    IdleSeq = 0,
    LookAroundSeq,
    WaveSeq,
    WalkSeq = 3,
    RunSeq,
    CrouchSeq,
    JumpSeq,
    KneelSeq,
    StretchSeq,
    PointSeq,
    NodSeq,
    ShakeHeadSeq,
    SaluteSeq,
    ShrugSeq,
    BowSeq,
    AimSeq,  // 2-way blend: looking down .. up
    GazeSeq, // 4-way blend: left/right by down/up
    ScratchSeq,
    TiredSeq,
    TapFootSeq,
    BumpSeq = 20,
    DanceSeq,
    CheerSeq,
    TalkSeq,
    SequenceCount
};

// Walking pace the walk cycle is built for: 100 model units per second (0.5 world units).
inline constexpr float walkSpeed = 100.0f;
inline constexpr float walkFramesPerSecond = 30.0f;
inline constexpr int walkCycleFrames = 24;
// Frames of the walk during which each foot is on the ground (from its heel strike).
inline constexpr int walkStanceFrames = 14;

std::vector<SequenceSpec> buildSequences();

// The idle stance with its breathing and sway, looping every `loop` frames; the gestures start
// from it so the figure never freezes.
Pose breathingStance(float frame, float loop);

// Individual groups, defined in their own files.
SequenceSpec idleSequence();
SequenceSpec walkSequence();
SequenceSpec runSequence();
SequenceSpec bumpSequence();
std::vector<SequenceSpec> gestureSequences();  // look around, wave, point, salute, ...
std::vector<SequenceSpec> bodySequences();     // crouch, jump, sit, stretch, bow, tired, tap
std::vector<SequenceSpec> blendedSequences();  // aim (2-way), gaze (4-way)
std::vector<SequenceSpec> groupOneSequences(); // dance, cheer

} // namespace character
