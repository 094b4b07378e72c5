#pragma once

#include "toolbox/engine/quantitytext.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The three timers of an ATmega328P-class chip in CTC mode: each timer and prescaler that
// can interrupt at a wanted period, and how close it comes.
struct AvrTimerChoice {
    int timer;           // 0, 1 or 2
    int prescaler;       // one the timer has
    int32_t ocr;         // the compare value: counts per period - 1
    long double seconds; // the real period, (ocr + 1) * prescaler / fCpu
    long double error;   // (real - requested) / requested
};

struct AvrTimerTable {
    // Closest to the period first, then the smaller prescaler, then the lower timer.
    std::vector<AvrTimerChoice> choices;
    QString reason; // why there is no choice; empty when there are some
};

// A clock or period typed in the tab, read by the engine's quantity rule.
std::optional<ExactDecimal> ParseQuantity(QStringView text, std::span<const QuantityUnit> units,
                                          int bareExponent);

// Every choice whose count per period, clock * period / prescaler rounded half to even as
// on the rest of the page, fits the timer (1 to 256, Timer1 1 to 65,536). The clock is in
// hertz and the period in seconds, both exact, so 7.3728 MHz and 250 us are taken as such.
AvrTimerTable AvrTimerChoices(ExactDecimal clockHz, ExactDecimal periodSeconds,
                              QChar decimalSeparator = u'.');

// The C set-up of a choice with the chip's register and bit names, one statement a line.
QString AvrTimerCode(const AvrTimerChoice& choice);
