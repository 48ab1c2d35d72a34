// The desktop half of the page's picture tests: preloaded into the real mazerun (LD_PRELOAD) on a
// virtual display, it holds the monotonic clock as the page's test clock does (web/glut/
// page_clock.h: the same start, the same steps), replaces the main loop with a script of keys,
// drags and clock steps given straight to the game's own callbacks, and writes the frames the
// script asks for. The game's code is the installed program's, untouched.
//
// QUORVEL_SCRIPT names the script, one command a line:
//   advance MS            the clock moves MS ms in steps; each step fires the due timers and draws
//   special-down KEY      (special-up KEY) an arrow, page or function key: UP, LEFT, F2, PAGE_UP...
//   key C                 an ASCII key
//   drag X0 Y0 X1 Y1      right button down at (X0, Y0), moved to (X1, Y1), released there
//   shot NAME             draws a frame and writes it to $QUORVEL_SHOTS/NAME.ppm (top row first)
// With QUORVEL_WINDOWS=N (mazetwin: 3) a shot draws all N windows and writes the main window as the
// screen shows it, its subwindows in it.
#define _GNU_SOURCE
#include "web/glut/page_clock.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static double clockMs = PAGE_TEST_CLOCK_START_MS;
static void (*keyboardCallback)(unsigned char, int, int);
static void (*specialCallback)(int, int, int);
static void (*specialUpCallback)(int, int, int);
static void (*mouseCallback)(int, int, int, int);
static void (*motionCallback)(int, int);
static int swaps;
static char shotName[256];

static void* next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "fixed_clock: no %s\n", name);
        exit(3);
    }
    return f;
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    static int (*real)(clockid_t, struct timespec*);
    if (!real) real = (int (*)(clockid_t, struct timespec*))next("clock_gettime");
    if (clock != CLOCK_MONOTONIC) return real(clock, now);
    now->tv_sec = (time_t)(clockMs / 1000);
    now->tv_nsec = (long)((clockMs - (double)now->tv_sec * 1000) * 1e6);
    return 0;
}

// freeglut times its timers with gettimeofday: the wall clock at the start, moved on with the
// held clock.
int gettimeofday(struct timeval* restrict now, void* restrict zone) {
    static int (*real)(struct timeval*, void*);
    static double startUs = -1;
    if (!real) real = (int (*)(struct timeval*, void*))next("gettimeofday");
    if (startUs < 0) {
        struct timeval wall;
        real(&wall, NULL);
        startUs = (double)wall.tv_sec * 1e6 + (double)wall.tv_usec;
    }
    (void)zone;
    const double us = startUs + (clockMs - PAGE_TEST_CLOCK_START_MS) * 1000;
    now->tv_sec = (time_t)(us / 1e6);
    now->tv_usec = (suseconds_t)(us - (double)now->tv_sec * 1e6);
    return 0;
}

// The page never has game mode; the desktop run takes the same 800x600 window.
int glutGameModeGet(GLenum query) {
    (void)query;
    return 0;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    keyboardCallback = callback;
    ((void (*)(void (*)(unsigned char, int, int)))next("glutKeyboardFunc"))(callback);
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    specialCallback = callback;
    ((void (*)(void (*)(int, int, int)))next("glutSpecialFunc"))(callback);
}

void glutSpecialUpFunc(void (*callback)(int, int, int)) {
    specialUpCallback = callback;
    ((void (*)(void (*)(int, int, int)))next("glutSpecialUpFunc"))(callback);
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
    mouseCallback = callback;
    ((void (*)(void (*)(int, int, int, int)))next("glutMouseFunc"))(callback);
}

void glutMotionFunc(void (*callback)(int, int)) {
    motionCallback = callback;
    ((void (*)(void (*)(int, int)))next("glutMotionFunc"))(callback);
}

static int windowCount(void) {
    const char* n = getenv("QUORVEL_WINDOWS");
    return n ? atoi(n) : 1;
}

// Rows bottom first, as GL reads them.
static void writePicture(unsigned char* rgb, int w, int h) {
    char path[1024];
    snprintf(path, sizeof path, "%s/%s.ppm",
             getenv("QUORVEL_SHOTS") ? getenv("QUORVEL_SHOTS") : ".", shotName);
    FILE* f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "fixed_clock: cannot write %s\n", path);
        exit(3);
    }
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y) fwrite(rgb + (size_t)y * (size_t)w * 3, 1, (size_t)w * 3, f);
    fclose(f);
    free(rgb);
    shotName[0] = 0;
}

