# The installed tree (cmake --install into scratch prefixes), uninstalling it, and the Debian
# packages built as `make package` builds them.
add_library(install_tree STATIC install_tree.cpp)
target_link_libraries(install_tree PUBLIC testsupport)
string(JOIN "," tool_list ${QUORVEL_TOOLS})
target_compile_definitions(install_tree PUBLIC QUORVEL_CMAKE_COMMAND="${CMAKE_COMMAND}"
                                               QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               QUORVEL_VERSION="${PROJECT_VERSION}"
                                               QUORVEL_PACKAGE_VERSION="${QUORVEL_PACKAGE_VERSION}"
                                               QUORVEL_MAINTAINER="${QUORVEL_MAINTAINER}"
                                               QUORVEL_TOOLS="${tool_list}")

quorvel_test(e2e_install SOURCES install_test.cpp uninstall_test.cpp LIBS install_tree LABELS e2e)
add_dependencies(e2e_install installables)

# The packages are made once, by the package_build test, for all the package tests: the lean,
# hardened build of scripts/package.sh in a build folder of its own (a few minutes of CPU); they
# read them from package_dir. This tree's compiler launcher (ccache) is passed on.
set(package_dir ${CMAKE_BINARY_DIR}/package-test)
set(package_flags "")
foreach(language C CXX)
    if(CMAKE_${language}_COMPILER_LAUNCHER)
        string(APPEND package_flags " -DCMAKE_${language}_COMPILER_LAUNCHER=${CMAKE_${language}_COMPILER_LAUNCHER}")
    endif()
endforeach()
add_test(NAME package_build
         COMMAND sh -c "rm -rf '${package_dir}/out' && '${PROJECT_SOURCE_DIR}/scripts/package.sh' \
                        '${package_dir}/build' '${package_dir}/out'")
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP debian_package LABELS package
                     TIMEOUT 1800 ENVIRONMENT "CMAKE_FLAGS=${package_flags}")
add_executable(package_deb package_test.cpp)
target_link_libraries(package_deb PRIVATE install_tree GTest::gtest_main)
target_compile_definitions(package_deb PRIVATE QUORVEL_PACKAGE_DIR="${package_dir}"
                                               QUORVEL_PACKAGE_FLAGS="${package_flags}")
add_dependencies(package_deb installables)
gtest_discover_tests(package_deb DISCOVERY_TIMEOUT 60 PROPERTIES LABELS package TIMEOUT 1800
                     FIXTURES_REQUIRED debian_package)
