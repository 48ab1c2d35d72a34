# Studio model loading: validation, file reading, texture resampling, the instance's controls.
quorvel_test(unit_studio_load
    SOURCES studio_load_validate_test.cpp studio_load_files_test.cpp
            studio_load_resample_test.cpp studio_load_instance_test.cpp
    LIBS studio modelwriter LABELS unit)