static void writeShot(void) {
    const int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    unsigned char* rgb = malloc((size_t)w * (size_t)h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    writePicture(rgb, w, h);
}

// The main window as the X server shows it, with its subwindows.
static void writeScreenShot(void) {
    glutSetWindow(1);
    const int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    Display* display = glXGetCurrentDisplay();
    XSync(display, False);
    XImage* image = XGetImage(display, glXGetCurrentDrawable(), 0, 0, (unsigned)w, (unsigned)h,
                              AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "fixed_clock: cannot read the window\n");
        exit(3);
    }
    unsigned char* rgb = malloc((size_t)w * (size_t)h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = rgb + ((size_t)(h - 1 - y) * (size_t)w + (size_t)x) * 3;
            out[0] = (unsigned char)((p & image->red_mask) >> 16);
            out[1] = (unsigned char)((p & image->green_mask) >> 8);
            out[2] = (unsigned char)(p & image->blue_mask);
        }
    XDestroyImage(image);
    writePicture(rgb, w, h);
}

void glutSwapBuffers(void) {
    if (shotName[0] && windowCount() == 1) writeShot();
    ++swaps;
    ((void (*)(void))next("glutSwapBuffers"))();
}

static int specialKey(const char* name) {
    static const struct {
        const char* name;
        int key;
    } keys[] = {{"UP", GLUT_KEY_UP},           {"DOWN", GLUT_KEY_DOWN},
                {"LEFT", GLUT_KEY_LEFT},       {"RIGHT", GLUT_KEY_RIGHT},
                {"PAGE_UP", GLUT_KEY_PAGE_UP}, {"PAGE_DOWN", GLUT_KEY_PAGE_DOWN},
                {"F1", GLUT_KEY_F1},           {"F2", GLUT_KEY_F2}};
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i)
        if (strcmp(keys[i].name, name) == 0) return keys[i].key;
    fprintf(stderr, "fixed_clock: unknown key %s\n", name);
    exit(3);
}

void glutMainLoop(void) {
    void (*event)(void) = (void (*)(void))next("glutMainLoopEvent");
    const char* scriptName = getenv("QUORVEL_SCRIPT");
    FILE* script = scriptName ? fopen(scriptName, "r") : NULL;
    if (!script) {
        fprintf(stderr, "fixed_clock: no script (QUORVEL_SCRIPT)\n");
        exit(3);
    }
    // The first frame comes with the window's first exposure, at the clock's start.
    for (int tries = 0; swaps < windowCount(); ++tries) {
        if (tries > 20000) {
            fprintf(stderr, "fixed_clock: no first frame\n");
            exit(3);
        }
        event();
        usleep(500);
    }
    char line[512];
    while (fgets(line, sizeof line, script)) {
        char word[64] = "", arg[256] = "";
        int a = 0, b = 0, c = 0, d = 0;
        if (sscanf(line, "%63s", word) != 1 || word[0] == '#') continue;
        if (strcmp(word, "advance") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            for (int done = 0; done < a; done += PAGE_TEST_CLOCK_STEP_MS) {
                clockMs += PAGE_TEST_CLOCK_STEP_MS;
                event();
            }
        } else if (strcmp(word, "special-down") == 0 && sscanf(line, "%*s %255s", arg) == 1) {
            if (specialCallback) specialCallback(specialKey(arg), 0, 0);
        } else if (strcmp(word, "special-up") == 0 && sscanf(line, "%*s %255s", arg) == 1) {
            if (specialUpCallback) specialUpCallback(specialKey(arg), 0, 0);
        } else if (strcmp(word, "key") == 0 && sscanf(line, "%*s %255s", arg) == 1) {
            if (keyboardCallback) keyboardCallback((unsigned char)arg[0], 0, 0);
        } else if (strcmp(word, "drag") == 0 &&
                   sscanf(line, "%*s %d %d %d %d", &a, &b, &c, &d) == 4) {
            if (mouseCallback) mouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, a, b);
            if (motionCallback) motionCallback(c, d);
            if (mouseCallback) mouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, c, d);
        } else if (strcmp(word, "shot") == 0 && sscanf(line, "%*s %255s", arg) == 1 &&
                   windowCount() > 1) {
            snprintf(shotName, sizeof shotName, "%s", arg);
            const int before = swaps;
            for (int i = 1; i <= windowCount(); ++i) {
                glutSetWindow(i);
                glutPostRedisplay();
            }
            for (int tries = 0; swaps < before + windowCount() && tries < 2000; ++tries) {
                event();
                if (swaps < before + windowCount()) usleep(1000);
            }
            writeScreenShot();
        } else if (strcmp(word, "shot") == 0 && sscanf(line, "%*s %255s", arg) == 1) {
            snprintf(shotName, sizeof shotName, "%s", arg);
            glutPostRedisplay();
            for (int tries = 0; shotName[0] && tries < 2000; ++tries) {
                event();
                if (shotName[0]) usleep(1000);
            }
            if (shotName[0]) {
                fprintf(stderr, "fixed_clock: no frame for shot %s\n", arg);
                exit(3);
            }
        } else {
            fprintf(stderr, "fixed_clock: cannot read the script line: %s", line);
            exit(3);
        }
    }
    fclose(script);
    exit(0);
}
