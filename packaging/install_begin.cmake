# The first step of `cmake --install`, before any file is written:
# - refuses, naming what to build, when a file the install needs is missing (a tree built with
#   `make run` or a single target), so an install is whole or not begun;
# - notes which of the folders the install will fill do not exist yet, for the manifest that
#   install_end.cmake writes (scripts/uninstall.sh removes those folders again once empty).
# Set by install.cmake: quorvel_needed (files), quorvel_dirs (folders relative to the prefix),
# quorvel_trees (built folders installed whole, "source|destination" relative to the prefix),
# quorvel_build_dir.
foreach(file IN LISTS quorvel_needed)
    if(NOT EXISTS "${file}")
        # Indented lines: CMake prints them as they are, without wrapping the path or command.
        message(FATAL_ERROR "  ${file} is not built, so nothing was installed.\n"
                            "  Build the whole tree first:\n"
                            "    cmake --build \"${quorvel_build_dir}\"")
    endif()
endforeach()

set(quorvel_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(tree IN LISTS quorvel_trees)
    string(REPLACE "|" ";" tree "${tree}")
    list(GET tree 0 from)
    list(GET tree 1 to)
    file(GLOB_RECURSE inner LIST_DIRECTORIES true RELATIVE "${from}" "${from}/*")
    foreach(dir IN LISTS inner)
        if(IS_DIRECTORY "${from}/${dir}")
            list(APPEND quorvel_dirs "${to}/${dir}")
        endif()
    endforeach()
endforeach()
# Every folder on the way down from the prefix, once.
set(all_dirs)
foreach(dir IN LISTS quorvel_dirs)
    while(NOT dir STREQUAL "" AND NOT dir STREQUAL ".")
        list(APPEND all_dirs "${dir}")
        get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES all_dirs)
set(quorvel_created_dirs)
foreach(dir IN LISTS all_dirs)
    if(NOT IS_DIRECTORY "${quorvel_root}/${dir}")
        list(APPEND quorvel_created_dirs "${dir}")
    endif()
endforeach()
