#!/bin/sh
# ntcfit against the one-off Python script people write for the same jobs
# (bench/ntc_script.py): the fit of a 200-point datasheet table, and a 12-bit ADC
# table over -40...300 degrees (ntcfit: the fewest entries within 0.1 degrees, checked
# at every code; the script: one entry per degree, unchecked).
#   sh bench/ntcfit.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/ntcfit
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 200 points of a 10 kohm thermistor from -40 to 300 degrees, four significant digits.
python3 - "$work/points.txt" <<'PY'
import math, sys
A, B, C = 1.129148e-3, 2.34125e-4, 8.76741e-8
with open(sys.argv[1], "w") as out:
    out.write("T;R\n")
    for i in range(200):
        t = -40 + 340 * i / 199
        y = 1 / (t + 273.15)
        l = 9.0
        for _ in range(60):
            l -= (A + B * l + C * l ** 3 - y) / (B + 3 * C * l * l)
        out.write("%.2f;%s\n" % (t, "%.4g" % math.exp(l)))
PY

. bench/timing.sh

fit_ms=$(best_ms "$work/fit.txt" sh -c "'$bin' '$work/points.txt' > '$work/fit.txt'")
peer_fit_ms=$(best_ms "$work/peer_fit.txt" sh -c "python3 bench/ntc_script.py '$work/points.txt' fit > '$work/peer_fit.txt'")
table_ms=$(best_ms "$work/table.h" "$bin" --table --pullup 4700 --adc-bits 12 --from -40 --to 300 \
    --max-error 0.1 -o "$work/table.h" "$work/points.txt")
peer_table_ms=$(best_ms "$work/peer.h" sh -c "python3 bench/ntc_script.py '$work/points.txt' table 4700 12 -40 300 > '$work/peer.h'")
# Longer tables of the same thermistor: the best three come from 200 of their points,
# measured against all of them, so the time grows at most linearly.
for n in 400 800 1600; do
    python3 - "$work/points$n.txt" $n <<'PY'
import math, sys
A, B, C = 1.129148e-3, 2.34125e-4, 8.76741e-8
n = int(sys.argv[2])
with open(sys.argv[1], "w") as out:
    out.write("T;R\n")
    for i in range(n):
        t = -40 + 340 * i / (n - 1)
        y = 1 / (t + 273.15)
        l = 9.0
        for _ in range(60):
            l -= (A + B * l + C * l ** 3 - y) / (B + 3 * C * l * l)
        out.write("%.2f;%s\n" % (t, "%.4g" % math.exp(l)))
PY
done
fit400_ms=$(best_ms "$work/fit400.txt" sh -c "'$bin' '$work/points400.txt' > '$work/fit400.txt'")
fit800_ms=$(best_ms "$work/fit800.txt" sh -c "'$bin' '$work/points800.txt' > '$work/fit800.txt'")
fit1600_ms=$(best_ms "$work/fit1600.txt" sh -c "'$bin' '$work/points1600.txt' > '$work/fit1600.txt'")
start_ms=$(best_ms "$work/v.txt" sh -c "'$bin' --version > '$work/v.txt'")

entries=$(grep -c '^    {' "$work/table.h")
held=$(sed -n 's/.*stays within \([0-9.]*\) degrees.*/\1/p' "$work/table.h")
echo "200-point fit: ntcfit $fit_ms ms (Steinhart-Hart, Beta and the best of 1,313,400 triples;"
echo "  $(sed -n 's/.*largest error \([0-9.]*\) .*RMS.*/\1/p' "$work/fit.txt" | head -n 1) degrees largest SH error),"
echo "  script $peer_fit_ms ms (Steinhart-Hart alone): ratio script/ntcfit = $(ratio "$peer_fit_ms" "$fit_ms")x"
echo "  (goal: at least 3x); 400, 800 and 1600 points: $fit400_ms, $fit800_ms and $fit1600_ms ms," \
    "$(ratio "$fit400_ms" "$fit_ms")x, $(ratio "$fit800_ms" "$fit_ms")x and" \
    "$(ratio "$fit1600_ms" "$fit_ms")x the 200-point fit (goal: at most 2x, 4x and 8x)"
echo "12-bit table, -40...300 degrees: ntcfit $table_ms ms ($entries entries, within $held degrees at every code),"
echo "  script $peer_table_ms ms (341 entries, error unknown): ratio script/ntcfit = $(ratio "$peer_table_ms" "$table_ms")x"
echo "ntcfit start-up alone (--version): $start_ms ms"
