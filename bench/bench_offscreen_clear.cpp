// The baseline of the --shot timing: a process that makes the same off-screen Mesa context at
// mdlview's default picture size, clears it, and writes it as a PNG the same way. What mdlview adds
// on top is loading the model and drawing it.
#include "pictures/png_writer.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_offscreen_clear OUT.png\n");
        return 2;
    }
    constexpr int width = 640, height = 480;
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, width, height))
        return 1;
    glClearColor(0.16f, 0.18f, 0.22f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    const bool written = pictures::writePng(argv[1], {pixels.data(), width, height, 4, true});
    OSMesaDestroyContext(context);
    return written ? 0 : 1;
}
