#include "world/maze_map.h"

const MazeMap mazeMap = {
    "                  ", //
    " ******* ******** ", //
    " *       *      * ", //
    " * * *** * *    * ", //
    " * **  * ** * * * ", //
    " *     *      * * ", //
    " *          *** * ", //
    " *           *  * ", //
    " *     * *** **** ", //
    " * *   *   *    * ", //
    " *   ****  *    * ", //
    " ********  **** * ", //
    " *            * * ", //
    " *     *      * * ", //
    " ** ** *    *** * ", //
    " *   *      *   * ", //
    " *******  **** ** ", //
    "                  ", //
};

namespace {
WallHitHook wallHitHook = nullptr;
}

MazeCell mazeCellAt(float x, float z) {
    // The sum of a float and 9.5 is exact in double; in float it would round points just below a
    // cell edge up into the next cell.
    const double rx = double(x) + 9.5;
    const double cz = double(z) + 9.5;
    MazeCell cell;
    // Values between -1 and 0 truncate to 0, so the grid starts at -1 exclusive. Testing the sum
    // first also keeps huge values and NaN away from the integer conversion.
    if (!(rx > -1.0 && rx < double(mazeRows)) || !(cz > -1.0 && cz < double(mazeColumns)))
        return cell;
    cell.row = int(rx);
    cell.column = int(cz);
    cell.inside = true;
    return cell;
}

bool mazeCellIsWall(int row, int column) {
    if (row < 0 || row >= mazeRows || column < 0 || column >= mazeColumns) return false;
    return mazeMap[row][column] == '*';
}

bool pointInWall(float x, float z) {
    const MazeCell cell = mazeCellAt(x, z);
    return cell.inside && mazeCellIsWall(cell.row, cell.column);
}

void setWallHitHook(WallHitHook hook) {
    wallHitHook = hook;
}

bool probeWall(float x, float z) {
    if (!pointInWall(x, z)) return false;
    if (wallHitHook) wallHitHook();
    return true;
}
