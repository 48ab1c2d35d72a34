// The page's OpenGL 1.x calls: state, attribute stack, matrix stacks, immediate mode, display lists
// and textures, kept as GL keeps them and drawn through the renderer (renderer.h). Immediate-mode
// primitives collect into one pending draw that goes out when any state changes; a display list
// keeps its geometry in a vertex buffer of its own, already placed by the list's own matrix calls.
#include <GL/gl.h>

#include "web/gl/fixed_function.h"
#include "web/gl/matrix.h"
#include "web/gl/primitives.h"
#include "web/gl/renderer.h"
#include "web/gl/state.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace webgl {

namespace {

[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "web GL: %s is not supported\n", what);
    std::abort();
}

FixedState state;
std::vector<std::pair<GLbitfield, FixedState>> attribStack;

std::vector<Mat4> modelviewStack(1), projectionStack(1);
GLenum matrixMode = GL_MODELVIEW;
int unpackAlignment = 4;

std::vector<Mat4>& currentStack() {
    return matrixMode == GL_PROJECTION ? projectionStack : modelviewStack;
}

// The vertices of the primitive between glBegin and glEnd.
bool insideBegin = false;
Primitive beginMode = Primitive::triangles;
std::vector<Vertex> primitiveVertices;

// ---- Textures.

struct TextureObject {
    unsigned handle = 0; // the renderer's
    int width = 0, height = 0;
    std::vector<bool> levels; // which levels have an image
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR;
    bool rgb = false;
};
std::map<GLuint, TextureObject> textures;
GLuint nextTextureName = 1;

bool mipmapped(GLenum filter) {
    return filter != GL_NEAREST && filter != GL_LINEAR;
}

// Whether a texture can be sampled as GL would: level 0, and every level down to 1x1 when the
// minification filter uses mipmaps. An incomplete texture turns texturing off, as in GL.
bool complete(const TextureObject& t) {
    if (t.levels.empty() || !t.levels[0]) return false;
    if (!mipmapped(t.minFilter)) return true;
    int w = t.width, h = t.height, level = 0;
    while (true) {
        if (level >= int(t.levels.size()) || !t.levels[std::size_t(level)]) return false;
        if (w == 1 && h == 1) return true;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++level;
    }
}

TextureObject* boundTextureObject() {
    if (state.boundTexture == 0) return nullptr;
    auto found = textures.find(state.boundTexture);
    return found == textures.end() ? nullptr : &found->second;
}

// ---- Drawing.

struct Geometry {
    std::vector<Vertex> triangles, edges, lines;
    bool empty() const { return triangles.empty() && edges.empty() && lines.empty(); }
    void clear() {
        triangles.clear();
        edges.clear();
        lines.clear();
    }
};

// The immediate-mode geometry not drawn yet; every state change draws it first.
Geometry pending;

Vertex segmentCorner(const Vertex& at, const Vertex& other, float side) {
    Vertex v = at;
    v.other[0] = other.position[0];
    v.other[1] = other.position[1];
    v.other[2] = other.position[2];
    v.side = side;
    return v;
}

void appendSegment(std::vector<Vertex>& out, const Vertex& a, const Vertex& b) {
    // The quad a+, a-, b-, b+ seen from a; b's own frame has the sides the other way round.
    const Vertex ap = segmentCorner(a, b, 1), am = segmentCorner(a, b, -1);
    const Vertex bm = segmentCorner(b, a, 1), bp = segmentCorner(b, a, -1);
    out.insert(out.end(), {ap, am, bm, ap, bm, bp});
}

// Immediate mode builds only what the polygon mode of the moment draws (a change of mode draws
// the pending geometry first); a display list keeps both for whichever mode it is called in.
enum class Keep { both, triangles, edges };

