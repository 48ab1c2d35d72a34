# mdlview's pure parts: command line, model facts and controls, orbit camera, labels; and the PNG
# writer its pictures go through.
quorvel_test(unit_viewer
    SOURCES viewer_options_test.cpp viewer_model_test.cpp viewer_camera_test.cpp
            viewer_png_test.cpp viewer_controls_test.cpp
            viewer_texture_pages_test.cpp viewer_picture_settings_test.cpp
            viewer_panels_test.cpp viewer_text_batch_test.cpp
    LIBS viewer modelwriter pictures
    LABELS unit)
