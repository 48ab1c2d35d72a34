# The worked example of docs/model-files.md: the program in the doc is the one built here, and the
# model it writes is valid to mdlinfo and drawn by mdlview.
add_executable(quad_model_example ${PROJECT_SOURCE_DIR}/docs/examples/quad_model.cpp)
quorvel_test(e2e_model_doc SOURCES model_doc_example_test.cpp LABELS e2e)
target_compile_definitions(e2e_model_doc PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVEL_EXAMPLE="$<TARGET_FILE:quad_model_example>")
add_dependencies(e2e_model_doc quad_model_example mdlinfo mdlview)
