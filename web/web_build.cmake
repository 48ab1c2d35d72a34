# The page's build, included by the top-level CMakeLists.txt under emscripten. The games' own
# folders build unchanged; the platform libraries they link (OpenGL::GL, OpenGL::GLU, GLUT::GLUT,
# JPEG::JPEG, X11::X11) are the page's: web/include declares exactly what is implemented, so a call
# the page does not have fails to compile.
set(QUORVEL_WEB_ASSETS "" CACHE PATH "Folder of the default assets (mazeassets' output) packed into the page")
set(QUORVEL_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder the page is written to")
if(NOT QUORVEL_WEB_ASSETS OR NOT EXISTS "${QUORVEL_WEB_ASSETS}/homer.mdl")
    message(FATAL_ERROR "QUORVEL_WEB_ASSETS must name a folder with the default assets (homer.mdl, ...)")
endif()

# clang warns of the bitwise ors the desktop's compiler is asked to vectorise (studio/math.h).
add_compile_options(-Wno-bitwise-instead-of-logical
    "SHELL:-include ${PROJECT_SOURCE_DIR}/web/include/web_libcxx_compat.h")

add_library(webplatform STATIC
    web/gl/matrix.cpp
    web/gl/primitives.cpp
    web/gl/mipmaps.cpp
    web/gl/fixed_function.cpp
    web/gl/glu.cpp
    web/gl/webgl_renderer.cpp
    web/glut/page_clock.cpp
    web/glut/page_keys.cpp
    web/glut/glut_page.cpp
    web/glut/stroke_font.cpp
    web/glut/glut_stroke.cpp
    web/glut/no_x_display.cpp
    web/jpeg/jpeg_decode.cpp
)
target_include_directories(webplatform PUBLIC ${PROJECT_SOURCE_DIR}/web/include ${PROJECT_SOURCE_DIR})
# stb_image (libstb-dev) decodes the floor picture's JPEG.
target_include_directories(webplatform SYSTEM PRIVATE /usr/include/stb)
set_source_files_properties(web/jpeg/jpeg_decode.cpp PROPERTIES COMPILE_OPTIONS "-Wno-unused-function")

foreach(platform OpenGL::GL OpenGL::GLU GLUT::GLUT JPEG::JPEG X11::X11)
    add_library(${platform} INTERFACE IMPORTED)
    target_link_libraries(${platform} INTERFACE webplatform)
endforeach()

add_subdirectory(studio)
add_subdirectory(image)
add_subdirectory(world)
add_subdirectory(walker)
add_subdirectory(mazetwin)

# Each game is a .js and .wasm beside the page, with the default assets packed into its .data.
function(quorvel_web_game game)
    set_target_properties(${game} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${QUORVEL_WEB_OUT}")
    target_link_options(${game} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
    foreach(asset homer.mdl homerT.mdl homer01.mdl Textura.bmp Chao.jpg)
        target_link_options(${game} PRIVATE "SHELL:--preload-file ${QUORVEL_WEB_ASSETS}/${asset}@/${asset}")
        set_property(TARGET ${game} APPEND PROPERTY LINK_DEPENDS ${QUORVEL_WEB_ASSETS}/${asset})
    endforeach()
endfunction()
quorvel_web_game(mazerun)
quorvel_web_game(mazetwin)

add_custom_target(page ALL
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/page/index.html ${QUORVEL_WEB_OUT}/index.html
    DEPENDS mazerun mazetwin
    COMMENT "The page and its games in ${QUORVEL_WEB_OUT}"
    VERBATIM)

# The checks of the page's GL against OpenGL's equations (web/checks), run by the page's tests in
# checks/ beside the page.
add_executable(glchecks web/checks/gl_checks.cpp)
target_link_libraries(glchecks PRIVATE webplatform)
set_target_properties(glchecks PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/checks")
target_link_options(glchecks PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web)
add_custom_target(checks_page ALL
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/checks/checks.html ${CMAKE_BINARY_DIR}/checks/index.html
    DEPENDS glchecks
    VERBATIM)
