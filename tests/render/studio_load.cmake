# Studio model texture upload in a real GL context.
quorvel_test(render_studio_load SOURCES studio_load_upload_test.cpp LIBS studio modelwriter
    LABELS render)
