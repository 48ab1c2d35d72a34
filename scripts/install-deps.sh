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

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
