quorvel_test(e2e_pictures
    SOURCES pictures_startup_test.cpp pictures_assets_test.cpp
    LIBS image pictures
    LABELS e2e)
add_dependencies(e2e_pictures mazerun mazeassets default_assets)
