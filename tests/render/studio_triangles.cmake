# Runs of one triangle drawn as the games draw their character, under a virtual display.
quorvel_test(render_studio_triangles SOURCES studio_single_triangles_test.cpp
    LIBS studio modelwriter LABELS render)
