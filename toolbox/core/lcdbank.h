#pragma once

#include "lcdchar.h"

#include <array>
#include <optional>
#include <vector>

// A character display's CGRAM holds eight user characters, designed together as a set.
struct LcdSlot {
    QString name;
    LcdCells cells;

    bool operator==(const LcdSlot&) const = default;
};
constexpr int kLcdSlots = 8;
using LcdBank = std::array<LcdSlot, kLcdSlots>;

// One LcdArrayText line per slot, in slot order; with arduino, then
// "lcd.createChar(N, NAME);" for every slot with a lit dot. Lines are joined by "\n".
QString LcdBankText(const LcdBank& bank, LcdBase base, bool arduino);

// The arrays of pasted text, in order, for slots 0, 1 and on: one a line, or spread over
// lines up to its "}". Blank lines, "//" comments and createChar calls are passed over.
// Throws ParseLcdArray's message with the line the array starts on, and when the text
// holds no array or more than eight.
std::vector<LcdArray> ParseLcdBank(const QString& text);

// A slot's dots as the settings keep them: the eight row bytes in 16 hex digits.
QString LcdRowsHex(const LcdCells& cells);
// None for text that is not 16 hex digits of row bytes 0 to 31.
std::optional<LcdCells> LcdCellsFromRowsHex(const QString& text);
