/*
 * Lists the ways an ATmega328P timer can produce a given period in CTC mode, closest first, and
 * writes the register set-up for one of them as C code. AvrTimerChoices tries each timer with its
 * prescalers, keeps the counts that fit and sorts them by error; if none fits, it gives a reason
 * instead. AvrTimerCode takes one such choice and looks its timer up in the same constant table,
 * where the order of the prescalers also yields the clock-select bits.
 */
#include "avrtimers.h"

#include "common/format.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The timers as the ATmega328P datasheet and avr-libc's iom328p.h name them.
struct TimerRules {
    int number;
    int64_t counts; // steps of the counter
    // By their clock-select code: the first is CSn2:0 = 1.
    std::array<int, 7> prescalers;
    // Timer1's CTC bit sits in TCCR1B; Timer0's and Timer2's in TCCRnA.
    bool modeBitInB;
    const char16_t* modeBit;
};

// An entry's index must equal its number, because AvrTimerCode uses choice.timer as the index.
// Shorter prescaler lists are filled up with zeros, which end the loop in AvrTimerChoices.
constexpr std::array<TimerRules, 3> kTimers = {{
    {0, 256, {1, 8, 64, 256, 1024}, false, u"WGM01"},
    {1, 65536, {1, 8, 64, 256, 1024}, true, u"WGM12"},
    {2, 256, {1, 8, 32, 64, 128, 256, 1024}, false, u"WGM21"},
}};

// numerator / denominator, both positive, to the nearest whole number, halves to even.
int64_t roundedQuotient(int64_t numerator, int64_t denominator) {
    // 2500 over 1000 gives 2, and 3500 over 1000 gives 4.
    int64_t quotient = numerator / denominator;
    const int64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

} // namespace

AvrTimerTable AvrTimerChoices(int32_t fCpu, int32_t periodMs, QChar decimalSeparator) {
    if (fCpu <= 0)
        return {{}, QStringLiteral("No timer table: the clock must be above 0 Hz.")};
    if (periodMs <= 0)
        return {{}, QStringLiteral("No timer table: the period must be at least 1 ms.")};

    // Clock cycles per period, times 1000; exact in 64 bits for every 32-bit input.
    const int64_t cyclesMilli = int64_t(fCpu) * periodMs;
    AvrTimerTable table;
    for (const TimerRules& timer : kTimers) {
        for (const int prescaler : timer.prescalers) {
            if (prescaler == 0)
                break;
            // At 16 MHz and 1 ms, prescaler 64 gives exactly 250 counts. Prescaler 256 gives 62.5,
            // rounded to 62 and so 0.8 % short, and prescaler 1 needs 16000, which only Timer1 can
            // hold.
            const int64_t count = roundedQuotient(cyclesMilli, 1000LL * prescaler);
            if (count < 1 || count > timer.counts)
                continue;
            const long double seconds = (long double)(count * prescaler) / fCpu;
            const long double error =
                (long double)(count * prescaler * 1000 - cyclesMilli) / cyclesMilli;
            // The counter runs from 0 up to and including OCR, so the register value is one less
            // than the count.
            table.choices.push_back({timer.number, prescaler, int32_t(count - 1), seconds, error});
        }
    }
    // The errors share one denominator, so their numerators order them exactly.
    const auto offBy = [cyclesMilli](const AvrTimerChoice& c) {
        return std::llabs(int64_t(c.ocr + 1) * c.prescaler * 1000 - cyclesMilli);
    };
    std::stable_sort(table.choices.begin(), table.choices.end(),
                     [&](const AvrTimerChoice& a, const AvrTimerChoice& b) {
                         const int64_t offA = offBy(a), offB = offBy(b);
                         // At equal error the smaller prescaler wins, and the stable sort then
                         // leaves the timers in table order.
                         return offA != offB ? offA < offB : a.prescaler < b.prescaler;
                     });

    if (table.choices.empty()) {
        // If even prescaler 1 rounds to no count, the period is too short. Otherwise it must be
        // too long: Timer1's prescalers grow by at most 8 times, so no period falls between their
        // ranges.
        if (roundedQuotient(cyclesMilli, 1000) == 0) {
            table.reason = Format(u"No timer counts %d ms at %d Hz: it is shorter than one clock "
                                  u"cycle.",
                                  {periodMs, fCpu});
        } else {
            // At 16 MHz this comes to 4194.304 ms.
            const long double longest = 65536.0L * 1024 / fCpu * 1000;
            table.reason = Format(u"No timer reaches %d ms at %d Hz: the longest period is "
                                  u"%s ms, Timer1 at prescaler 1024 with OCR 65535.",
                                  {periodMs, fCpu, FormatReal(longest, 3, decimalSeparator)});
        }
    }
    return table;
}

QString AvrTimerCode(const AvrTimerChoice& choice) {
    const TimerRules& timer = kTimers.at(choice.timer);
    const auto at = std::find(timer.prescalers.begin(), timer.prescalers.end(), choice.prescaler);
    // Prescaler 64 is third for Timer0, so code 3 sets CS01 and CS00, but fourth for Timer2, so
    // code 4 sets CS22 alone. The prescaler must be in the timer's list, or no clock bit is set.
    const int clockSelect = int(at - timer.prescalers.begin()) + 1;

    QStringList clockBits;
    for (int bit = 2; bit >= 0; --bit) {
        if (clockSelect & (1 << bit))
            clockBits << Format(u"(1 << CS%d%d)", {timer.number, bit});
    }
    const QString modeBit = Format(u"(1 << %s)", {timer.modeBit});
    // TCCRnA is always written whole: start-up code (Arduino's) leaves PWM bits in it.
    const QString controlA = timer.modeBitInB ? QStringLiteral("0") : modeBit;
    const QString controlB =
        (timer.modeBitInB ? modeBit + QStringLiteral(" | ") : QString()) + clockBits.join(u" | ");

    const int n = timer.number;
    return QStringList{
        Format(u"// Timer%d in CTC mode, clock / %d: %d counts per period",
               {n, choice.prescaler, choice.ocr + 1}),
        Format(u"TCCR%dA = %s;", {n, controlA}),
        Format(u"TCCR%dB = %s;", {n, controlB}),
        Format(u"OCR%dA = %d;", {n, choice.ocr}),
        Format(u"TIMSK%d = (1 << OCIE%dA);", {n, n}),
        Format(u"// with sei(), ISR(TIMER%d_COMPA_vect) runs once per period", {n}),
    }
        .join(u'\n');
}
