/*
 * Chooses one floor grid and one camera for a whole set of poses, by merging the bounds of the
 * model in each pose before framing them.
 */
#include "viewer/picture_layout.h"

#include "viewer/model_survey.h"

namespace viewer {

PictureLayout layoutPicture(ModelInstance& instance, const Options& o,
                            const std::vector<float>& frames) {
    // Only the frame changes between cells, so the sequence must already be selected. The lambda's
    // references are used only during this call.
    return layoutPicture(instance, o, frames.size(),
                         [&](std::size_t i) { instance.frame = frames[i]; });
}

PictureLayout layoutPicture(ModelInstance& instance, const Options& o, std::size_t cells,
                            const std::function<void(std::size_t)>& pose) {
    PictureLayout layout;
    layout.settings.grid = o.grid;
    // Placed from the rest bounds, so the floor does not depend on which poses are drawn.
    placeGrid(layout.settings, worldBounds(restBounds(instance)));
    Bounds model;
    for (std::size_t i = 0; i < cells; ++i) {
        pose(i);
        model.add(posedBounds(instance));
    }
    layout.camera = frameBounds(worldBounds(model), o.yawDegrees, o.pitchDegrees,
                                float(o.width) / float(o.height));
    return layout;
}

} // namespace viewer
