# web_pure is declared with the render tests (tests/render/web.cmake).
quorvel_test(unit_web SOURCES web_primitives_test.cpp web_keys_test.cpp LIBS web_pure LABELS unit)