void appendPrimitive(Geometry& g, Primitive mode, const std::vector<Vertex>& vertices, Keep keep) {
    const Assembly a = assemble(mode, std::uint32_t(vertices.size()));
    if (keep != Keep::edges)
        for (std::uint32_t i : a.triangles) {
            Vertex v = vertices[i];
            v.other[0] = v.other[1] = v.other[2] = 0;
            v.side = 0;
            g.triangles.push_back(v);
        }
    const bool lines = isLinePrimitive(mode);
    if (!lines && keep == Keep::triangles) return;
    std::vector<Vertex>& segments = lines ? g.lines : g.edges;
    for (std::size_t i = 0; i + 1 < a.edges.size(); i += 2)
        appendSegment(segments, vertices[a.edges[i]], vertices[a.edges[i + 1]]);
}

// Concatenates the three kinds into one vertex array and says where each begins.
Ranges pack(const Geometry& g, std::vector<Vertex>& out) {
    Ranges r;
    r.trianglesFirst = std::uint32_t(out.size());
    out.insert(out.end(), g.triangles.begin(), g.triangles.end());
    r.trianglesCount = std::uint32_t(g.triangles.size());
    r.edgesFirst = std::uint32_t(out.size());
    out.insert(out.end(), g.edges.begin(), g.edges.end());
    r.edgesCount = std::uint32_t(g.edges.size());
    r.linesFirst = std::uint32_t(out.size());
    out.insert(out.end(), g.lines.begin(), g.lines.end());
    r.linesCount = std::uint32_t(g.lines.size());
    return r;
}

DrawInputs drawInputs(GLuint textureName) {
    DrawInputs in;
    in.state = &state;
    in.modelview = modelviewStack.back();
    in.projection = projectionStack.back();
    if (state.texture2d && textureName != 0) {
        auto found = textures.find(textureName);
        if (found != textures.end() && complete(found->second)) {
            in.texture = found->second.handle;
            in.textureRgb = found->second.rgb;
        }
    }
    return in;
}

std::vector<Vertex> packed;

void flush() {
    if (pending.empty()) return;
    packed.clear();
    const Ranges ranges = pack(pending, packed);
    draw(drawInputs(state.boundTexture), 0, &packed, ranges);
    pending.clear();
}

// ---- Display lists.

// A run of a list's geometry drawn with one texture and one choice of where its attributes come
// from.
struct Batch {
    GLuint texture = 0;
    bool currentTexture = false; // the list bound none before this geometry: the caller's binding
    bool currentColour = false, currentNormal = false, currentTexCoord = false;
    Geometry geometry; // while recording
    Ranges ranges;
};

struct ListOp {
    enum Kind {
        drawBatch,
        colour,
        normal,
        texCoord,
        bindTexture,
        pushAttrib,
        popAttrib,
        enable,
        disable,
        callList
    };
    Kind kind;
    float values[4] = {0, 0, 0, 0};
    unsigned number = 0; // batch index, texture, mask, capability or list
};

struct DisplayList {
    std::vector<ListOp> ops;
    std::vector<Batch> batches;
    unsigned buffer = 0;
};

std::map<GLuint, DisplayList> lists;
GLuint nextListName = 1;

// What recording a list needs: the list, its own matrix stack (it starts at the identity; the
// caller's matrix applies when the list is called), the attributes the list has set so far, and
// the batch still open for more geometry.
struct Recording {
    GLuint name = 0;
    DisplayList list;
    std::vector<Mat4> matrices{Mat4{}};
    bool hasColour = false, hasNormal = false, hasTexCoord = false, hasTexture = false;
    Colour colour{1, 1, 1, 1};
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> texCoord{0, 0};
    GLuint texture = 0;
    int openBatch = -1;
};
Recording* recording = nullptr;

void recordOp(ListOp op, bool closesBatch) {
    recording->list.ops.push_back(op);
    if (closesBatch) recording->openBatch = -1;
}

[[noreturn]] void refuseInList(const char* call) {
    std::fprintf(stderr, "web GL: %s inside a display list is not supported\n", call);
    std::abort();
}

