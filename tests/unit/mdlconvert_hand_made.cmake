# mdlconvert, where it is built, against glTF's own axes and on hand-written glTF files: the export
# read with tinygltf alone, the import of files whose answer follows from the file.
if(QUORVEL_MDLCONVERT)
    quorvel_test(unit_mdlconvert_hand_made
        SOURCES mdlconvert_axes_test.cpp mdlconvert_weights_test.cpp
        LIBS mdlconvert_lib character modelwriter studio LABELS unit)
endif()
