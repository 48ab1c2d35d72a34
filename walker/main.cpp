// mazerun: the maze walk in one perspective view.
#include "image/scene_textures.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/input.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>
#include <cstdlib>

int main(int argc, char** argv) {
    rules = &mazerunRules;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutGameModeString("800x600:32@60");
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
        glutEnterGameMode();
    } else {
        glutInitWindowPosition(10, 10);
        glutInitWindowSize(800, 600);
        if (glutCreateWindow("Quorvel") == 0) std::exit(1);
    }
    initWalkerState();
    setupLights();
    setupMaterial();
    loadSceneTextures(sceneTextures[1]);
    buildMazeLists(1);

    glutReshapeFunc(reshapePerspective);
    glutDisplayFunc(drawFrame);
    glutKeyboardFunc(onKey);
    glutSetCursor(GLUT_CURSOR_NONE);
    glutMainLoop();
    return 0;
}
