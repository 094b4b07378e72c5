/*
 * Splits a 32-bit value into nibble, byte, word and double-word texts by shifting and masking, and
 * turns typed text into a byte.
 */
#include "bitcalc.h"

#include "common/format.h"
#include "common/qtnumbertext.h"

BitViews ComputeBitViews(uint32_t value) {
    BitViews views;
    for (int k = 0; k < 4; ++k) {
        const int byte = int(value >> (8 * k)) & 0xFF;
        views.lowNibble[k] = Format(u"%x", {byte & 0xF});
        views.highNibble[k] = Format(u"%x", {byte >> 4});
        views.byte[k] = Format(u"0x%.2x (%d)", {byte, byte});
    }
    for (int k = 0; k < 2; ++k) {
        const int word = int(value >> (16 * k)) & 0xFFFF;
        views.word[k] = Format(u"0x%.4x (%d)", {word, word});
    }
    // The double word reads as signed: all bits set is -1.
    views.doubleWord = Format(u"0x%.8x (%d)", {value, int32_t(value)});
    return views;
}

uint8_t ByteFromInput(QStringView text) {
    // The cast keeps the value modulo 256: "300" gives 44 and "-1" gives 255.
    return uint8_t(StrToIntDef(text, 0));
}
