#pragma once

#include <QString>
#include <cstdint>

// The table of remainders of every integer from start to end (inclusive) divided by
// the modulus, one "%4d mod %d = %d" line each, joined by "\n" with none after the
// last; empty when end < start. The remainder has the sign of the dividend (division
// truncated toward zero). A modulus of 0 throws before any line is made.
QString BuildModTable(int32_t start, int32_t end, int32_t modulus);
