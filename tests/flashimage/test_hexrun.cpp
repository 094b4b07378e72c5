// The predicted runs against the general decoder: on every input the same image, the
// same warnings and errors on the same lines, the same counts.
#include "common/base/bytefiles.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"
#include "support/hextext.h"

#include <QTest>
#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Serves a byte array in pieces of whatever size the reader asks for, so that block ends can be
// made to fall in the middle of a line.
class TextSource : public ByteSource {
public:
    explicit TextSource(const QByteArray& text) : text_(text) {}
    size_t read(char* data, size_t size) override {
        // Near the end this gives fewer bytes than asked for, and 0 once the text is used up.
        const size_t n = std::min(size, size_t(text_.size()) - at_);
        std::memcpy(data, text_.constData() + at_, n);
        at_ += n;
        return n;
    }

private:
    // A reference, not a copy: the text must outlive the source, as the parameter of place() does.
    const QByteArray& text_;
    size_t at_ = 0;
};

class MemoryTarget : public ByteTarget {
public:
    void writeAt(uint64_t offset, const char* data, size_t size) override {
        // A write past the end grows the buffer and fills the gap with zeros, so writes may come
        // in any address order.
        if (offset + size > uint64_t(bytes.size()))
            bytes.resize(qsizetype(offset + size), '\0');
        std::memcpy(bytes.data() + offset, data, size);
    }
    void resize(uint64_t size) override { bytes.resize(qsizetype(size), '\0'); }
    QByteArray bytes;
};

struct Setup {
    std::optional<uint64_t> origin = 0;
    bool strict = false;
    uint64_t maxSize = UINT64_MAX;
    size_t blockSize = HexLineReader::kBlockSize;
    std::optional<AddressRange> keep = std::nullopt;
    std::optional<AddressRange> reserved = std::nullopt;
    size_t maxRanges = AddressImage::kMaxRanges;
};

// Everything two decoders must agree on, flattened into types that compare with ==.
struct Outcome {
    QByteArray image;
    QStringList messages; // warnings, then the error
    // Filled in the fixed order place() gives; randomFiles() reads the lowest address at index 7
    // and the end at index 8. Stays empty when the placement throws.
    QList<uint64_t> figures;
};

Outcome place(const QByteArray& hex, const Setup& setup, Prediction prediction) {
    Outcome outcome;
    TextSource source(hex);
    HexLineReader lines(source, setup.blockSize);
    MemoryTarget target;
    AddressImage image(target, setup.origin, 0xA5, setup.maxRanges);
    PlacementOptions options;
    options.strict = setup.strict;
    options.maxSize = setup.maxSize;
    options.warn = [&](const std::string& text) {
        outcome.messages << QString::fromStdString(text);
    };
    options.prediction = prediction;
    options.keep = setup.keep;
    options.reserved = setup.reserved;
    try {
        const Placement p = PlaceHexRecords(lines, "in.hex", image, options);
        const RecordCounts& c = p.counts;
        outcome.figures = {c.type0,       c.type1,        c.type2,        c.type4,
                           c.type5,       c.wentBack,     p.belowOrigin,  p.lowest,
                           p.end,         p.below.count,  p.below.lowest, p.below.highest,
                           p.above.count, p.above.lowest, p.above.highest};
        if (p.reservedData)
            outcome.figures << p.reservedData->lineNumber << p.reservedData->first
                            << p.reservedData->last;
    } catch (const HexLineError& e) {
        outcome.messages << QString::fromUtf8(e.what());
    }
    image.finish();
    outcome.image = target.bytes;
    return outcome;
}

void compareAll(const QByteArray& hex, const Setup& setup) {
    // The run without prediction is the reference; each of the others is held against it, not
    // against its neighbour.
    const Outcome general = place(hex, setup, Prediction::Off);
    for (const Prediction prediction : {Prediction::Scalar, Prediction::Avx2, Prediction::Best}) {
        const Outcome fast = place(hex, setup, prediction);
        QCOMPARE(fast.messages, general.messages);
        QCOMPARE(fast.figures, general.figures);
        QVERIFY(fast.image == general.image);
    }
}

// Filled by position in randomFiles_data(), so the order of the fields matters here too.
struct Shape {
    std::vector<int> sizes; // data bytes per record, drawn at random
    int lineEnds;           // 0 LF, 1 CR LF, 2 either
    int baseType;           // 4 linear, 2 segment, 0 none
    int gapPercent;         // records followed by a gap
    bool shuffled;          // pieces of the file in random order (overlaps too)
};

