quorvel_test(render_image SOURCES image_scene_textures_test.cpp LIBS image pictures LABELS render)
