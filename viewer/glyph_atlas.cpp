#define GL_GLEXT_PROTOTYPES 1
#include "viewer/glyph_atlas.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <map>

namespace viewer {

namespace {

// The toolkit's own glyphs, drawn with glBitmap into a texture through a framebuffer object, so
// the atlas is pixel for pixel what glutBitmapString draws, whatever the window's size.
GLuint renderAtlas() {
    // The caller may be drawing into its own framebuffer with its own texture bound, so both
    // bindings are kept for the end.
    GLint previousFramebuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and this texture has only level 0; GL_NEAREST
    // makes it usable and keeps the pixels sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasWidth, atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glViewport(0, 0, atlasWidth, atlasHeight);
        // Each of these could alter or drop the bitmap's pixels, and the scissor test would also
        // limit the clear.
        for (const GLenum cap :
             {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_ALPHA_TEST,
              GL_FOG, GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_DITHER})
            glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Alpha 0 marks the background and the white glyph pixels get alpha 1, which is what
        // drawGlyphs' alpha test tells apart.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, atlasWidth, 0, atlasHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // glRasterPos captures the current colour, so the colour must be set before the loop.
        glColor4f(1, 1, 1, 1);
        // The raster position is the glyph's baseline; raising it by this much keeps descenders
        // inside their own cell.
        constexpr int below = glyphCellHeight - glyphAboveBaseline; // rows under the baseline
        for (int code = 1; code < 256; ++code) {
            glRasterPos2i(code % atlasColumns * glyphCellWidth,
                          code / atlasColumns * glyphCellHeight + below);
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, code);
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    return texture;
}

// One atlas per window (each has its own GL context).
GLuint atlasTexture() {
    static std::map<int, GLuint> atlases;
    GLuint& name = atlases[glutGetWindow()];
    // A new map entry starts at 0, and glIsTexture catches a stored name that the current context
    // does not know; either way the atlas is rendered.
    if (name == 0 || !glIsTexture(name)) name = renderAtlas();
    return name;
}

} // namespace

void drawGlyphs(const std::vector<GlyphVertex>& quads) {
    if (quads.empty()) return;
    const GLuint atlas = atlasTexture();
    // The current colour is saved too, because drawing with a colour array leaves it undefined.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST); // a glyph's pixels only, as glBitmap sets them
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    constexpr GLsizei stride = sizeof(GlyphVertex);
    // The three arrays are interleaved: each pointer starts at its field in the first vertex and
    // advances by a whole GlyphVertex.
    glVertexPointer(2, GL_FLOAT, stride, &quads[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &quads[0].s);
    glColorPointer(3, GL_FLOAT, stride, &quads[0].r);
    glDrawArrays(GL_QUADS, 0, GLsizei(quads.size()));
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace viewer