void recordPrimitive(Primitive mode, const std::vector<Vertex>& vertices) {
    Recording& r = *recording;
    Batch key;
    key.texture = r.texture;
    key.currentTexture = !r.hasTexture;
    key.currentColour = !r.hasColour;
    key.currentNormal = !r.hasNormal;
    key.currentTexCoord = !r.hasTexCoord;
    if (r.openBatch >= 0) {
        const Batch& open = r.list.batches[std::size_t(r.openBatch)];
        if (open.texture != key.texture || open.currentTexture != key.currentTexture ||
            open.currentColour != key.currentColour || open.currentNormal != key.currentNormal ||
            open.currentTexCoord != key.currentTexCoord)
            r.openBatch = -1;
    }
    if (r.openBatch < 0) {
        r.openBatch = int(r.list.batches.size());
        r.list.batches.push_back(key);
        ListOp op{ListOp::drawBatch};
        op.number = unsigned(r.openBatch);
        r.list.ops.push_back(op);
    }
    appendPrimitive(r.list.batches[std::size_t(r.openBatch)].geometry, mode, vertices, Keep::both);
}

void finishList() {
    Recording& r = *recording;
    if (r.matrices.size() != 1) refuseInList("an unbalanced glPushMatrix");
    std::vector<Vertex> vertices;
    for (Batch& b : r.list.batches) {
        b.ranges = pack(b.geometry, vertices);
        b.geometry.clear();
    }
    if (!vertices.empty()) r.list.buffer = createStaticBuffer(vertices);
    lists[r.name] = std::move(r.list);
    delete recording;
    recording = nullptr;
}

void replay(const DisplayList& list);

// ---- State changes shared by the calls and the lists' replay.

bool* capability(GLenum cap) {
    switch (cap) {
    case GL_DEPTH_TEST:
        return &state.depthTest;
    case GL_LIGHTING:
        return &state.lighting;
    case GL_TEXTURE_2D:
        return &state.texture2d;
    case GL_BLEND:
        return &state.blend;
    case GL_COLOR_MATERIAL:
        return &state.colorMaterial;
    case GL_NORMALIZE:
        return &state.normalize;
    case GL_CULL_FACE:
        return &state.cullFace;
    case GL_POINT_SMOOTH:
        return &state.pointSmooth;
    case GL_LINE_SMOOTH:
        return &state.lineSmooth;
    case GL_POLYGON_SMOOTH:
        return &state.polygonSmooth;
    default:
        if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + lightCount)
            return &state.lights[cap - GL_LIGHT0].enabled;
        refuse("this glEnable/glDisable capability");
    }
}

Colour clamped(Colour c) {
    for (float& v : c) v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return c;
}

// With GL_COLOR_MATERIAL on, the current colour is also the front material's, as it changes.
void trackColourMaterial() {
    if (!state.colorMaterial) return;
    const Colour c = state.colour;
    switch (state.colorMaterialMode) {
    case GL_AMBIENT:
        state.material.ambient = c;
        break;
    case GL_DIFFUSE:
        state.material.diffuse = c;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        state.material.ambient = state.material.diffuse = c;
        break;
    case GL_SPECULAR:
        state.material.specular = c;
        break;
    case GL_EMISSION:
        state.material.emission = c;
        break;
    default:
        break;
    }
}

void setCapability(GLenum cap, bool on) {
    flush();
    *capability(cap) = on;
    if (cap == GL_COLOR_MATERIAL && on) trackColourMaterial();
}

void setColour(float r, float g, float b, float a) {
    state.colour = clamped({r, g, b, a});
    trackColourMaterial();
}

void bindTexture(GLuint name) {
    if (name != state.boundTexture) flush();
    state.boundTexture = name;
}

void pushAttrib(GLbitfield mask) {
    flush();
    attribStack.emplace_back(mask, state);
}

