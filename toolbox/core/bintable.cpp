#include "bintable.h"

#include "common/error.h"
#include "common/outputpath.h"

#include <QFile>
#include <QFileDevice>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// What differs between the widths.
struct WidthTexts {
    const char* vhdlVector;
    const char* cDeclaration;
};

WidthTexts textsOf(ElementWidth width) {
    switch (width) {
    case ElementWidth::Byte:
        return {"std_logic_vector(7 downto 0)", "const unsigned char data[] = {"};
    case ElementWidth::Word:
        return {"std_logic_vector(15 downto 0)", "const unsigned word data[] = {"};
    case ElementWidth::Dword:
        break;
    }
    return {"std_logic_vector(31 downto 0)", "const unsigned long word data[] = {"};
}

// Two upper-case hex digits for every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int i = 0; i < 256; ++i)
        pairs[i] = {digits[i >> 4], digits[i & 15]};
    return pairs;
}();

// A multiple of every width, so records never straddle two reads.
constexpr qsizetype kReadBlock = 1 << 20;
constexpr qsizetype kWriteBlock = 1 << 20;
// The longest piece appended at once: a line's tabs and one element with its separator.
constexpr qsizetype kLongestPiece = kMaxTableTabs + 16;

QString deviceName(const QFileDevice& device) {
    return device.fileName().isEmpty() ? QStringLiteral("standard output") : device.fileName();
}

// Gathers output in one large block, so the file sees few, large writes. Writers keep
// their own cursor into the block: a cursor held in a local lets the compiler keep it in
// a register while it stores characters.
class BlockWriter {
public:
    explicit BlockWriter(QFileDevice& device) : device_(device), block_(kWriteBlock) {}

    char* start() { return block_.data(); }
    // A cursor with room for `size` bytes: `at` itself, or the block's start once
    // everything before `at` is written out.
    char* room(char* at, qsizetype size) {
        if (block_.data() + block_.size() - at >= size)
            return at;
        writeOut(at);
        return block_.data();
    }
    char* appendLine(char* at, const QByteArray& line) {
        at = room(at, line.size() + 2);
        at = std::copy(line.begin(), line.end(), at);
        *at++ = '\r';
        *at++ = '\n';
        return at;
    }
    // Writes out everything before `at`.
    void writeOut(const char* at) {
        const qint64 size = at - block_.data();
        if (size > 0 && device_.write(block_.data(), size) != size)
            ThrowError(QStringLiteral("Cannot write \"%1\": %2")
                           .arg(deviceName(device_), device_.errorString()));
    }

private:
    QFileDevice& device_;
    std::vector<char> block_;
};

// Fills `buffer` with `size` bytes, or throws: a read may hand out less than asked, and
// a file that shrinks while it is read is an error.
void readFully(QFileDevice& input, char* buffer, qsizetype size) {
    while (size > 0) {
        const qint64 got = input.read(buffer, size);
        if (got <= 0)
            ThrowError(QStringLiteral("Cannot read \"%1\": %2")
                           .arg(deviceName(input),
                                got < 0
                                    ? input.errorString()
                                    : QStringLiteral("the file became shorter while it was read")));
        buffer += got;
        size -= got;
    }
}

} // namespace

QString TableOutputPath(const QString& inputPath) {
    return ChangeFileExt(inputPath, QStringLiteral(".txt"));
}

void WriteTable(QFileDevice& input, QFileDevice& output, const TableOptions& options) {
    const int width = int(options.width);
    const WidthTexts texts = textsOf(options.width);
    const bool vhdl = options.format == TableFormat::Vhdl;
    const qint64 count = input.size() / width;
    const int tabs = std::clamp(options.tabs, 0, kMaxTableTabs);
    const QByteArray dataIndent(tabs, '\t');
    const QByteArray outerIndent(std::max(tabs - 1, 0), '\t');

    BlockWriter out(output);
    char* p = out.start();
    if (vhdl) {
        p = out.appendLine(p, outerIndent + "type tRom_Array is array(0 to " +
                                  QByteArray::number(count - 1) + ") of " + texts.vhdlVector + ";");
        p = out.appendLine(p, outerIndent + "constant DATA_ROM :  tRom_Array := (");
    } else {
        p = out.appendLine(p, outerIndent + texts.cDeclaration);
    }

    // An element is an opening pair, the digits, a closing quote in VHDL, then ", ".
    const char* const opening = vhdl ? "x\"" : "0x";
    const int closing = vhdl ? 1 : 0;
    const int columns = options.columns;
    std::vector<char> block(kReadBlock);
    uint8_t counter = 0; // 8 bits on purpose: column count 0 means lines of 256 elements
    bool lineOpen = false;
    for (qint64 done = 0; done < count;) {
        const qint64 records = std::min<qint64>(count - done, kReadBlock / width);
        readFully(input, block.data(), records * width);
        const unsigned char* record = reinterpret_cast<const unsigned char*>(block.data());
        for (qint64 r = 0; r < records; ++r, record += width) {
            p = out.room(p, kLongestPiece);
            if (!lineOpen) {
                p = std::copy_n(dataIndent.constData(), tabs, p);
                lineOpen = true;
            }
            p = std::copy_n(opening, 2, p);
            for (int b = width - 1; b >= 0; --b) // little-endian: the last byte is written first
                p = std::copy_n(kHexPairs[record[b]].data(), 2, p);
            *p = '"';
            p += closing;
            *p++ = ',';
            *p++ = ' ';
            if (++counter == columns) {
                *p++ = '\r';
                *p++ = '\n';
                counter = 0;
                lineOpen = false;
            }
        }
        done += records;
    }
    if (count > 0) {
        // The last element loses its comma and keeps the blank. It is still in the block:
        // nothing is written out between an element and the next room() call.
        char* const comma = lineOpen ? p - 2 : p - 4;
        p = std::copy(comma + 1, p, comma);
    }
    if (lineOpen) {
        *p++ = '\r';
        *p++ = '\n';
    }
    p = out.appendLine(p, outerIndent + (vhdl ? ");" : "};"));
    out.writeOut(p);
}

void CreateTable(const QString& inputPath, const QString& outputPath, const TableOptions& options) {
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        ThrowError(QStringLiteral("Cannot open \"%1\": %2").arg(inputPath, input.errorString()));
    // The VHDL header states the element count before the data: the size must be known.
    if (input.isSequential())
        ThrowError(QStringLiteral("Cannot make a table of \"%1\": it is not a regular file, so its "
                                  "size is unknown").arg(inputPath));
    QFile output;
    if (outputPath == u"-") {
        if (!output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
            ThrowError(QStringLiteral("Cannot write to standard output: %1").arg(output.errorString()));
    } else {
        EnsureNotOwnInput(inputPath, outputPath);
        output.setFileName(outputPath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            ThrowError(
                QStringLiteral("Cannot create \"%1\": %2").arg(outputPath, output.errorString()));
    }
    WriteTable(input, output, options);
}

void CreateTable(const QString& inputPath, const TableOptions& options) {
    CreateTable(inputPath, TableOutputPath(inputPath), options);
}

void CreateTableByte(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Byte, format, columns, tabs});
}

void CreateTableWord(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Word, format, columns, tabs});
}

void CreateTableDword(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Dword, format, columns, tabs});
}
