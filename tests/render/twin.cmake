# mazetwin's GL wiring: the overview projection, each program's light, the first-person eye and the
# heading arrow, in a real context.
quorvel_test(render_twin SOURCES maze_twin_render_test.cpp LIBS twin LABELS render)
