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

void advancePlayback(ModelInstance& instance, std::uint32_t tick) {
    // Unsigned subtraction carries across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, a step of
    // 0.032 s.
    const std::uint32_t elapsedMs = tick - instance.lastDrawTick;
    instance.stepFrame(float(elapsedMs) / 1000.0f);
    instance.setLastDrawTick(tick);
}

void drawModelInstanceAsPosed(ModelInstance& instance) {
    applyModelDepthState();
    // The mask leaves out the depth-buffer and viewport groups, so the pop keeps the depth
    // function, write mask and range set above.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    drawModel(instance);
    glPopAttrib();
}

void renderModelInstance(ModelInstance& instance) {
    instance.setBlendValue(0, 0.0f);
    instance.setBlendValue(1, 0.0f);
    advancePlayback(instance, currentTick());
    drawModelInstanceAsPosed(instance);
}
