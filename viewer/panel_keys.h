// The panel and view keys, ahead of the playback keys of window_viewer.cpp: each returns true when
// it used the key (the caller then asks for a redisplay).
#pragma once

#include "viewer/viewer_frame.h"

#include <cstdint>

namespace viewer {

bool panelKey(ViewerSession& session, unsigned char key, int width, int height, std::uint32_t tick);
// GLUT special keys with the modifiers held (glutGetModifiers()).
bool panelSpecialKey(ViewerSession& session, int key, int modifiers, int width, int height);
// A drag with Ctrl held turns the light instead of the camera.
void dragLight(ViewerSession& session, float dx, float dy);

} // namespace viewer
