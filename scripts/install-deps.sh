#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the tools need and is missing.
# Does nothing (and asks for nothing) when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config
    freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libjpeg62-turbo-dev libosmesa6-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils x11-apps imagemagick
    clang-14 libclang-rt-14-dev
    # Installing and packaging: CPack's .deb (dpkg-shlibdeps), its checks, the manual pages' checks.
    dpkg-dev lintian groff man-db desktop-file-utils
)

# mdlconvert (glTF <-> studio model) and its checks; the games and `make run` need none of these.
# Build: tinygltf (glTF reading and writing), meshoptimizer (strips), libimagequant (palettes).
# Tests: node runs the Khronos glTF validator (npm, below); Blender imports and exports glTF.
mdlconvert_packages=(
    libtinygltf-dev libmeshoptimizer-dev libimagequant-dev
    nodejs blender python3-numpy
)
# npm comes with NodeSource's nodejs, which conflicts with Debian's npm package.
command -v npm >/dev/null 2>&1 || mdlconvert_packages+=(npm)
packages+=("${mdlconvert_packages[@]}")

# The Khronos glTF validator, pinned by tests/gltf/package-lock.json, into tests/gltf/node_modules.
install_gltf_validator() {
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/gltf"
    [ -f "$dir/node_modules/gltf-validator/package.json" ] && return 0
    echo "install-deps: installing the glTF validator into $dir/node_modules"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    install_gltf_validator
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
