// What the page's GL asks of WebGL 2 (web/gl/webgl_renderer.cpp): vertex buffers, textures, the
// clear and one draw with the whole fixed-function state, lit per vertex by one shader program.
#pragma once

#include "web/gl/matrix.h"
#include "web/gl/state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace webgl {

// Where a draw's three kinds of geometry sit in its vertex buffer, in vertices: filled triangles
// (drawn in GL_FILL), polygon outlines (drawn in GL_LINE) and line primitives (always drawn).
struct Ranges {
    std::uint32_t trianglesFirst = 0, trianglesCount = 0;
    std::uint32_t edgesFirst = 0, edgesCount = 0;
    std::uint32_t linesFirst = 0, linesCount = 0;
};

struct DrawInputs {
    const FixedState* state = nullptr;
    Mat4 modelview;
    Mat4 projection;
    unsigned texture = 0;    // the renderer's texture to sample; 0: texturing off
    bool textureRgb = false; // the texture has no alpha (its alpha is the fragment's)
    // Take these from the state (the values current at the draw) instead of the vertices.
    bool currentColour = false, currentNormal = false, currentTexCoord = false;
};

// Starts the renderer on the current WebGL 2 context; false when the program cannot be built.
bool startRenderer();

// A buffer of vertices that stays (a display list's); 0 when the context has none to give.
unsigned createStaticBuffer(const std::vector<Vertex>& vertices);
// Draws from a static buffer, or, with buffer 0, from `vertices` sent along for this draw.
void draw(const DrawInputs& inputs, unsigned buffer, const std::vector<Vertex>* vertices,
          const Ranges& ranges);

unsigned createTexture();
// One level of a texture, `texels` tightly packed RGBA.
void textureLevel(unsigned texture, int level, int width, int height, const std::uint8_t* texels);
void textureFilters(unsigned texture, unsigned minFilter, unsigned magFilter);

// The part of the canvas the current window takes, in pixels from its lower-left corner: viewports
// are relative to it, and drawing and clearing stay inside it.
void setWindowRect(int x, int y, int width, int height);

void clear(const FixedState& state, unsigned mask);

// The colour buffer's pixels, bottom row first, 4 bytes each, from the current window's lower-left
// corner (readCanvasPixels: from the canvas's).
void readPixels(int x, int y, int width, int height, std::uint8_t* rgba);
void readCanvasPixels(int x, int y, int width, int height, std::uint8_t* rgba);

} // namespace webgl
