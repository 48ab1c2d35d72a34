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
endif()
