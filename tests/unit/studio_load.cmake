# Studio model loading: validation, file reading, texture resampling, the instance's controls.
quorvel_test(unit_studio_load
    SOURCES studio_load_validate_test.cpp studio_load_files_test.cpp
            studio_load_resample_test.cpp studio_load_instance_test.cpp
    LIBS studio modelwriter LABELS unit)

# The work budgets at their edges, on the costly models of the fuzz helpers.
quorvel_test(unit_studio_budget SOURCES studio_load_budget_test.cpp
    LIBS studio fuzz_seed_models LABELS unit)
