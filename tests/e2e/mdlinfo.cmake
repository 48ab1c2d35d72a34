# mdlinfo run on the default character the build writes, on damaged copies of it, and wrongly.
quorvel_test(e2e_mdlinfo SOURCES mdlinfo_test.cpp LIBS studio LABELS e2e)
add_dependencies(e2e_mdlinfo mdlinfo default_assets)
