// The page's GLU: camera and projection matrices, and mipmapped textures built on the CPU.
#include <GL/glu.h>

#include "web/gl/fixed_function.h"
#include "web/gl/matrix.h"
#include "web/gl/mipmaps.h"

#include <cstdio>
#include <cstdlib>

using namespace webgl;

extern "C" {

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    multiplyCurrentMatrix(lookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    multiplyCurrentMatrix(perspective(fovy, aspect, zNear, zFar));
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    multiplyCurrentMatrix(orthographic(left, right, bottom, top, -1, 1));
}

GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data) {
    if (format != GL_RGB && format != GL_RGBA) return 100900; // GLU_INVALID_ENUM
    if (type != GL_UNSIGNED_BYTE) return 100900;
    if (width < 1 || height < 1) return 100901; // GLU_INVALID_VALUE
    const int components = format == GL_RGB ? 3 : 4;
    const std::vector<MipLevel> levels =
        buildMipmaps(width, height, components, currentUnpackAlignment(),
                     static_cast<const std::uint8_t*>(data));
    if (levels.empty()) {
        std::fprintf(stderr,
                     "web GLU: gluBuild2DMipmaps of a %dx%d picture: only sides that are "
                     "powers of two are supported\n",
                     width, height);
        std::abort();
    }
    for (std::size_t i = 0; i < levels.size(); ++i)
        texImage(target, int(i), internalFormat, levels[i].width, levels[i].height, 0, format, type,
                 levels[i].texels.data(), 1);
    return 0;
}

} // extern "C"