void popAttrib() {
    if (attribStack.empty()) return; // GL_STACK_UNDERFLOW: nothing happens
    flush();
    const auto [mask, saved] = attribStack.back();
    attribStack.pop_back();
    if (mask & GL_CURRENT_BIT) {
        state.colour = saved.colour;
        state.normal = saved.normal;
        state.texCoord = saved.texCoord;
    }
    if (mask & GL_ENABLE_BIT) {
        state.depthTest = saved.depthTest;
        state.lighting = saved.lighting;
        state.texture2d = saved.texture2d;
        state.blend = saved.blend;
        state.colorMaterial = saved.colorMaterial;
        state.normalize = saved.normalize;
        state.cullFace = saved.cullFace;
        state.pointSmooth = saved.pointSmooth;
        state.lineSmooth = saved.lineSmooth;
        state.polygonSmooth = saved.polygonSmooth;
        for (int i = 0; i < lightCount; ++i)
            state.lights[std::size_t(i)].enabled = saved.lights[std::size_t(i)].enabled;
    }
    if (mask & GL_LIGHTING_BIT) {
        state.lights = saved.lights;
        state.material = saved.material;
        state.modelAmbient = saved.modelAmbient;
        state.localViewer = saved.localViewer;
        state.colorMaterial = saved.colorMaterial;
        state.colorMaterialFace = saved.colorMaterialFace;
        state.colorMaterialMode = saved.colorMaterialMode;
        state.shadeModel = saved.shadeModel;
        state.lighting = saved.lighting;
    }
    if (mask & GL_TEXTURE_BIT) {
        state.boundTexture = saved.boundTexture;
        state.textureEnvMode = saved.textureEnvMode;
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        state.blend = saved.blend;
        state.blendSource = saved.blendSource;
        state.blendDestination = saved.blendDestination;
        state.clearColour = saved.clearColour;
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        state.depthTest = saved.depthTest;
        state.depthFunc = saved.depthFunc;
        state.depthMask = saved.depthMask;
    }
}

void multiplyCurrent(const Mat4& m) {
    if (recording) {
        recording->matrices.back() = multiply(recording->matrices.back(), m);
        return;
    }
    flush();
    currentStack().back() = multiply(currentStack().back(), m);
}

void replay(const DisplayList& list) {
    for (const ListOp& op : list.ops) {
        switch (op.kind) {
        case ListOp::drawBatch: {
            const Batch& b = list.batches[op.number];
            flush();
            DrawInputs in = drawInputs(b.currentTexture ? state.boundTexture : b.texture);
            in.currentColour = b.currentColour;
            in.currentNormal = b.currentNormal;
            in.currentTexCoord = b.currentTexCoord;
            draw(in, list.buffer, nullptr, b.ranges);
            break;
        }
        case ListOp::colour:
            setColour(op.values[0], op.values[1], op.values[2], op.values[3]);
            break;
        case ListOp::normal:
            state.normal = {op.values[0], op.values[1], op.values[2]};
            break;
        case ListOp::texCoord:
            state.texCoord = {op.values[0], op.values[1]};
            break;
        case ListOp::bindTexture:
            bindTexture(op.number);
            break;
        case ListOp::pushAttrib:
            pushAttrib(op.number);
            break;
        case ListOp::popAttrib:
            popAttrib();
            break;
        case ListOp::enable:
            setCapability(op.number, true);
            break;
        case ListOp::disable:
            setCapability(op.number, false);
            break;
        case ListOp::callList: {
            auto found = lists.find(op.number);
            if (found != lists.end()) replay(found->second);
            break;
        }
        }
    }
}

