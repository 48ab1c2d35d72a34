// Pictures without a display: an off-screen Mesa context (OSMesa), the same scene drawing as the
// window, and a PNG. --shot draws one frame; --sheet draws K evenly spaced frames of a sequence as
// one grid picture with each cell labelled with its frame.
#pragma once

#include "viewer/viewer_options.h"

namespace viewer {

// Returns the exit status: 0 with the picture written; 1 when the model is refused (the loader's
// line, printed by the loader) or the context or the file could not be made; 2 when the options do
// not fit the model (a sequence it lacks, a frame out of range, a skin or body it does not have).
// Nothing is left under the output name unless the whole picture was written.
int makePicture(const Options& options);

} // namespace viewer
