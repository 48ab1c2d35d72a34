// A real GL context for render tests: a freeglut window on a private virtual display, opened once
// per test process. Tests draw into the back buffer, read pixels back with glReadPixels and keep
// pictures of them to look at.
#pragma once

#include "picture.h"

#include <string>

namespace testsupport {

// Opens (once) a width x height double-buffered RGB+depth window; false when no display could be
// started. Later calls return the first result and make that window current again.
bool openGlWindow(int width = 320, int height = 240);

// The back buffer's pixels.
Picture readBackBuffer();

// Keeps a picture as <shotsDir>/<name>.png for a person to look at.
void savePicture(const Picture& picture, const std::string& name);

} // namespace testsupport
