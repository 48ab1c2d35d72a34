/*
 * Keeps one freeglut window per process and turns its back buffer into pictures. openGlWindow
 * records the window and its size, and readBackBuffer sizes its read by them, so the window must
 * be open first.
 */
#include "gl_window.h"

#include "xdisplay.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {
std::unique_ptr<VirtualDisplay> display;
int window = 0;
int windowWidth = 0, windowHeight = 0;
} // namespace

bool openGlWindow(int width, int height) {
    // A second glutInit would be an error, so later calls reuse the window and ignore their width
    // and height.
    if (window) {
        glutSetWindow(window);
        return true;
    }
    display = std::make_unique<VirtualDisplay>();
    if (!display->ok()) return false;
    // Must come before glutInit, which connects to the display DISPLAY names.
    setenv("DISPLAY", display->name().c_str(), 1);
    int argc = 1;
    char name[] = "render-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    window = glutCreateWindow("render-test");
    windowWidth = width;
    windowHeight = height;
    glutDisplayFunc([] {});
    glutMainLoopEvent();
    return window != 0;
}

Picture readBackBuffer() {
    Picture p;
    p.width = windowWidth;
    p.height = windowHeight;
    std::vector<std::uint8_t> raw(size_t(p.width) * p.height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are read unpadded; the default alignment of 4 would pad a 321-pixel row from 963 to 964
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    p.rgb.resize(raw.size());
    const size_t row = size_t(p.width) * 3;
    // GL returns the bottom row first: at height 240, picture row 0 comes from raw row 239.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&raw[size_t(p.height - 1 - y) * row], row, &p.rgb[size_t(y) * row]);
    return p;
}

void savePicture(const Picture& picture, const std::string& name) {
    picture.savePng(shotsDir() + "/" + name + ".png");
}

} // namespace testsupport
