// One frame of the interactive viewer, apart from the window toolkit's callbacks so a benchmark can
// draw exactly the frames the window shows: playback step, scene, texture browser, overlay, help.
#pragma once

#include "studio/model_instance.h"
#include "viewer/orbit_camera.h"
#include "viewer/overlay_text.h"
#include "viewer/panel_state.h"
#include "viewer/scene_draw.h"
#include "viewer/viewer_controls.h"

#include <cstdint>
#include <string>

namespace viewer {

struct ViewerSession {
    ModelInstance instance;
    ViewerControls controls;
    OrbitCamera camera;
    SceneSettings settings;
    std::string fileName;
    bool help = false, textureBrowser = false;
    int texturePage = 0; // of the texture browser, held within its pages when drawn
    FrameStats stats;
    int framesThisSecond = 0;
    std::uint32_t secondStart = 0;
    PanelState panels;
};

// After the instance is loaded in the current context: controls, sequence 0 with its blenders at
// 0, the floor under the model's rest pose, and the camera framing the model in a viewport of the
// given size.
void startSession(ViewerSession& session, int width, int height, std::uint32_t tick);

// Frames the model at its current pose again (key F), keeping the camera's angles; the floor stays.
void frameModel(ViewerSession& session, int width, int height);

// Draws one frame into the current context's back buffer (the caller swaps).
void drawSessionFrame(ViewerSession& session, int width, int height, std::uint32_t tick);

} // namespace viewer
