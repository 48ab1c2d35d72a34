# The default character drawn by the real loader and renderer at the game's placement.
quorvel_test(render_character SOURCES character_render_test.cpp LIBS character walker studio
    LABELS render)
