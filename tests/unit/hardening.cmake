# The fuzzers' own pieces (input framing, seed models) and faults the fuzzers found, pinned down.
quorvel_test(unit_hardening SOURCES hardening_test.cpp
    LIBS fuzz_support fuzz_seed_models fuzz_upload_names studio modelwriter LABELS unit)
