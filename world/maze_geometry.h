// Maze geometry: one textured unit cube per wall cell and a floor of unit squares, compiled once
// per view into two display lists that every frame only calls.
//
// The wall texture is a 4x4 atlas; each cube shows one of six quarter-by-quarter cells, chosen by
// (row + column) mod 6. The floor repeats the whole floor picture on every unit square.
#pragma once

#include "image/scene_textures.h"
#include "studio/math.h"

#include <GL/gl.h>

inline constexpr int viewCount = 2; // view 0: mazetwin's overview; view 1: the perspective view

// Per view index, in that view's GL context.
extern SceneTextures sceneTextures[viewCount];
extern GLuint wallsList[viewCount];
extern GLuint floorList[viewCount]; // always wallsList + 1

struct AtlasCorner {
    float s0 = 0;
    float t0 = 0;
};

// The lower corner of the atlas cell a wall cube of this kind shows; kinds above 4 share kind 5's
// cell.
AtlasCorner atlasCellCorner(unsigned kind);

// The atlas kind of the wall cube in cell (row, column).
inline unsigned wallKind(int row, int column) {
    return unsigned(row + column) % 6u;
}

// One GL_POLYGON P, Q, R, S with normal n, textured with the atlas cell at (s0, t0).
void drawTexturedQuad(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s, const Vec3& n,
                      float s0, float t0);
void drawWallCube(unsigned kind, GLuint texture);
void drawWalls(GLuint texture);
void drawFloor(float halfSize, GLuint texture);

// Compiles the walls and floor lists of view v in the current context from sceneTextures[v].
void buildMazeLists(int v);
