# docs/model-files.md checked against the record layouts and the validator's messages.
quorvel_test(unit_model_doc SOURCES model_doc_test.cpp LIBS studio LABELS unit)
target_compile_definitions(unit_model_doc PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
