# Damaged model and picture files in a copy of the run folder, through the real programs.
quorvel_test(e2e_hostile SOURCES hostile_files_test.cpp
    LIBS modelwriter studio LABELS e2e)
add_dependencies(e2e_hostile mazerun mazetwin default_assets)
