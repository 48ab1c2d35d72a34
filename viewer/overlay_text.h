// The lines of the viewer's text overlay and of its help, as plain strings.
#pragma once

#include "studio/model_instance.h"
#include "viewer/viewer_controls.h"

#include <string>
#include <vector>

namespace viewer {

struct FrameStats {
    double framesPerSecond = 0;  // frames the window showed in the last second
    double drawMilliseconds = 0; // CPU time of the last scene draw
    long triangles = 0;
};

// The overlay's lines, none longer than `columns` characters (the window's width in the overlay's
// 8-pixel font): sequences numbered as --sequence and the sequence list number them, with their
// range ("sequence 3 (0-23)"), long lines wrapped.
std::vector<std::string> overlayLines(const std::string& fileName, const ModelInstance& instance,
                                      const ViewerControls& controls, const FrameStats& stats,
                                      int columns = 128);

// Lines of at most `columns` characters (at least 2): a longer line is broken at spaces, and a word
// longer than a line is cut, its last character shown as '~'.
std::vector<std::string> fitLines(const std::vector<std::string>& lines, int columns);

std::vector<std::string> helpLines();

// The frame as the overlay shows it: one decimal ("12.7", "1.0" for 0.96).
std::string frameShown(float frame);

} // namespace viewer
