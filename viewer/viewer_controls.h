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
    int selectedController = 0;     // index into controllers
    float controllerValues[4] = {}; // by slot: the values the stored positions stand for
    float mouthValue = 0;
    float blendValues[2] = {};
    Playback playback;
};

// Facts read from a freshly loaded instance (at sequence 0, controllers and mouth at 0).
ViewerControls makeControls(const ModelInstance& instance);

// Advances the frame by the real time since the last call times the speed, unless paused.
void advance(ViewerControls& c, ModelInstance& instance, std::uint32_t tick);

// Sequence n (wrapping at both ends), from frame 0, with its blenders at 0.
void selectSequence(ViewerControls& c, ModelInstance& instance, int n);
// One stored frame forward or back from the current whole frame, wrapping within the loop; pauses.
void stepFrames(ViewerControls& c, ModelInstance& instance, int direction);
void togglePause(ViewerControls& c);
void changeSpeed(ViewerControls& c, int direction);
void nextSkin(ViewerControls& c, ModelInstance& instance);
void nextSubModel(ViewerControls& c, ModelInstance& instance);
void nextBodyPart(ViewerControls& c);
void nextController(ViewerControls& c);
// A sixteenth of the range up or down, held within the range.
void moveController(ViewerControls& c, ModelInstance& instance, int direction);
void moveMouth(ViewerControls& c, ModelInstance& instance, int direction);
void moveBlend(ViewerControls& c, ModelInstance& instance, int blender, int direction);

// Whether the current sequence has blender n.
bool hasBlend(const ModelInstance& instance, int blender);

} // namespace viewer
