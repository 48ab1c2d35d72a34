quorvel_test(unit_image
    SOURCES image_bmp_test.cpp image_jpeg_test.cpp image_floor_pixels_test.cpp
            image_default_pictures_test.cpp
    LIBS image pictures
    LABELS unit)
