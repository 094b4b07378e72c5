#include "lcdbank.h"

#include "common/base/intparse.h"
#include "common/error.h"
#include "common/format.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// Words a sketch cannot declare an array under: C++'s keywords, the object that loads the
// slots, and the object-like macros of Arduino.h that a name would run into.
bool isReservedName(const QString& name) {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool",
              "break", "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl",
              "concept", "const", "consteval", "constexpr", "constinit", "const_cast", "continue",
              "co_await", "co_return", "co_yield", "decltype", "default", "delete", "do", "double",
              "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float",
              "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
              "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private",
              "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
              "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
              "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
              "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
              "while", "xor", "xor_eq",
              // Arduino
              "lcd", "byte", "boolean", "word", "HIGH", "LOW", "INPUT", "OUTPUT", "INPUT_PULLUP",
              "LED_BUILTIN", "PI", "HALF_PI", "TWO_PI", "DEG_TO_RAD", "RAD_TO_DEG", "EULER",
              "SERIAL", "DISPLAY", "LSBFIRST", "MSBFIRST", "CHANGE", "FALLING", "RISING", "DEFAULT",
              "EXTERNAL", "INTERNAL", "DEC", "HEX", "OCT", "BIN"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    // binary.h's B0 to B11111111.
    static const QRegularExpression binaryConstant(QStringLiteral("^B[01]{1,8}$"));
    return words.contains(name) || binaryConstant.match(name).hasMatch();
}

bool isCppName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Names with a double underscore, or an underscore and a capital first, are the
    // compiler's.
    return identifier.match(name).hasMatch() && !name.contains(QLatin1String("__")) &&
           !(name.size() > 1 && name[0] == u'_' && name[1].isUpper()) && !isReservedName(name);
}

bool isEmpty(const LcdSlot& slot) {
    return slot.cells == LcdCells();
}

} // namespace

std::array<QString, kLcdSlots> LcdArduinoNames(const LcdBank& bank) {
    std::array<QString, kLcdSlots> wanted;
    for (int i = 0; i < kLcdSlots; ++i) {
        if (isEmpty(bank[i]))
            continue;
        const QString own = LcdArrayName(bank[i].name);
        wanted[i] = isCppName(own) ? own : Format(u"lcdChar%d", {i});
    }
    // A later slot's own name is not given to an earlier slot's suffixed one.
    const QSet<QString> reserved(wanted.begin(), wanted.end());
    QSet<QString> taken;
    std::array<QString, kLcdSlots> names;
    for (int i = 0; i < kLcdSlots; ++i) {
        if (wanted[i].isEmpty())
            continue;
        QString name = wanted[i];
        if (taken.contains(name)) {
            name += Format(u"_%d", {i});
            while (taken.contains(name) || reserved.contains(name))
                name += u'_';
        }
        taken.insert(name);
        names[i] = name;
    }
    return names;
}

QString LcdBankText(const LcdBank& bank, LcdBase base, bool arduino) {
    QStringList lines;
    if (!arduino) {
        for (const LcdSlot& slot : bank)
            lines << LcdArrayText(slot.cells, slot.name, base);
        return lines.join(u'\n');
    }
    const std::array<QString, kLcdSlots> names = LcdArduinoNames(bank);
    for (int i = 0; i < kLcdSlots; ++i) {
        if (!names[i].isEmpty())
            lines << LcdArrayText(bank[i].cells, names[i], base, u"byte");
    }
    for (int i = 0; i < kLcdSlots; ++i) {
        if (!names[i].isEmpty())
            lines << Format(u"lcd.createChar(%d, %s);", {i, names[i]});
    }
    if (lines.isEmpty())
        lines << QStringLiteral("// Every slot is empty: there is no character to load.");
    return lines.join(u'\n');
}

