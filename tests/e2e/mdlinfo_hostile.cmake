# mdlinfo on files a stranger might hand it: names and file names that carry terminal controls,
# and files that pass the bound of a model's files together.
quorvel_test(e2e_mdlinfo_hostile SOURCES mdlinfo_names_test.cpp mdlinfo_files_bound_test.cpp
    LIBS modelwriter LABELS e2e)
add_dependencies(e2e_mdlinfo_hostile mdlinfo)
