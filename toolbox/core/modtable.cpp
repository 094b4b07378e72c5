/*
 * Builds a text table of remainders, after CheckModRange has refused a zero modulus or too long a
 * range.
 */
#include "modtable.h"

#include "common/error.h"
#include "common/format.h"

void CheckModRange(int32_t start, int32_t end, int32_t modulus) {
    // An empty range passes even with modulus 0, since nothing will be divided.
    if (end < start)
        return;
    if (modulus == 0)
        ThrowError(QStringLiteral("Division by zero: the modulus must not be 0"));
    // Widened before subtracting: the full 32-bit range counts 4294967296 values.
    const int64_t values = int64_t(end) - start + 1;
    if (values > kMaxModLines)
        ThrowError(Format(u"The range %d to %d has %d values; one table holds at most %d lines",
                          {start, end, values, kMaxModLines}));
}

QString BuildModTable(int32_t start, int32_t end, int32_t modulus) {
    CheckModRange(start, end, modulus);
    if (end < start)
        return {};
    // 64-bit, so the loop ends after INT32_MAX and INT32_MIN mod -1 is 0, not a trap.
    const int64_t first = start;
    const int64_t last = end;
    QString table;
    // An estimate only: "   7 mod 3 = 1" and its newline take 15 characters, and longer lines make
    // the string grow.
    table.reserve(qsizetype(last - first + 1) * 16);
    for (int64_t i = first; i <= last; ++i) {
        if (i != first)
            table += u'\n';
        table += Format(u"%4d mod %d = %d", {int32_t(i), modulus, int32_t(i % modulus)});
    }
    return table;
}
