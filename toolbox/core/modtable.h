#pragma once

#include <QString>
#include <cstdint>

// The table of remainders of every integer from start to end (inclusive) divided by
// the modulus, one "%4d mod %d = %d" line each, joined by "\n" with none after the
// last; empty when end < start. The remainder has the sign of the dividend (division
// truncated toward zero). A modulus of 0, or a range of more than kMaxModLines
// values, throws before any line is made.
QString BuildModTable(int32_t start, int32_t end, int32_t modulus);

// Throws what BuildModTable throws for the range, so a caller that builds the table in
// pieces refuses it before the first.
void CheckModRange(int32_t start, int32_t end, int32_t modulus);

// A memo holds a line in about 200 bytes: ten million lines take some 2 GB, while the
// whole 32-bit range would exhaust any machine's memory and end the program.
constexpr int64_t kMaxModLines = 10'000'000;
