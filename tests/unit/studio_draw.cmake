# Studio model pose, lighting and mesh preparation: math, pose and lighting without a window.
quorvel_test(unit_studio_math SOURCES studio_math_test.cpp LIBS studio LABELS unit)
