/*
 * Prepares one view in whichever GL context is current, so the caller selects the window first.
 */
#include "walker/view_setup.h"

#include "image/scene_textures.h"
#include "walker/avatar.h"
#include "walker/frame.h"
#include "world/maze_geometry.h"

void setUpView(int view, ModelInstance& character) {
    initWalkerState();
    setupLights();
    setupMaterial();
    loadSceneTextures(sceneTextures[view]);
    buildMazeLists(view);
    setupAvatar(character);
}
