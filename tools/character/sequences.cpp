// The sequence table in file order.
#include "tools/character/sequences.h"

#include <stdexcept>

namespace character {

std::vector<SequenceSpec> buildSequences() {
    const auto gestures = gestureSequences();
    const auto body = bodySequences();
    const auto blended = blendedSequences();
    const auto group = groupOneSequences();
    // Looks a sequence up by name, so the order inside the gesture, body and group lists does not
    // matter. A missing or renamed entry throws instead of leaving an empty slot.
    auto named = [](const std::vector<SequenceSpec>& list, const char* name) {
        for (const SequenceSpec& s : list)
            if (s.name == name) return s;
        throw std::logic_error(std::string("no sequence named ") + name);
    };
    // All slots exist from the start and are filled by index. A new enumerator needs its own
    // assignment below, or its slot keeps a default SequenceSpec.
    std::vector<SequenceSpec> all(SequenceCount);
    all[IdleSeq] = idleSequence();
    all[LookAroundSeq] = named(gestures, "look_around");
    all[WaveSeq] = named(gestures, "wave");
    all[WalkSeq] = walkSequence();
    all[RunSeq] = runSequence();
    all[CrouchSeq] = named(body, "crouch");
    all[JumpSeq] = named(body, "jump");
    all[KneelSeq] = named(body, "kneel");
    all[StretchSeq] = named(body, "stretch");
    all[PointSeq] = named(gestures, "point");
    all[NodSeq] = named(gestures, "nod");
    all[ShakeHeadSeq] = named(gestures, "shake_head");
    all[SaluteSeq] = named(gestures, "salute");
    all[ShrugSeq] = named(gestures, "shrug");
    all[BowSeq] = named(body, "bow");
    // These two are taken by position, not by name, so blendedSequences() must return the aim
    // first and the gaze second.
    all[AimSeq] = blended[0];
    all[GazeSeq] = blended[1];
    all[ScratchSeq] = named(gestures, "scratch_head");
    all[TiredSeq] = named(body, "catch_breath");
    all[TapFootSeq] = named(body, "tap_foot");
    all[BumpSeq] = bumpSequence();
    all[DanceSeq] = named(group, "dance");
    all[CheerSeq] = named(group, "cheer");
    all[TalkSeq] = named(gestures, "talk");
    return all;
}

} // namespace character