namespace {

struct CreateCharLine {
    int line;
    int slot;
    QString name;
};

// "lcd.createChar(3, bell);", whatever the object is called; none for a line that does not
// call createChar, and an error for a call it cannot read.
std::optional<CreateCharLine> parseCreateChar(const QString& text, int line) {
    if (!text.contains(QLatin1String("createChar")))
        return std::nullopt;
    static const QRegularExpression call(QStringLiteral(
        R"(^\s*[A-Za-z_]\w*\s*\.\s*createChar\s*\(\s*(\d+)\s*,\s*([A-Za-z_]\w*)\s*\)\s*;?\s*$)"));
    const QRegularExpressionMatch match = call.match(text);
    if (!match.hasMatch())
        ThrowError(Format(u"Line %d: cannot read the createChar call; write it as "
                          u"\"lcd.createChar(0, name);\".",
                          {line}));
    const QString slot = match.captured(1);
    if (slot.size() > 1 || slot.toInt() >= kLcdSlots)
        ThrowError(
            Format(u"Line %d: createChar loads slot %s; the slots are 0 to 7.", {line, slot}));
    return CreateCharLine{line, slot.toInt(), match.captured(2)};
}

struct ReadArray {
    int line;
    LcdArray array;
};

// The arrays into the slots their createChar lines name, the rest into the free slots.
std::vector<LcdBankEntry> placeArrays(const std::vector<ReadArray>& arrays,
                                      const std::vector<CreateCharLine>& loads) {
    std::vector<LcdBankEntry> entries;
    std::array<bool, kLcdSlots> loaded{};
    std::vector<bool> named(arrays.size(), false);
    for (const CreateCharLine& load : loads) {
        if (loaded[load.slot])
            ThrowError(
                Format(u"Line %d: slot %d is loaded a second time.", {load.line, load.slot}));
        loaded[load.slot] = true;
        int found = -1;
        for (size_t i = 0; i < arrays.size(); ++i) {
            if (!arrays[i].array.name || LcdArrayName(*arrays[i].array.name) != load.name)
                continue;
            if (found >= 0)
                ThrowError(Format(u"Line %d: \"%s\" is declared twice, on lines %d and %d.",
                                  {load.line, load.name, arrays[found].line, arrays[i].line}));
            found = int(i);
        }
        if (found < 0)
            ThrowError(Format(u"Line %d: createChar loads \"%s\", but no array here has that "
                              u"name.",
                              {load.line, load.name}));
        named[found] = true;
        entries.push_back({load.slot, arrays[found].array});
    }
    int next = 0;
    for (size_t i = 0; i < arrays.size(); ++i) {
        if (named[i])
            continue;
        while (next < kLcdSlots && loaded[next])
            ++next;
        if (next == kLcdSlots)
            ThrowError(Format(u"Line %d: no slot is left for this array; the createChar lines "
                              u"load the others.",
                              {arrays[i].line}));
        entries.push_back({next++, arrays[i].array});
    }
    std::sort(entries.begin(), entries.end(),
              [](const LcdBankEntry& a, const LcdBankEntry& b) { return a.slot < b.slot; });
    return entries;
}

} // namespace

std::vector<LcdBankEntry> ParseLcdBank(const QString& text) {
    std::vector<ReadArray> arrays;
    std::vector<CreateCharLine> loads;
    QString pending; // the lines of an array whose "}" has not come yet
    int firstLine = 0;
    const auto readPending = [&] {
        if (arrays.size() == kLcdSlots)
            ThrowError(
                Format(u"Line %d: there are only 8 slots; this is a ninth array.", {firstLine}));
        try {
            arrays.push_back({firstLine, ParseLcdArray(pending)});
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
            if (const auto load = parseCreateChar(line, i + 1)) {
                loads.push_back(*load);
                continue;
            }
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
    return placeArrays(arrays, loads);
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
        // "1F" is 31 and passes; "20" is 32, a sixth dot, and is refused.
        if (high < 0 || low < 0 || high * 16 + low > 31)
            return std::nullopt;
        rows[y] = uint8_t(high * 16 + low);
    }
    return LcdCells::fromRowBytes(rows);
}
