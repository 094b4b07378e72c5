#!/bin/sh
# The Windows zip as a user gets it: unpacked into a fresh Wine prefix, its hex2bin.exe
# tells its version and converts a HEX file to the bytes the Linux build makes; no DLL
# beyond Windows' own is needed, and every manual is there as text.
# check_zip.sh ZIP LINUX-HEX2BIN FIXTURE-HEX VERSION WINE64
set -eu
zip=$1 linux=$2 hex=$3 version=$4 wine64=$5
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
python3 -m zipfile -e "$zip" "$work/unpacked"
tools="$work/unpacked/$(basename "$zip" .zip)"
for file in hex2bin.exe bin2table.exe ntcfit.exe img2c.exe hex2bin.txt bin2table.txt ntcfit.txt \
    img2c.txt; do
    [ -f "$tools/$file" ] || { echo "missing from the zip: $file" >&2; exit 1; }
done
for exe in "$tools"/*.exe; do
    # Windows' own libraries only: nothing needs to lie beside the program.
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
        grep -v -x -e kernel32.dll -e msvcrt.dll -e shell32.dll || true)
    [ -z "$dlls" ] || { echo "$exe needs $dlls" >&2; exit 1; }
done
"$wine64" "$tools/hex2bin.exe" --version >"$work/version" 2>"$work/boot.log"
[ "$(cat "$work/version")" = "hex2bin $version" ] || { cat "$work/version" "$work/boot.log" >&2; exit 1; }
cp "$hex" "$work/firmware.hex"
(cd "$work" && "$wine64" "$tools/hex2bin.exe" firmware.hex)
"$linux" -o "$work/linux.bin" "$hex"
cmp "$work/firmware.bin" "$work/linux.bin"
echo "the zip's hex2bin.exe ran in a fresh prefix and made the same image"
