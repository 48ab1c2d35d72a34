quorvel_test(unit_twin SOURCES twin_layout_test.cpp twin_overview_test.cpp LIBS twin_core LABELS unit)
quorvel_test(unit_twin_motion SOURCES twin_motion_test.cpp LIBS twin LABELS unit)
