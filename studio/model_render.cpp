// Per-frame entry of the studio model: depth state, frame step from the tick clock, guarded draw.
#include "studio/model_render.h"

#include "studio/mesh_draw.h"
#include "studio/tick_clock.h"

#include <GL/gl.h>

void applyModelDepthState() {
    glDepthFunc(GL_LEQUAL);
    glDepthRange(modelDepthNear, modelDepthFar);
    glDepthMask(GL_TRUE);
}

void renderModelInstance(ModelInstance& instance) {
    applyModelDepthState();
    instance.setBlendValue(0, 0.0f);
    instance.setBlendValue(1, 0.0f);

    // The first draw sees the whole tick count as elapsed; stepFrame caps a step at 0.1 s.
    const float now = float(currentTick()) / 1000.0f;
    instance.stepFrame(now - instance.getLastDrawTime());
    instance.setLastDrawTime(now);

    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    drawModel(instance);
    glPopAttrib();
}
