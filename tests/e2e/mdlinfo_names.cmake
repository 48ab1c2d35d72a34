# mdlinfo on a model whose names and file names carry terminal controls.
quorvel_test(e2e_mdlinfo_names SOURCES mdlinfo_names_test.cpp LIBS modelwriter LABELS e2e)
add_dependencies(e2e_mdlinfo_names mdlinfo)
