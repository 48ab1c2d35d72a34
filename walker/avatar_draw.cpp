// GL placement of a character instance; kept apart from avatar.cpp so the sequence hooks do not
// pull in the model renderer.
#include "walker/avatar.h"

#include "studio/model_render.h"

#include <GL/gl.h>

void drawAvatar(ModelInstance& instance, const PlayerState& pl) {
    glPushMatrix();
    glTranslatef(pl.position.x, pl.position.y, pl.position.z);
    glRotatef(toDegrees(pl.heading), 0.0f, 1.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); // the model's +z becomes the world's up
    glScalef(avatarScale, avatarScale, avatarScale);
    renderModelInstance(instance);
    glPopMatrix();
}
