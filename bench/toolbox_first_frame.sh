#!/bin/sh
# The Tarvik Tools window's first frame against an empty window of the same size with
# as many tabs, each in a fresh process (offscreen, no display needed): medians of 9.
#   sh bench/toolbox_first_frame.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/toolbox_first_frame
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/timing.sh

median() { # mode
    for _ in 1 2 3 4 5 6 7 8 9; do
        "$bin" "$1" "$work/tarviktools.ini" 2>/dev/null | sed -n 's/^first_frame_ms=//p'
    done | sort -n | sed -n 5p
}
"$bin" toolbox "$work/tarviktools.ini" >/dev/null 2>&1 # the settings file exists from now on
empty=$(median empty)
toolbox=$(median toolbox)
whole=$(median whole)
echo "first frame: empty window of as many tabs $empty ms, Tarvik Tools $toolbox ms;" \
    "ratio $(ratio2 "$toolbox" "$empty") (goal: at most 1.5);" \
    "with every page built first $whole ms, ratio $(ratio2 "$whole" "$empty")"
