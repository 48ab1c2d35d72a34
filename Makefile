# Two commands do all set-up: `make run` and `make test`. Both install what is missing first.
BUILD   ?= build
PROGRAM ?= mazerun
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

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
