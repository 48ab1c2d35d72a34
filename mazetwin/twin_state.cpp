// Storage for mazetwin's own program-wide state.
#include "mazetwin/twin_state.h"

int mainWindowId = 0;
ModelInstance viewAvatars[viewCount];
