// Keyboard and mouse handlers: they only set state; the timer moves and the next frame shows it.
#pragma once

// ESC quits with status 1; L toggles the local viewer; S and W set filled or wireframe polygons
// (both turn texturing off for good).
void onKey(unsigned char key, int x, int y);
