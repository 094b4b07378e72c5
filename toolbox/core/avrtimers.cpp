#include "avrtimers.h"

#include "common/format.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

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

using Wide = __int128; // clock and period digits multiplied stay exact

// numerator / denominator, both positive, to the nearest whole number, halves to even.
Wide roundedQuotient(Wide numerator, Wide denominator) {
    Wide quotient = numerator / denominator;
    const Wide twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

Wide powerOfTen(int exponent) {
    Wide power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

int digitCount(Wide value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// No timer counts more clock cycles per period than Timer1 at /1024 (2^26). Beyond these
// cut-offs the answer is plain, and within them every product stays below 10^36.
constexpr int kCyclesBeyondEveryTimer = 12; // more digits before the point: 10^12 cycles
constexpr int kCyclesBelowOne = 2;          // more zeros after the point: below 0.01 cycle

QString decimalText(ExactDecimal value, int shift, QChar separator) {
    return QString::fromStdString(
        ExactDecimalText({value.digits, value.exponent + shift}, char(separator.unicode())));
}

} // namespace

std::optional<ExactDecimal> ParseQuantity(QStringView text, std::span<const QuantityUnit> units,
                                          int bareExponent) {
    return ParseQuantity(text.toUtf8().toStdString(), units, bareExponent);
}

AvrTimerTable AvrTimerChoices(ExactDecimal clockHz, ExactDecimal periodSeconds,
                              QChar decimalSeparator) {
    if (clockHz.digits <= 0)
        return {{}, QStringLiteral("No timer table: the clock must be above 0 Hz.")};
    if (periodSeconds.digits <= 0)
        return {{}, QStringLiteral("No timer table: the period must be above 0 ms.")};

    const QString periodMs = decimalText(periodSeconds, 3, decimalSeparator);
    const QString clockText = decimalText(clockHz, 0, decimalSeparator);
    const long double clock = clockHz.digits * powl(10.0L, clockHz.exponent);
    const auto tooLong = [&] {
        const long double longest = 65536.0L * 1024 / clock * 1000;
        return AvrTimerTable{
            {},
            Format(u"No timer reaches %s ms at %s Hz: the longest period is "
                   u"%s ms, Timer1 at prescaler 1024 with OCR 65535.",
                   {periodMs, clockText, FormatReal(longest, 3, decimalSeparator)})};
    };
    const auto tooShort = [&] {
        return AvrTimerTable{{},
                             Format(u"No timer counts %s ms at %s Hz: it is shorter than one "
                                    u"clock cycle.",
                                    {periodMs, clockText})};
    };

    // Clock cycles per period as cycles / scale, exactly.
    const Wide digits = Wide(clockHz.digits) * periodSeconds.digits;
    const int exponent = clockHz.exponent + periodSeconds.exponent;
    if (digitCount(digits) + exponent > kCyclesBeyondEveryTimer)
        return tooLong();
    if (-exponent > digitCount(digits) + kCyclesBelowOne)
        return tooShort();
    const Wide cycles = digits * powerOfTen(std::max(exponent, 0));
    const Wide scale = powerOfTen(std::max(-exponent, 0));

    AvrTimerTable table;
    for (const TimerRules& timer : kTimers) {
        for (const int prescaler : timer.prescalers) {
            if (prescaler == 0)
                break;
            const Wide count = roundedQuotient(cycles, scale * prescaler);
            if (count < 1 || count > timer.counts)
                continue;
            const long double seconds = (long double)(count * prescaler) / clock;
            const long double error =
                (long double)(count * prescaler * scale - cycles) / (long double)cycles;
            table.choices.push_back({timer.number, prescaler, int32_t(count - 1), seconds, error});
        }
    }
    // The errors share one denominator, so their numerators order them exactly.
    const auto offBy = [&](const AvrTimerChoice& c) {
        const Wide off = Wide(c.ocr + 1) * c.prescaler * scale - cycles;
        return off < 0 ? -off : off;
    };
    std::stable_sort(table.choices.begin(), table.choices.end(),
                     [&](const AvrTimerChoice& a, const AvrTimerChoice& b) {
                         const Wide offA = offBy(a), offB = offBy(b);
                         return offA != offB ? offA < offB : a.prescaler < b.prescaler;
                     });

    if (table.choices.empty())
        return roundedQuotient(cycles, scale) == 0 ? tooShort() : tooLong();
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
