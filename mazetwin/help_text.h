// mazetwin's console texts: the line it prints before the toolkit starts and the Portuguese help
// text it prints after the main window opens and again on H.
#pragma once

// " makefile MAKEFILE Makefile MakeFile ", written with no line end before glutInit.
void printStartBanner();

// The 17 help texts, each written by its own call, then flushed so a pipe sees them at once.
void printHelp();
