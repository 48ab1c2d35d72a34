quorvel_test(unit_world SOURCES maze_map_test.cpp maze_geometry_test.cpp LIBS world LABELS unit)