// A 16-bit value high byte first, as address records hold it. (QByteArray{a, b} would be
// a bytes of b.)
QByteArray pair(uint32_t value) {
    // Bits above the low 16 are dropped: 0x12345 gives the bytes 23 45.
    return QByteArray(1, char(value >> 8)) + char(value);
}

// A random file of the shape: pieces of contiguous records, each after its base record.
QByteArray randomHex(const Shape& shape, uint32_t seed) {
    // The seed fixes the whole sequence of draws, so a failing seed can be run again. Adding or
    // moving a draw changes every file made after it.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above 0.
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    std::vector<QList<QByteArray>> pieces;
    // The first piece starts on a 4 KiB boundary between 0 and 0xFF000.
    uint32_t address = uint32_t(below(0x100)) << 12;
    for (int piece = 0; piece < 6; ++piece) {
        QList<QByteArray> lines;
        if (shape.baseType == 4)
            lines << HexRecordLine(4, 0, pair(address >> 16));
        else if (shape.baseType == 2)
            lines << HexRecordLine(2, 0, pair(address >> 4));
        // The part of the address that the base record states. Address 0x12345 splits into 0x10000
        // and offset 0x2345 for type 4, into 0x12340 and offset 5 for type 2; without base records
        // the offset is the whole address.
        const uint32_t base = shape.baseType == 4   ? address & 0xFFFF0000
                              : shape.baseType == 2 ? address & 0xFFFFFFF0
                                                    : 0;
        uint32_t offset = address - base;
        // 60 to 119 records, fewer when the offset reaches 64 KiB. The last record may start below
        // that mark and end beyond it.
        for (int n = 60 + below(60); n > 0 && offset < 0x10000; --n) {
            const int size = shape.sizes[size_t(below(int(shape.sizes.size())))];
            QByteArray data(size, '\0');
            for (char& c : data)
                c = char(random());
            // Offsets past 64 KiB wrap: the general way handles that record.
            lines << HexRecordLine(0, int(offset & 0xFFFF), data);
            offset += uint32_t(size);
            // A gap of 1 to 40 bytes, which breaks the run in the middle of a piece.
            if (below(100) < shape.gapPercent)
                offset += uint32_t(1 + below(40));
        }
        pieces.push_back(lines);
        // One time in three the next piece goes on exactly where this one ended; otherwise it
        // starts up to 0x2FFF bytes later.
        address = base + offset + uint32_t(below(3) == 0 ? 0 : below(0x3000));
        // Steps back by up to 0x7FF bytes, which can make the next piece overlap this one. The
        // minimum keeps the unsigned address from wrapping below 0.
        if (shape.shuffled && below(3) == 0)
            address -= std::min(address, uint32_t(below(0x800)));
        // Without base records 16 bits are all a record can state, so the address wraps round to
        // the start of the 64 KiB.
        if (shape.baseType == 0)
            address &= 0xFFFF;
    }
    // Pieces can change places because each brings its own base record; single lines could not.
    if (shape.shuffled)
        std::shuffle(pieces.begin(), pieces.end(), random);
    QByteArray text;
    for (const QList<QByteArray>& lines : pieces) {
        for (const QByteArray& line : lines) {
            // With mixed line ends each line draws its own, so the length of the terminator
            // changes inside a run.
            const bool crlf = shape.lineEnds == 2 ? below(2) == 0 : shape.lineEnds == 1;
            text += line + (crlf ? "\r\n" : "\n");
        }
    }
    // The end record is added after the shuffle, so it stays last.
    return text + HexRecordLine(1, 0) + "\r\n";
}

// A long run of well-formed 16-byte records from 0x100, CR LF.
QList<QByteArray> longRun(int count) {
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        QByteArray data(16, '\0');
        for (int j = 0; j < 16; ++j)
            data[j] = char(i * 31 + j * 7);
        lines << HexRecordLine(0, 0x100 + 16 * i, data);
    }
    return lines;
}

} // namespace

// Lets a Shape be a column of test data. It specialises a Qt template, so it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Shape)

