// Everything one view needs in its own GL context before its first frame.
#pragma once

#include "studio/model_instance.h"

// GL state, light, material, the maze textures and display lists of the given view, and its
// character, in that order: textures before the display lists that bind them.
void setUpView(int view, ModelInstance& character);
