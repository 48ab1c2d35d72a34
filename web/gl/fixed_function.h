// What the rest of the page's platform layer (GLU, GLUT) needs of the GL state.
#pragma once

#include "web/gl/matrix.h"
#include "web/gl/state.h"

namespace webgl {

const FixedState& currentState();
const Mat4& currentModelview();
const Mat4& currentProjection();

// Multiplies the current matrix (or, while a list records, the list's own) by m.
void multiplyCurrentMatrix(const Mat4& m);

// glTexImage2D with rows padded to `alignment` bytes instead of the unpack alignment.
void texImage(unsigned target, int level, int internalFormat, int width, int height, int border,
              unsigned format, unsigned type, const void* pixels, int alignment);
int currentUnpackAlignment();

// Makes the GL state of `context` current (a new one starts at GL's defaults); the toolkit's
// windows each have one, numbered as the windows are. Textures and display lists are shared.
void makeContextCurrent(int context);

// Draws what immediate mode still holds; the frame's end (glutSwapBuffers) and read-backs call it.
void finishFrame();

} // namespace webgl
