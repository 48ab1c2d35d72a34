// The fixed-function state the page's GL keeps (web/gl/fixed_function.cpp) and hands to the
// renderer with every draw: switches, lights, material, current vertex attributes, texture,
// blending, depth, polygon mode and line width. Values and defaults are OpenGL 1.x's.
#pragma once

#include "web/gl/matrix.h"

#include <array>
#include <cstdint>

namespace webgl {

using Colour = std::array<float, 4>;

inline constexpr int lightCount = 8;

struct Light {
    bool enabled = false;
    Colour ambient{0, 0, 0, 1};
    Colour diffuse{0, 0, 0, 1};  // light 0: white
    Colour specular{0, 0, 0, 1}; // light 0: white
    Colour position{0, 0, 1, 0}; // in eye coordinates, as glLightfv transformed it
};

struct Material {
    Colour ambient{0.2f, 0.2f, 0.2f, 1};
    Colour diffuse{0.8f, 0.8f, 0.8f, 1};
    Colour specular{0, 0, 0, 1};
    Colour emission{0, 0, 0, 1};
    float shininess = 0;
};

struct FixedState {
    // GL_ENABLE_BIT (and the lights' switches).
    bool depthTest = false, lighting = false, texture2d = false, blend = false;
    bool colorMaterial = false, normalize = false, cullFace = false;
    bool pointSmooth = false, lineSmooth = false, polygonSmooth = false;
    // GL_LIGHTING_BIT.
    std::array<Light, lightCount> lights = [] {
        std::array<Light, lightCount> l{};
        l[0].diffuse = l[0].specular = {1, 1, 1, 1};
        return l;
    }();
    Material material; // the front material; the back one is never lit (no two-sided lighting)
    Colour modelAmbient{0.2f, 0.2f, 0.2f, 1};
    bool localViewer = false;
    unsigned colorMaterialFace = 0x0408; // GL_FRONT_AND_BACK
    unsigned colorMaterialMode = 0x1602; // GL_AMBIENT_AND_DIFFUSE
    unsigned shadeModel = 0x1D01;        // GL_SMOOTH
    // GL_CURRENT_BIT.
    Colour colour{1, 1, 1, 1};
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> texCoord{0, 0};
    // GL_TEXTURE_BIT.
    unsigned boundTexture = 0;
    unsigned textureEnvMode = 0x2100; // GL_MODULATE
    // GL_COLOR_BUFFER_BIT.
    unsigned blendSource = 1, blendDestination = 0; // GL_ONE, GL_ZERO
    Colour clearColour{0, 0, 0, 0};
    // Not saved by any attribute group the games push.
    unsigned depthFunc = 0x0201; // GL_LESS
    bool depthMask = true;
    float depthNear = 0, depthFar = 1;
    unsigned polygonMode = 0x1B02; // GL_FILL
    float lineWidth = 1;
    unsigned cullFaceMode = 0x0405; // GL_BACK
    std::array<int, 4> viewport{0, 0, 0, 0};
};

// One vertex as the renderer takes it. Segments of lines and outlines come as quads of six
// vertices: `other` is the segment's other end and `side` (+1 or -1) the side of the segment the
// vertex is pushed to by half the line width, in window pixels; filled triangles have side 0.
struct Vertex {
    float position[3];
    float normal[3];
    float colour[4];
    float texCoord[2];
    float other[3];
    float side;
};
static_assert(sizeof(Vertex) == 64);

} // namespace webgl
