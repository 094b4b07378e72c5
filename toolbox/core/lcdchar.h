#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// One user-defined character of an LCD's character-generator memory: 5 x 8 dots.
class LcdCells {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 8;
    using RowBytes = std::array<uint8_t, kRows>;

    bool lit(int x, int y) const { return cells_[index(x, y)] != 0; }
    void setLit(int x, int y, bool on) { cells_[index(x, y)] = on ? 1 : 0; }
    void toggle(int x, int y) { setLit(x, y, !lit(x, y)); }
    void clear() { cells_.fill(0); }

    // One byte per row, top row first: column x is bit 4 - x, so each byte is 0 to 31.
    RowBytes rowBytes() const;
    static LcdCells fromRowBytes(const RowBytes& rows);

    bool operator==(const LcdCells&) const = default;

private:
    // Column by column, as the display's editor has always kept them.
    static int index(int x, int y) { return x * kRows + y; }
    std::array<uint8_t, kColumns * kRows> cells_{};
};

// The base of the values; any index but 0 and 1 of the base buttons counts as decimal.
enum class LcdBase { Binary, Hexadecimal, Decimal };
LcdBase LcdBaseFromIndex(int index);

// The name an array is written under: "newArrray" stands in for an empty one.
QString LcdArrayName(const QString& name);

// One line of C: "u8 <name>[8] = {v0, ..., v7};" under LcdArrayName. The name is copied
// as it is; another type word may stand for "u8".
QString LcdArrayText(const LcdCells& cells, const QString& name, LcdBase base,
                     QStringView type = u"u8");

// The dot of cell (x, y) in a preview image of that size: 4 x 4 pixels at a pitch of 6,
// the 28 x 46 character centred in the image.
QRect LcdDotRect(QSize image, int x, int y);

struct LcdArray {
    std::optional<QString> name; // none when the text gives only the braces
    LcdCells cells;
};

// Reads back a line such as LcdArrayText writes, each value in binary ("0b", or Arduino's
// "B00100"), hexadecimal ("0x") or decimal form; its name comes back exactly as it was
// given, "newArrray" as an empty one. In other C lines any type words may stand before the
// name, the size may be "[8]", "[]" or left out, and the ";" is optional. Throws a message
// for the user on text it cannot read.
LcdArray ParseLcdArray(const QString& text);
