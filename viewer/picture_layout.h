// Where the camera and the floor go in a picture made off-screen, apart from the GL work so it can
// be checked without a context: one framing for every cell of a sheet (the bounds over all its
// frames), and the floor under the model's rest pose as in the window.
#pragma once

#include "studio/model_instance.h"
#include "viewer/orbit_camera.h"
#include "viewer/scene_draw.h"
#include "viewer/viewer_options.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace viewer {

struct PictureLayout {
    OrbitCamera camera;
    SceneSettings settings;
};

// The instance plays the sequence to be drawn; it is posed at each of the frames and left at the
// last of them.
PictureLayout layoutPicture(ModelInstance& instance, const Options& options,
                            const std::vector<float>& frames);
// The same for `cells` poses of any sequences: pose(i) sets the instance up for cell i.
PictureLayout layoutPicture(ModelInstance& instance, const Options& options, std::size_t cells,
                            const std::function<void(std::size_t)>& pose);

} // namespace viewer
