# The default character written and read back through the real validator, loader and pose code.
quorvel_test(unit_character SOURCES character_model_test.cpp character_motion_test.cpp
    LIBS character studio LABELS unit)
