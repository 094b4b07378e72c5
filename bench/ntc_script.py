"""The one-off script people write today for a thermistor: a Steinhart-Hart fit of 1/T on
the plain normal equations, then a table every degree. The peer ntcfit is timed against.
usage: python3 ntc_script.py POINTS (fit | table PULLUP BITS FROM TO)"""
import math
import sys

points = []
for line in open(sys.argv[1]):
    line = line.split("#")[0].strip()
    try:
        t, r = (float(x) for x in line.replace(";", " ").split())
    except ValueError:
        continue
    points.append((t, r))

rows = [(1.0, math.log(r), math.log(r) ** 3) for _, r in points]
y = [1 / (t + 273.15) for t, _ in points]
n = [[sum(a[i] * a[j] for a in rows) for j in range(3)] for i in range(3)]
b = [sum(a[i] * yi for a, yi in zip(rows, y)) for i in range(3)]
for k in range(3):  # Gauss-Jordan
    for i in range(3):
        if i != k:
            f = n[i][k] / n[k][k]
            n[i] = [x - f * z for x, z in zip(n[i], n[k])]
            b[i] -= f * b[k]
A, B, C = (b[i] / n[i][i] for i in range(3))

if sys.argv[2] == "fit":
    errors = [1 / (A + B * l + C * l ** 3) - 273.15 - t for (t, _), (_, l, _) in zip(points, rows)]
    print(A, B, C, max(abs(e) for e in errors))
    sys.exit(0)

pullup, bits, first, last = float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
print("static const struct { unsigned short code; short tenths; } table[] = {")
for t in range(first, last + 1):
    lo, hi = 0.0, 60.0  # ln R by bisection
    for _ in range(200):
        mid = (lo + hi) / 2
        if A + B * mid + C * mid ** 3 < 1 / (t + 273.15):
            lo = mid
        else:
            hi = mid
    r = math.exp(lo)
    code = min(round(2 ** bits * r / (r + pullup)), 2 ** bits - 1)
    print("    {%d, %d}," % (code, t * 10))
print("};")
