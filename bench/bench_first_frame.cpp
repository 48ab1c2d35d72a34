// The start-up baseline: the least a freeglut program does before its first frame is on screen.
// It opens a window of mazerun's size and display mode and draws one plain, non-black frame on
// every expose; bench_startup measures it beside mazerun and ends it.
#include <GL/freeglut.h>

namespace {

void drawOneFrame() {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 10);
    glutInitWindowSize(800, 600);
    if (glutCreateWindow("first frame") == 0) return 1;
    glutDisplayFunc(drawOneFrame);
    glutMainLoop();
    return 0;
}
