/*
 * Edits a square cursor image and stores it in two forms. Patterns are first listed as points and
 * then stamped through SetCursorPixel, so both share one element order. The C header packs four
 * pixels into a byte, row by row, and keeps two bits of each; the binary form keeps the full
 * 32-bit elements and is the one that can be loaded again.
 */
#include "cursorimage.h"

#include "common/base/bytefiles.h"
#include "common/error.h"
#include "common/linewriter.h"
#include "common/wholefile.h"

#include <QByteArray>
#include <QFile>

namespace {

// Rows a and b and columns a and b, full length: rows first, then columns.
void addCross(std::vector<QPoint>& points, int a, int b) {
    // The four crossings of rows and columns are listed twice, so the result is not a set of
    // unique points. Stamping one value twice changes nothing.
    for (int i = 0; i < CursorPixels::kSide; ++i)
        points.insert(points.end(), {QPoint(i, a), QPoint(i, b)});
    for (int i = 0; i < CursorPixels::kSide; ++i)
        points.insert(points.end(), {QPoint(a, i), QPoint(b, i)});
}

// The byte of four neighbouring pixels of a row, the leftmost in the highest bits.
int packedByte(const CursorPixels& pixels, int firstX, int y) {
    int byte = 0;
    // Values 0, 1, 2, 3 from left to right give binary 00011011, 0x1B. The mask stops a larger or
    // negative value from spilling into its neighbours.
    for (int x = firstX; x < firstX + 4; ++x)
        byte = (byte << 2) | (pixels.at(x, y) & 3);
    return byte;
}

} // namespace

void SetCursorPixel(CursorPixels& pixels, int x, int y, int32_t value) {
    // Elements are stored column by column, so the binary file is in that order too, unlike the
    // rows of the header.
    pixels.elements[x * CursorPixels::kSide + y] = value;
}

void ClearCursor(CursorPixels& pixels) {
    pixels.elements.fill(kCursorTransparent);
}

std::vector<QPoint> CursorPatternPixels(CursorPattern pattern) {
    std::vector<QPoint> points;
    switch (pattern) {
    case CursorPattern::Cross:
        addCross(points, 31, 32);
        break;
    case CursorPattern::Hash:
        addCross(points, 21, 42);
        break;
    case CursorPattern::Diagonals:
        for (int i = 0; i < CursorPixels::kSide; ++i)
            points.insert(points.end(), {QPoint(i, i), QPoint(CursorPixels::kSide - 1 - i, i)});
        break;
    }
    return points;
}

void StampCursorPattern(CursorPixels& pixels, CursorPattern pattern, int32_t value) {
    for (const QPoint& p : CursorPatternPixels(pattern))
        SetCursorPixel(pixels, p.x(), p.y(), value);
}

void SaveCursorHeader(const CursorPixels& pixels, const QString& path) {
    const auto write = [&](QIODevice& file) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        LineWriter writer(file);
        // The fixed 1024 fits a side of 64: 64 rows of 64 / 4 = 16 bytes.
        WriteLine(writer, u"const unsigned char cursor[1024] = {");
        for (int y = 0; y < CursorPixels::kSide; ++y) {
            QString line;
            line.reserve(80);
            for (int x = 0; x < CursorPixels::kSide; x += 4) {
                const int byte = packedByte(pixels, x, y);
                line += u"0x";
                line += QLatin1Char(kDigits[byte >> 4]);
                line += QLatin1Char(kDigits[byte & 15]);
                line += u',';
            }
            WriteLine(writer, line);
        }
        WriteLine(writer, u"};");
        writer.flush();
    };
    WriteWholeFile(path, write, Durability::Synced);
}

void SaveCursorBinary(const CursorPixels& pixels, const QString& path) {
    // The array starts uninitialized, so the loop must fill it all: kCursorFileSize has to be four
    // times kCount.
    QByteArray bytes(kCursorFileSize, Qt::Uninitialized);
    for (int i = 0; i < CursorPixels::kCount; ++i) {
        const auto value = uint32_t(pixels.elements[i]);
        // Lowest byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02
        // 01.
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = char(value >> (8 * b));
    }
    WriteWholeFile(path, bytes, Durability::Synced);
}

void LoadCursorBinary(CursorPixels& pixels, const QString& path) {
    const std::string bytes =
        ReadRegularFile(QFile::encodeName(path).toStdString(), size_t(kCursorFileSize));
    // Byte i of the file is byte i % 4, counted from the lowest, of element i / 4.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int shift = 8 * int(i % 4);
        auto element = uint32_t(pixels.elements[i / 4]);
        // Clears one byte of the element, then sets it. Going through uint8_t keeps a byte of 0x80
        // or more from sign-extending over the higher ones.
        element = (element & ~(0xFFu << shift)) | (uint32_t(uint8_t(bytes[i])) << shift);
        pixels.elements[i / 4] = int32_t(element);
    }
}
