// The page's GLUT (web/glut): the main window, which is the page's canvas, and subwindows in it,
// their callbacks, timers, the
// Roman stroke font and the game-mode queries, over the browser's events. Only what the games use
// is declared, so a new call fails to compile in the web build. The values are freeglut's own.
#pragma once

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GLUT_RGB                0x0000
#define GLUT_DOUBLE             0x0002
#define GLUT_DEPTH              0x0010

#define GLUT_KEY_F1             0x0001
#define GLUT_KEY_F2             0x0002
#define GLUT_KEY_F3             0x0003
#define GLUT_KEY_F4             0x0004
#define GLUT_KEY_F5             0x0005
#define GLUT_KEY_F6             0x0006
#define GLUT_KEY_F7             0x0007
#define GLUT_KEY_F8             0x0008
#define GLUT_KEY_F9             0x0009
#define GLUT_KEY_F10            0x000A
#define GLUT_KEY_F11            0x000B
#define GLUT_KEY_F12            0x000C
#define GLUT_KEY_LEFT           0x0064
#define GLUT_KEY_UP             0x0065
#define GLUT_KEY_RIGHT          0x0066
#define GLUT_KEY_DOWN           0x0067
#define GLUT_KEY_PAGE_UP        0x0068
#define GLUT_KEY_PAGE_DOWN      0x0069
#define GLUT_KEY_HOME           0x006A
#define GLUT_KEY_END            0x006B
#define GLUT_KEY_INSERT         0x006C

#define GLUT_LEFT_BUTTON        0x0000
#define GLUT_MIDDLE_BUTTON      0x0001
#define GLUT_RIGHT_BUTTON       0x0002
#define GLUT_DOWN               0x0000
#define GLUT_UP                 0x0001

#define GLUT_WINDOW_WIDTH       0x0066
#define GLUT_WINDOW_HEIGHT      0x0067
#define GLUT_CURSOR_NONE        0x0065
#define GLUT_GAME_MODE_POSSIBLE 0x0001

#define GLUT_STROKE_ROMAN       ((void*)0x0000)

void glutInit(int* argc, char** argv);
void glutInitDisplayMode(unsigned int mode);
void glutInitWindowPosition(int x, int y);
void glutInitWindowSize(int width, int height);
int glutCreateWindow(const char* title);
// Subwindows of the main window only; each has its own GL state, as a desktop window's context.
int glutCreateSubWindow(int window, int x, int y, int width, int height);
void glutSetWindow(int window);
void glutPositionWindow(int x, int y);
void glutReshapeWindow(int width, int height);
void glutGameModeString(const char* mode);
int glutGameModeGet(GLenum query);
int glutEnterGameMode(void);
void glutSetCursor(int cursor);
int glutGet(GLenum query);

void glutDisplayFunc(void (*callback)(void));
void glutReshapeFunc(void (*callback)(int width, int height));
void glutKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
void glutSpecialFunc(void (*callback)(int key, int x, int y));
void glutSpecialUpFunc(void (*callback)(int key, int x, int y));
void glutMouseFunc(void (*callback)(int button, int state, int x, int y));
void glutMotionFunc(void (*callback)(int x, int y));
void glutTimerFunc(unsigned int time, void (*callback)(int value), int value);

void glutPostRedisplay(void);
void glutSwapBuffers(void);
void glutMainLoop(void);

int glutStrokeLength(void* font, const unsigned char* string);
void glutStrokeCharacter(void* font, int character);

#ifdef __cplusplus
}
#endif
