# Installing and packaging. `cmake --install build --prefix P` lays out:
#   P/lib/quorvel/        mazerun, mazetwin (the games; people start them through the launchers)
#   P/bin/                mazerun, mazetwin (launchers) and the model tools (QUORVEL_TOOLS)
#                         (the package puts the game launchers in /usr/games: debian_layout.cmake)
#   P/share/quorvel/      the default assets, written afresh by mazeassets, and install_manifest.txt
#   P/share/man/          mazerun.6, mazetwin.6, and a section-1 page for each tool
#   P/share/applications/ quorvel-mazerun.desktop, quorvel-mazetwin.desktop
#   P/share/metainfo/     quorvel.metainfo.xml (AppStream: software centres list the games)
#   P/share/icons/hicolor/<size>/apps/quorvel.png
#   P/share/doc/quorvel/, P/share/doc/quorvel-tools/  copyright, changelog.Debian.gz
# and `make package` (scripts/package.sh) packs the same files under /usr into two Debian packages
# with CPack: quorvel (install component "games") and quorvel-tools (component "tools").
include(GNUInstallDirs)

# The model tools: each is a program target of that name, installed into bin/ with its page
# packaging/man/<tool>.1, and packed into quorvel-tools. A new tool is one more name here.
set(QUORVEL_TOOLS mdlinfo mdlview)
# mdlconvert is built only where its libraries are (tools/mdlconvert/CMakeLists.txt).
if(TARGET mdlconvert)
    list(APPEND QUORVEL_TOOLS mdlconvert)
endif()

set(QUORVEL_MAINTAINER "Quorvel developers <quorvel@example.org>"
    CACHE STRING "The packages' maintainer: control files, changelog and copyright")
set(QUORVEL_PACKAGE_RELEASE 1)
set(QUORVEL_PACKAGE_VERSION ${PROJECT_VERSION}-${QUORVEL_PACKAGE_RELEASE})

# Not CMAKE_INSTALL_LIBDIR: that turns multiarch under /usr, and these are programs, not libraries.
set(QUORVEL_PROGRAM_DIR lib/quorvel)
set(QUORVEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quorvel)
set(QUORVEL_MANIFEST ${QUORVEL_DATA_DIR}/install_manifest.txt)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(staging_dir ${CMAKE_BINARY_DIR}/install-staging)
set(assets_dir ${staging_dir}/assets)

# Before anything is written: the install refuses when a file it needs is not built.
set(installed_targets mazerun mazetwin ${QUORVEL_TOOLS})
set(needed_files ${staging_dir}/assets.stamp ${QUORVEL_ICON_DIR} ${staging_dir}/changelog.Debian.gz)
foreach(target IN LISTS installed_targets)
    list(APPEND needed_files $<TARGET_FILE:${target}>)
endforeach()
set(install_dirs ${CMAKE_INSTALL_BINDIR} ${QUORVEL_PROGRAM_DIR} ${QUORVEL_DATA_DIR}
    ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/doc/quorvel
    ${CMAKE_INSTALL_DATADIR}/doc/quorvel-tools)
