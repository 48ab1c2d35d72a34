#include "viewer/picture_layout.h"

#include "viewer/model_survey.h"

namespace viewer {

PictureLayout layoutPicture(ModelInstance& instance, const Options& o,
                            const std::vector<float>& frames) {
    PictureLayout layout;
    layout.settings.grid = o.grid;
    placeGrid(layout.settings, worldBounds(restBounds(instance)));
    Bounds model;
    for (float f : frames) {
        instance.frame = f;
        model.add(posedBounds(instance));
    }
    layout.camera = frameBounds(worldBounds(model), o.yawDegrees, o.pitchDegrees,
                                float(o.width) / float(o.height));
    return layout;
}

} // namespace viewer
