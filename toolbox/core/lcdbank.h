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

// One LcdArrayText line per slot, in slot order. With arduino, lines to paste whole into a
// sketch's setup(): a "byte" array for every slot with a lit dot, each under a name of its
// own, then "lcd.createChar(N, NAME);" for each. Lines are joined by "\n".
QString LcdBankText(const LcdBank& bank, LcdBase base, bool arduino);

// The names the Arduino lines give the slots with a lit dot: the slot's own (LcdArrayName)
// where it is a C++ name free to use, "lcdCharN" where it is not one, and a "_N" suffix on
// a name an earlier slot took. Empty for the slots left out.
std::array<QString, kLcdSlots> LcdArduinoNames(const LcdBank& bank);

struct LcdBankEntry {
    int slot;
    LcdArray array;
};

// The arrays of pasted text: one a line, or spread over lines up to its "}". Each goes to
// the slot a "lcd.createChar(N, NAME);" line loads it into, the others in order into
// slots 0, 1 and on that no such line loads; in slot order. Blank lines and "//" comments are
// passed over. Throws ParseLcdArray's message with the line the array starts on, and when the text
// holds no array or more than eight, or a createChar line that does not fit the arrays.
std::vector<LcdBankEntry> ParseLcdBank(const QString& text);

// A slot's dots as the settings keep them: the eight row bytes in 16 hex digits.
QString LcdRowsHex(const LcdCells& cells);
// None for text that is not 16 hex digits of row bytes 0 to 31.
std::optional<LcdCells> LcdCellsFromRowsHex(const QString& text);
