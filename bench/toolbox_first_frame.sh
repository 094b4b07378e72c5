#!/bin/sh
# The Tarvik Tools window's first frame against an empty window of the same size with
# as many tabs, each in a fresh process: medians of 9. Offscreen (no display needed) by
# default, on a 1920x1080 screen; under X, give a screen that holds the window:
#   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb sh bench/toolbox_first_frame.sh
#   sh bench/toolbox_first_frame.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/toolbox_first_frame
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/timing.sh
platform=${QT_QPA_PLATFORM:-offscreen}
if [ "$platform" = offscreen ]; then
    # Its default screen is smaller than the window, which would then scroll.
    echo '{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080}]}' \
        >"$work/screen.json"
    export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
fi

median() { # mode
    for _ in 1 2 3 4 5 6 7 8 9; do
        "$bin" "$1" "$work/tarviktools.ini" 2>/dev/null | sed -n 's/^first_frame_ms=//p'
    done | sort -n | sed -n 5p
}
# The settings file exists from now on.
if ! "$bin" toolbox "$work/tarviktools.ini" 2>/dev/null | grep -qx fits=1; then
    echo "the screen cannot hold the window, which scrolls: no fair comparison" >&2
    exit 1
fi
empty=$(median empty)
toolbox=$(median toolbox)
whole=$(median whole)
echo "first frame ($platform): empty window of as many tabs $empty ms," \
    "Tarvik Tools $toolbox ms; ratio $(ratio2 "$toolbox" "$empty") (goal: at most 1.5);" \
    "with every page built first $whole ms, ratio $(ratio2 "$whole" "$empty")"
