// The renderer over WebGL 2: one program whose vertex shader computes OpenGL's fixed-function
// lighting per vertex (and widens line segments into quads of the line width), whose fragment
// shader applies the texture environment; the WebGL switches follow the state on every draw.
#include "web/gl/renderer.h"

#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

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

void setSwitch(GLenum cap, bool on) {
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
    emscripten_glUniformMatrix4fv(at.modelview, 1, GL_FALSE, in.modelview.m.data());
    emscripten_glUniformMatrix4fv(at.projection, 1, GL_FALSE, in.projection.m.data());
    emscripten_glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, normalMatrix(in.modelview).data());
    emscripten_glUniform1i(at.currentColour, in.currentColour);
    emscripten_glUniform1i(at.currentNormal, in.currentNormal);
    emscripten_glUniform1i(at.currentTexCoord, in.currentTexCoord);
    emscripten_glUniform4fv(at.colour, 1, s.colour.data());
    emscripten_glUniform3fv(at.normal, 1, s.normal.data());
    emscripten_glUniform2fv(at.texCoord, 1, s.texCoord.data());
    emscripten_glUniform1i(at.lighting, s.lighting);
    emscripten_glUniform1i(at.normalize, s.normalize);
    emscripten_glUniform1i(at.colourMaterial, s.colorMaterial);
    emscripten_glUniform1i(at.localViewer, s.localViewer);
    emscripten_glUniform1i(at.colourMaterialMode, colourMaterialMode(s.colorMaterialMode));
    emscripten_glUniform4fv(at.materialAmbient, 1, s.material.ambient.data());
    emscripten_glUniform4fv(at.materialDiffuse, 1, s.material.diffuse.data());
    emscripten_glUniform4fv(at.materialSpecular, 1, s.material.specular.data());
    emscripten_glUniform4fv(at.materialEmission, 1, s.material.emission.data());
    emscripten_glUniform1f(at.shininess, s.material.shininess);
    emscripten_glUniform4fv(at.modelAmbient, 1, s.modelAmbient.data());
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
    emscripten_glUniform1iv(at.lightOn, lightCount, on);
    emscripten_glUniform4fv(at.lightAmbient, lightCount, ambient);
    emscripten_glUniform4fv(at.lightDiffuse, lightCount, diffuse);
    emscripten_glUniform4fv(at.lightSpecular, lightCount, specular);
    emscripten_glUniform4fv(at.lightPosition, lightCount, position);
    // Antialiased lines cover a pixel more than their width (half a pixel to each side); with
    // blending off, as the games draw them, that border shows at full strength.
    emscripten_glUniform1f(at.lineWidth, s.lineSmooth ? s.lineWidth + 1 : s.lineWidth);
    emscripten_glUniform2f(at.viewportSize, float(s.viewport[2]), float(s.viewport[3]));
    emscripten_glUniform1i(at.texturing, in.texture != 0);
    emscripten_glUniform1i(at.replace, s.textureEnvMode == 0x1E01);
    emscripten_glUniform1i(at.textureRgb, in.textureRgb);
}

void applySwitches(const FixedState& s) {
    emscripten_glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    setSwitch(GL_DEPTH_TEST, s.depthTest);
    emscripten_glDepthFunc(s.depthFunc);
    emscripten_glDepthMask(s.depthMask);
    emscripten_glDepthRangef(s.depthNear, s.depthFar);
    setSwitch(GL_BLEND, s.blend);
    emscripten_glBlendFunc(s.blendSource, s.blendDestination);
    setSwitch(GL_CULL_FACE, s.cullFace);
    emscripten_glCullFace(s.cullFaceMode);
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

void clear(const FixedState& s, unsigned mask) {
    emscripten_glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
    emscripten_glDepthMask(s.depthMask);
    GLbitfield m = 0;
    if (mask & 0x4000) m |= GL_COLOR_BUFFER_BIT;
    if (mask & 0x0100) m |= GL_DEPTH_BUFFER_BIT;
    emscripten_glClear(m);
}

void readPixels(int x, int y, int width, int height, std::uint8_t* rgba) {
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

} // namespace webgl
