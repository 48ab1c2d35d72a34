// The default pictures of the game: the wall atlas "Textura.bmp" and the floor "Chao.jpg".
#pragma once

#include <string>

// Writes both pictures into outdir (which must exist). On failure prints a line naming the file to
// stderr and returns false.
bool writeDefaultPictures(const std::string& outdir);
