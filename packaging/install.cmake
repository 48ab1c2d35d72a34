# Installing and packaging. `cmake --install build --prefix P` lays out:
#   P/lib/quorvel/        mazerun, mazetwin (the games; people start them through the launchers)
#   P/bin/                mazerun, mazetwin (launchers), mdlinfo, mdlview, mdlconvert
#                         (the package puts the game launchers in /usr/games: debian_layout.cmake)
#   P/share/quorvel/      the default assets, written afresh by mazeassets
#   P/share/man/          mazerun.6, mazetwin.6, mdlinfo.1, mdlview.1, mdlconvert.1
#   P/share/applications/ quorvel-mazerun.desktop, quorvel-mazetwin.desktop
#   P/share/icons/hicolor/<size>/apps/quorvel.png
#   P/share/doc/quorvel/  copyright, changelog.Debian.gz
# and `make package` packs the same files, under /usr, into a Debian package with CPack.
include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: that turns multiarch under /usr, and these are programs, not libraries.
set(QUORVEL_PROGRAM_DIR lib/quorvel)
set(QUORVEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quorvel)
set(QUORVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(staging_dir ${CMAKE_BINARY_DIR}/install-staging)

# The games read their files from the working folder, so each launcher enters the asset folder and
# runs the program there. Both paths are relative to the launcher's own folder, so one launcher
# serves every prefix, a DESTDIR staging area and the package.
file(RELATIVE_PATH launcher_to_programs /p/${CMAKE_INSTALL_BINDIR} /p/${QUORVEL_PROGRAM_DIR})
file(RELATIVE_PATH launcher_to_data /p/${CMAKE_INSTALL_BINDIR} /p/${QUORVEL_DATA_DIR})
foreach(program IN ITEMS mazerun mazetwin)
    configure_file(${packaging_dir}/launcher.sh.in ${staging_dir}/launchers/${program} @ONLY)
endforeach()
install(TARGETS mazerun mazetwin RUNTIME DESTINATION ${QUORVEL_PROGRAM_DIR})
install(PROGRAMS ${staging_dir}/launchers/mazerun ${staging_dir}/launchers/mazetwin
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mdlinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The assets go to a folder of their own, emptied before each run of mazeassets, so exactly what
# mazeassets writes today is installed (the run folder may hold files older tools wrote).
set(assets_dir ${staging_dir}/assets)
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
install(DIRECTORY ${assets_dir}/ DESTINATION ${QUORVEL_DATA_DIR})

install(FILES ${packaging_dir}/man/mazerun.6 ${packaging_dir}/man/mazetwin.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_dir}/man/mdlinfo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET mdlview)
    install(TARGETS mdlview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${packaging_dir}/man/mdlview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Built only where its libraries are (tools/mdlconvert/CMakeLists.txt).
if(TARGET mdlconvert)
    install(TARGETS mdlconvert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${packaging_dir}/man/mdlconvert.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${packaging_dir}/quorvel-mazerun.desktop ${packaging_dir}/quorvel-mazetwin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by tools/icon at build time, in the hicolor theme's folder layout.
install(DIRECTORY ${QUORVEL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# Debian wants the changelog compressed with no time stamp inside (gzip -n), so two builds agree.
set(changelog_gz ${staging_dir}/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${changelog_gz}
    COMMAND gzip -9nc ${packaging_dir}/changelog > ${changelog_gz}
    DEPENDS ${packaging_dir}/changelog
    COMMENT "Compressing the package changelog")
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${packaging_dir}/copyright ${changelog_gz} DESTINATION ${QUORVEL_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze walk with an animated skeletal character")
# The extended description, in lines of Debian's width; CPack puts the summary above it.
set(package_description "mazerun is a 3D walk through a maze of textured walls: you steer an
animated character, posed from its skeleton and lit per vertex, from behind
or through its eyes. mazetwin is the same game in two views side by side,
an overview from above and the perspective view.

The package also holds the model tools: mdlinfo tells what a studio model
file holds and whether the games would load it")
if(TARGET mdlview)
    string(APPEND package_description ";\nmdlview shows the model and makes pictures of it")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${package_description}.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies come from the libraries the programs link (dpkg-shlibdeps), so the
# package asks for exactly what is linked: freeglut, GLU, GL (Mesa), libjpeg-turbo, the C++ runtime.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/debian_layout.cmake)
include(CPack)
