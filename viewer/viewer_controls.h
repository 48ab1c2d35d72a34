// What the viewer's keys do to the model and the playback, kept apart from the window toolkit so
// the steps and their limits are plain functions of plain state. The GLUT glue (window_viewer.cpp)
// maps keys to these and the overlay reads the same state back (overlay_text.h).
#pragma once

#include "studio/model_instance.h"
#include "viewer/model_survey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

struct ControllerFacts {
    int slot = 0; // input slot 0-3, or 4 for the mouth
    float start = 0, end = 0;
    int record = 0; // index in the controller table: the record the slot's position is shown for
};
// The first controller record of each input slot 0-3 (in slot order), and the mouth's when there
// is one (slot 4), as setControllerValue and setMouthValue find them.
std::vector<ControllerFacts> controllers(const ModelInstance& instance);

struct Playback {
    bool paused = false;
    float speed = 1.0f; // multiplies real time; 1/8 to 8, doubling or halving
    std::uint32_t lastTick = 0;
    bool started = false;
};

struct ViewerControls {
    std::vector<SequenceFacts> sequences;
    std::vector<BodyPartFacts> bodyParts;
    std::vector<ControllerFacts> controllers; // slots 0-3 only
    bool hasMouth = false;
    ControllerFacts mouth;
    int skinFamilies = 1;
    int selectedPart = 0;
    int selectedController = 0; // index into controllers
    Playback playback;
};

// Facts read from a freshly loaded instance (at sequence 0, controllers and mouth at 0).
ViewerControls makeControls(const ModelInstance& instance);

// The longest single step the instance takes (stepFrame cuts longer ones, as the games want).
inline constexpr float maxPlaybackStep = 0.1f;
// The most sequence time one call plays, after whole loops are skipped (10^5 steps).
inline constexpr double maxPlaybackGap = 10000.0;

// Plays the instance's sequence for `seconds` of sequence time in steps of at most maxPlaybackStep,
// so the frame advances by framesPerSecond x seconds at any frame rate of the window (whole loops
// are skipped first, which bounds the steps).
void playFor(ModelInstance& instance, const SequenceFacts& sequence, double seconds);

// Advances the frame by the real time since the last call times the speed, unless paused.
void advance(ViewerControls& c, ModelInstance& instance, std::uint32_t tick);

// Sequence n (wrapping at both ends), from frame 0, with its blenders at 0.
void selectSequence(ViewerControls& c, ModelInstance& instance, int n);
// One stored frame forward or back from the current whole frame, over every stored frame 0 to
// frameCount - 1 and wrapping at both ends; pauses.
void stepFrames(ViewerControls& c, ModelInstance& instance, int direction);
void togglePause(ViewerControls& c);
void changeSpeed(ViewerControls& c, int direction);
void nextSkin(ViewerControls& c, ModelInstance& instance);
void nextSubModel(ViewerControls& c, ModelInstance& instance);
void nextBodyPart(ViewerControls& c);
void nextController(ViewerControls& c);
// The stored position a sixteenth of its scale up (towards the range's end) or down, held within
// 0..scale (control_steps.h); the instance keeps the position, nothing else does.
void moveController(ViewerControls& c, ModelInstance& instance, int direction);
void moveMouth(ViewerControls& c, ModelInstance& instance, int direction);
void moveBlend(ViewerControls& c, ModelInstance& instance, int blender, int direction);

// Whether the current sequence has blender n.
bool hasBlend(const ModelInstance& instance, int blender);

// The values the pose uses now, read back from the instance's stored positions: a controller's (its
// first record's, in degrees for rotations), the mouth's and blender n's of the current sequence.
float controllerValueShown(const ModelInstance& instance, const ControllerFacts& controller);
float mouthValueShown(const ModelInstance& instance, const ViewerControls& c);
float blendValueShown(const ModelInstance& instance, int blender);

} // namespace viewer
