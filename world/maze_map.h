// The fixed 18x18 maze, the cell <-> world mapping and the wall probe used for collision.
//
// Cell (row r, column c) is centred at world x = r - 9, z = c - 9; a wall cube spans one unit
// around that centre and y from 0 to 1. Everything outside the grid is open space. The lookup is
// pure; what a hit does to the character is a hook each program sets (see setWallHitHook).
#pragma once

inline constexpr int mazeRows = 18;
inline constexpr int mazeColumns = 18;

// Rows of 18 cells plus a terminating NUL: '*' is a wall, ' ' is free.
using MazeMap = char[mazeRows][mazeColumns + 1];
extern const MazeMap mazeMap;

struct MazeCell {
    int row = 0;
    int column = 0;
    bool inside = false; // false when the point lies outside the grid
};

// The cell a world point (x, z) falls in: row = trunc(x + 9.5), column = trunc(z + 9.5), the sums
// taken exactly, so row r holds exactly the x with r - 9.5 <= x < r - 8.5.
MazeCell mazeCellAt(float x, float z);

// True for a '*' cell; false for a free cell and for anything outside the grid.
bool mazeCellIsWall(int row, int column);

// Pure lookup: true when (x, z) lies in a wall cell.
bool pointInWall(float x, float z);

// Called by probeWall on every hit; the program decides what a hit does (the bump animation).
using WallHitHook = void (*)();
void setWallHitHook(WallHitHook hook);

// The collision probe of the motion step: pointInWall, and on a hit the program's hook.
bool probeWall(float x, float z);
