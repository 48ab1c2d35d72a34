// One loaded studio model and the state that decides its pose: sequence, frame, controllers,
// blenders, mouth and the time of the last draw.
//
// initModelInstance loads the model's files (ending the program with status 1 when a file is
// missing or the model is invalid) and selects sequence 0. The game then only selects sequences;
// renderModelInstance (model_render.h) advances and draws it every frame.
#pragma once

#include "studio/keyframe_table.h"
#include "studio/math.h"
#include "studio/records.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct ModelInstance {
    Vec3 placeOrigin;          // applied by drawModel before the model is drawn
    float placeAngles[3] = {}; // degrees: [1] about z, then [0] about y, then [2] about x
    std::int32_t sequenceIndex = 0;
    float frame = 0;             // playback position within the sequence, in frames
    std::int32_t bodyNumber = 0; // picks the submodel of every body part
    std::int32_t skinFamily = 0; // row of the skin table
    std::uint8_t controllerBytes[4] = {};
    std::uint8_t blendBytes[2] = {};
    std::uint8_t mouthByte = 0;
    float lastDrawTime = 0; // seconds of the tick counter at the previous draw
    // The same moment as the raw 32-bit tick. Elapsed time is taken from it as an unsigned
    // difference: float seconds of a large tick are too coarse (a quarter second after a month of
    // uptime) and jump back to 0 when the tick wraps.
    std::uint32_t lastDrawTick = 0;

    std::uint8_t* modelData = nullptr;               // main file; starts with the ModelHeader
    const SubModelRecord* currentSubModel = nullptr; // set while drawing
    std::uint8_t* textureData = nullptr; // texture-supplying file (modelData when it has textures)
    std::uint8_t* groupData[maxSequenceGroups] = {}; // entry n: sequence group file n; 0 unused
    float boneAdjust[maxBoneControllers] = {}; // per bone-controller record, written by the pose
    KeyframeTable keyframes; // the sequences' frames converted at load (keyframe_table.h)

    // Reads all files of the model from the main file's path; see initModelInstance.
    void loadFiles(const char* path);

    const ModelHeader& header() const { return *reinterpret_cast<const ModelHeader*>(modelData); }
    std::int32_t currentSequence() const { return sequenceIndex; }
    // Selects sequence n and restarts it at frame 0; n >= sequenceCount selects 0, n < 0 the last.
    std::int32_t selectSequence(std::int32_t n);
    // Value-to-position mappings; each returns the value the stored position stands for. A slot
    // outside 0-3, a blender other than 0 and 1, or one without a record hands the value back.
    float setControllerValue(std::int32_t slot, float value);
    float setMouthValue(float value);
    float setBlendValue(std::int32_t blender, float value);
    // Advances the frame by dt seconds, capped at 0.1; a negative or NaN dt (the tick wrapping)
    // advances nothing. The frame stays in [0, frameCount - 1) whatever the sequence's rate.
    void stepFrame(float dt);
    const std::uint8_t* animationBlock(const SequenceRecord& sequence) const;
    float getLastDrawTime() const { return lastDrawTime; }
    // Sets both lastDrawTime and lastDrawTick (the tick nearest to the given seconds).
    void setLastDrawTime(float seconds);
    // Records a draw at a tick: lastDrawTick and its seconds in lastDrawTime.
    void setLastDrawTick(std::uint32_t tick);

    // The instance owns its file buffers and keeps them until it is destroyed.
    std::unique_ptr<std::uint8_t[]> ownedFiles[2 + maxSequenceGroups];
    std::size_t modelSize = 0, textureSize = 0, groupSize[maxSequenceGroups] = {};
};

// Loads the model's files (see model_files.h), selects sequence 0 and sets the four controllers and
// the mouth for value 0.
void initModelInstance(const char* path, ModelInstance& instance);

// The value-to-position mapping behind setControllerValue, setMouthValue and setBlendValue: a value
// (degrees when angle is set) is placed on the range start..end and stored as a position 0..scale.
struct ControlRange {
    float start = 0, end = 0;
    bool angle = false;    // wrap the value into the range's turn
    bool wideWrap = false; // ranges over 359 degrees wrap the value into 0..360 (not blenders)
    int scale = 255;       // 255 for controllers and blenders, 64 for the mouth
};
struct ControlPosition {
    std::uint8_t position = 0;
    float value = 0; // what the stored position stands for
};
ControlPosition mapControlValue(const ControlRange& range, float value);
