quorvel_test(e2e_mazetwin SOURCES mazetwin_window_test.cpp mazetwin_console_test.cpp mazetwin_keys_test.cpp
    mazetwin_play_test.cpp LABELS e2e)
add_dependencies(e2e_mazetwin mazetwin default_assets)
