#!/bin/sh
# Removes a `cmake --install ... --prefix PREFIX` of Quorvel: exactly the files the manifest in the
# prefix lists (packaging/install_end.cmake writes it), then the folders those installs created,
# once empty, and last the manifest. Files the user added and folders that held other things stay.
#   scripts/uninstall.sh PREFIX
set -eu
[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: uninstall.sh PREFIX" >&2; exit 2; }
prefix=${1%/}
[ -n "$prefix" ] || prefix=/
manifest="$prefix/share/quorvel/install_manifest.txt"
[ -f "$manifest" ] || {
    echo "uninstall: $manifest not found: nothing from cmake --install is recorded there" >&2
    exit 1
}

# Only plain paths below the prefix: a manifest edited to name ../ or / removes nothing outside.
safe() {
    case "$1" in
        "" | /* | .. | ../* | */.. | */../*) return 1 ;;
    esac
}
while IFS= read -r line; do
    case "$line" in
        "file "*) path=${line#file } ;;
        "dir "*) continue ;;
        *) echo "uninstall: skipping the unknown line '$line'" >&2; continue ;;
    esac
    safe "$path" || { echo "uninstall: refusing the path '$path'" >&2; continue; }
    if [ -f "$prefix/$path" ] || [ -L "$prefix/$path" ]; then
        rm -f -- "$prefix/$path"
    fi
done < "$manifest"

dirs=$(sed -n 's/^dir //p' "$manifest" | LC_ALL=C sort -r)
rm -f -- "$manifest"
# The deepest folders first (a path sorts after its parent), so a parent is empty when it comes up.
printf '%s\n' "$dirs" | while IFS= read -r dir; do
    safe "$dir" || continue
    [ -d "$prefix/$dir" ] && rmdir -- "$prefix/$dir" 2>/dev/null || true
done
echo "uninstall: removed the install from $prefix"
