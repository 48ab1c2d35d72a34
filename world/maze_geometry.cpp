/*
 * Turns the maze map into textured cubes and a tiled floor, and records both as display lists, one
 * pair per view. The list builder runs the drawing functions while a list is open, so their GL
 * calls are stored instead of executed. Texture names are read at that moment, so sceneTextures
 * must be filled first and a later change there needs a rebuild.
 */
#include "world/maze_geometry.h"

#include "world/maze_map.h"

SceneTextures sceneTextures[viewCount];
GLuint wallsList[viewCount];
GLuint floorList[viewCount];

namespace {

const Vec3 cubeCorners[8] = {
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
};

struct CubeFace {
    int corners[4];
    Vec3 normal;
};

// Back, top, left, right, front, bottom; each counter-clockwise seen from outside.
const CubeFace cubeFaces[6] = {
    {{1, 0, 3, 2}, {0, 0, -1}}, {{2, 3, 7, 6}, {0, 1, 0}}, {{3, 0, 4, 7}, {-1, 0, 0}},
    {{6, 5, 1, 2}, {1, 0, 0}},  {{4, 5, 6, 7}, {0, 0, 1}}, {{5, 4, 0, 1}, {0, -1, 0}},
};

const AtlasCorner atlasCells[6] = {
    {0.0f, 0.0f}, {0.0f, 0.25f}, {0.0f, 0.5f}, {0.0f, 0.75f}, {0.25f, 0.0f}, {0.75f, 0.75f},
};

} // namespace

AtlasCorner atlasCellCorner(unsigned kind) {
    // Kind is unsigned, so one comparison keeps the index within the six entries: kind 4 reads
    // entry 4, while 5 or 9 both read entry 5.
    return atlasCells[kind > 4 ? 5 : kind];
}

void drawTexturedQuad(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s, const Vec3& n,
                      float s0, float t0) {
    glBegin(GL_POLYGON);
    glNormal3f(n.x, n.y, n.z);
    glTexCoord2f(s0, t0);
    glVertex3f(p.x, p.y, p.z);
    // A cell is a quarter of the atlas wide: kind 4 starts at (0.25, 0) and reaches (0.5, 0.25) at
    // r.
    glTexCoord2f(s0, t0 + 0.25f);
    glVertex3f(q.x, q.y, q.z);
    glTexCoord2f(s0 + 0.25f, t0 + 0.25f);
    glVertex3f(r.x, r.y, r.z);
    glTexCoord2f(s0 + 0.25f, t0);
    glVertex3f(s.x, s.y, s.z);
    glEnd();
}

void drawWallCube(unsigned kind, GLuint texture) {
    const AtlasCorner cell = atlasCellCorner(kind);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (const CubeFace& face : cubeFaces) {
        drawTexturedQuad(cubeCorners[face.corners[0]], cubeCorners[face.corners[1]],
                         cubeCorners[face.corners[2]], cubeCorners[face.corners[3]], face.normal,
                         cell.s0, cell.t0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void drawWalls(GLuint texture) {
    glColor3f(0.8f, 0.8f, 0.8f);
    glPushMatrix();
    // Puts cell (0, 0) at its world centre and lifts the cubes to stand on y = 0; cell (2, 3) ends
    // up at x = -7, z = -6.
    glTranslatef(-9.0f, 0.5f, -9.0f);
    for (int r = 0; r < mazeRows; ++r) {
        for (int c = 0; c < mazeColumns; ++c) {
            if (mazeMap[r][c] != '*') continue;
            glPushMatrix();
            glTranslatef(float(r), 0.0f, float(c));
            drawWallCube(wallKind(r, c), texture);
            glPopMatrix();
        }
    }
    glPopMatrix();
}

void drawFloor(float halfSize, GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(0.5f, 0.5f, 0.5f);
    // Both ends are included, so a half size of 10 gives 21 squares per axis, covering -10 to 11.
    for (float i = -halfSize; i <= halfSize; i += 1.0f) {
        for (float j = -halfSize; j <= halfSize; j += 1.0f) {
            glBegin(GL_POLYGON);
            glNormal3f(0.0f, 1.0f, 0.0f);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(i + 1.0f, 0.0f, j + 1.0f);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(i, 0.0f, j + 1.0f);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(i, 0.0f, j);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(i + 1.0f, 0.0f, j);
            glEnd();
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void buildMazeLists(int v) {
    // The mask restores colour and enables after each list, but not the texture binding, which is
    // why the draw functions reset that to 0 themselves.
    const GLbitfield saved = GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT;
    const GLuint n = glGenLists(2);
    wallsList[v] = n;
    glNewList(n, GL_COMPILE);
    glPushAttrib(saved);
    drawWalls(sceneTextures[v].wallTexture);
    glPopAttrib();
    glEndList();

    floorList[v] = n + 1;
    glNewList(n + 1, GL_COMPILE);
    glPushAttrib(saved);
    drawFloor(10.0f, sceneTextures[v].floorTexture);
    glPopAttrib();
    glEndList();
}
