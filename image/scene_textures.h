// The two scene textures of one GL context: the wall atlas "Textura.bmp" and the floor "Chao.jpg".
#pragma once

#include <GL/gl.h>

struct SceneTextures {
    GLuint wallTexture = 0;
    GLuint floorTexture = 0;
};

// Creates both textures in the current context from the pictures in the working folder, as
// mipmapped RGB. A picture that cannot be read prints "Textura <name> not Found" and ends the
// program with status 1.
void loadSceneTextures(SceneTextures& textures);
