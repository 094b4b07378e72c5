#!/bin/sh
# Makes the Wine prefix the Windows tests share (once: it takes seconds) and keeps one
# wineserver running for the whole run, so no test waits for Wine to start.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Without 32-bit Wine it says it lacks syswow64 and fails, with the prefix made.
    wineboot -i >"$WINEPREFIX.log" 2>&1 </dev/null || true
    wineserver -w # the registry is on disk once the server has ended
    [ -f "$WINEPREFIX/system.reg" ] || { cat "$WINEPREFIX.log" >&2; exit 1; }
fi
wineserver -p >/dev/null 2>&1 </dev/null