class TestHexRun : public QObject {
    Q_OBJECT
private slots:
    // Each shape with many seeds, small blocks (lines across block ends) and the usual
    // ones, images from 0 and from the data, strict or not, and a size limit.
    void randomFiles_data() {
        QTest::addColumn<Shape>("shape");
        QTest::newRow("16-byte records, CR LF, type 4") << Shape{{16}, 1, 4, 0, false};
        QTest::newRow("32-byte records, LF, type 4") << Shape{{32}, 0, 4, 0, false};
        QTest::newRow("sizes 1-255, either end, type 2")
            << Shape{{1, 2, 10, 11, 12, 15, 16, 27, 28, 32, 59, 60, 64, 200, 255}, 2, 2, 0, false};
        QTest::newRow("gaps, no base records") << Shape{{8, 16, 32}, 2, 0, 20, false};
        // A run also begins past a gap: here after every record.
        QTest::newRow("a gap after every record, type 4") << Shape{{16}, 1, 4, 100, false};
        QTest::newRow("a gap after every record, type 2") << Shape{{16, 32}, 0, 2, 100, false};
        QTest::newRow("gaps, unordered and overlapping") << Shape{{16, 32}, 2, 4, 60, true};
        QTest::newRow("unordered and overlapping, type 4") << Shape{{16, 32}, 1, 4, 5, true};
        QTest::newRow("unordered, type 2") << Shape{{11, 16, 32}, 0, 2, 0, true};
    }
    void randomFiles() {
        QFETCH(Shape, shape);
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            const QByteArray hex = randomHex(shape, seed);
            for (const size_t blockSize : {HexLineReader::kBlockSize, size_t(301)}) {
                compareAll(hex, {0, false, UINT64_MAX, blockSize});
                compareAll(hex, {std::nullopt, true, UINT64_MAX, blockSize});
                // Few ranges to track: merges, each named at its own record.
                compareAll(hex, {0, false, UINT64_MAX, blockSize, {}, {}, 24});
                compareAll(hex, {std::nullopt, false, 3000, blockSize});
                // A range that cuts records at both ends, as --range does.
                const Outcome whole =
                    place(hex, {0, false, UINT64_MAX, blockSize}, Prediction::Off);
                const uint64_t lowest = whole.figures[7];
                const uint64_t third = (whole.figures[8] - lowest) / 3;
                const AddressRange keep{lowest + third + 5, lowest + 2 * third + 3};
                compareAll(hex, {keep.begin, false, UINT64_MAX, blockSize, keep});
                compareAll(hex, {keep.begin, true, UINT64_MAX, blockSize, keep});
                // A CRC's place in the middle of the data, as --crc reserves it.
                const AddressRange crc{lowest + third + 2, lowest + third + 6};
                compareAll(hex, {0, false, UINT64_MAX, blockSize, std::nullopt, crc});
            }
        }
    }

    // In a segment, records after a gap that run on past 64 KiB: the one that crosses
    // wraps inside the segment, the general way.
    void gapThenSegmentEnd() {
        QList<QByteArray> lines{HexRecordLine(2, 0, QByteArray("\x10\x00", 2))};
        lines << HexRecordLine(0, 0xFF90, QByteArray(16, 'a'));
        for (int i = 0; i < 6; ++i) // a gap of one byte, then records that follow each other
            lines << HexRecordLine(0, 0xFFA1 + 16 * i, QByteArray(16, char('b' + i)));
        lines << HexRecordLine(0, 0x20, QByteArray(16, 'z'));
        compareAll(HexText(lines), {});
    }

    // A linear record that ends past 64 KiB, then records from offset 8: those lie at
    // the base's start, not after the record, and are placed there (the origin is 0).
    void recordPastSegmentEnd() {
        // The fourth record starts at 0xFFF8 and would end at 0x10008. The low 16 bits of that are
        // 8, just the offset of the next record, so a prediction that compares 16 bits alone would
        // take it for a continuation.
        QList<QByteArray> lines{HexRecordLine(4, 0, QByteArray(2, '\0'))};
        for (int i = 0; i < 4; ++i)
            lines << HexRecordLine(0, 0xFFC8 + 16 * i, QByteArray(16, char(i)));
        for (int i = 0; i < 4; ++i)
            lines << HexRecordLine(0, 8 + 16 * i, QByteArray(16, char(0x40 + i)));
        compareAll(HexText(lines), {});
        // 0x40 is '@', the filling of the first record at offset 8. This pins the place itself,
        // which comparing the decoders with each other would not.
        QCOMPARE(place(HexText(lines), {}, Prediction::Best).image.mid(8, 2), "@@");
    }

    // One bad line inside a long run of good ones: found on its own line, with the
    // general decoder's message, and the image holds what came before it.
    void badLineInsideRun_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QList<QByteArray> run = longRun(400);
        const auto with = [&](int index, const QByteArray& line, const char* end = "\r\n") {
            QByteArray text;
            for (int i = 0; i < run.size(); ++i)
                text += (i == index ? line : run[i]) + (i == index ? end : "\r\n");
            return text;
        };
        QByteArray flipped = run[300];
        flipped[20] = flipped[20] == '0' ? '1' : '0';
        QTest::newRow("checksum") << with(300, flipped) << "in.hex:301: checksum error";
        const QString invalid =
            "invalid record: not all hex digits, or a length that differs from its count";
        QTest::newRow("not a digit")
            << with(300, QByteArray(run[300]).replace(30, 1, "G")) << "in.hex:301: " + invalid;
        QTest::newRow("NUL in the data")
            << with(300, QByteArray(run[300]).replace(30, 1, QByteArray(1, '\0')))
            << "in.hex:301: " + invalid;
        QTest::newRow("one digit more") << with(300, run[300] + "0") << "in.hex:301: " + invalid;
        const QString cut = "in.hex:301: the record is cut short: %1 characters where its 16 "
                            "bytes need 43";
        QTest::newRow("one digit less") << with(300, run[300].chopped(1)) << cut.arg(42);
        QTest::newRow("cut inside the data") << with(300, run[300].left(20)) << cut.arg(20);
        // 17 bytes stated, the last of them 0 and left out: the checksum still holds.
        QByteArray shortLine = HexRecordLine(0, 0x100 + 16 * 300, QByteArray(16, 'x') + '\0');
        shortLine.remove(shortLine.size() - 4, 2);
        QTest::newRow("count says more")
            << with(300, shortLine)
            << "in.hex:301: the record is cut short: 43 characters where its 17 bytes need 45";
        QTest::newRow("no start code")
            << with(300, run[300].mid(1)) << "in.hex:301: a record must begin with ':'";
        QTest::newRow("another start code")
            << with(300, ";" + run[300].mid(1)) << "in.hex:301: a record must begin with ':'";
        QTest::newRow("unknown type") << with(300, HexRecordLine(7, 0, QByteArray(16, 'x')))
                                      << "in.hex:301: unknown record type 7";
        QTest::newRow("address record of the wrong size")
            << with(300, HexRecordLine(4, 0, "\x01"))
            << "in.hex:301: a record of type 4 must hold 2 bytes";
        QTest::newRow("lone CR, then a bad line")
            << with(300, run[300], "\rX") << "in.hex:302: a record must begin with ':'";
        QTest::newRow("good lines around: lower case, blank, no CR")
            << with(200, run[200].toLower(), "\n\r\n  \r\n") << QString();
    }
    void badLineInsideRun() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        for (const size_t blockSize : {HexLineReader::kBlockSize, size_t(1001)}) {
            const Outcome general = place(text, {0, false, UINT64_MAX, blockSize}, Prediction::Off);
            QCOMPARE(general.messages, error.isEmpty() ? QStringList() : QStringList{error});
            compareAll(text, {0, false, UINT64_MAX, blockSize});
        }
    }

    // What a single record of a run earns is said on its own line.
    void recordOfRunReported_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<uint64_t>("maxSize");
        QTest::addColumn<QString>("message");
        QList<QByteArray> later = longRun(400);
        later.prepend(HexRecordLine(0, 0x100 + 16 * 250 + 3, "\x01\x02"));
        QTest::newRow("overlap warned")
            << HexText(later) << false << uint64_t(UINT64_MAX)
            << "in.hex:252: warning: bytes 0x10A3-0x10A4 were already written";
        QTest::newRow("overlap refused") << HexText(later) << true << uint64_t(UINT64_MAX)
                                         << "in.hex:252: bytes 0x10A3-0x10A4 were already written";
        QTest::newRow("limit passed")
            << HexText(longRun(400)) << false << uint64_t(0x100 + 16 * 300 + 5)
            << "in.hex:301: records from 0x100 to 0x13CF make an image of 5072 bytes, above "
               "the limit of 5061 (--max-size)";
    }
    void recordOfRunReported() {
        QFETCH(QByteArray, text);
        QFETCH(bool, strict);
        QFETCH(uint64_t, maxSize);
        QFETCH(QString, message);
        const Setup setup{0, strict, maxSize};
        // Looks for the message among the others, so the row need not list every warning the file
        // earns.
        QVERIFY(place(text, setup, Prediction::Off).messages.contains(message));
        compareAll(text, setup);
    }

    // The record on a reserved range is named by its own line, not its run's first, and
    // with the bytes of it that lie there.
    void reservedRecordOfRun() {
        const QByteArray text = HexText(longRun(400));
        const uint64_t crc = 0x100 + 16 * 300 + 14;
        Setup setup;
        setup.reserved = AddressRange{crc, crc + 4};
        const QList<uint64_t> figures = place(text, setup, Prediction::Off).figures;
        QCOMPARE(figures.mid(figures.size() - 3), (QList<uint64_t>{301, crc, crc + 1}));
        compareAll(text, setup);
    }
};

QTEST_GUILESS_MAIN(TestHexRun)
#include "test_hexrun.moc"
