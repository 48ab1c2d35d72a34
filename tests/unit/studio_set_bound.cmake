# The bound on a model's files together, through the loader, on sparse files.
quorvel_test(unit_studio_set_bound SOURCES studio_load_set_bound_test.cpp
    LIBS studio modelwriter LABELS unit)
