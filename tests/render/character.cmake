# The default character drawn by the real loader and renderer at the game's placement.
quorvel_test(render_character SOURCES character_render_test.cpp LIBS character walker studio
    LABELS render)
# The avatar placement turns a model by the heading, seen from above.
quorvel_test(render_character_placement SOURCES character_placement_render_test.cpp
    LIBS walker studio modelwriter LABELS render)
