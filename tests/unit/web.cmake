# web_pure is declared with the render tests (tests/render/web.cmake).
quorvel_test(unit_web SOURCES web_primitives_test.cpp web_keys_test.cpp LIBS web_pure LABELS unit)

# The page's libjpeg under the games' JPEG reader, built here with web/include's jpeglib.h in place
# of the system's, against fixtures the desktop's libjpeg decodes (web_jpeg_fixtures.cpp).
add_executable(web_jpeg_fixtures web_jpeg_fixtures.cpp)
target_link_libraries(web_jpeg_fixtures PRIVATE image pictures)
set(web_jpeg_dir ${CMAKE_CURRENT_BINARY_DIR}/web_jpeg)
add_custom_command(
    OUTPUT ${web_jpeg_dir}/colour.raw
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_jpeg_dir}
    COMMAND web_jpeg_fixtures ${web_jpeg_dir} ${RUN_DIR}/Chao.jpg
    DEPENDS web_jpeg_fixtures default_assets
    VERBATIM)
add_custom_target(web_jpeg_fixture_files DEPENDS ${web_jpeg_dir}/colour.raw)
quorvel_test(unit_web_jpeg
    SOURCES web_jpeg_test.cpp ${PROJECT_SOURCE_DIR}/image/jpeg_reader.cpp
            ${PROJECT_SOURCE_DIR}/web/jpeg/jpeg_decode.cpp
    LABELS unit)
target_include_directories(unit_web_jpeg BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/web/include ${PROJECT_SOURCE_DIR})
target_include_directories(unit_web_jpeg SYSTEM PRIVATE /usr/include/stb)
target_compile_definitions(unit_web_jpeg PRIVATE QUORVEL_WEB_JPEG_FIXTURES="${web_jpeg_dir}")
add_dependencies(unit_web_jpeg web_jpeg_fixture_files)
