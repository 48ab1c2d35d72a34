# The pure parts of the page's GL and GLUT (web/), built for the desktop and checked against Mesa,
# GLU and freeglut themselves; the page's own tests are `make test-web`.
add_library(web_pure STATIC
    ${PROJECT_SOURCE_DIR}/web/gl/matrix.cpp
    ${PROJECT_SOURCE_DIR}/web/gl/mipmaps.cpp
    ${PROJECT_SOURCE_DIR}/web/gl/primitives.cpp
    ${PROJECT_SOURCE_DIR}/web/glut/page_keys.cpp
    ${PROJECT_SOURCE_DIR}/web/glut/stroke_font.cpp
)
target_include_directories(web_pure PUBLIC ${PROJECT_SOURCE_DIR})
quorvel_test(render_web SOURCES web_gl_reference_test.cpp LIBS web_pure OpenGL::GLU LABELS render)
