// GL drawing of the panels and marks over the model: in the scene, the normals, the selected bone
// with its axes and the light's arrow; over it, the sequence and bone lists, the UV view and the
// status lines.
#pragma once

#include "viewer/viewer_frame.h"

namespace viewer {

// Under the camera's modelview, after drawScene (boneTransforms hold the pose just drawn).
void drawSceneMarks(ViewerSession& session);

// The 2D parts, in window pixels.
void drawPanels(ViewerSession& session, int width, int height);

// The UV view: the selected texture fitted to the window with the triangles that use it, over a
// cleared window.
bool uvViewShown(const ViewerSession& session);
void drawUvView(ViewerSession& session, int width, int height);

} // namespace viewer
