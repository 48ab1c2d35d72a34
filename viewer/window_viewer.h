// The interactive viewer: a freeglut window, the mouse and key handling, the text overlay and the
// texture browser around the shared scene drawing.
#pragma once

#include <string>

namespace viewer {

inline constexpr int windowWidth = 1024, windowHeight = 768;

// Opens the window, loads the model (a refused model ends the program with the loader's line and
// status 1) and runs the event loop; Esc or closing the window ends it with status 0.
[[noreturn]] void runWindowViewer(const char* programName, const std::string& modelPath);

} // namespace viewer
