quorvel_test(render_world SOURCES maze_render_test.cpp LIBS walker LABELS render)