void vertex(float x, float y, float z) {
    if (!insideBegin) return; // outside glBegin/glEnd a vertex does nothing
    Vertex v{};
    if (recording) {
        const Recording& r = *recording;
        const Mat4& m = r.matrices.back();
        const Vec4f p = transform(m, {x, y, z, 1});
        v.position[0] = p.x / p.w;
        v.position[1] = p.y / p.w;
        v.position[2] = p.z / p.w;
        const std::array<float, 9> n = normalMatrix(m);
        for (int i = 0; i < 3; ++i)
            v.normal[i] = n[std::size_t(i)] * r.normal[0] + n[std::size_t(3 + i)] * r.normal[1] +
                          n[std::size_t(6 + i)] * r.normal[2];
        for (int i = 0; i < 4; ++i) v.colour[i] = r.colour[std::size_t(i)];
        v.texCoord[0] = r.texCoord[0];
        v.texCoord[1] = r.texCoord[1];
    } else {
        v.position[0] = x;
        v.position[1] = y;
        v.position[2] = z;
        for (int i = 0; i < 3; ++i) v.normal[i] = state.normal[std::size_t(i)];
        for (int i = 0; i < 4; ++i) v.colour[i] = state.colour[std::size_t(i)];
        v.texCoord[0] = state.texCoord[0];
        v.texCoord[1] = state.texCoord[1];
    }
    primitiveVertices.push_back(v);
}

} // namespace

const FixedState& currentState() {
    return state;
}

const Mat4& currentModelview() {
    return modelviewStack.back();
}

const Mat4& currentProjection() {
    return projectionStack.back();
}

void finishFrame() {
    flush();
}

namespace {

// The state of the contexts not current (each toolkit window has its own, as on the desktop);
// textures and display lists are shared, their names being unique across them.
struct ContextState {
    FixedState state;
    std::vector<std::pair<GLbitfield, FixedState>> attribStack;
    std::vector<Mat4> modelviewStack{Mat4{}}, projectionStack{Mat4{}};
    GLenum matrixMode = GL_MODELVIEW;
    int unpackAlignment = 4;
};
std::map<int, ContextState> otherContexts;
int currentContext = 1;

} // namespace

void makeContextCurrent(int context) {
    if (context == currentContext) return;
    if (recording) refuseInList("a change of window");
    flush();
    otherContexts[currentContext] = {state,           attribStack, modelviewStack,
                                     projectionStack, matrixMode,  unpackAlignment};
    ContextState next = otherContexts[context];
    otherContexts.erase(context);
    state = next.state;
    attribStack = next.attribStack;
    modelviewStack = next.modelviewStack;
    projectionStack = next.projectionStack;
    matrixMode = next.matrixMode;
    unpackAlignment = next.unpackAlignment;
    currentContext = context;
}

} // namespace webgl

using namespace webgl;

extern "C" {

// ---- State.

void glEnable(GLenum cap) {
    if (recording) return recordOp({ListOp::enable, {}, cap}, true);
    setCapability(cap, true);
}

void glDisable(GLenum cap) {
    if (recording) return recordOp({ListOp::disable, {}, cap}, true);
    setCapability(cap, false);
}

void glPushAttrib(GLbitfield mask) {
    if (recording) return recordOp({ListOp::pushAttrib, {}, mask}, true);
    pushAttrib(mask);
}

void glPopAttrib(void) {
    if (recording) return recordOp({ListOp::popAttrib}, true);
    popAttrib();
}

void glShadeModel(GLenum mode) {
    if (recording) refuseInList("glShadeModel");
    if (mode != GL_SMOOTH) refuse("glShadeModel(GL_FLAT)");
    state.shadeModel = mode;
}

void glPolygonMode(GLenum face, GLenum mode) {
    if (recording) refuseInList("glPolygonMode");
    if (face != GL_FRONT_AND_BACK) refuse("glPolygonMode for one face");
    if (mode != GL_FILL && mode != GL_LINE) refuse("glPolygonMode(GL_POINT)");
    flush();
    state.polygonMode = mode;
}

void glLineWidth(GLfloat width) {
    if (recording) refuseInList("glLineWidth");
    if (width <= 0) return; // GL_INVALID_VALUE
    flush();
    state.lineWidth = width;
}

void glCullFace(GLenum mode) {
    if (recording) refuseInList("glCullFace");
    flush();
    state.cullFaceMode = mode;
}

void glBlendFunc(GLenum source, GLenum destination) {
    if (recording) refuseInList("glBlendFunc");
    flush();
    state.blendSource = source;
    state.blendDestination = destination;
}

void glDepthFunc(GLenum func) {
    if (recording) refuseInList("glDepthFunc");
    flush();
    state.depthFunc = func;
}

void glDepthMask(GLboolean flag) {
    if (recording) refuseInList("glDepthMask");
    flush();
    state.depthMask = flag != 0;
}

void glDepthRange(GLclampd zNear, GLclampd zFar) {
    if (recording) refuseInList("glDepthRange");
    flush();
    const auto clamp01 = [](double v) { return float(v < 0 ? 0 : (v > 1 ? 1 : v)); };
    state.depthNear = clamp01(zNear);
    state.depthFar = clamp01(zFar);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (recording) refuseInList("glViewport");
    flush();
    state.viewport = {x, y, width, height};
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    if (recording) refuseInList("glClearColor");
    state.clearColour = clamped({r, g, b, a});
}

void glClear(GLbitfield mask) {
    if (recording) refuseInList("glClear");
    flush();
    clear(state, mask);
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    if (recording) refuseInList("glReadPixels");
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) refuse("this glReadPixels format");
    if (width <= 0 || height <= 0) return;
    flush();
    readPixels(x, y, width, height, static_cast<std::uint8_t*>(pixels));
}

