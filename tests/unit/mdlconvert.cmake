# mdlconvert, where it is built: its glTF export read back, the way back into a studio model, and
# characters from elsewhere posed against the tests' own glTF skinning.
if(QUORVEL_MDLCONVERT)
    quorvel_test(unit_mdlconvert SOURCES mdlconvert_export_test.cpp mdlconvert_round_trip_test.cpp
                                         mdlconvert_pose_reference_test.cpp mdlconvert_colours_test.cpp
        LIBS mdlconvert_lib character gltfreference LABELS unit)
endif()
