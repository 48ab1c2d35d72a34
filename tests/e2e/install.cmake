# The installed tree (cmake --install into scratch prefixes) and the Debian package built from it.
add_library(install_tree STATIC install_tree.cpp)
target_link_libraries(install_tree PUBLIC testsupport)
target_compile_definitions(install_tree PUBLIC QUORVEL_CMAKE_COMMAND="${CMAKE_COMMAND}"
                                               QUORVEL_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
                                               QUORVEL_VERSION="${PROJECT_VERSION}")
if(TARGET mdlview)
    target_compile_definitions(install_tree PUBLIC QUORVEL_HAS_MDLVIEW)
endif()
# Installing needs every installed target built.
set(installed_targets mazerun mazetwin mdlinfo install_assets quorvel_icons package_changelog)
if(TARGET mdlview)
    list(APPEND installed_targets mdlview)
endif()
if(TARGET mdlconvert)
    target_compile_definitions(install_tree PUBLIC QUORVEL_HAS_MDLCONVERT)
    list(APPEND installed_targets mdlconvert)
endif()

quorvel_test(e2e_install SOURCES install_test.cpp LIBS install_tree LABELS e2e)
add_dependencies(e2e_install ${installed_targets})

# The package is made once, by the package_build test, for all the package tests (cpack takes
# about 15 s); they read it from package_dir.
set(package_dir ${CMAKE_BINARY_DIR}/package-test)
add_test(NAME package_build
         COMMAND sh -c "rm -rf '${package_dir}' && '${CMAKE_CPACK_COMMAND}' --config \
                        '${CMAKE_BINARY_DIR}/CPackConfig.cmake' -B '${package_dir}'")
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP debian_package LABELS package
                                              TIMEOUT 240)
add_executable(package_deb package_test.cpp)
target_link_libraries(package_deb PRIVATE install_tree GTest::gtest_main)
target_compile_definitions(package_deb PRIVATE QUORVEL_PACKAGE_DIR="${package_dir}")
add_dependencies(package_deb ${installed_targets})
gtest_discover_tests(package_deb DISCOVERY_TIMEOUT 60 PROPERTIES LABELS package TIMEOUT 240
                     FIXTURES_REQUIRED debian_package)
