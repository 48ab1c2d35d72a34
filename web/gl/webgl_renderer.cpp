// The renderer over WebGL 2: one program whose vertex shader computes OpenGL's fixed-function
// lighting per vertex (and widens line segments into quads of the line width), whose fragment
// shader applies the texture environment; the WebGL switches follow the state on every draw.
#include "web/gl/renderer.h"

#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace webgl {

namespace {

const char* const vertexShader = R"(#version 300 es
precision highp float;
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColour;
in vec2 aTexCoord;
in vec3 aOther;
in float aSide;

uniform mat4 uModelview;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uCurrentColour, uCurrentNormal, uCurrentTexCoord;
uniform vec4 uColour;
uniform vec3 uNormal;
uniform vec2 uTexCoord;

uniform bool uLighting, uNormalize, uColourMaterial, uLocalViewer;
uniform int uColourMaterialMode; // 0 ambient and diffuse, 1 ambient, 2 diffuse, 3 specular, 4 emission
uniform vec4 uMaterialAmbient, uMaterialDiffuse, uMaterialSpecular, uMaterialEmission;
uniform float uShininess;
uniform vec4 uModelAmbient;
uniform bool uLightOn[8];
uniform vec4 uLightAmbient[8], uLightDiffuse[8], uLightSpecular[8], uLightPosition[8];

uniform float uLineWidth;
uniform vec2 uViewportSize;

out vec4 vColour;
out vec2 vTexCoord;

vec4 lit(vec3 eye, vec3 n, vec4 colour) {
    vec4 ambient = uMaterialAmbient, diffuse = uMaterialDiffuse;
    vec4 specular = uMaterialSpecular, emission = uMaterialEmission;
    if (uColourMaterial) {
        if (uColourMaterialMode == 0 || uColourMaterialMode == 1) ambient = colour;
        if (uColourMaterialMode == 0 || uColourMaterialMode == 2) diffuse = colour;
        if (uColourMaterialMode == 3) specular = colour;
        if (uColourMaterialMode == 4) emission = colour;
    }
    vec3 c = emission.rgb + ambient.rgb * uModelAmbient.rgb;
    for (int i = 0; i < 8; ++i) {
        if (!uLightOn[i]) continue;
        vec4 p = uLightPosition[i];
        vec3 l = p.w == 0.0 ? normalize(p.xyz) : normalize(p.xyz / p.w - eye);
        vec3 v = uLocalViewer ? normalize(-eye) : vec3(0.0, 0.0, 1.0);
        float nl = dot(n, l);
        c += ambient.rgb * uLightAmbient[i].rgb;
        if (nl > 0.0) {
            c += nl * diffuse.rgb * uLightDiffuse[i].rgb;
            float nh = max(dot(n, normalize(l + v)), 0.0);
            float f = uShininess == 0.0 ? 1.0 : pow(nh, uShininess);
            c += f * specular.rgb * uLightSpecular[i].rgb;
        }
    }
    return clamp(vec4(c, diffuse.a), 0.0, 1.0);
}

void main() {
    vec4 colour = uCurrentColour ? uColour : aColour;
    vec3 normal = uCurrentNormal ? uNormal : aNormal;
    vec4 eye = uModelview * vec4(aPosition, 1.0);
    vec4 clip = uProjection * eye;
    if (aSide != 0.0) {
        // Half the line width to this side of the segment, in window pixels; the other end is
        // first brought in front of the near plane so the direction stays the one on screen.
        vec4 other = uProjection * (uModelview * vec4(aOther, 1.0));
        float dThis = clip.z + clip.w, dOther = other.z + other.w;
        if (dThis < 0.0 && dOther > 0.0) clip = mix(clip, other, dThis / (dThis - dOther) + 1e-4);
        if (dOther < 0.0 && dThis > 0.0) other = mix(clip, other, dThis / (dThis - dOther) - 1e-4);
        vec2 half_ = uViewportSize * 0.5;
        vec2 d = (other.xy / other.w - clip.xy / clip.w) * half_;
        float len = length(d);
        vec2 across = len > 0.0 ? vec2(-d.y, d.x) / len : vec2(0.0);
        clip.xy += across * aSide * uLineWidth * 0.5 / half_ * clip.w;
    }
    gl_Position = clip;
    if (uLighting) {
        vec3 n = uNormalMatrix * normal;
        if (uNormalize) n = normalize(n);
        vColour = lit(eye.xyz / eye.w, n, colour);
    } else {
        vColour = clamp(colour, 0.0, 1.0);
    }
    vTexCoord = uCurrentTexCoord ? uTexCoord : aTexCoord;
}
)";

