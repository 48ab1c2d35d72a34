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

std::vector<std::string> overlayLines(const std::string& fileName, const ModelInstance& instance,
                                      const ViewerControls& controls, const FrameStats& stats);

std::vector<std::string> helpLines();

} // namespace viewer