// ---- Matrices.

void glMatrixMode(GLenum mode) {
    if (recording) refuseInList("glMatrixMode");
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) refuse("this glMatrixMode");
    matrixMode = mode;
}

void glLoadIdentity(void) {
    if (recording) refuseInList("glLoadIdentity");
    flush();
    currentStack().back() = Mat4{};
}

void glPushMatrix(void) {
    if (recording) {
        recording->matrices.push_back(recording->matrices.back());
        return;
    }
    std::vector<Mat4>& s = currentStack();
    if (s.size() >= (matrixMode == GL_PROJECTION ? 2u : 32u)) return; // GL_STACK_OVERFLOW
    s.push_back(s.back());
}

void glPopMatrix(void) {
    if (recording) {
        if (recording->matrices.size() <= 1) refuseInList("glPopMatrix past the list's own push");
        recording->matrices.pop_back();
        return;
    }
    std::vector<Mat4>& s = currentStack();
    if (s.size() <= 1) return; // GL_STACK_UNDERFLOW
    flush();
    s.pop_back();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    multiplyCurrent(translation(x, y, z));
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    multiplyCurrent(translation(float(x), float(y), float(z)));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    multiplyCurrent(rotation(angle, x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    multiplyCurrent(scaling(x, y, z));
}

void glScaled(GLdouble x, GLdouble y, GLdouble z) {
    multiplyCurrent(scaling(float(x), float(y), float(z)));
}

// ---- Immediate mode.

void glBegin(GLenum mode) {
    if (insideBegin) return; // GL_INVALID_OPERATION
    if (!isKnownPrimitive(mode)) refuse("this glBegin primitive");
    insideBegin = true;
    beginMode = Primitive(mode);
    primitiveVertices.clear();
}

void glEnd(void) {
    if (!insideBegin) return;
    insideBegin = false;
    if (recording)
        recordPrimitive(beginMode, primitiveVertices);
    else
        appendPrimitive(pending, beginMode, primitiveVertices,
                        state.polygonMode == GL_FILL ? Keep::triangles : Keep::edges);
    primitiveVertices.clear();
}

void glVertex2f(GLfloat x, GLfloat y) {
    vertex(x, y, 0);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    vertex(x, y, z);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (recording) {
        recording->normal = {x, y, z};
        recording->hasNormal = true;
        return recordOp({ListOp::normal, {x, y, z, 0}}, false);
    }
    state.normal = {x, y, z};
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    if (recording) {
        recording->texCoord = {s, t};
        recording->hasTexCoord = true;
        return recordOp({ListOp::texCoord, {s, t, 0, 0}}, false);
    }
    state.texCoord = {s, t};
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (recording) {
        recording->colour = clamped({r, g, b, a});
        recording->hasColour = true;
        return recordOp({ListOp::colour, {r, g, b, a}}, false);
    }
    setColour(r, g, b, a);
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    glColor4f(r, g, b, 1);
}

void glColor3d(GLdouble r, GLdouble g, GLdouble b) {
    glColor4f(float(r), float(g), float(b), 1);
}

// ---- Lighting.

void glLightfv(GLenum light, GLenum pname, const GLfloat* p) {
    if (recording) refuseInList("glLightfv");
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + lightCount) refuse("this light");
    flush();
    Light& l = state.lights[light - GL_LIGHT0];
    switch (pname) {
    case GL_AMBIENT:
        l.ambient = {p[0], p[1], p[2], p[3]};
        break;
    case GL_DIFFUSE:
        l.diffuse = {p[0], p[1], p[2], p[3]};
        break;
    case GL_SPECULAR:
        l.specular = {p[0], p[1], p[2], p[3]};
        break;
    case GL_POSITION: {
        // Into eye coordinates with the modelview matrix of this moment.
        const Vec4f e = transform(modelviewStack.back(), {p[0], p[1], p[2], p[3]});
        l.position = {e.x, e.y, e.z, e.w};
        break;
    }
    default:
        refuse("this glLightfv parameter (spot lights, attenuation)");
    }
}

void glLightModelfv(GLenum pname, const GLfloat* p) {
    if (recording) refuseInList("glLightModelfv");
    if (pname != GL_LIGHT_MODEL_AMBIENT) refuse("this glLightModelfv parameter");
    flush();
    state.modelAmbient = {p[0], p[1], p[2], p[3]};
}

void glLightModeli(GLenum pname, GLint param) {
    if (recording) refuseInList("glLightModeli");
    if (pname != GL_LIGHT_MODEL_LOCAL_VIEWER)
        refuse("this glLightModeli parameter (two-sided lighting)");
    flush();
    state.localViewer = param != 0;
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* p) {
    if (recording) refuseInList("glMaterialfv");
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK) refuse("a back-face material");
    flush();
    Material& m = state.material;
    const Colour c{p[0], p[1], p[2], p[3]};
    switch (pname) {
    case GL_AMBIENT:
        m.ambient = c;
        break;
    case GL_DIFFUSE:
        m.diffuse = c;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        m.ambient = m.diffuse = c;
        break;
    case GL_SPECULAR:
        m.specular = c;
        break;
    case GL_EMISSION:
        m.emission = c;
        break;
    case GL_SHININESS:
        m.shininess = p[0];
        break;
    default:
        refuse("this glMaterialfv parameter");
    }
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    if (pname != GL_SHININESS) refuse("this glMaterialf parameter");
    const GLfloat p[4] = {param, 0, 0, 0};
    glMaterialfv(face, pname, p);
}