const char* const fragmentShader = R"(#version 300 es
precision highp float;
in vec4 vColour;
in vec2 vTexCoord;
uniform bool uTexturing, uReplace, uTextureRgb;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    vec4 c = vColour;
    if (uTexturing) {
        vec4 t = texture(uTexture, vTexCoord);
        if (uReplace)
            c = vec4(t.rgb, uTextureRgb ? c.a : t.a);
        else
            c = c * t;
    }
    fragColour = c;
}
)";

GLuint program = 0;
GLuint streamBuffer = 0;
GLuint vertexArray = 0;

struct Locations {
    GLint modelview, projection, normalMatrix, currentColour, currentNormal, currentTexCoord;
    GLint colour, normal, texCoord, lighting, normalize, colourMaterial, localViewer;
    GLint colourMaterialMode, materialAmbient, materialDiffuse, materialSpecular, materialEmission;
    GLint shininess, modelAmbient, lightOn, lightAmbient, lightDiffuse, lightSpecular,
        lightPosition;
    GLint lineWidth, viewportSize, texturing, replace, textureRgb, texture;
} at;

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(s, 1, &source, nullptr);
    emscripten_glCompileShader(s);
    GLint ok = 0;
    emscripten_glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        emscripten_glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "web GL: shader: %s\n", log);
        return 0;
    }
    return s;
}

GLint uniform(const char* name) {
    return emscripten_glGetUniformLocation(program, name);
}

GLenum glFilter(unsigned f) {
    return GLenum(f); // the values are the same in WebGL
}

} // namespace

bool startRenderer() {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader);
    if (!vs || !fs) return false;
    program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vs);
    emscripten_glAttachShader(program, fs);
    const char* names[] = {"aPosition", "aNormal", "aColour", "aTexCoord", "aOther", "aSide"};
    for (GLuint i = 0; i < 6; ++i) emscripten_glBindAttribLocation(program, i, names[i]);
    emscripten_glLinkProgram(program);
    GLint ok = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "web GL: program: %s\n", log);
        return false;
    }
    emscripten_glUseProgram(program);
    at = {uniform("uModelview"),        uniform("uProjection"),
          uniform("uNormalMatrix"),     uniform("uCurrentColour"),
          uniform("uCurrentNormal"),    uniform("uCurrentTexCoord"),
          uniform("uColour"),           uniform("uNormal"),
          uniform("uTexCoord"),         uniform("uLighting"),
          uniform("uNormalize"),        uniform("uColourMaterial"),
          uniform("uLocalViewer"),      uniform("uColourMaterialMode"),
          uniform("uMaterialAmbient"),  uniform("uMaterialDiffuse"),
          uniform("uMaterialSpecular"), uniform("uMaterialEmission"),
          uniform("uShininess"),        uniform("uModelAmbient"),
          uniform("uLightOn"),          uniform("uLightAmbient"),
          uniform("uLightDiffuse"),     uniform("uLightSpecular"),
          uniform("uLightPosition"),    uniform("uLineWidth"),
          uniform("uViewportSize"),     uniform("uTexturing"),
          uniform("uReplace"),          uniform("uTextureRgb"),
          uniform("uTexture")};
    emscripten_glUniform1i(at.texture, 0);
    emscripten_glGenVertexArrays(1, &vertexArray);
    emscripten_glBindVertexArray(vertexArray);
    emscripten_glGenBuffers(1, &streamBuffer);
    for (GLuint i = 0; i < 6; ++i) emscripten_glEnableVertexAttribArray(i);
    return true;
}

unsigned createStaticBuffer(const std::vector<Vertex>& vertices) {
    GLuint b = 0;
    emscripten_glGenBuffers(1, &b);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, b);
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                            vertices.data(), GL_STATIC_DRAW);
    return b;
}

namespace {

GLuint attributesBuffer = ~0u;

void pointAttributes(GLuint buffer) {
    if (buffer == attributesBuffer) return;
    attributesBuffer = buffer;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(Vertex);
    const auto offset = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
    emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, normal)));
    emscripten_glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, colour)));
    emscripten_glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, texCoord)));
    emscripten_glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, other)));
    emscripten_glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(Vertex, side)));
}

// What was last sent to WebGL, so a draw sends only what changed: each uniform's values (by
// location) and each switch.
std::vector<std::vector<float>> sentUniforms;

template <class Send>
void sendIfChanged(GLint location, const float* values, std::size_t count, Send send) {
    if (location < 0) return;
    if (sentUniforms.size() <= std::size_t(location))
        sentUniforms.resize(std::size_t(location) + 1);
    std::vector<float>& sent = sentUniforms[std::size_t(location)];
    if (sent.size() == count && std::equal(values, values + count, sent.begin())) return;
    sent.assign(values, values + count);
    send();
}

void uniformInt(GLint location, int value) {
    const float f = float(value);
    sendIfChanged(location, &f, 1, [&] { emscripten_glUniform1i(location, value); });
}

