# CPack runs this on the staged files before it packs the .deb, for what Debian asks of a package
# beyond a plain `cmake --install`:
# - games are started from /usr/games (Debian policy 11.11), so the two game launchers move there
#   from /usr/bin; their paths to /usr/lib/quorvel and /usr/share/quorvel are relative and still hold;
# - manual pages are compressed with gzip -9n (no name or time stamp inside, so two builds give the
#   same bytes).
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(MAKE_DIRECTORY "${usr}/games")
foreach(game IN ITEMS mazerun mazetwin)
    file(RENAME "${usr}/bin/${game}" "${usr}/games/${game}")
endforeach()

file(GLOB_RECURSE pages "${usr}/share/man/*")
foreach(page IN LISTS pages)
    if(NOT page MATCHES "\\.gz$")
        execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "gzip failed on ${page}")
        endif()
    endif()
endforeach()