void glColorMaterial(GLenum face, GLenum mode) {
    if (recording) refuseInList("glColorMaterial");
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK) refuse("colour material on back faces");
    flush();
    state.colorMaterialFace = face;
    state.colorMaterialMode = mode;
    trackColourMaterial();
}

// ---- Display lists.

GLuint glGenLists(GLsizei range) {
    if (range <= 0) return 0;
    const GLuint first = nextListName;
    nextListName += GLuint(range);
    return first;
}

void glNewList(GLuint list, GLenum mode) {
    if (recording || list == 0) return; // GL_INVALID_OPERATION, GL_INVALID_VALUE
    if (mode != GL_COMPILE) refuse("glNewList(GL_COMPILE_AND_EXECUTE)");
    recording = new Recording;
    recording->name = list;
}

void glEndList(void) {
    if (recording) finishList();
}

void glCallList(GLuint list) {
    if (recording) return recordOp({ListOp::callList, {}, list}, true);
    auto found = lists.find(list);
    if (found != lists.end()) replay(found->second);
}

// ---- Textures.

void glGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = nextTextureName++;
        textures[names[i]] = TextureObject{};
    }
}

void glBindTexture(GLenum target, GLuint texture) {
    if (target != GL_TEXTURE_2D) refuse("this texture target");
    if (recording) {
        recording->texture = texture;
        recording->hasTexture = true;
        return recordOp({ListOp::bindTexture, {}, texture}, false);
    }
    if (texture != 0 && !textures.count(texture)) textures[texture] = TextureObject{};
    bindTexture(texture);
}

