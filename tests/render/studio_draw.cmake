# The studio model drawn under a virtual display.
quorvel_test(render_studio_draw SOURCES studio_draw_test.cpp LIBS studio modelwriter LABELS render)
