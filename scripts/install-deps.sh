#!/usr/bin/env bash
# Installs, from Debian's packages, what a group of tasks needs and is missing:
#   install-deps.sh run    what `make run` needs: build the programs and show a game on a virtual
#                          display (also enough for the lean build, -DQUORVEL_TESTS=OFF)
#   install-deps.sh [all]  everything: the build with tests, the tests themselves, packaging, fuzzing
#   install-deps.sh web    the web page (`make web`, `make test-web`): the run group, emscripten,
#                          stb_image, chromium and node with the browser driver
# Does nothing (and asks for nothing) when everything is already there.
set -euo pipefail

group=${1:-all}

# `make run`: compilers and build tools, the libraries the programs link, and what scripts/run.sh
# uses to show the game without a display (Xvfb, xdotool, xwd from x11-apps, ImageMagick's convert).
run_packages=(
    cmake ninja-build g++ make pkg-config
    freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libjpeg62-turbo-dev libosmesa6-dev
    libpng-dev
    xvfb xauth xdotool x11-apps imagemagick
)

# mdlconvert (glTF <-> studio model) and its checks; the games and `make run` need none of these.
# Build: tinygltf (glTF reading and writing), meshoptimizer (strips, and EXT_meshopt_compression's
# decoder), libimagequant (palettes), Draco (KHR_draco_mesh_compression's decoder), nlohmann-json
# (the JSON counted and checked before tinygltf parses it), stb (the picture decoder's headers).
# Tests: node runs the Khronos glTF validator (npm, below); Blender imports and exports glTF.
mdlconvert_packages=(
    libtinygltf-dev libmeshoptimizer-dev libimagequant-dev libdraco-dev nlohmann-json3-dev
    libstb-dev
    nodejs blender python3-numpy
)
# npm comes with NodeSource's nodejs, which conflicts with Debian's npm package.
command -v npm >/dev/null 2>&1 || mdlconvert_packages+=(npm)

# The Khronos glTF validator, pinned by tests/gltf/package-lock.json, into tests/gltf/node_modules.
install_gltf_validator() {
    [ "$group" = all ] || return 0
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/gltf"
    [ -f "$dir/node_modules/gltf-validator/package.json" ] && return 0
    echo "install-deps: installing the glTF validator into $dir/node_modules"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

# The web page: Debian's emscripten builds it, stb_image (libstb-dev) decodes its floor picture;
# the tests open it in Debian's chromium (without its recommends: no desktop around it), driven by
# puppeteer-core from npm (tests/web, below), and compare it with mazerun on Xvfb (the run group).
web_packages=(
    "${run_packages[@]}"
    emscripten libstb-dev chromium nodejs
)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

# puppeteer-core, pinned by tests/web/package-lock.json, into tests/web/node_modules (it drives the
# installed chromium and downloads no browser).
install_browser_driver() {
    [ "$group" = web ] || return 0
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
    [ -f "$dir/node_modules/puppeteer-core/package.json" ] && return 0
    echo "install-deps: installing the browser driver into $dir/node_modules"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

# Everything else, for the whole build, `make test`, `make package` and `make fuzz`; a new tool or
# test dependency goes here.
all_packages=(
    "${run_packages[@]}"
    # Unit tests and benchmarks; stb_image for the unit test of the web page's JPEG decoder.
    libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
    # The window tests read window properties (xprop, xwininfo).
    x11-utils
    # Fuzzing: clang's libFuzzer.
    clang-14 libclang-rt-14-dev
    # Packaging and its checks: the build flags and dpkg-shlibdeps, the version in git, lintian,
    # the manual pages, desktop entries and AppStream metadata.
    dpkg-dev git lintian groff man-db desktop-file-utils appstream
    "${mdlconvert_packages[@]}"
)

case $group in
    run) packages=("${run_packages[@]}") ;;
    all) packages=("${all_packages[@]}") ;;
    web) packages=("${web_packages[@]}") ;;
    *)
        echo "install-deps: unknown group '$group' (run, all or web)" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    install_gltf_validator
    install_browser_driver
    exit 0
fi

echo "install-deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
else
    echo "install-deps: not root and no sudo. Install them with:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_gltf_validator
install_browser_driver
