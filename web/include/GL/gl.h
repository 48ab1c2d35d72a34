// The page's OpenGL 1.x: exactly the calls and values the games use, drawn over WebGL 2 by web/gl.
// A call that is not declared here is not implemented, so a game that starts to use one fails to
// compile in the web build instead of drawing wrongly. The values are OpenGL's own.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLboolean;
typedef unsigned char GLubyte;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void GLvoid;

#define GL_FALSE                     0
#define GL_TRUE                      1

// Primitives.
#define GL_LINES                     0x0001
#define GL_LINE_STRIP                0x0003
#define GL_TRIANGLES                 0x0004
#define GL_TRIANGLE_STRIP            0x0005
#define GL_TRIANGLE_FAN              0x0006
#define GL_POLYGON                   0x0009

// Attribute groups (glPushAttrib) and buffers (glClear).
#define GL_CURRENT_BIT               0x00000001
#define GL_LIGHTING_BIT              0x00000040
#define GL_DEPTH_BUFFER_BIT          0x00000100
#define GL_ENABLE_BIT                0x00002000
#define GL_COLOR_BUFFER_BIT          0x00004000
#define GL_TEXTURE_BIT               0x00040000

// Switches (glEnable).
#define GL_POINT_SMOOTH              0x0B10
#define GL_LINE_SMOOTH               0x0B20
#define GL_POLYGON_SMOOTH            0x0B41
#define GL_CULL_FACE                 0x0B44
#define GL_LIGHTING                  0x0B50
#define GL_COLOR_MATERIAL            0x0B57
#define GL_DEPTH_TEST                0x0B71
#define GL_NORMALIZE                 0x0BA1
#define GL_BLEND                     0x0BE2
#define GL_TEXTURE_2D                0x0DE1
#define GL_LIGHT0                    0x4000

// Faces, polygon modes, shading, depth and blend functions.
#define GL_FRONT                     0x0404
#define GL_BACK                      0x0405
#define GL_FRONT_AND_BACK            0x0408
#define GL_LINE                      0x1B01
#define GL_FILL                      0x1B02
#define GL_FLAT                      0x1D00
#define GL_SMOOTH                    0x1D01
#define GL_LESS                      0x0201
#define GL_LEQUAL                    0x0203
#define GL_ZERO                      0
#define GL_ONE                       1
#define GL_SRC_ALPHA                 0x0302
#define GL_ONE_MINUS_SRC_ALPHA       0x0303

// Lights and materials.
#define GL_LIGHT_MODEL_LOCAL_VIEWER  0x0B51
#define GL_LIGHT_MODEL_AMBIENT       0x0B53
#define GL_AMBIENT                   0x1200
#define GL_DIFFUSE                   0x1201
#define GL_SPECULAR                  0x1202
#define GL_POSITION                  0x1203
#define GL_EMISSION                  0x1600
#define GL_SHININESS                 0x1601
#define GL_AMBIENT_AND_DIFFUSE       0x1602

// Matrices and display lists.
#define GL_MODELVIEW                 0x1700
#define GL_PROJECTION                0x1701
#define GL_COMPILE                   0x1300

// Textures.
#define GL_UNPACK_ALIGNMENT          0x0CF5
#define GL_UNSIGNED_BYTE             0x1401
#define GL_RGB                       0x1907
#define GL_RGBA                      0x1908
#define GL_REPLACE                   0x1E01
#define GL_MODULATE                  0x2100
#define GL_TEXTURE_ENV_MODE          0x2200
#define GL_TEXTURE_ENV               0x2300
#define GL_NEAREST                   0x2600
#define GL_LINEAR                    0x2601
#define GL_NEAREST_MIPMAP_NEAREST    0x2700
#define GL_LINEAR_MIPMAP_NEAREST     0x2701
#define GL_NEAREST_MIPMAP_LINEAR     0x2702
#define GL_LINEAR_MIPMAP_LINEAR      0x2703
#define GL_TEXTURE_MAG_FILTER        0x2800
#define GL_TEXTURE_MIN_FILTER        0x2801

// Reading the colour buffer back (the page's checks; GL_RGBA bytes only).
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels);

// State.
void glEnable(GLenum cap);
void glDisable(GLenum cap);
void glPushAttrib(GLbitfield mask);
void glPopAttrib(void);
void glShadeModel(GLenum mode);
void glPolygonMode(GLenum face, GLenum mode);
void glLineWidth(GLfloat width);
void glCullFace(GLenum mode);
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glDepthFunc(GLenum func);
void glDepthMask(GLboolean flag);
void glDepthRange(GLclampd zNear, GLclampd zFar);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClear(GLbitfield mask);

// Matrices.
void glMatrixMode(GLenum mode);
void glLoadIdentity(void);
void glPushMatrix(void);
void glPopMatrix(void);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glTranslated(GLdouble x, GLdouble y, GLdouble z);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glScaled(GLdouble x, GLdouble y, GLdouble z);

// Immediate mode.
void glBegin(GLenum mode);
void glEnd(void);
void glVertex2f(GLfloat x, GLfloat y);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void glTexCoord2f(GLfloat s, GLfloat t);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glColor3d(GLdouble red, GLdouble green, GLdouble blue);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// Lighting.
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glLightModelfv(GLenum pname, const GLfloat* params);
void glLightModeli(GLenum pname, GLint param);
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void glMaterialf(GLenum face, GLenum pname, GLfloat param);
void glColorMaterial(GLenum face, GLenum mode);

// Display lists.
GLuint glGenLists(GLsizei range);
void glNewList(GLuint list, GLenum mode);
void glEndList(void);
void glCallList(GLuint list);

// Textures.
void glGenTextures(GLsizei n, GLuint* textures);
void glBindTexture(GLenum target, GLuint texture);
void glPixelStorei(GLenum pname, GLint param);
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void glTexParameteri(GLenum target, GLenum pname, GLint param);
void glTexParameterf(GLenum target, GLenum pname, GLfloat param);
void glTexEnvf(GLenum target, GLenum pname, GLfloat param);

#ifdef __cplusplus
}
#endif
