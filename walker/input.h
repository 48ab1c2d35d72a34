// Keyboard and mouse handlers: they only set state; the timer moves and the next frame shows it.
//
// The arithmetic lives in view_controls.h; what differs between the programs (re-projection,
// redisplay, polygon mode in every view, a help key) goes through `rules`.
#pragma once

// ESC quits with status 1; L toggles the local viewer; S and W set filled or wireframe polygons
// (both turn texturing off for good); H prints the help text where the program has one.
void onKey(unsigned char key, int x, int y);

// F1 and F2 toggle overviewClose and firstPerson; the arrows set their held-key flags; PAGE_UP and
// PAGE_DOWN narrow and widen the field of view, then re-project and redisplay.
void onSpecialKey(int key, int x, int y);
// The arrows clear their held-key flags.
void onSpecialKeyUp(int key, int x, int y);

// Right button only: pressing starts drag look (onMouseDrag becomes the motion callback),
// releasing stops it.
void onMouseButton(int button, int state, int x, int y);
// Turns the view one degree per pixel moved since the last sample; no redisplay.
void onMouseDrag(int x, int y);
