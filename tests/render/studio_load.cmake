# Studio model texture upload in a real GL context, and the crafted models the loader refuses.
quorvel_test(render_studio_load SOURCES studio_load_upload_test.cpp
    LIBS studio modelwriter fuzz_seed_models LABELS render)
