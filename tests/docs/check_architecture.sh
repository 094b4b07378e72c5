#!/bin/sh
# Every path ARCHITECTURE.md names is in the tree, and every source folder is in its map,
# so the map cannot quietly fall behind a move.
set -eu
cd "$1"
status=0
for path in $(grep -o '`[a-z_]*/[a-z_/.*]*`' ARCHITECTURE.md | tr -d '`' | sort -u); do
    case "$path" in
    */) [ -d "$path" ] ;;
    *\*) ls ${path%\*}* >/dev/null 2>&1 ;;
    *.*) [ -e "$path" ] ;;
    *) [ -e "$path.h" ] || [ -e "$path.cpp" ] ;;
    esac || { echo "ARCHITECTURE.md names $path, which is not in the tree"; status=1; }
done
for folder in $(git ls-files '*.cpp' '*.h' | xargs -n1 dirname | sort -u); do
    case "$folder" in tests/*|bench|fuzz) continue ;; esac
    grep -q "\`$folder/\`" ARCHITECTURE.md ||
        { echo "ARCHITECTURE.md does not map $folder/"; status=1; }
done
exit $status
