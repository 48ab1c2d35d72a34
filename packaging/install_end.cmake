# The last step of `cmake --install` into a prefix (not a DESTDIR staging area, which a package
# manager owns): the manifest scripts/uninstall.sh reads, in the prefix itself, so no later install
# to another prefix (the tests', the package's) can overwrite it. One line per entry, relative to
# the prefix: "file PATH" for each file installed, "dir PATH" for each folder an install created.
# Installing again adds to the manifest (a folder created by an earlier install stays listed).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
set(manifest "${CMAKE_INSTALL_PREFIX}/${quorvel_manifest}")
set(entries)
if(EXISTS "${manifest}")
    file(STRINGS "${manifest}" entries)
endif()
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    file(RELATIVE_PATH path "${CMAKE_INSTALL_PREFIX}" "${path}")
    list(APPEND entries "file ${path}")
endforeach()
foreach(dir IN LISTS quorvel_created_dirs)
    list(APPEND entries "dir ${dir}")
endforeach()
list(REMOVE_ITEM entries "file ${quorvel_manifest}")
list(REMOVE_DUPLICATES entries)
list(SORT entries)
list(JOIN entries "\n" text)
file(WRITE "${manifest}" "${text}\n")
message(STATUS "Manifest: ${manifest} (make uninstall PREFIX=... removes what it lists)")
