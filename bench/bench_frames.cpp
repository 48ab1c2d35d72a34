// Frames on a real GL context (the virtual display bench/run.sh starts; Mesa's llvmpipe there):
// mazerun's full frame (maze lists, character, compass), a frame of the maze lists alone, the maze
// with only the character or only the compass, and a bare clear-and-swap, each a few hundred times
// at 800x600 with glFinish after every frame so the time covers the rendering and not only its
// submission. The program sets up the game exactly as mazerun's start-up does (timing each step),
// in the folder holding the default assets, with the character walking.
#include "comparison_reporter.h"
#include "window_baseline.h"

#include "image/scene_textures.h"
#include "walker/avatar.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/compass.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int framesPerRun = 300;
constexpr int walkSequence = 3;

void ignoreDisplay() {}

// Milliseconds since the previous mark, printed with the step's name.
void mark(const char* step) {
    static auto last = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    std::printf("  %-32s %7.2f ms\n", step,
                std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

// mazerun's start-up without game mode and without the event loop, each step timed: where the
// start-up benchmark's difference to a bare window comes from.
void openGame(int& argc, char** argv) {
    std::printf("mazerun's start-up steps, in this process:\n");
    mark("(start)");
    if (chdir(QUORVEL_RUN_DIR) != 0) {
        std::perror(QUORVEL_RUN_DIR);
        std::exit(1);
    }
    rules = &mazerunRules;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 10);
    glutInitWindowSize(800, 600);
    if (glutCreateWindow("Quorvel") == 0) std::exit(1);
    mark("toolkit and window");
    initWalkerState();
    setupLights();
    setupMaterial();
    glFinish();
    mark("GL state, light, material");
    loadSceneTextures(sceneTextures[1]);
    glFinish();
    mark("scene textures");
    buildMazeLists(1);
    glFinish();
    mark("maze lists");
    setupAvatar(avatar);
    glFinish();
    mark("character (files, textures)");
    avatar.selectSequence(walkSequence); // the character as it is seen while the player moves
    glutReshapeFunc(reshapePerspective);
    glutDisplayFunc(ignoreDisplay);
    // Let the window be mapped and sized before the first timed frame.
    for (int i = 0; i < 20; ++i) glutMainLoopEvent();
    mark("events");
    drawFrame();
    glFinish();
    mark("first frame");
    drawFrame();
    glFinish();
    mark("second frame");
}

void fullFrame(benchmark::State& state) {
    for (auto _ : state) {
        drawFrame();
        glFinish();
    }
}

// drawFrame's steps with the character and the compass each optional, to show what each costs.
void partialFrame(bool character, bool compass) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    reshapePerspective(width, height);
    glLoadIdentity();
    placeCamera(camera, player);
    setupLights();
    glCallList(wallsList[1]);
    glCallList(floorList[1]);
    if (character) drawAvatar(avatar, player);
    if (compass) drawCompass(width, height, camera.yaw, camera.pitch, rules->compass);
    glutSwapBuffers();
    glFinish();
}

void mazeFrame(benchmark::State& state) {
    for (auto _ : state) partialFrame(false, false);
}

void mazeAndCharacter(benchmark::State& state) {
    for (auto _ : state) partialFrame(true, false);
}

void mazeAndCompass(benchmark::State& state) {
    for (auto _ : state) partialFrame(false, true);
}

} // namespace

BENCHMARK(fullFrame)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mazeFrame)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mazeAndCharacter)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mazeAndCompass)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(clearAndSwap)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    openGame(argc, argv);
    // glutInit has taken its own options out of argv; the benchmark library sees the rest.
    return runWithComparisons(
        argc, argv,
        {{"frame: full mazerun frame", "fullFrame", "mazeFrame", 1.25, BenchClock::wall},
         {"  maze and character", "mazeAndCharacter", "mazeFrame", 0, BenchClock::wall},
         {"  maze and compass", "mazeAndCompass", "mazeFrame", 0, BenchClock::wall},
         {"frame: maze lists alone", "mazeFrame", "clearAndSwap", 0, BenchClock::wall}});
}
