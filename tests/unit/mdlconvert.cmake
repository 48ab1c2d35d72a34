# mdlconvert, where it is built: its glTF export read back, and the way back into a studio model.
if(QUORVEL_MDLCONVERT)
    quorvel_test(unit_mdlconvert SOURCES mdlconvert_export_test.cpp mdlconvert_round_trip_test.cpp
        LIBS mdlconvert_lib character LABELS unit)
endif()
