# mdlconvert, where it is built: the Khronos glTF validator (node) on its exports.
if(QUORVEL_MDLCONVERT)
    add_executable(write_gltf_models ${PROJECT_SOURCE_DIR}/tests/gltf/write_models.cpp
                                     ${PROJECT_SOURCE_DIR}/bench/heavy_model.cpp)
    target_include_directories(write_gltf_models PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(write_gltf_models PRIVATE fuzz_seed_models modelwriter)
    add_test(NAME gltf_validator.exports
             COMMAND ${PROJECT_SOURCE_DIR}/tests/gltf/validate_exports.sh ${CMAKE_BINARY_DIR}/bin
                     ${RUN_DIR} ${CMAKE_CURRENT_BINARY_DIR}/gltf_exports)
    set_tests_properties(gltf_validator.exports PROPERTIES LABELS e2e TIMEOUT 300)

    # The crafted files of the test helpers, refused with one line or converted (table-driven).
    add_library(crafted_gltf STATIC ${PROJECT_SOURCE_DIR}/tests/support/crafted_gltf.cpp)
    target_include_directories(crafted_gltf PUBLIC ${PROJECT_SOURCE_DIR}/tests/support
                                                   ${PROJECT_SOURCE_DIR})
    target_link_libraries(crafted_gltf PUBLIC mdlconvert_lib pictures)

    quorvel_test(e2e_mdlconvert SOURCES mdlconvert_cli_test.cpp mdlconvert_pictures_test.cpp
        LIBS mdlconvert_lib crafted_gltf LABELS e2e)
    add_dependencies(e2e_mdlconvert mdlconvert mdlinfo mdlview default_assets)
    quorvel_test(e2e_mdlconvert_crafted SOURCES mdlconvert_hostile_test.cpp
        LIBS crafted_gltf studio LABELS e2e)
    add_dependencies(e2e_mdlconvert_crafted mdlconvert mdlinfo)

    # Our export recoded by glTF-Transform and gltfpack (quantized, meshopt, Draco).
    quorvel_test(e2e_mdlconvert_recoded SOURCES mdlconvert_compressed_test.cpp
        LIBS studio LABELS e2e)
    target_compile_definitions(e2e_mdlconvert_recoded
                               PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(e2e_mdlconvert_recoded mdlconvert default_assets)

    # Characters from elsewhere (made in code) through the command line, posed against the tests'
    # own glTF skinning.
    quorvel_test(e2e_mdlconvert_characters SOURCES mdlconvert_characters_test.cpp
        LIBS gltfreference LABELS e2e)
    add_dependencies(e2e_mdlconvert_characters mdlconvert mdlinfo default_assets)

    # A robot written by three.js's GLTFExporter under node.
    set(threejs_character ${CMAKE_CURRENT_BINARY_DIR}/threejs/robot.glb)
    add_test(NAME gltf.threejs_character
             COMMAND node ${PROJECT_SOURCE_DIR}/tests/gltf/threejs_character.mjs ${threejs_character})
    set_tests_properties(gltf.threejs_character PROPERTIES LABELS e2e TIMEOUT 120
                         FIXTURES_SETUP threejs_character)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/threejs)
    add_executable(e2e_threejs_character threejs_character_test.cpp)
    target_link_libraries(e2e_threejs_character PRIVATE gltfreference testsupport GTest::gtest_main)
    target_compile_definitions(e2e_threejs_character
                               PRIVATE QUORVEL_THREEJS_CHARACTER="${threejs_character}")
    add_dependencies(e2e_threejs_character mdlconvert mdlinfo mdlview mazerun default_assets)
    gtest_discover_tests(e2e_threejs_character DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS e2e TIMEOUT 240 FIXTURES_REQUIRED threejs_character)
endif()

# Blender (label blender, `make test-blender`): it imports our export, and it builds a character of
# its own that mdlconvert imports for mdlinfo, mdlview and mazerun.
if(QUORVEL_MDLCONVERT)
    set(blender_dir ${CMAKE_CURRENT_BINARY_DIR}/blender)
    add_test(NAME blender.import_export
             COMMAND ${PROJECT_SOURCE_DIR}/tests/blender/check_export.sh ${CMAKE_BINARY_DIR}/bin
                     ${RUN_DIR} ${blender_dir}/export)
    add_test(NAME blender.build_character
             COMMAND ${PROJECT_SOURCE_DIR}/tests/blender/build_character.sh
                     ${blender_dir}/character.glb)
    set_tests_properties(blender.import_export blender.build_character
                         PROPERTIES LABELS blender TIMEOUT 300)
    set_tests_properties(blender.build_character PROPERTIES FIXTURES_SETUP blender_character)

    add_executable(e2e_blender_character blender_character_test.cpp)
    target_link_libraries(e2e_blender_character PRIVATE testsupport GTest::gtest_main)
    target_compile_definitions(e2e_blender_character
                               PRIVATE QUORVEL_BLENDER_CHARACTER="${blender_dir}/character.glb")
    add_dependencies(e2e_blender_character mdlconvert mdlinfo mdlview mazerun default_assets)
    gtest_discover_tests(e2e_blender_character DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS blender TIMEOUT 240 FIXTURES_REQUIRED blender_character)

    # The character an artist would build, in metres and in centimetres.
    add_test(NAME blender.build_artist_character
             COMMAND ${PROJECT_SOURCE_DIR}/tests/blender/build_artist_character.sh
                     ${blender_dir}/artist.glb)
    add_test(NAME blender.build_artist_character_centimetres
             COMMAND ${PROJECT_SOURCE_DIR}/tests/blender/build_artist_character.sh
                     ${blender_dir}/artist_cm.glb centimetres)
    set_tests_properties(blender.build_artist_character blender.build_artist_character_centimetres
                         PROPERTIES LABELS blender TIMEOUT 300 FIXTURES_SETUP blender_artist)
    add_executable(e2e_blender_artist_character blender_artist_character_test.cpp)
    target_link_libraries(e2e_blender_artist_character PRIVATE gltfreference testsupport
                                                               GTest::gtest_main)
    target_compile_definitions(e2e_blender_artist_character
                               PRIVATE QUORVEL_BLENDER_ARTIST="${blender_dir}/artist.glb"
                                       QUORVEL_BLENDER_ARTIST_CM="${blender_dir}/artist_cm.glb")
    add_dependencies(e2e_blender_artist_character mdlconvert mdlinfo mdlview mazerun default_assets)
    gtest_discover_tests(e2e_blender_artist_character DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS blender TIMEOUT 240 FIXTURES_REQUIRED blender_artist)

    # Our export, opened and written again by Blender.
    add_test(NAME blender.round_trip
             COMMAND ${PROJECT_SOURCE_DIR}/tests/blender/round_trip.sh ${CMAKE_BINARY_DIR}/bin
                     ${RUN_DIR} ${blender_dir}/round_trip.glb)
    set_tests_properties(blender.round_trip PROPERTIES LABELS blender TIMEOUT 300
                         FIXTURES_SETUP blender_round_trip)
    add_executable(e2e_blender_round_trip blender_round_trip_test.cpp)
    target_link_libraries(e2e_blender_round_trip PRIVATE gltfreference testsupport GTest::gtest_main)
    target_compile_definitions(e2e_blender_round_trip
                               PRIVATE QUORVEL_BLENDER_ROUND_TRIP="${blender_dir}/round_trip.glb")
    add_dependencies(e2e_blender_round_trip mdlconvert mdlinfo default_assets)
    gtest_discover_tests(e2e_blender_round_trip DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS blender TIMEOUT 240 FIXTURES_REQUIRED blender_round_trip)
endif()
