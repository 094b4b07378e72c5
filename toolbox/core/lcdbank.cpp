#include "lcdbank.h"

#include "common/base/intparse.h"
#include "common/error.h"
#include "common/format.h"

#include <QStringList>

QString LcdBankText(const LcdBank& bank, LcdBase base, bool arduino) {
    QStringList lines;
    for (const LcdSlot& slot : bank)
        lines << LcdArrayText(slot.cells, slot.name, base);
    if (arduino) {
        for (int i = 0; i < kLcdSlots; ++i) {
            if (bank[i].cells != LcdCells())
                lines << Format(u"lcd.createChar(%d, %s);", {i, LcdArrayName(bank[i].name)});
        }
    }
    return lines.join(u'\n');
}

std::vector<LcdArray> ParseLcdBank(const QString& text) {
    std::vector<LcdArray> arrays;
    QString pending; // the lines of an array whose "}" has not come yet
    int firstLine = 0;
    const auto readPending = [&] {
        if (arrays.size() == kLcdSlots)
            ThrowError(
                Format(u"Line %d: there are only 8 slots; this is a ninth array.", {firstLine}));
        try {
            arrays.push_back(ParseLcdArray(pending));
        } catch (const std::runtime_error& e) {
            ThrowError(Format(u"Line %d: %s", {firstLine, ErrorText(e)}));
        }
        pending.clear();
    };

    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (const qsizetype comment = line.indexOf(QLatin1String("//")); comment >= 0)
            line.truncate(comment);
        if (line.trimmed().isEmpty())
            continue;
        if (pending.isEmpty()) {
            // The Arduino lines this page writes below the arrays.
            if (line.contains(QLatin1String("createChar(")))
                continue;
            firstLine = i + 1;
        }
        pending += line + u'\n';
        if (line.contains(u'}'))
            readPending();
    }
    if (!pending.isEmpty())
        readPending();
    if (arrays.empty())
        ThrowError(QStringLiteral("There is no array to read: paste up to 8 lines such as "
                                  "\"Read\" takes."));
    return arrays;
}

QString LcdRowsHex(const LcdCells& cells) {
    QString hex;
    for (const uint8_t row : cells.rowBytes())
        hex += QString::number(row, 16).toUpper().rightJustified(2, u'0');
    return hex;
}

std::optional<LcdCells> LcdCellsFromRowsHex(const QString& text) {
    if (text.size() != 2 * LcdCells::kRows)
        return std::nullopt;
    LcdCells::RowBytes rows{};
    for (int y = 0; y < LcdCells::kRows; ++y) {
        const int high = HexDigitValue(text[2 * y].toLatin1());
        const int low = HexDigitValue(text[2 * y + 1].toLatin1());
        if (high < 0 || low < 0 || high * 16 + low > 31)
            return std::nullopt;
        rows[y] = uint8_t(high * 16 + low);
    }
    return LcdCells::fromRowBytes(rows);
}
