# Studio model math, pose, lighting and the CPU half of drawing: pure computation, no window.
quorvel_test(unit_studio_math SOURCES studio_math_test.cpp LIBS studio LABELS unit)
quorvel_test(unit_studio_lighting SOURCES studio_lighting_test.cpp LIBS studio LABELS unit)
quorvel_test(unit_studio_pose SOURCES studio_pose_test.cpp LIBS studio modelwriter LABELS unit)
quorvel_test(unit_studio_draw SOURCES studio_draw_test.cpp LIBS studio modelwriter LABELS unit)
# The pose and mesh preparation bit for bit against the routines they replaced, on the default
# character and the heavy benchmark model.
quorvel_test(unit_studio_pose_reference
    SOURCES studio_pose_reference_test.cpp ${PROJECT_SOURCE_DIR}/bench/heavy_model.cpp
    LIBS studio modelwriter character mdlinfo_report LABELS unit)
