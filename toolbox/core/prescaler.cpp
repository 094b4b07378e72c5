#include "prescaler.h"

#include "common/base/power.h"
#include "common/error.h"
#include "common/format.h"
#include "common/qtnumbertext.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kMaxPrescaler = int32_t(1) << 30;

[[noreturn]] void tooLarge(int32_t fCpu, int32_t periodMs, const QString& what) {
    ThrowError(Format(u"A period of %d ms at %d Hz %s", {periodMs, fCpu, what}));
}

} // namespace

SystimePrescaler CalcSystimePrescaler(int32_t fCpu, int32_t periodMs, int32_t counterLimit) {
    const long double ticks = (fCpu * 0.001L) * periodMs;
    // nearbyint rounds in the default mode: halves go to the even neighbour. The counts
    // stay in long double: only the chosen one has to fit 32 bits, not the first.
    long double count = std::nearbyint(ticks);
    int32_t prescaler = 1;
    while (count > counterLimit) {
        if (prescaler == kMaxPrescaler)
            tooLarge(fCpu, periodMs, QStringLiteral("needs a prescaler above 2^30"));
        prescaler *= 2;
        count = std::nearbyint(ticks / prescaler);
    }
    // The loop leaves the count at most counterLimit, so only a negative one can miss.
    if (count < INT32_MIN)
        tooLarge(fCpu, periodMs,
                 Format(u"is %s timer ticks, beyond the range of a 32-bit tick count",
                        {FormatReal(count, 0)}));
    return {prescaler, int32_t(count), PrescalerCode(prescaler)};
}

int PrescalerCode(int32_t prescaler) {
    // exp(x ln 2) may land an ulp below a whole power of two (2^7 does with glibc);
    // rounding keeps the comparison exact, as the code table needs.
    int n = 1;
    while (std::nearbyint(RaiseToPower(2, n - 1)) < prescaler)
        ++n;
    return n;
}

std::optional<TickPeriod> RealTickPeriod(int32_t fCpu, int32_t periodMs,
                                         const SystimePrescaler& result) {
    if (fCpu <= 0 || periodMs <= 0)
        return std::nullopt;
    const long double seconds = (long double)result.count * result.prescaler / fCpu;
    const long double requested = periodMs / 1000.0L;
    return TickPeriod{seconds, (seconds - requested) / requested};
}

QString TickPeriodText(long double seconds, QChar decimalSeparator) {
    if (seconds < 0.001L)
        return Format(u"%0.3f µs", {seconds * 1e6L}, decimalSeparator);
    return Format(u"%0.6f ms", {seconds * 1e3L}, decimalSeparator);
}

QString TickErrorText(long double error, QChar decimalSeparator) {
    if (std::fabs(error) < 0.001L)
        return Format(u"%0.1f ppm", {error * 1e6L}, decimalSeparator);
    return Format(u"%0.3f %%", {error * 100}, decimalSeparator);
}
