# Two commands do all set-up: `make run` and `make test`. Both install what is missing first.
# Each build kind is a CMake preset (CMakePresets.json): default -> build/, release -> build-release/,
# sanitizers -> build-asan/, fuzz -> build-fuzz/. `cmake --preset NAME` configures one by hand.
BUILD   ?= build
PROGRAM ?= mazerun
CMAKE_FLAGS ?=
# `make package`: the lean, hardened build of what ships and the two .deb files (scripts/package.sh).
PACKAGE_BUILD ?= build-package

# configure-tree DIR PRESET: configures DIR from the preset once; later builds let CMake re-run itself.
configure-tree = @test -f $(1)/build.ninja || cmake --preset $(2) -B $(1) $(CMAKE_FLAGS)

.PHONY: all deps deps-run deps-web configure configure-run build run test package uninstall clean

all: build

# Two groups of Debian packages (scripts/install-deps.sh): `run` for `make run`, `all` for the rest.
deps:
	@scripts/install-deps.sh all

deps-run:
	@scripts/install-deps.sh run

# The web page's group (emscripten, chromium, the browser driver); `make run` never needs it.
deps-web:
	@scripts/install-deps.sh web

configure: deps
	$(call configure-tree,$(BUILD),default)

# `make run` wants only the run group: a tree it configures first has no tests or benchmarks
# (QUORVEL_TESTS=OFF, which needs no test library); `make build` later turns them on.
configure-run: deps-run
	$(call configure-tree,$(BUILD),default) -DQUORVEL_TESTS=OFF

# Configures again first, so a tree configured before `deps` installed mdlconvert's libraries (by
# `make run`, say) builds it now.
build: configure
	@grep -q '^QUORVEL_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake $(BUILD) -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=ON
	@cmake $(BUILD) >/dev/null
	cmake --build $(BUILD)

# Builds only what it runs and what an install takes: the programs, the default assets, the icon
# and pages (not the tests or benchmarks).
run: configure-run
	cmake --build $(BUILD) --target runnables
	scripts/run.sh $(BUILD) $(PROGRAM)

test: build
	ctest --preset default --test-dir $(BUILD)

# Blender's checks of mdlconvert (label blender; Blender starts in a few seconds per test).
.PHONY: test-blender
test-blender: build
	ctest --test-dir $(BUILD) --output-on-failure -L blender

# The web page (scripts/build-web.sh): both games built with emscripten into $(BUILD)/web, the default
# assets of the lean native tree packed in. `make test-web` compares its pictures with the desktop's
# in headless Chromium; `make bench-web` times it there.
.PHONY: web test-web bench-web
web: deps-web configure-run
	cmake --build $(BUILD) --target default_assets
	scripts/build-web.sh $(BUILD)

test-web: web
	cmake --build $(BUILD) --target mazerun mazetwin
	scripts/test-web.sh $(BUILD)

bench-web: web
	scripts/bench-web.sh $(BUILD)

# The Debian packages, quorvel and quorvel-tools, from a lean build with Debian's hardening flags:
# $(PACKAGE_BUILD)/quorvel_<version>_<arch>.deb and quorvel-tools_<version>_<arch>.deb.
package: deps
	scripts/package.sh $(PACKAGE_BUILD)

# Removes what `cmake --install ... --prefix PREFIX` wrote, from the list the install keeps in the
# prefix (share/quorvel/install_manifest.txt).
uninstall:
	@test -n "$(PREFIX)" || { echo "make uninstall: give the prefix: make uninstall PREFIX=DIR" >&2; exit 2; }
	scripts/uninstall.sh "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)

# Hardening: fuzzing (clang-14 + libFuzzer), the whole test suite under ASan + UBSan, a long soak.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
ASAN_BUILD   ?= build-asan
ASAN_ENV     := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0
# The render tests, and the programs the end-to-end tests start, hold a GL context until they exit;
# Mesa's driver is preloaded so its leaks keep the driver's name (scripts/lsan.supp) instead of
# "<unknown module>" after it is unloaded.
MESA_SWRAST  := $(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so))
SOAK_SECONDS ?= 600

.PHONY: fuzz fuzz-build asan-build test-asan soak

fuzz-build: deps
	$(call configure-tree,$(FUZZ_BUILD),fuzz)
	cmake --build $(FUZZ_BUILD) --target fuzzers

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)

asan-build: deps
	$(call configure-tree,$(ASAN_BUILD),sanitizers)
	cmake --build $(ASAN_BUILD)

test-asan: asan-build
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L unit
	LD_PRELOAD=$(MESA_SWRAST) $(ASAN_ENV) ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L 'render|e2e'

soak: build
	SOAK_SECONDS=$(SOAK_SECONDS) scripts/soak.sh $(BUILD)

# CI's sanitizer step: the unit tests and the fuzz replays (every seed and regression input), all
# labelled unit, under ASan + UBSan in test-asan's build; the render and end-to-end tests stay there.
.PHONY: test-asan-ci
test-asan-ci: asan-build
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 --timeout 600 -L unit

# Benchmarks: a release build of its own, then every suite and the summary table (bench/run.sh).
# `make bench-build` only builds them (CI does, so that `make bench` cannot break unseen).
BENCH_BUILD ?= build-release

.PHONY: bench bench-build

bench-build: deps
	$(call configure-tree,$(BENCH_BUILD),release)
	cmake --build $(BENCH_BUILD) --target benchmarks

bench: bench-build
	bench/run.sh $(BENCH_BUILD)
