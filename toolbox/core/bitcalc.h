#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The views of one 32-bit value the bit calculator shows, index 0 the least significant.
struct BitViews {
    std::array<QString, 4> lowNibble;  // one hex digit
    std::array<QString, 4> highNibble; // one hex digit
    std::array<QString, 4> byte;       // "0x%s (%d)", two hex digits
    std::array<QString, 2> word;       // "0x%s (%d)", four hex digits
    QString doubleWord;                // "0x%s (%d)", eight hex digits, signed decimal
};

BitViews ComputeBitViews(uint32_t value);

// The byte a byte input stands for: the integer text (0 when it is not one), cut to its
// low eight bits.
uint8_t ByteFromInput(QStringView text);
