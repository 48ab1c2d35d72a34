// The model instance's controls: sequence selection, the value-to-position mapping of controllers,
// mouth and blenders, the frame step and the lookup of animation blocks. All of it reads the
// validated model in place and makes no GL call.
#include "studio/model_instance.h"

#include <cmath>

namespace {

const BoneControllerRecord* controllerForSlot(const std::uint8_t* model, std::int32_t slot) {
    const auto& header = *recordAt<ModelHeader>(model, 0);
    for (std::int32_t i = 0; i < header.boneControllerCount; ++i) {
        const auto* controller =
            recordAt<BoneControllerRecord>(model, header.boneControllerOffset, i);
        if (controller->inputSlot == slot) return controller;
    }
    return nullptr;
}

const SequenceRecord& playingSequence(const ModelInstance& instance) {
    const ModelHeader& header = instance.header();
    // The pose puts an index past the table back to 0; read it the same way until it does.
    const std::int32_t index =
        instance.sequenceIndex >= 0 && instance.sequenceIndex < header.sequenceCount
            ? instance.sequenceIndex
            : 0;
    return *recordAt<SequenceRecord>(instance.modelData, header.sequenceOffset, index);
}

} // namespace

ControlPosition mapControlValue(const ControlRange& range, float value) {
    const float start = range.start, end = range.end;
    if (range.angle) {
        if (start > end) value = -value;
        if (end <= start + 359) {
            const float mid = (start + end) * 0.5f;
            if (value > mid + 180) value -= 360;
            if (value < mid - 180) value += 360;
        } else if (range.wideWrap) {
            if (value > 360)
                value = value - std::trunc(value / 360) * 360;
            else if (value < 0)
                value = value + std::trunc(value / -360 + 1) * 360;
        }
    }
    // Clamped before the conversion so that an empty range, a NaN or a huge quotient stays defined.
    int position = 0;
    if (end != start) {
        const double q = (double(value) - start) * range.scale / (double(end) - start);
        if (q >= range.scale)
            position = range.scale;
        else if (q > 0)
            position = int(q);
    }
    return {std::uint8_t(position),
            float(start + position * (1.0 / range.scale) * (double(end) - start))};
}

std::int32_t ModelInstance::selectSequence(std::int32_t n) {
    const std::int32_t count = header().sequenceCount;
    if (n >= count) n = 0;
    if (n < 0) n = count - 1;
    sequenceIndex = n;
    frame = 0;
    return n;
}

float ModelInstance::setControllerValue(std::int32_t slot, float value) {
    // Slot 4 belongs to the mouth, which has its own byte.
    if (slot < 0 || slot >= mouthInputSlot) return value;
    const BoneControllerRecord* controller = controllerForSlot(modelData, slot);
    if (!controller) return value;
    const ControlPosition mapped =
        mapControlValue({controller->rangeStart, controller->rangeEnd,
                         (controller->controlKind & controlRotationBits) != 0, true, 255},
                        value);
    controllerBytes[slot] = mapped.position;
    return mapped.value;
}

float ModelInstance::setMouthValue(float value) {
    const BoneControllerRecord* controller = controllerForSlot(modelData, mouthInputSlot);
    if (!controller) return value;
    const ControlPosition mapped =
        mapControlValue({controller->rangeStart, controller->rangeEnd,
                         (controller->controlKind & controlRotationBits) != 0, true, 64},
                        value);
    mouthByte = mapped.position;
    return mapped.value;
}

float ModelInstance::setBlendValue(std::int32_t blender, float value) {
    if (blender < 0 || blender > 1) return value;
    const SequenceRecord& seq = playingSequence(*this);
    if (seq.blendKind[blender] == 0) return value;
    const ControlPosition mapped =
        mapControlValue({seq.blendStart[blender], seq.blendEnd[blender],
                         (seq.blendKind[blender] & controlRotationBits) != 0, false, 255},
                        value);
    blendBytes[blender] = mapped.position;
    return mapped.value;
}

void ModelInstance::stepFrame(float dt) {
    // A negative step comes from the 32-bit tick wrapping; it, zero and NaN advance nothing.
    if (!(dt > 0)) return;
    if (dt > 0.1f) dt = 0.1f;
    const SequenceRecord& seq = playingSequence(*this);
    frame = float(frame + seq.framesPerSecond * dt);
    if (seq.frameCount <= 1) {
        frame = 0;
        return;
    }
    const float last = float(seq.frameCount - 1);
    frame = float(frame - std::trunc(frame / last) * last);
    // The pose reads frames k and k + 1, so the frame must stay in [0, frameCount - 1): a negative
    // or non-finite rate, or a wrap that rounds up to the end, starts the sequence over.
    if (!(frame >= 0 && frame < last)) frame = 0;
}

void ModelInstance::setLastDrawTime(float seconds) {
    lastDrawTime = seconds;
    const double ms = double(seconds) * 1000.0 + 0.5;
    lastDrawTick = ms >= 0 && ms < 4294967296.0 ? std::uint32_t(ms) : 0;
}

void ModelInstance::setLastDrawTick(std::uint32_t tick) {
    lastDrawTick = tick;
    lastDrawTime = float(tick) / 1000.0f;
}

const std::uint8_t* ModelInstance::animationBlock(const SequenceRecord& sequence) const {
    if (sequence.groupIndex == 0) {
        const auto* group = recordAt<SequenceGroupRecord>(modelData, header().sequenceGroupOffset);
        return modelData + (std::int64_t(group->groupDataOffset) + sequence.animOffset);
    }
    return groupData[sequence.groupIndex] + sequence.animOffset;
}

void initModelInstance(const char* path, ModelInstance& instance) {
    instance.loadFiles(path);
    instance.selectSequence(0);
    for (std::int32_t slot = 0; slot < 4; ++slot) instance.setControllerValue(slot, 0.0f);
    instance.setMouthValue(0.0f);
}
