// Drawing a posed, lit studio model with the fixed-function pipeline in immediate mode.
//
// drawModel places the model inside a matrix push/pop, poses it, sets up the light and draws every
// body part: the CPU step (mesh_prepare.h) fills the per-vertex and per-normal arrays, and the GL
// step sends each mesh's triangle strips and fans. Nothing is enabled or disabled here; texturing
// and the other switches are as the caller left them.
#pragma once

#include "studio/model_instance.h"

// Draws the whole model at its placement. drawCounter grows even when there is nothing to draw.
void drawModel(ModelInstance& instance);

// Prepares and draws instance.currentSubModel.
void drawSubModel(ModelInstance& instance);

// The GL half of drawSubModel: binds each mesh's texture and sends its strips and fans from the
// prepared arrays.
void submitSubModel(const ModelInstance& instance);
