quorvel_test(unit_walker
    SOURCES camera_test.cpp walker_motion_test.cpp walker_view_test.cpp
    LIBS walker LABELS unit)
