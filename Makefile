# Two commands do all set-up: `make run` and `make test`. Both install what is missing first.
BUILD   ?= build
PROGRAM ?= mazerun
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	scripts/run.sh $(BUILD) $(PROGRAM)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2 --timeout 300

clean:
	rm -rf $(BUILD)

# Hardening: fuzzing (clang-14 + libFuzzer), the whole test suite under ASan + UBSan, a long soak.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_FLAGS   := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
ASAN_BUILD   ?= build-asan
ASAN_ENV     := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0
# The render tests hold a GL context until they exit; Mesa's driver is preloaded so its leaks keep
# the driver's name (scripts/lsan.supp) instead of "<unknown module>" after it is unloaded.
MESA_SWRAST  := $(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so))
SOAK_SECONDS ?= 600

.PHONY: fuzz fuzz-build test-asan soak

fuzz-build: deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF \
	    "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" \
	    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build $(FUZZ_BUILD) --target fuzzers

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)

test-asan: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF
	cmake --build $(ASAN_BUILD)
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L 'unit|e2e'
	LD_PRELOAD=$(MESA_SWRAST) $(ASAN_ENV) ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L render

soak: build
	SOAK_SECONDS=$(SOAK_SECONDS) scripts/soak.sh $(BUILD)

# CI's sanitizer step: the unit tests and the fuzz replays (every seed and regression input), all
# labelled unit, under ASan + UBSan in test-asan's build; the render and end-to-end tests stay there.
.PHONY: test-asan-ci
test-asan-ci: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF
	cmake --build $(ASAN_BUILD)
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L unit

# Benchmarks: a release build of its own, then every suite and the summary table (bench/run.sh).
BENCH_BUILD ?= build-release

.PHONY: bench

bench: deps
	@test -f $(BENCH_BUILD)/build.ninja || cmake -S . -B $(BENCH_BUILD) -G Ninja \
	    -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
	cmake --build $(BENCH_BUILD) --target benchmarks
	bench/run.sh $(BENCH_BUILD)
