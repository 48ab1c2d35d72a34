/*
 * Turns key presses and clock ticks into changes to a ModelInstance. makeControls gathers the
 * model's facts once, and the other functions use them as limits and indices, so the controls must
 * be used with an instance of the same model. The pose itself (frame, skin, body, controller
 * bytes) lives in the instance, while playback state and the selected part and controller live in
 * ViewerControls. advance passes the elapsed time on to playFor.
 */
#include "viewer/viewer_controls.h"

#include "studio/pose.h"
#include "studio/records.h"
#include "viewer/control_steps.h"

#include <algorithm>
#include <cmath>

namespace viewer {

// Scanning slot by slot puts the result in slot order whatever the table's order, and the break
// keeps only the first record of a slot. The record's table index goes along so that the value can
// be looked up later.
std::vector<ControllerFacts> controllers(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<ControllerFacts> list;
    for (int slot = 0; slot <= mouthInputSlot; ++slot)
        for (int i = 0; i < h.boneControllerCount; ++i) {
            const auto* r =
                recordAt<BoneControllerRecord>(instance.modelData, h.boneControllerOffset, i);
            if (r->inputSlot != slot) continue;
            list.push_back({slot, r->rangeStart, r->rangeEnd, i});
            break;
        }
    return list;
}

ViewerControls makeControls(const ModelInstance& instance) {
    ViewerControls c;
    c.sequences = sequences(instance);
    c.bodyParts = bodyParts(instance);
    for (const ControllerFacts& f : controllers(instance)) {
        if (f.slot == mouthInputSlot)
            c.hasMouth = true, c.mouth = f;
        else
            c.controllers.push_back(f);
    }
    // At least 1, because nextSkin takes a remainder by it.
    c.skinFamilies = std::max(skinFamilyCount(instance), 1);
    return c;
}

// Plays a stretch of time in steps of at most maxPlaybackStep. The negated test also turns away
// NaN.
void playFor(ModelInstance& instance, const SequenceFacts& sequence, double seconds) {
    if (!(seconds > 0)) return;
    // Length of one loop in seconds: a last frame of 30 at 15 frames per second gives 2, so a gap
    // of 5 seconds leaves 1 to play. A zero rate gives infinity or NaN, which the next test
    // catches.
    const double loop = double(lastFrame(sequence)) / double(sequence.framesPerSecond);
    // A still or a rate that does not move forward: one step does all the instance does with it.
    if (!(loop > 0 && std::isfinite(loop))) return instance.stepFrame(maxPlaybackStep);
    // Whole loops change nothing; dropping them, and holding what is left to a bound that only a
    // crawl of a rate reaches, bounds the steps for any gap in the clock.
    if (seconds > loop) seconds = std::fmod(seconds, loop);
    seconds = std::min(seconds, maxPlaybackGap);
    while (seconds > 0) {
        const double step = std::min(seconds, double(maxPlaybackStep));
        instance.stepFrame(float(step));
        seconds -= step;
    }
}

// The first call only records the tick, since there is nothing yet to measure from.
void advance(ViewerControls& c, ModelInstance& instance, std::uint32_t tick) {
    if (!c.playback.started) {
        c.playback.started = true;
        c.playback.lastTick = tick;
        return;
    }
    // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 it gives 16.
    const std::uint32_t elapsed = tick - c.playback.lastTick;
    // Updated while paused as well; otherwise resuming would play the whole pause at once.
    c.playback.lastTick = tick;
    if (!c.playback.paused)
        playFor(instance, c.sequences[std::size_t(instance.sequenceIndex)],
                double(elapsed) / 1000.0 * c.playback.speed);
}

void selectSequence(ViewerControls& c, ModelInstance& instance, int n) {
    const int count = int(c.sequences.size());
    if (count == 0) return;
    // Wraps at both ends, since % keeps the sign of a negative n: with 5 sequences, -1 becomes 4
    // and 5 becomes 0.
    n = ((n % count) + count) % count;
    instance.selectSequence(n);
    for (int b = 0; b < 2; ++b) instance.setBlendValue(b, 0.0f);
}

// Pauses first so that the clock does not move the frame just chosen.
void stepFrames(ViewerControls& c, ModelInstance& instance, int direction) {
    c.playback.paused = true;
    const SequenceFacts& s = c.sequences[std::size_t(instance.sequenceIndex)];
    // Every stored frame, the last one included, as --frame accepts them.
    const int frames = std::max(s.frameCount, 1);
    // From 4.6 a step forward gives 5. A step back first raises 4 to 5 and so lands on 4. From
    // frame 0 of 31, a step back wraps to 30.
    int whole = int(std::floor(instance.frame));
    // Stepping back from between two frames lands on the earlier one first.
    if (direction < 0 && float(whole) < instance.frame) whole += 1;
    whole = (((whole + direction) % frames) + frames) % frames;
    instance.frame = float(whole);
}

void togglePause(ViewerControls& c) {
    c.playback.paused = !c.playback.paused;
}

void changeSpeed(ViewerControls& c, int direction) {
    c.playback.speed =
        std::clamp(direction > 0 ? c.playback.speed * 2 : c.playback.speed / 2, 0.125f, 8.0f);
}

void nextSkin(ViewerControls& c, ModelInstance& instance) {
    // A negative family counts as 0, so the first press then gives family 1 if there is one.
    instance.skinFamily = (std::max(instance.skinFamily, 0) + 1) % c.skinFamilies;
}

void nextSubModel(ViewerControls& c, ModelInstance& instance) {
    if (c.bodyParts.empty()) return;
    // selectedPart is used unchecked; nextBodyPart keeps it in range with its remainder.
    const BodyPartFacts& part = c.bodyParts[std::size_t(c.selectedPart)];
    // The current choice is read out of bodyNumber, not stored in the controls, so it follows
    // changes made elsewhere. The max avoids a remainder by zero.
    const int next = (subModelOf(part, instance.bodyNumber) + 1) % std::max(part.subModelCount, 1);
    instance.bodyNumber = withSubModel(c.bodyParts, instance.bodyNumber, c.selectedPart, next);
}

void nextBodyPart(ViewerControls& c) {
    if (!c.bodyParts.empty()) c.selectedPart = (c.selectedPart + 1) % int(c.bodyParts.size());
}

void nextController(ViewerControls& c) {
    if (!c.controllers.empty())
        c.selectedController = (c.selectedController + 1) % int(c.controllers.size());
}

namespace {
// Uses sequenceIndex unchecked, so the model needs at least one sequence and the index must be
// valid.
const SequenceRecord& currentSequence(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    return *recordAt<SequenceRecord>(instance.modelData, h.sequenceOffset, instance.sequenceIndex);
}

// `index` is a position in the controller table, as kept in ControllerFacts::record, not an input
// slot.
const BoneControllerRecord& controllerRecord(const ModelInstance& instance, int index) {
    const ModelHeader& h = instance.header();
    return *recordAt<BoneControllerRecord>(instance.modelData, h.boneControllerOffset, index);
}
} // namespace

void moveController(ViewerControls& c, ModelInstance& instance, int direction) {
    if (c.controllers.empty()) return;
    // selectedController counts through the list, not the slots: if the model uses slots 0 and 2,
    // the second entry moves byte 2. The reference makes the assignment below change the instance
    // itself.
    std::uint8_t& position =
        instance.controllerBytes[c.controllers[std::size_t(c.selectedController)].slot];
    position = std::uint8_t(stepPosition(position, 255, direction));
}

void moveMouth(ViewerControls& c, ModelInstance& instance, int direction) {
    if (!c.hasMouth) return;
    // The limit passed here is 64, not the 255 used for controllers and blends.
    instance.mouthByte = std::uint8_t(stepPosition(instance.mouthByte, 64, direction));
}

bool hasBlend(const ModelInstance& instance, int blender) {
    return currentSequence(instance).blendKind[blender] != 0;
}

void moveBlend(ViewerControls&, ModelInstance& instance, int blender, int direction) {
    if (!hasBlend(instance, blender)) return;
    std::uint8_t& position = instance.blendBytes[blender];
    position = std::uint8_t(stepPosition(position, 255, direction));
}

float controllerValueShown(const ModelInstance& instance, const ControllerFacts& controller) {
    return controllerValue(instance, controllerRecord(instance, controller.record));
}

float mouthValueShown(const ModelInstance& instance, const ViewerControls& c) {
    return c.hasMouth ? controllerValue(instance, controllerRecord(instance, c.mouth.record)) : 0;
}

// The range comes from the current sequence, so the same byte can show another value after a
// sequence change.
float blendValueShown(const ModelInstance& instance, int blender) {
    const SequenceRecord& s = currentSequence(instance);
    return blendValueAt(s.blendStart[blender], s.blendEnd[blender], instance.blendBytes[blender]);
}

} // namespace viewer