void uniformFloats(GLint location, const float* v, int size, int count = 1) {
    sendIfChanged(location, v, std::size_t(size * count), [&] {
        switch (size) {
        case 1:
            emscripten_glUniform1fv(location, count, v);
            break;
        case 2:
            emscripten_glUniform2fv(location, count, v);
            break;
        case 3:
            emscripten_glUniform3fv(location, count, v);
            break;
        case 4:
            emscripten_glUniform4fv(location, count, v);
            break;
        case 9:
            emscripten_glUniformMatrix3fv(location, count, GL_FALSE, v);
            break;
        case 16:
            emscripten_glUniformMatrix4fv(location, count, GL_FALSE, v);
            break;
        default:
            break;
        }
    });
}

void uniformInts(GLint location, const GLint* v, int count) {
    float f[lightCount];
    for (int i = 0; i < count && i < lightCount; ++i) f[i] = float(v[i]);
    sendIfChanged(location, f, std::size_t(count),
                  [&] { emscripten_glUniform1iv(location, count, v); });
}

std::vector<int> sentSwitches(16, -1);

void setSwitch(GLenum cap, bool on) {
    const std::size_t slot = cap == GL_DEPTH_TEST ? 0 : cap == GL_BLEND ? 1 : 2;
    if (sentSwitches[slot] == int(on)) return;
    sentSwitches[slot] = int(on);
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

int colourMaterialMode(unsigned mode) {
    switch (mode) {
    case 0x1200:
        return 1; // GL_AMBIENT
    case 0x1201:
        return 2; // GL_DIFFUSE
    case 0x1202:
        return 3; // GL_SPECULAR
    case 0x1600:
        return 4; // GL_EMISSION
    default:
        return 0; // GL_AMBIENT_AND_DIFFUSE
    }
}

void setUniforms(const DrawInputs& in) {
    const FixedState& s = *in.state;
    uniformFloats(at.modelview, in.modelview.m.data(), 16);
    uniformFloats(at.projection, in.projection.m.data(), 16);
    uniformFloats(at.normalMatrix, normalMatrix(in.modelview).data(), 9);
    uniformInt(at.currentColour, in.currentColour);
    uniformInt(at.currentNormal, in.currentNormal);
    uniformInt(at.currentTexCoord, in.currentTexCoord);
    uniformFloats(at.colour, s.colour.data(), 4);
    uniformFloats(at.normal, s.normal.data(), 3);
    uniformFloats(at.texCoord, s.texCoord.data(), 2);
    uniformInt(at.lighting, s.lighting);
    uniformInt(at.normalize, s.normalize);
    uniformInt(at.colourMaterial, s.colorMaterial);
    uniformInt(at.localViewer, s.localViewer);
    uniformInt(at.colourMaterialMode, colourMaterialMode(s.colorMaterialMode));
    uniformFloats(at.materialAmbient, s.material.ambient.data(), 4);
    uniformFloats(at.materialDiffuse, s.material.diffuse.data(), 4);
    uniformFloats(at.materialSpecular, s.material.specular.data(), 4);
    uniformFloats(at.materialEmission, s.material.emission.data(), 4);
    uniformFloats(at.shininess, &s.material.shininess, 1);
    uniformFloats(at.modelAmbient, s.modelAmbient.data(), 4);
    GLint on[lightCount];
    float ambient[lightCount * 4], diffuse[lightCount * 4], specular[lightCount * 4],
        position[lightCount * 4];
    for (int i = 0; i < lightCount; ++i) {
        const Light& l = s.lights[std::size_t(i)];
        on[i] = l.enabled;
        for (int k = 0; k < 4; ++k) {
            ambient[i * 4 + k] = l.ambient[std::size_t(k)];
            diffuse[i * 4 + k] = l.diffuse[std::size_t(k)];
            specular[i * 4 + k] = l.specular[std::size_t(k)];
            position[i * 4 + k] = l.position[std::size_t(k)];
        }
    }
    uniformInts(at.lightOn, on, lightCount);
    uniformFloats(at.lightAmbient, ambient, 4, lightCount);
    uniformFloats(at.lightDiffuse, diffuse, 4, lightCount);
    uniformFloats(at.lightSpecular, specular, 4, lightCount);
    uniformFloats(at.lightPosition, position, 4, lightCount);
    // Antialiased lines cover a pixel more than their width (half a pixel to each side); with
    // blending off, as the games draw them, that border shows at full strength.
    const float width = s.lineSmooth ? s.lineWidth + 1 : s.lineWidth;
    uniformFloats(at.lineWidth, &width, 1);
    const float viewport[2] = {float(s.viewport[2]), float(s.viewport[3])};
    uniformFloats(at.viewportSize, viewport, 2);
    uniformInt(at.texturing, in.texture != 0);
    uniformInt(at.replace, s.textureEnvMode == 0x1E01);
    uniformInt(at.textureRgb, in.textureRgb);
}

std::array<int, 4> windowRect{0, 0, 0, 0};

struct SentState {
    std::array<int, 4> scissor{-1, -1, -1, -1};
    std::array<int, 4> viewport{-1, -1, -1, -1};
    unsigned depthFunc = 0, blendSource = ~0u, blendDestination = ~0u, cullFace = 0;
    int depthMask = -1;
    float depthNear = -1, depthFar = -1;
} sent;

void applyWindow() {
    if (sent.scissor == windowRect) return;
    sent.scissor = windowRect;
    emscripten_glEnable(GL_SCISSOR_TEST);
    emscripten_glScissor(windowRect[0], windowRect[1], windowRect[2], windowRect[3]);
}

void applySwitches(const FixedState& s) {
    applyWindow();
    const std::array<int, 4> viewport{s.viewport[0] + windowRect[0], s.viewport[1] + windowRect[1],
                                      s.viewport[2], s.viewport[3]};
    if (sent.viewport != viewport) {
        sent.viewport = viewport;
        emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    setSwitch(GL_DEPTH_TEST, s.depthTest);
    if (sent.depthFunc != s.depthFunc) emscripten_glDepthFunc(sent.depthFunc = s.depthFunc);
    if (sent.depthMask != int(s.depthMask))
        emscripten_glDepthMask(GLboolean(sent.depthMask = s.depthMask));
    if (sent.depthNear != s.depthNear || sent.depthFar != s.depthFar)
        emscripten_glDepthRangef(sent.depthNear = s.depthNear, sent.depthFar = s.depthFar);
    setSwitch(GL_BLEND, s.blend);
    if (sent.blendSource != s.blendSource || sent.blendDestination != s.blendDestination)
        emscripten_glBlendFunc(sent.blendSource = s.blendSource,
                               sent.blendDestination = s.blendDestination);
    setSwitch(GL_CULL_FACE, s.cullFace);
    if (sent.cullFace != s.cullFaceMode) emscripten_glCullFace(sent.cullFace = s.cullFaceMode);
}

} // namespace

void draw(const DrawInputs& in, unsigned buffer, const std::vector<Vertex>* vertices,
          const Ranges& r) {
    if (buffer == 0) {
        if (!vertices || vertices->empty()) return;
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices->size() * sizeof(Vertex)),
                                vertices->data(), GL_STREAM_DRAW);
        attributesBuffer = ~0u;
        pointAttributes(streamBuffer);
    } else {
        pointAttributes(buffer);
    }
    const FixedState& s = *in.state;
    applySwitches(s);
    setUniforms(in);
    emscripten_glBindTexture(GL_TEXTURE_2D, in.texture);
    const bool fill = s.polygonMode == 0x1B02;
    if (fill && r.trianglesCount)
        emscripten_glDrawArrays(GL_TRIANGLES, GLint(r.trianglesFirst), GLsizei(r.trianglesCount));
    if (!fill && r.edgesCount)
        emscripten_glDrawArrays(GL_TRIANGLES, GLint(r.edgesFirst), GLsizei(r.edgesCount));
    if (r.linesCount)
        emscripten_glDrawArrays(GL_TRIANGLES, GLint(r.linesFirst), GLsizei(r.linesCount));
}

