quorvel_test(e2e_mazerun SOURCES mazerun_window_test.cpp mazerun_play_test.cpp LABELS e2e)
add_dependencies(e2e_mazerun mazerun default_assets)
