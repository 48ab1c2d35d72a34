quorvel_test(render_compass SOURCES compass_render_test.cpp LIBS world LABELS render)
