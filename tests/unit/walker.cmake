quorvel_test(unit_walker SOURCES camera_test.cpp LIBS walker LABELS unit)
