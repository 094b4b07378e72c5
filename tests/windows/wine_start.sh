#!/bin/sh
# Makes the Wine prefix the Windows tests share (once: it takes seconds) and keeps one
# wineserver running for the whole run, so no test waits for Wine to start.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Without 32-bit Wine it says it lacks syswow64 and fails, with the prefix made.
    # setarch -R: as in the tools' wrappers, so no Wine process dies at its start.
    setarch -R wineboot -i >"$WINEPREFIX.log" 2>&1 </dev/null || true
    wineserver -w # the registry is on disk once the server has ended
    [ -f "$WINEPREFIX/system.reg" ] || { cat "$WINEPREFIX.log" >&2; exit 1; }
fi
# A server left from a run that was stopped (or repeated) is ended first: -p refuses a second.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
