# CPack runs this on the staged files of both packages before it packs them, for what Debian asks
# of a package beyond a plain `cmake --install`:
# - games are started from /usr/games (Debian policy 11.11), so the two game launchers move there
#   from /usr/bin; their paths to /usr/lib/quorvel and /usr/share/quorvel are relative and still hold;
# - manual pages are compressed with gzip -9n (no name or time stamp inside, so two builds give the
#   same bytes);
# - programs are stripped as dh_strip does: debug symbols, and the .comment and .note sections;
# - each package gets its lintian overrides (packaging/lintian/<package>).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
    if(path MATCHES "^(.*/usr)/bin/(mazerun|mazetwin)$")
        file(MAKE_DIRECTORY "${CMAKE_MATCH_1}/games")
        file(RENAME "${path}" "${CMAKE_MATCH_1}/games/${CMAKE_MATCH_2}")
        # The games' package has nothing else in bin/.
        file(GLOB left "${CMAKE_MATCH_1}/bin/*")
        if(NOT left)
            file(REMOVE_RECURSE "${CMAKE_MATCH_1}/bin")
        endif()
    elseif(path MATCHES "/usr/share/man/" AND NOT path MATCHES "\\.gz$")
        execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "gzip failed on ${path}")
        endif()
    else()
        file(READ "${path}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                                    "${path}" RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "strip failed on ${path}")
            endif()
        endif()
    endif()
endforeach()

# Each component's staging folder is named after the component; the package name comes from CPack's
# settings (packaging/install.cmake).
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${component}" upper)
    set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
    set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
    if(NOT IS_DIRECTORY "${usr}")
        message(FATAL_ERROR "no staging folder ${usr} for the package ${package}")
    endif()
    if(EXISTS "${CPACK_QUORVEL_PACKAGING_DIR}/lintian/${package}")
        file(COPY "${CPACK_QUORVEL_PACKAGING_DIR}/lintian/${package}"
             DESTINATION "${usr}/share/lintian/overrides" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
             GROUP_READ WORLD_READ)
    endif()
endforeach()
