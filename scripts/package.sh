#!/usr/bin/env bash
# Builds the Debian packages (quorvel, quorvel-tools) as a Debian build would: only what ships
# (-DQUORVEL_TESTS=OFF), with Debian's build flags (dpkg-buildflags, all hardening on: stack
# protector, _FORTIFY_SOURCE, relro and BIND_NOW; the source folder mapped to "." in the binaries)
# and every time stamp set from the last commit (SOURCE_DATE_EPOCH), so two builds of one commit
# give the same bytes wherever the tree and the build folder lie.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]   (default build-package; OUT_DIR defaults to BUILD_DIR)
# Extra configure arguments come from CMAKE_FLAGS (a compiler launcher, say).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-package}
out=${2:-$build}
cd "$root"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
        SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    else
        echo "package: not a git tree; set SOURCE_DATE_EPOCH (seconds since 1970)" >&2
        exit 2
    fi
fi
export SOURCE_DATE_EPOCH
# Run from the source root: the prefix map dpkg-buildflags writes is the working folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"

# A compiler cache's base_dir (ccache) would turn the source paths relative to the build folder,
# where no prefix map reaches them; empty turns that off for this build.
export CCACHE_BASEDIR=
# The build folder, wherever it lies, is named the same in the programs' debug data (and so in their
# build IDs); this map comes last so it wins over the source folder's for paths inside both.
mkdir -p "$build"
build_map="-ffile-prefix-map=$(cd "$build" && pwd)=./build-package"

# CMake reads no CPPFLAGS, so the preprocessor flags (_FORTIFY_SOURCE) join the compiler flags, as
# debhelper does. Build type None: only these flags, none of CMake's own.
# shellcheck disable=SC2086 # CMAKE_FLAGS holds several arguments
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DQUORVEL_TESTS=OFF \
    -DQUORVEL_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$CFLAGS $CPPFLAGS $build_map" \
    "-DCMAKE_CXX_FLAGS=$CXXFLAGS $CPPFLAGS $build_map" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" ${CMAKE_FLAGS:-}
cmake --build "$build"
cpack --config "$build/CPackConfig.cmake" -B "$out"
# CPack's own work folder is not part of the result.
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
