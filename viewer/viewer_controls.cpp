#include "viewer/viewer_controls.h"

#include "studio/records.h"

#include <algorithm>
#include <cmath>

namespace viewer {

std::vector<ControllerFacts> controllers(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<ControllerFacts> list;
    for (int slot = 0; slot <= mouthInputSlot; ++slot)
        for (int i = 0; i < h.boneControllerCount; ++i) {
            const auto* r =
                recordAt<BoneControllerRecord>(instance.modelData, h.boneControllerOffset, i);
            if (r->inputSlot != slot) continue;
            list.push_back({slot, r->rangeStart, r->rangeEnd});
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
    c.skinFamilies = std::max(skinFamilyCount(instance), 1);
    return c;
}

void advance(ViewerControls& c, ModelInstance& instance, std::uint32_t tick) {
    if (!c.playback.started) {
        c.playback.started = true;
        c.playback.lastTick = tick;
        return;
    }
    const float seconds = float(tick - c.playback.lastTick) / 1000.0f;
    c.playback.lastTick = tick;
    if (!c.playback.paused) instance.stepFrame(seconds * c.playback.speed);
}

void selectSequence(ViewerControls& c, ModelInstance& instance, int n) {
    const int count = int(c.sequences.size());
    if (count == 0) return;
    n = ((n % count) + count) % count;
    instance.selectSequence(n);
    for (int b = 0; b < 2; ++b) c.blendValues[b] = instance.setBlendValue(b, 0.0f);
}

void stepFrames(ViewerControls& c, ModelInstance& instance, int direction) {
    c.playback.paused = true;
    const SequenceFacts& s = c.sequences[std::size_t(instance.sequenceIndex)];
    const int loop = s.frameCount > 1 ? s.frameCount - 1 : 1;
    int whole = int(std::floor(instance.frame));
    // Stepping back from between two frames lands on the earlier one first.
    if (direction < 0 && float(whole) < instance.frame) whole += 1;
    whole = (((whole + direction) % loop) + loop) % loop;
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
    instance.skinFamily = (std::max(instance.skinFamily, 0) + 1) % c.skinFamilies;
}

void nextSubModel(ViewerControls& c, ModelInstance& instance) {
    if (c.bodyParts.empty()) return;
    const BodyPartFacts& part = c.bodyParts[std::size_t(c.selectedPart)];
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
float stepWithin(float value, float start, float end, int direction) {
    const float low = std::min(start, end), high = std::max(start, end);
    const float step = (high - low) / 16.0f;
    return std::clamp(value + float(direction) * step, low, high);
}
} // namespace

void moveController(ViewerControls& c, ModelInstance& instance, int direction) {
    if (c.controllers.empty()) return;
    const ControllerFacts& f = c.controllers[std::size_t(c.selectedController)];
    float& value = c.controllerValues[f.slot];
    value = instance.setControllerValue(f.slot, stepWithin(value, f.start, f.end, direction));
}

void moveMouth(ViewerControls& c, ModelInstance& instance, int direction) {
    if (!c.hasMouth) return;
    c.mouthValue =
        instance.setMouthValue(stepWithin(c.mouthValue, c.mouth.start, c.mouth.end, direction));
}

bool hasBlend(const ModelInstance& instance, int blender) {
    const ModelHeader& h = instance.header();
    const auto* s =
        recordAt<SequenceRecord>(instance.modelData, h.sequenceOffset, instance.sequenceIndex);
    return s->blendKind[blender] != 0;
}

void moveBlend(ViewerControls& c, ModelInstance& instance, int blender, int direction) {
    if (!hasBlend(instance, blender)) return;
    const ModelHeader& h = instance.header();
    const auto* s =
        recordAt<SequenceRecord>(instance.modelData, h.sequenceOffset, instance.sequenceIndex);
    float& value = c.blendValues[blender];
    value = instance.setBlendValue(
        blender, stepWithin(value, s->blendStart[blender], s->blendEnd[blender], direction));
}

} // namespace viewer
