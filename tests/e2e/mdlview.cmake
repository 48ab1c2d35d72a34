# mdlview as a user runs it: off-screen pictures without a display, and the window under a virtual
# display driven by real key events.
quorvel_test(e2e_mdlview SOURCES mdlview_pictures_test.cpp mdlview_window_test.cpp
    mdlview_settings_test.cpp mdlview_panels_test.cpp mdlview_known_pictures_test.cpp
    mdlview_known_window_test.cpp
    LIBS studio modelwriter LABELS e2e)
add_dependencies(e2e_mdlview mdlview default_assets)
if(QUORVEL_SANITIZE)
    target_compile_definitions(e2e_mdlview PRIVATE QUORVEL_SANITIZED=1)
endif()
