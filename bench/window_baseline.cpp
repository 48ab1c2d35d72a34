/*
 * Each timed iteration clears colour and depth, swaps buffers and waits for GL to finish.
 */
#include "window_baseline.h"

#include <GL/freeglut.h>

void clearAndSwap(benchmark::State& state) {
    for (auto _ : state) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
    }
}
