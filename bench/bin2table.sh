#!/bin/sh
# bin2table against `xxd -i`: 200 short runs on a 48 KB file (start-up dominates),
# then one large random file: speed ratios, peak memory, and a check that both tables
# hold the file's bytes in order.
#   sh bench/bin2table.sh [build-folder] [MiB]   (defaults: build, 16)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/bin2table
mib=${2:-16}
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
command -v xxd >/dev/null || { echo "xxd is missing (Debian package xxd)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/in.bin"

. bench/timing.sh

mbps() { # ms
    awk -v ms="$1" -v mib="$mib" 'BEGIN { printf "%.0f", mib * 1.048576 / (ms > 0 ? ms : 1) * 1000 }'
}

xxd_ms=$(best_ms "$work/xxd.txt" xxd -i "$work/in.bin" "$work/xxd.txt")
c_ms=$(best_ms "$work/c.txt" "$bin" -o "$work/c.txt" "$work/in.bin")
vhdl_ms=$(best_ms "$work/vhdl.txt" "$bin" --width 4 --format vhdl -o "$work/vhdl.txt" "$work/in.bin")

# The floor: reading the input and writing a file as large as the table, in the same
# rounds as bin2table.
set -- $(python3 bench/walltime.py 7 - cat "$work/in.bin" \
    -- "$work/copy.txt" sh -c 'cat "$1" >"$2"' sh "$work/c.txt" "$work/copy.txt" \
    -- "$work/c.txt" "$bin" -o "$work/c.txt" "$work/in.bin" \
    -- "$work/copy.txt" sh -c 'cat "$1" >"$2"' sh "$work/vhdl.txt" "$work/copy.txt" \
    -- "$work/vhdl.txt" "$bin" --width 4 --format vhdl -o "$work/vhdl.txt" "$work/in.bin")
floor_c=$(awk -v a="$1" -v b="$2" 'BEGIN { print a + b }')
floor_vhdl=$(awk -v a="$1" -v b="$4" 'BEGIN { print a + b }')
floor_line="against the floor (cat the input, cat a file of the table's size into a file):"
floor_line="$floor_line C $(ratio2 "$3" "$floor_c")x, VHDL $(ratio2 "$5" "$floor_vhdl")x (goal: at most 1.3)"

# Same bytes in the same order: the hex tokens of both C tables, in one case.
grep -o '0x[0-9a-fA-F][0-9a-fA-F]' "$work/xxd.txt" | tr a-f A-F >"$work/xxd.tok"
grep -o '0x[0-9A-F][0-9A-F]' "$work/c.txt" >"$work/c.tok"
if cmp -s "$work/xxd.tok" "$work/c.tok"; then check=same; else check=DIFFERENT; fi
elements=$(grep -c . "$work/c.tok")

# Memory must not grow with the input: compare with a file four times larger.
head -c $((mib * 4 * 1024 * 1024)) /dev/urandom >"$work/big.bin"
rss_small=$(peak_kib "$bin" -o /dev/null "$work/in.bin")
rss_big=$(peak_kib "$bin" -o /dev/null "$work/big.bin")

# A 48 KB file, 200 runs each: start-up dominates. xxd runs without a shell, too.
head -c 49152 /dev/urandom >"$work/small.bin"
runs=200
s_xxd=$(many_ms $runs xxd -i "$work/small.bin" "$work/small_xxd.txt")
s_ours=$(many_ms $runs "$bin" -o "$work/small_c.txt" "$work/small.bin")

echo "48 KB file, $runs runs each: xxd -i $s_xxd ms, bin2table $s_ours ms;" \
    "ratio xxd/bin2table = $(ratio "$s_xxd" "$s_ours")x (goal: at least 1.0)"
echo "input: $mib MiB of random bytes"
echo "xxd -i                     : $xxd_ms ms ($(mbps "$xxd_ms") MB/s)"
echo "bin2table (byte, C)        : $c_ms ms ($(mbps "$c_ms") MB/s)  ratio xxd/bin2table = $(ratio "$xxd_ms" "$c_ms")x (goal: at least 10)"
echo "bin2table (dword, VHDL)    : $vhdl_ms ms ($(mbps "$vhdl_ms") MB/s)  ratio xxd/bin2table = $(ratio "$xxd_ms" "$vhdl_ms")x"
echo "$floor_line"
echo "values against xxd         : $check ($elements elements)"
echo "peak memory, $mib MiB / $((mib * 4)) MiB : $rss_small KiB / $rss_big KiB"
[ "$check" = same ] && [ "$elements" -eq $((mib * 1024 * 1024)) ]
