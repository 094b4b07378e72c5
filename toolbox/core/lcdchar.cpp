#include "lcdchar.h"

#include "common/base/intparse.h"
#include "common/error.h"
#include "common/qtnumbertext.h"

#include <QStringList>
#include <algorithm>

LcdCells::RowBytes LcdCells::rowBytes() const {
    RowBytes rows{};
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (lit(x, y))
                rows[y] |= uint8_t(1u << (4 - x));
        }
    }
    return rows;
}

LcdCells LcdCells::fromRowBytes(const RowBytes& rows) {
    LcdCells cells;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x)
            cells.setLit(x, y, (rows[y] >> (4 - x)) & 1);
    }
    return cells;
}

LcdBase LcdBaseFromIndex(int index) {
    switch (index) {
    case 0:
        return LcdBase::Binary;
    case 1:
        return LcdBase::Hexadecimal;
    default:
        return LcdBase::Decimal;
    }
}

namespace {

// Written in place of an empty name, so read back as none.
constexpr QLatin1StringView kDefaultName("newArrray");

QString valueText(uint8_t value, LcdBase base) {
    switch (base) {
    case LcdBase::Binary:
        return QStringLiteral("0b") + IntToBin(value, 5);
    case LcdBase::Hexadecimal:
        return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
    case LcdBase::Decimal:
        break;
    }
    return QString::number(value);
}

} // namespace

QString LcdArrayName(const QString& name) {
    return name.isEmpty() ? QString(kDefaultName) : name;
}

QString LcdArrayText(const LcdCells& cells, const QString& name, LcdBase base, QStringView type) {
    QString text = type.toString() + u' ' + LcdArrayName(name) + QStringLiteral("[8] = {");
    const LcdCells::RowBytes rows = cells.rowBytes();
    for (int y = 0; y < LcdCells::kRows; ++y) {
        text += valueText(rows[y], base);
        text += y + 1 < LcdCells::kRows ? QStringLiteral(", ") : QStringLiteral("};");
    }
    return text;
}

QRect LcdDotRect(QSize image, int x, int y) {
    return QRect(image.width() / 2 - 15 + 6 * x, image.height() / 2 - 24 + 6 * y, 4, 4);
}

namespace {

[[noreturn]] void cannotRead(const QString& reason) {
    ThrowError(QStringLiteral("Cannot read the array: ") + reason);
}

// Words that may stand before the name in a C declaration of the array.
bool isTypeWord(const QString& word) {
    static const QStringList words = {
        QStringLiteral("const"),    QStringLiteral("static"),  QStringLiteral("volatile"),
        QStringLiteral("unsigned"), QStringLiteral("signed"),  QStringLiteral("char"),
        QStringLiteral("u8"),       QStringLiteral("uint8_t"), QStringLiteral("byte")};
    return words.contains(word);
}

[[noreturn]] void notANumber(const QString& token) {
    cannotRead(
        QStringLiteral("\"%1\" is not a binary (0b or B), hexadecimal (0x) or decimal number.")
            .arg(token));
}

// A value as C reads it, limited to the binary, hexadecimal and decimal forms, plus the
// B00100 constants of Arduino's binary.h that most sketches use; a number with a leading
// zero is refused because C would read it as octal.
uint8_t parseValue(const QString& token) {
    int radix = 10;
    QStringView digits(token);
    if (token.startsWith(QLatin1String("0b"), Qt::CaseInsensitive)) {
        radix = 2;
        digits = digits.mid(2);
    } else if (token.startsWith(u'B')) {
        radix = 2;
        digits = digits.mid(1);
    } else if (token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        radix = 16;
        digits = digits.mid(2);
    }
    if (digits.isEmpty())
        notANumber(token);
    unsigned value = 0;
    for (QChar c : digits) {
        const int d = HexDigitValue(c.toLatin1());
        if (d < 0 || d >= radix)
            notANumber(token);
        // Past 31 only "too big" matters, so the value is held below overflow.
        value = std::min(value * unsigned(radix) + unsigned(d), 256u);
    }
    if (radix == 10 && digits.size() > 1 && digits.front() == u'0')
        cannotRead(QStringLiteral("\"%1\" would be octal in C; write it in decimal, 0x or 0b form.")
                       .arg(token));
    if (value > 31)
        cannotRead(QStringLiteral("\"%1\" is above 31; a row has only 5 dots.").arg(token));
    return uint8_t(value);
}

// The page's own line, "u8 <name>[8] = {", gives back its name as written, blanks and
// type words included; empty for any other text, as the page writes no empty name.
QString pageName(const QString& text) {
    static constexpr QLatin1StringView prefix("u8 ");
    static constexpr QLatin1StringView suffix("[8] = {");
    const QString line = text.trimmed();
    const QStringView head = QStringView(line).left(line.indexOf(u'{') + 1);
    if (!head.startsWith(prefix) || !head.endsWith(suffix) ||
        head.size() < prefix.size() + suffix.size())
        return {};
    return head.sliced(prefix.size(), head.size() - prefix.size() - suffix.size()).toString();
}

// The name from any other declaration before "=": the last word, unless that is a type
// word.
QString parseName(QString declaration) {
    declaration = declaration.trimmed();
    if (declaration.endsWith(u']')) {
        const qsizetype open = declaration.lastIndexOf(u'[');
        if (open < 0)
            cannotRead(QStringLiteral("\"]\" has no \"[\" before it."));
        const QString size = declaration.mid(open + 1, declaration.size() - open - 2).trimmed();
        if (!size.isEmpty() && size != QLatin1String("8"))
            cannotRead(QStringLiteral("its size must be 8, not \"%1\".").arg(size));
        declaration.truncate(open);
    }
    const QStringList words = declaration.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || isTypeWord(words.last()))
        return {};
    return words.last();
}

} // namespace

LcdArray ParseLcdArray(const QString& text) {
    const QString line = text.simplified();
    const qsizetype open = line.indexOf(u'{');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'}', open);
    if (close < 0)
        cannotRead(QStringLiteral("its values must stand between \"{\" and \"}\"."));

    QString tail = line.mid(close + 1).trimmed();
    if (tail.startsWith(u';'))
        tail = tail.mid(1).trimmed();
    if (!tail.isEmpty())
        cannotRead(QStringLiteral("unexpected text after \"}\": \"%1\".").arg(tail));

    LcdArray result;
    const QString head = line.left(open).trimmed();
    if (!head.isEmpty()) {
        if (!head.endsWith(u'='))
            cannotRead(QStringLiteral("\"=\" must come before \"{\"."));
        QString name = pageName(text);
        if (name.isEmpty())
            name = parseName(head.chopped(1));
        result.name = name == kDefaultName ? QString() : name;
    }

    QStringList tokens = line.mid(open + 1, close - open - 1).split(u',');
    for (QString& token : tokens)
        token = token.trimmed();
    if (tokens.size() > 1 && tokens.last().isEmpty())
        tokens.removeLast(); // C allows a comma after the last value
    const qsizetype count = tokens == QStringList{QString()} ? 0 : tokens.size();
    if (count != LcdCells::kRows)
        cannotRead(QStringLiteral("it must have 8 values, not %1.").arg(count));

    LcdCells::RowBytes rows{};
    for (int y = 0; y < LcdCells::kRows; ++y)
        rows[y] = parseValue(tokens[y]);
    result.cells = LcdCells::fromRowBytes(rows);
    return result;
}