unsigned createTexture() {
    GLuint t = 0;
    emscripten_glGenTextures(1, &t);
    emscripten_glBindTexture(GL_TEXTURE_2D, t);
    // GL's defaults, which WebGL shares: repeat on both axes; the filters come with the state.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

void textureLevel(unsigned texture, int level, int width, int height, const std::uint8_t* texels) {
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    emscripten_glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, texels);
}

void textureFilters(unsigned texture, unsigned minFilter, unsigned magFilter) {
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(glFilter(minFilter)));
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(glFilter(magFilter)));
}

void setWindowRect(int x, int y, int width, int height) {
    windowRect = {x, y, width, height};
}

void clear(const FixedState& s, unsigned mask) {
    applyWindow();
    emscripten_glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
    if (sent.depthMask != int(s.depthMask))
        emscripten_glDepthMask(GLboolean(sent.depthMask = s.depthMask));
    GLbitfield m = 0;
    if (mask & 0x4000) m |= GL_COLOR_BUFFER_BIT;
    if (mask & 0x0100) m |= GL_DEPTH_BUFFER_BIT;
    emscripten_glClear(m);
}

void readCanvasPixels(int x, int y, int width, int height, std::uint8_t* rgba) {
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void readPixels(int x, int y, int width, int height, std::uint8_t* rgba) {
    readCanvasPixels(x + windowRect[0], y + windowRect[1], width, height, rgba);
}

} // namespace webgl
