// Placeholder until the picture readers land: creates the two texture names without pixels.
#include "image/scene_textures.h"

void loadSceneTextures(SceneTextures& textures) {
    GLuint names[2];
    glGenTextures(2, names);
    textures.wallTexture = names[0];
    textures.floorTexture = names[1];
}