void glPixelStorei(GLenum pname, GLint param) {
    if (recording) refuseInList("glPixelStorei");
    if (pname != GL_UNPACK_ALIGNMENT) refuse("this glPixelStorei parameter");
    if (param == 1 || param == 2 || param == 4 || param == 8) unpackAlignment = param;
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    texImage(target, level, internalFormat, width, height, border, format, type, pixels,
             unpackAlignment);
}

} // extern "C"

namespace webgl {

void texImage(unsigned target, int level, int internalFormat, int width, int height, int border,
              unsigned format, unsigned type, const void* pixels, int alignment) {
    const int unpackAlignment = alignment;
    if (recording) refuseInList("glTexImage2D");
    if (target != GL_TEXTURE_2D || border != 0 || type != GL_UNSIGNED_BYTE ||
        (format != GL_RGB && format != GL_RGBA))
        refuse("this glTexImage2D format");
    const bool rgb = internalFormat == 3 || internalFormat == GL_RGB;
    if (!rgb && internalFormat != 4 && internalFormat != GL_RGBA) refuse("this internal format");
    TextureObject* t = boundTextureObject();
    if (!t || level < 0 || level > 15 || width < 0 || height < 0) return;
    flush();
    if (t->handle == 0) t->handle = createTexture();
    const int components = format == GL_RGB ? 3 : 4;
    const std::size_t row = std::size_t(width) * std::size_t(components);
    const std::size_t stride = (row + std::size_t(unpackAlignment) - 1) /
                               std::size_t(unpackAlignment) * std::size_t(unpackAlignment);
    // Always RGBA to WebGL; an RGB texture keeps an alpha of 1.
    std::vector<std::uint8_t> texels(std::size_t(width) * std::size_t(height) * 4);
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (GLsizei y = 0; y < height; ++y)
        for (GLsizei x = 0; x < width; ++x) {
            const std::uint8_t* s =
                source + stride * std::size_t(y) + std::size_t(x) * std::size_t(components);
            std::uint8_t* d = &texels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = (components == 4 && !rgb) ? s[3] : 255;
        }
    textureLevel(t->handle, level, width, height, texels.data());
    if (level == 0) {
        t->width = width;
        t->height = height;
        t->rgb = rgb;
    }
    if (t->levels.size() <= std::size_t(level)) t->levels.resize(std::size_t(level) + 1, false);
    t->levels[std::size_t(level)] = true;
}

void multiplyCurrentMatrix(const Mat4& m) {
    multiplyCurrent(m);
}

int currentUnpackAlignment() {
    return unpackAlignment;
}

} // namespace webgl

extern "C" {

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    if (recording) refuseInList("glTexParameteri");
    if (target != GL_TEXTURE_2D) refuse("this texture target");
    TextureObject* t = boundTextureObject();
    if (!t) return;
    flush();
    if (pname == GL_TEXTURE_MIN_FILTER)
        t->minFilter = GLenum(param);
    else if (pname == GL_TEXTURE_MAG_FILTER)
        t->magFilter = GLenum(param);
    else
        refuse("this glTexParameter parameter");
    if (t->handle == 0) t->handle = createTexture();
    textureFilters(t->handle, t->minFilter, t->magFilter);
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    glTexParameteri(target, pname, GLint(param));
}

void glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
    if (recording) refuseInList("glTexEnvf");
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) refuse("this glTexEnv parameter");
    const GLenum mode = GLenum(param);
    if (mode != GL_MODULATE && mode != GL_REPLACE) refuse("this texture environment mode");
    flush();
    state.textureEnvMode = mode;
}

} // extern "C"
