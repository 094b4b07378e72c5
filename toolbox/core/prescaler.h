#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Sizing of a periodic system-tick interrupt on a microcontroller timer.
struct SystimePrescaler {
    int32_t prescaler; // a power of two
    int32_t count;     // timer ticks per period at that prescaler
    int code;          // the SYSTIME_PRESCALER setting: 1 + log2(prescaler)
};

// The smallest power-of-two prescaler whose tick count per period, rounded half to
// even, does not exceed counterLimit (256 or 65536). Works in long double: the ticks
// are (fCpu * 0.001) * periodMs. A product of zero or less gives prescaler 1. Throws
// when the chosen count does not fit a signed 32-bit integer (only a product below
// -2^31 does that), or when the limit would need a prescaler above 2^30.
SystimePrescaler CalcSystimePrescaler(int32_t fCpu, int32_t periodMs, int32_t counterLimit);

// The smallest n >= 1 with 2^(n-1) >= prescaler, powers taken by RaiseToPower.
int PrescalerCode(int32_t prescaler);

// What the chosen prescaler and count really give: the period count * prescaler /
// fCpu and its relative error against the requested period. None without a positive
// clock and period.
struct TickPeriod {
    long double seconds;
    long double error; // (real - requested) / requested
};
std::optional<TickPeriod> RealTickPeriod(int32_t fCpu, int32_t periodMs,
                                         const SystimePrescaler& result);

// "998.400 µs" below one millisecond, else "1.000000 ms": both to the nanosecond.
QString TickPeriodText(long double seconds, QChar decimalSeparator);
// Parts per million while under 0.1 % ("250.0 ppm"), else percent ("-0.160 %").
QString TickErrorText(long double error, QChar decimalSeparator);
