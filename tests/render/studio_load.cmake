# Studio model texture upload in a real GL context, the crafted models the loader refuses, and the
# default character's pixels.
quorvel_test(render_studio_load SOURCES studio_load_upload_test.cpp studio_load_default_test.cpp
    LIBS studio modelwriter character fuzz_seed_models OpenGL::GLU LABELS render)
