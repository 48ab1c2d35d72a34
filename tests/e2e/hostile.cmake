# Damaged model and picture files in a copy of the run folder, through the real programs.
quorvel_test(e2e_hostile SOURCES hostile_files_test.cpp
    LIBS modelwriter studio LABELS e2e)
add_dependencies(e2e_hostile mazerun mazetwin default_assets)

# Paths that are not regular files, and small models that ask for hours of work.
quorvel_test(e2e_hostile_costly SOURCES hostile_costly_test.cpp
    LIBS modelwriter studio fuzz_seed_models LABELS e2e)
add_dependencies(e2e_hostile_costly mazerun mdlinfo mdlview default_assets)
