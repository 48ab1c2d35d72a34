# Studio model loading: validation, file reading, texture resampling, the instance's controls.
quorvel_test(unit_studio_load
    SOURCES studio_load_validate_test.cpp
    LIBS studio modelwriter LABELS unit)
