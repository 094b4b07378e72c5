#!/bin/sh
# --help and --version of every program against a process that exits at once, linked to
# the same Qt libraries (the two windows: Widgets; fontmap: Gui) or, for the Qt-free
# tools, to none. No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset, so
# a program that started a GUI would fail here. 300 runs each.
#   sh bench/startup.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bindir=${1:-build}/bin
for tool in tarvik_tools flashimage hex2bin bin2table fontmap ntcfit img2c \
    exit_at_once exit_at_once_gui exit_at_once_widgets; do
    [ -x "$bindir/$tool" ] || { echo "build first: $bindir/$tool is missing" >&2; exit 1; }
done
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
. bench/timing.sh
runs=300

per_run() { # command...  (after 20 runs that load it into the caches)
    many_ms 20 "$@" >/dev/null
    awk -v t="$(many_ms $runs "$@")" -v n=$runs 'BEGIN { printf "%.2f", t / n }'
}
none=$(per_run "$bindir/exit_at_once")
gui=$(per_run "$bindir/exit_at_once_gui")
widgets=$(per_run "$bindir/exit_at_once_widgets")
echo "exiting at once, ms a run: linked to no Qt $none, to Qt Gui $gui, to Qt Widgets $widgets"
for tool in tarvik_tools flashimage fontmap hex2bin bin2table ntcfit img2c; do
    case $tool in
    tarvik_tools | flashimage) floor=$widgets what="Qt Widgets" goal=" (goal: at most 1.5x)" ;;
    fontmap) floor=$gui what="Qt Gui" goal=" (goal: at most 1.5x)" ;;
    *) floor=$none what="no Qt" goal="" ;;
    esac
    for flag in --help --version; do
        "$bindir/$tool" $flag >/dev/null 2>&1 || { echo "$tool $flag failed without a display" >&2; exit 1; }
        ms=$(per_run "$bindir/$tool" $flag)
        echo "$tool $flag: $ms ms, $(ratio2 "$ms" "$floor")x the program linked to $what$goal"
    done
done
