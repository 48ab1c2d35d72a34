# mdlview's scene drawing against the game's own drawing of the default character.
quorvel_test(render_viewer SOURCES viewer_same_drawing_test.cpp LIBS viewer walker studio
    LABELS render)
add_dependencies(render_viewer default_assets)
