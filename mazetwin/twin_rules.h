// mazetwin's GameRules record and the GL hooks it names.
#pragma once

#include "walker/game_rules.h"

extern const GameRules twinRules;
