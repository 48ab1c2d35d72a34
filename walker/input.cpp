#include "walker/input.h"

#include "walker/game_state.h"

#include <GL/freeglut.h>
#include <cstdlib>

void onKey(unsigned char key, int, int) {
    switch (key) {
    case 27:
        std::exit(1);
    case 'L':
    case 'l':
        localViewer = !localViewer;
        break;
    case 'S':
    case 's':
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_TEXTURE_2D);
        break;
    case 'W':
    case 'w':
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_TEXTURE_2D);
        break;
    default:
        break;
    }
}