install(CODE "set(quorvel_needed \"${needed_files}\")
set(quorvel_dirs \"${install_dirs}\")
set(quorvel_trees \"${assets_dir}|${QUORVEL_DATA_DIR};${QUORVEL_ICON_DIR}|${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
set(quorvel_build_dir \"${CMAKE_BINARY_DIR}\")
include(\"${packaging_dir}/install_begin.cmake\")" COMPONENT games)

# The games read their files from the working folder, so each launcher enters the asset folder and
# runs the program there. Both paths are relative to the launcher's own folder, so one launcher
# serves every prefix, a DESTDIR staging area and the package.
file(RELATIVE_PATH launcher_to_programs /p/${CMAKE_INSTALL_BINDIR} /p/${QUORVEL_PROGRAM_DIR})
file(RELATIVE_PATH launcher_to_data /p/${CMAKE_INSTALL_BINDIR} /p/${QUORVEL_DATA_DIR})
foreach(program IN ITEMS mazerun mazetwin)
    configure_file(${packaging_dir}/launcher.sh.in ${staging_dir}/launchers/${program} @ONLY)
endforeach()
install(TARGETS mazerun mazetwin RUNTIME DESTINATION ${QUORVEL_PROGRAM_DIR} COMPONENT games)
install(PROGRAMS ${staging_dir}/launchers/mazerun ${staging_dir}/launchers/mazetwin
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT games)

# The assets go to a folder of their own, emptied before each run of mazeassets, so exactly what
# mazeassets writes today is installed (the run folder may hold files older tools wrote).
set(assets_stamp ${staging_dir}/assets.stamp)
add_custom_command(
    OUTPUT ${assets_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${assets_dir}
    COMMAND mazeassets ${assets_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${assets_stamp}
    DEPENDS mazeassets
    COMMENT "Writing the assets to install into ${assets_dir}"
    VERBATIM)
add_custom_target(install_assets ALL DEPENDS ${assets_stamp})
install(DIRECTORY ${assets_dir}/ DESTINATION ${QUORVEL_DATA_DIR} COMPONENT games)

install(FILES ${packaging_dir}/man/mazerun.6 ${packaging_dir}/man/mazetwin.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT games)
install(FILES ${packaging_dir}/quorvel-mazerun.desktop ${packaging_dir}/quorvel-mazetwin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT games)
configure_file(${packaging_dir}/quorvel.metainfo.xml.in ${staging_dir}/quorvel.metainfo.xml @ONLY)
install(FILES ${staging_dir}/quorvel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT games)
# Drawn by tools/icon at build time, in the hicolor theme's folder layout.
install(DIRECTORY ${QUORVEL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT games)

# The tools, and for the package's description a paragraph for each from its manual page's NAME
# line, wrapped to Debian's width.
set(tool_paragraphs)
foreach(tool IN LISTS QUORVEL_TOOLS)
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
    install(FILES ${packaging_dir}/man/${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT tools)
    file(STRINGS ${packaging_dir}/man/${tool}.1 name_line REGEX "^${tool} \\\\- ")
    string(REGEX REPLACE "^${tool} \\\\- " "" summary "${name_line}")
    string(REGEX REPLACE " +" ";" words "${tool}: ${summary}.")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER 72)
            string(APPEND tool_paragraphs "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    string(APPEND tool_paragraphs "${line}\n\n")
endforeach()

# The copyright and the changelog, with the maintainer and the version filled in; each package has
# its own copy in its doc folder. Debian wants the changelog compressed with no time stamp inside
# (gzip -n), so two builds agree.
string(REGEX REPLACE " *<.*" "" QUORVEL_MAINTAINER_NAME "${QUORVEL_MAINTAINER}")
configure_file(${packaging_dir}/copyright.in ${staging_dir}/copyright @ONLY)
configure_file(${packaging_dir}/changelog.in ${staging_dir}/changelog @ONLY)
set(changelog_gz ${staging_dir}/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${changelog_gz}
    COMMAND gzip -9nc ${staging_dir}/changelog > ${changelog_gz}
    DEPENDS ${staging_dir}/changelog
    COMMENT "Compressing the package changelog")
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
foreach(component IN ITEMS games tools)
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
    if(component STREQUAL "tools")
        set(doc_dir ${doc_dir}-tools)
    endif()
    install(FILES ${staging_dir}/copyright ${changelog_gz} DESTINATION ${doc_dir}
            COMPONENT ${component})
endforeach()

# Last: the manifest of a prefix install, for `make uninstall` (never packed).
install(CODE "set(quorvel_manifest \"${QUORVEL_MANIFEST}\")
include(\"${packaging_dir}/install_end.cmake\")" COMPONENT manifest)

# What `make run` builds is also all an install needs.
add_custom_target(installables DEPENDS ${installed_targets} install_assets quorvel_icons
                                       package_changelog)

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped by debian_layout.cmake as dh_strip does (no .comment or .note left behind).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL games tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVEL_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies come from the libraries the programs link (dpkg-shlibdeps), so each
# package asks for exactly what is linked: freeglut, GLU, GL (Mesa), libjpeg-turbo, the C++ runtime.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GAMES_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_GAMES_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAMES_PACKAGE_RECOMMENDS quorvel-tools)
set(CPACK_COMPONENT_GAMES_DESCRIPTION "maze walk with an animated skeletal character
mazerun is a 3D walk through a maze of textured walls: you steer an
animated character, posed from its skeleton and lit per vertex, from behind
or through its eyes. mazetwin is the same game in two views side by side,
an overview from above and the perspective view.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quorvel-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
string(STRIP "${tool_paragraphs}" tool_paragraphs)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "tools for the studio model files of the Quorvel games
Command-line tools for the skeletal studio model files that the games of
the quorvel package load.

${tool_paragraphs}")

set(CPACK_QUORVEL_PACKAGING_DIR ${packaging_dir})
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/debian_layout.cmake)
include(CPack)
