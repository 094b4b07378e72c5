/*
 * Tests the path from Intel HEX text to a binary image: HexLineReader yields lines,
 * ForEachDataRecord turns them into addressed pieces, and PlaceHexRecords puts those into an
 * AddressImage that writes to a file. Most cases go through the helper place(), which gathers
 * image, messages and error text for comparison. Others drive AddressImage directly, against a
 * simple byte model or against a second image filled another way. An image has to be finished
 * before its file is read back, and the file must be rewound first.
 */
#include "common/format.h"
#include "common/qtbytes.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"
#include "support/hextext.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>
#include <vector>

namespace {

// Byte i is the low byte of i * 7 + seed, so bytes(4, 1) is 01 08 0F 16 and bytes(4, 2) is 02 09
// 10 17. Neighbouring bytes differ, which makes a shifted or swapped piece show up in a
// comparison.
QByteArray bytes(int size, int seed) {
    QByteArray result;
    for (int i = 0; i < size; ++i)
        result += char(i * 7 + seed);
    return result;
}

// The defaults place from address 0 with zero fill and no practical size limit. Setting origin to
// nullopt is different from 0: the image then begins at the first data.
struct Setup {
    std::optional<uint64_t> origin = 0;
    bool strict = false;
    uint8_t fill = 0;
    uint64_t maxSize = UINT64_MAX;
};

// Collects the engine's lines.
std::function<void(const std::string&)> into(QStringList& list) {
    // The list is captured by reference, so it must outlive the returned function.
    return [&list](const std::string& text) { list << QString::fromStdString(text); };
}

// Runs the placement over `hex` into a file; returns the image, the warnings, the
// error text (empty when none) and the debug lines.
struct Placed {
    QByteArray image;
    QStringList warnings;
    QString error;
    RecordCounts counts;
    uint32_t belowOrigin = 0;
    QStringList debug;
};

// Runs one complete placement. If the temporary file can't be opened the result stays empty, error
// text included, so a caller notices only through the image or messages it expects.
Placed place(QByteArray hex, const Setup& setup = {}, uint32_t reportedThrough = 0) {
    Placed result;
    QTemporaryFile file;
    if (!file.open())
        return result;
    QBuffer input(&hex);
    input.open(QIODevice::ReadOnly);
    QtByteSource source(input);
    HexLineReader lines(source);
    QtByteTarget target(file);
    AddressImage image(target, setup.origin, setup.fill);
    PlacementOptions options;
    options.debug = into(result.debug);
    options.strict = setup.strict;
    options.maxSize = setup.maxSize;
    options.warn = into(result.warnings);
    options.reportedThrough = reportedThrough;
    // Only HexLineError becomes text; another exception leaves the helper and fails the test.
    // After an error, counts and belowOrigin keep their initial values because no Placement was
    // returned.
    try {
        const Placement placement = PlaceHexRecords(lines, "in.hex", image, options);
        result.counts = placement.counts;
        result.belowOrigin = placement.belowOrigin;
    } catch (const HexLineError& e) {
        result.error = QString::fromUtf8(e.what());
    }
    // This also runs after an error, so the image holds what was placed before the refused line.
    // Tests of strict mode, bad lines and the size limit rely on that.
    image.finish();
    file.seek(0);
    result.image = file.readAll();
    return result;
}

// What an image must hold, byte by byte: the bytes each placement writes (a later one
// wins) and which of them were placed.
struct ByteModel {
    // Both lists have the same length and are indexed by absolute address. A byte that was never
    // placed holds zero here with its flag false, which tells it apart from a placed zero.
    QByteArray bytes;
    QList<bool> placed;

    // The first run of bytes placed before inside [address, address + size), as text.
    QString overlap(int address, int size) const {
        // Addresses past the end of the list count as not placed. With 0-3 and 8-B placed, a
        // window of 4 bytes at 6 moves first to 8 and last to 9, giving "8-9". If nothing is
        // found, first stops at the window's end and the text is empty.
        int first = address;
        while (first < address + size && !(first < placed.size() && placed[first]))
            ++first;
        int last = first;
        while (last + 1 < std::min(int(placed.size()), address + size) && placed[last + 1])
            ++last;
        return first < address + size ? Format(u"%x-%x", {first, last}) : QString();
    }
    void place(int address, const QByteArray& data) {
        // Empty data must not lengthen the lists, or an empty record at a high address would
        // stretch the expected image.
        if (!data.isEmpty() && bytes.size() < address + data.size()) {
            placed.resize(address + data.size());
            bytes.resize(address + data.size(), '\0');
        }
        for (int i = 0; i < data.size(); ++i) {
            bytes[address + i] = data[i];
            placed[address + i] = true;
        }
    }
    // Drops the bytes before the origin, then puts the fill into gaps only; placed bytes keep
    // their value even when it is zero.
    QByteArray image(int origin, char fill) const {
        QByteArray result = bytes.mid(origin);
        for (int i = origin; i < bytes.size(); ++i) {
            if (!placed[i])
                result[i - origin] = fill;
        }
        return result;
    }
};

} // namespace

class TestHexPlacement : public QObject {
    Q_OBJECT
private slots:
    // The offset of each expected byte is its address, because place() runs with origin 0 here.
    // Base values are given an explicit length, since a string literal starting with a zero byte
    // would otherwise be taken as empty.
    void placeAtAddresses_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QByteArray>("image");
        const QByteArray a = bytes(4, 1);
        const QByteArray b = bytes(4, 2);
        QTest::newRow("out of order placed, not appended")
            << HexText({HexRecordLine(0, 8, a), HexRecordLine(0, 2, b)})
            << QByteArray(2, '\0') + b + QByteArray(2, '\0') + a;
        // Segment value 1 gives base 0x10, and adding offset 0x10 gives 0x20. An OR would give
        // 0x10 and lose half the distance.
        QTest::newRow("segment added, not ORed")
            << HexText({HexRecordLine(2, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 0x10, a)})
            << QByteArray(0x20, '\0') + a;
        // From base 0x10, offset 0xFFFE puts two bytes at 0x1000E and 0x1000F; the offset then
        // returns to 0, so the other two land at 0x10 and 0x11. The zeros between run from 0x12 to
        // 0x1000D, which is 0xFFFC bytes.
        QTest::newRow("segment offset wraps")
            << HexText(
                   {HexRecordLine(2, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 0xFFFE, a)})
            << QByteArray(0x10, '\0') + a.right(2) + QByteArray(0xFFFE - 0x12 + 0x10, '\0') +
                   a.left(2);
        QTest::newRow("linear base")
            << HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 2, a)})
            << QByteArray(0x10002, '\0') + a;
        // The last line would be an error if it were read as a record, so an empty error text
        // proves that the walk ended at the type 1 record.
        QTest::newRow("stops at end of file")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(1, 0), "junk"}) << a;
        // CR CR LF reads as one line end followed by a blank line, so files with such endings pass
        // only because blank lines are skipped.
        QTest::newRow("blank lines and CR CR LF ends skipped")
            << HexRecordLine(0, 0, a) + "\r\r\n \t\n\n" + HexRecordLine(0, 4, b) + "\r\r\n"
            << a + b;
        QTest::newRow("later record wins")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 2, b)}) << a.left(2) + b;
    }
    void placeAtAddresses() {
        QFETCH(QByteArray, hex);
        QFETCH(QByteArray, image);
        const Placed placed = place(hex);
        QCOMPARE(placed.error, QString());
        QCOMPARE(placed.image, image);
    }

    void fillAndOrigin() {
        const QByteArray hex =
            HexText({HexRecordLine(0, 0x14, bytes(2, 1)), HexRecordLine(0, 0x10, bytes(2, 2))});
        // The records cover 0x10-0x11 and 0x14-0x15, so the two bytes between them take the fill.
        // With origin 0x10 nothing precedes them; with origin 0, sixteen fill bytes do.
        QCOMPARE(place(hex, {.origin = 0x10, .fill = 0xFF}).image,
                 bytes(2, 2) + QByteArray(2, '\xFF') + bytes(2, 1));
        QCOMPARE(place(hex, {.fill = 0xFF}).image,
                 QByteArray(0x10, '\xFF') + bytes(2, 2) + QByteArray(2, '\xFF') + bytes(2, 1));
        // A record without data places nothing, so it may lie below the origin.
        const Placed empty =
            place(HexText({":0000000000", ":0101000001FD", ":00000001FF"}), {.origin = 0x100});
        QCOMPARE(empty.error, QString());
        QCOMPARE(empty.image, QByteArray("\x01"));

        QBuffer input;
        input.setData(hex);
        input.open(QIODevice::ReadOnly);
        QtByteSource source(input);
        HexLineReader lines(source);
        // The record at 0x14 comes first in the text, so the answer 0x10 shows that the whole
        // input is searched and not just its first record.
        QCOMPARE(LowestDataAddress(lines), std::optional<uint64_t>(0x10));
    }

    // The last line overlaps. Strict refuses it before writing any of its bytes.
    void overlapsNamed_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("message");
        const QByteArray a = bytes(16, 1);
        QTest::newRow("tail") << QList<QByteArray>{HexRecordLine(0, 0x100, a),
                                                   HexRecordLine(0, 0x108, a)}
                              << "in.hex:2: warning: bytes 0x108-0x10F were already written";
        QTest::newRow("head of a later range")
            << QList<QByteArray>{HexRecordLine(0, 0x200, a), HexRecordLine(0, 0x100, a),
                                 HexRecordLine(0, 0x1F8, a)}
            << "in.hex:3: warning: bytes 0x200-0x207 were already written";
        // The new record covers 0x6-0x9 between ranges 0x0-0x3 and 0x8-0xB. Only the bytes it
        // shares with the second range are named, not the gap it fills.
        QTest::newRow("bridging two ranges")
            << QList<QByteArray>{HexRecordLine(0, 0x0, bytes(4, 1)),
                                 HexRecordLine(0, 0x8, bytes(4, 1)),
                                 HexRecordLine(0, 0x6, bytes(4, 2))}
            << "in.hex:3: warning: bytes 0x8-0x9 were already written";
        // The last record splits into 0x1000E-0x1000F and 0x10-0x11. Its first piece is free and
        // its second one collides, so each piece has to be checked before strict mode may write
        // either.
        QTest::newRow("wrapped part of a segment record")
            << QList<QByteArray>{HexRecordLine(2, 0, QByteArray("\x00\x01", 2)),
                                 HexRecordLine(0, 0, bytes(4, 1)),
                                 HexRecordLine(0, 0xFFFE, bytes(4, 2))}
            << "in.hex:3: warning: bytes 0x10-0x11 were already written";
    }
    void overlapsNamed() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, message);
        const Placed placed = place(HexText(lines));
        QCOMPARE(placed.warnings, QStringList{message});
        // Strict mode reports the same line and range as an error. The image must equal that of
        // the text without its last line, so no part of the refused record may reach the file.
        const Placed strict = place(HexText(lines), {.strict = true});
        QCOMPARE(strict.error, QString(message).remove("warning: "));
        QCOMPARE(strict.image, place(HexText(lines.first(lines.size() - 1))).image);
    }

    // Without an origin the image begins at the first data; a record below it stops the
    // walk at its line, having placed none of its bytes.
    void originFromFirstData_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("belowOrigin");
        const QByteArray a = bytes(4, 1);
        const QByteArray b = bytes(4, 2);
        QTest::newRow("ascending")
            << QList<QByteArray>{HexRecordLine(0, 0x10, a), HexRecordLine(0, 0x18, b)}
            << a + QByteArray(4, '\0') + b << 0;
        // The empty record at address 0 must not fix the origin, or the image would begin with
        // sixteen zeros.
        QTest::newRow("empty record first")
            << QList<QByteArray>{HexRecordLine(0, 0), HexRecordLine(0, 0x10, a)} << a << 0;
        // The third line begins at 0x0C, below the origin 0x10 set by the first. The walk ends
        // there, so the record at 0x30 is missing from the image as well.
        QTest::newRow("lower record later")
            << QList<QByteArray>{HexRecordLine(0, 0x10, a), HexRecordLine(0, 0x14, b),
                                 HexRecordLine(0, 0x0C, b), HexRecordLine(0, 0x30, b)}
            << a + b << 3;
    }
    void originFromFirstData() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, image);
        QFETCH(int, belowOrigin);
        const Placed placed = place(HexText(lines), {.origin = std::nullopt});
        QCOMPARE(placed.image, image);
        // belowOrigin holds the number of the offending line, with 0 when there was none. The walk
        // stops without an exception here.
        QCOMPARE(placed.belowOrigin, uint32_t(belowOrigin));
    }

    // A second pass prints nothing for the lines the first one reported.
    void quietForReportedLines() {
        const QByteArray hex =
            HexText({HexRecordLine(0, 0, bytes(4, 1)), HexRecordLine(0, 2, bytes(4, 2)),
                     HexRecordLine(0, 1, bytes(1, 3))});
        const Placed all = place(hex);
        QCOMPARE(all.warnings.size(), 2);
        QCOMPARE(all.debug.size(), 4);
        const Placed rest = place(hex, {}, 2);
        QCOMPARE(rest.warnings, all.warnings.mid(1));
        QCOMPARE(rest.debug, all.debug.mid(2)); // went-back and the record
        QCOMPARE(rest.image, all.image);
    }

    void debugLines() {
        const Placed placed = place(
            HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)),
                     HexRecordLine(0, 8, bytes(2, 1)), HexRecordLine(0, 2, bytes(1, 0xFF)),
                     HexRecordLine(5, 0, QByteArray("\x12\x34\x56\x78")), HexRecordLine(1, 0)}));
        QCOMPARE(placed.debug,
                 (QStringList{"in.hex:1: linear base address 0x10000",
                              "in.hex:2: at 0x10008 (base 0x10000 + offset 0x8): 01 08",
                              "in.hex:3: address went back from 0x10008 to 0x10002",
                              "in.hex:3: at 0x10002 (base 0x10000 + offset 0x2): FF",
                              "in.hex:4: start address 0x12345678", "in.hex:5: end of file"}));
        QCOMPARE(placed.counts.wentBack, 1u);
    }

    // Random runs of records, mostly in address order with narrow gaps, sometimes
    // elsewhere, against a byte model: same image and same overlaps. With few ranges
    // allowed, narrow gaps are merged: the image stays the same and a warning says so.
    void imageMatchesByteModel_data() {
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("maxRanges");
        const int all = int(AddressImage::kMaxRanges);
        QTest::newRow("zero gaps") << 0 << 0 << all;
        QTest::newRow("filled gaps") << 0 << 0xFF << all;
        QTest::newRow("origin") << 0x40 << 0xA5 << all;
        QTest::newRow("merged, zero gaps") << 0 << 0 << 4;
        QTest::newRow("merged, filled gaps") << 0x40 << 0xFF << 4;
    }
    void imageMatchesByteModel() {
        QFETCH(int, origin);
        QFETCH(int, fill);
        QFETCH(int, maxRanges);
        // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
        // Changing it, or the order of the calls below, changes all the records.
        QRandomGenerator random(7);
        QTemporaryFile file;
        QVERIFY(file.open());
        QtByteTarget target(file);
        AddressImage image(target, uint64_t(origin), uint8_t(fill), size_t(maxRanges));
        ByteModel model;
        int address = origin;
        for (int i = 0; i < 1000; ++i) {
            // One time in four the address jumps to somewhere in the 12000 bytes from the origin;
            // otherwise it lies 0 to 3 bytes past the previous end. A gap of 0 makes pieces touch,
            // and a size of 0 below tests empty data.
            address = random.bounded(4) == 0 ? origin + random.bounded(12000)
                                             : address + random.bounded(4);
            const QByteArray data = bytes(random.bounded(24), i);
            // The overlap is asked for before the data is placed; afterwards the piece would
            // collide with itself.
            const auto overlap = image.overlap(uint64_t(address), size_t(data.size()));
            // Once gaps have been merged they count as written, so the image may report overlaps
            // that the exact model doesn't have. From then on only the final bytes are compared.
            if (image.mergedGap() == 0) {
                QCOMPARE(overlap ? Format(u"%x-%x", {overlap->first, overlap->last}) : QString(),
                         model.overlap(address, int(data.size())));
            }
            image.place(uint64_t(address), reinterpret_cast<const uint8_t*>(data.constData()),
                        size_t(data.size()));
            model.place(address, data);
            address += int(data.size());
        }
        // Guards the rows themselves: those with a limit of 4 must really merge, and those with
        // the full limit must not, or they would test something else than their names say.
        QCOMPARE(image.mergedGap() > 0, maxRanges < int(AddressImage::kMaxRanges));
        if (image.mergedGap() == 0) {
            // The ranges are the runs of placed bytes, in order.
            QStringList runs;
            // A run begins at a placed byte whose predecessor is not placed. Touching pieces form
            // one run, so the image has to join them into one range too.
            for (int at = 0; at < model.placed.size(); ++at) {
                if (!model.placed[at] || (at > 0 && model.placed[at - 1]))
                    continue;
                int last = at;
                while (last + 1 < model.placed.size() && model.placed[last + 1])
                    ++last;
                runs << Format(u"%x-%x", {at, last});
            }
            QStringList ranges;
            for (const AddressImage::Range& range : image.ranges())
                ranges << Format(u"%x-%x", {range.first, range.last});
            QCOMPARE(ranges, runs);
        }
        image.finish();
        QVERIFY(file.seek(0));
        // Merging changes what counts as written, not the content: bytes in merged gaps must still
        // hold the fill.
        QCOMPARE(file.readAll(), model.image(origin, char(fill)));
    }

    // Pieces placed together in address order, as a run with gaps is, against the same
    // pieces placed one by one: the same ranges, merges and image. Most batches follow
    // the highest byte, some begin lower down (among the ranges placed); the image
    // passes the writer's buffer, and some gaps are too wide to be written with the fill.
    void ascendingPiecesAsOneByOne_data() {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("maxRanges");
        QTest::addColumn<int>("maxSize"); // of a piece, 1 and up
        QTest::addColumn<int>("maxGap");  // 1 and up
        const int all = int(AddressImage::kMaxRanges);
        QTest::newRow("records of 16 and 32 bytes, narrow gaps") << 0xFF << all << 32 << 16;
        QTest::newRow("any size, gaps up to 6000") << 0xFF << all << 70 << 6000;
        // A batch can have up to 60 pieces with a limit of 40 ranges, so one batch may pass the
        // limit by itself.
        QTest::newRow("merged") << 0xA5 << 40 << 40 << 24;
        QTest::newRow("merged, zero fill") << 0 << 40 << 40 << 24;
    }
    void ascendingPiecesAsOneByOne() {
        QFETCH(int, fill);
        QFETCH(int, maxRanges);
        QFETCH(int, maxSize);
        QFETCH(int, maxGap);
        QRandomGenerator random(11);
        QTemporaryFile batchedFile;
        QTemporaryFile singleFile;
        QVERIFY(batchedFile.open() && singleFile.open());
        QtByteTarget batchedTarget(batchedFile);
        QtByteTarget singleTarget(singleFile);
        AddressImage batched(batchedTarget, std::nullopt, uint8_t(fill), size_t(maxRanges));
        AddressImage single(singleTarget, std::nullopt, uint8_t(fill), size_t(maxRanges));
        uint64_t highest = 0x1000;
        for (int batch = 0; batch < 1000; ++batch) {
            // Adding 1 to the bound includes the highest address and keeps the bound above zero in
            // the first batch, where highest is still 0x1000.
            uint64_t address = random.bounded(16) == 0
                                   ? 0x1000 + uint64_t(random.bounded(int(highest - 0x1000) + 1))
                                   : highest;
            const int count = 1 + random.bounded(60);
            QByteArray data;
            std::vector<AddressImage::Piece> pieces;
            std::vector<int> at; // each piece's data in `data`, which grows
            for (int i = 0; i < count; ++i) {
                // A limit of 32 selects sizes of exactly 16 or 32 bytes; other limits give sizes
                // from 1 up to the limit.
                const int size =
                    maxSize == 32 ? 16 * (1 + random.bounded(2)) : 1 + random.bounded(maxSize);
                // One gap in twenty takes the full width, so the largest gap is sure to be common.
                // The minimum of 1 keeps the pieces of a batch in ascending order and apart from
                // each other.
                const int gap = random.bounded(20) == 0 ? maxGap : 1 + random.bounded(maxGap);
                address += uint64_t(gap);
                at.push_back(int(data.size()));
                data += bytes(size, batch * 61 + i);
                // The pointer is left null because appending to data may move its storage. Offsets
                // are kept in the meantime, and the pointers are set once data has its final size.
                pieces.push_back({address, nullptr, size_t(size)});
                address += uint64_t(size);
            }
            for (size_t i = 0; i < pieces.size(); ++i)
                pieces[i].data = reinterpret_cast<const uint8_t*>(data.constData()) + at[i];
            // A batch that began lower down may end below the highest byte, so the maximum is kept
            // instead of the batch's end.
            highest = std::max(highest, address);
            QVERIFY(batched.placeAscending(pieces));
            for (const AddressImage::Piece& piece : pieces)
                QVERIFY(single.place(piece.address, piece.data, piece.size));
            // Comparing after each batch shows the first one at which the two ways part, including
            // merges that happen at different moments.
            QCOMPARE(batched.rangeCount(), single.rangeCount());
            QCOMPARE(batched.mergedGap(), single.mergedGap());
        }
        QCOMPARE(batched.mergedGap() > 0, maxRanges < int(AddressImage::kMaxRanges));
        const auto text = [](const std::vector<AddressImage::Range>& ranges) {
            QStringList list;
            for (const AddressImage::Range& range : ranges)
                list << Format(u"%x-%x", {range.first, range.last});
            return list;
        };
        QCOMPARE(text(batched.ranges()), text(single.ranges()));
        batched.finish();
        single.finish();
        QVERIFY(batchedFile.seek(0) && singleFile.seek(0));
        const QByteArray image = batchedFile.readAll();
        // Guards the premise that the output outgrows the writer's buffer; smaller settings would
        // let the test pass without covering that.
        QVERIFY(image.size() > 128 * 1024);
        QVERIFY(image == singleFile.readAll());
    }

    // Past the limit of separate ranges hex2bin's caller hears that gaps now count as
    // written, once per wider merge.
    void mergeIsAnnounced() {
        QList<QByteArray> lines;
        for (int i = 0; i < 6; ++i)
            lines << HexRecordLine(0, i * 4, bytes(2, i));
        QByteArray hex = HexText(lines);
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader reader(source);
        QTemporaryFile file;
        QVERIFY(file.open());
        QtByteTarget target(file);
        AddressImage image(target, 0, 0, 2);
        QStringList warnings;
        PlacementOptions options;
        options.warn = into(warnings);
        PlaceHexRecords(reader, "in.hex", image, options);
        QCOMPARE(warnings, QStringList{"in.hex:3: warning: too many separate ranges to track; "
                                       "gaps of up to 2 bytes now count as written"});
    }

    // A merge joins the ranges across the gaps up to the median width, placed one by
    // one or together.
    void mergeTakesMedianGap_data() {
        QTest::addColumn<bool>("together");
        QTest::newRow("one by one") << false;
        QTest::newRow("together") << true;
    }
    void mergeTakesMedianGap() {
        QFETCH(bool, together);
        QTemporaryFile file;
        QVERIFY(file.open());
        QtByteTarget target(file);
        AddressImage image(target, 0, 0xFF, 5);
        const QByteArray data = bytes(4, 3);
        std::vector<AddressImage::Piece> pieces;
        uint64_t address = 0;
        // The sorted gaps are 1, 2, 3, 5, 9 with median 3. The pieces start at 0, 5, E, 14, 21 and
        // 28, all in hex; closing the gaps of 1, 2 and 3 leaves 0-8, E-17 and 21-2B.
        for (const int gap : {1, 5, 2, 9, 3}) { // six ranges, one more than tracked
            pieces.push_back({address, reinterpret_cast<const uint8_t*>(data.constData()), 4});
            address += 4 + uint64_t(gap);
        }
        pieces.push_back({address, reinterpret_cast<const uint8_t*>(data.constData()), 4});
        if (together)
            QVERIFY(image.placeAscending(pieces));
        // When the pieces were placed together, the short circuit keeps them from being placed a
        // second time.
        for (const AddressImage::Piece& piece : pieces)
            QVERIFY(together || image.place(piece.address, piece.data, piece.size));
        QCOMPARE(image.mergedGap(), 3u);
        QStringList ranges;
        for (const AddressImage::Range& range : image.ranges())
            ranges << Format(u"%x-%x", {range.first, range.last});
        QCOMPARE(ranges, (QStringList{"0-8", "E-17", "21-2B"}));
    }

    // Where each record's pieces land, and what the walk warns about.
    void walk_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("pieces"); // address:size
        QTest::addColumn<QStringList>("warnings");
        // Base 0xFFFF0000 plus offset 0xFFFE leaves room for two bytes below 4 GiB; the other
        // three continue at address 0 as a second piece.
        QTest::newRow("linear address wraps at 4 GiB")
            << HexText({HexRecordLine(4, 0, "\xFF\xFF"), HexRecordLine(0, 0xFFFE, bytes(5, 1))})
            << QStringList{"FFFFFFFE:2", "0:3"}
            << QStringList{"in.hex:2: warning: the record crosses 4 GiB; its bytes from there on "
                           "wrap to address 0"};
        // The last byte is at 0xFFFFFFFF, so the end equals 4 GiB without crossing it. This row
        // catches a comparison that is off by one.
        QTest::newRow("record that ends at 4 GiB does not wrap")
            << HexText({HexRecordLine(4, 0, "\xFF\xFF"), HexRecordLine(0, 0xFFFC, bytes(4, 1))})
            << QStringList{"FFFFFFFC:4"} << QStringList{};
        // Segment 0xF000 gives base 0xF0000. The second byte returns to that base and not to
        // address 0, and unlike the linear case this is expected to pass without a warning.
        QTest::newRow("segment offset wraps without a word")
            << HexText({HexRecordLine(2, 0, QByteArray("\xF0\x00", 2)),
                        HexRecordLine(0, 0xFFFF, bytes(2, 1))})
            << QStringList{"FFFFF:1", "F0000:1"} << QStringList{};
        QTest::newRow("end-of-file record with data")
            << HexText({HexRecordLine(0, 0, bytes(1, 1)), HexRecordLine(1, 0, "\x01")})
            << QStringList{"0:1"}
            << QStringList{"in.hex:2: warning: the end-of-file record carries data; it is "
                           "ignored"};
    }
    void walk() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, warnings);
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader lines(source);
        QStringList gotPieces;
        QStringList gotWarnings;
        WalkReports reports;
        // The callback receives the line number and the bare text, so the prefix is put together
        // here.
        reports.warn = [&](uint32_t line, const std::string& text) {
            gotWarnings << QStringLiteral("in.hex:%1: warning: %2")
                               .arg(line)
                               .arg(QString::fromStdString(text));
        };
        ForEachDataRecord(lines, "in.hex", reports, [&](const DataRecord& record) {
            for (const DataRecord::Piece& piece : record.pieces())
                gotPieces << Format(u"%x:%u", {piece.address, piece.size});
            return WalkOn::Next;
        });
        QCOMPARE(gotPieces, pieces);
        QCOMPARE(gotWarnings, warnings);
    }

    // An image past the limit is refused at the record that makes it so, before that
    // record is placed.
    void sizeLimit_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("fromData");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kept"); // the image's size
        const QByteArray a = bytes(4, 1);
        QTest::newRow("from 0, at the limit")
            << HexText({HexRecordLine(0, 0xFC, a)}) << false << QString() << 256;
        // The last byte lies at 0x100, and an image from address 0 then has 257 bytes although the
        // data begins at 0x10. The first record stays, giving 0x10 + 4 = 20 bytes.
        QTest::newRow("from 0, one byte more")
            << HexText({HexRecordLine(0, 0x10, a), HexRecordLine(0, 0xFD, a)}) << false
            << "in.hex:2: records from 0x10 to 0x100 make an image of 257 bytes, above the "
               "limit of 256 (--max-size)"
            << 20;
        // The data runs from 0x10000010 to 0x1000010F, exactly 256 bytes. The size is counted from
        // the first data, so the high base doesn't matter.
        QTest::newRow("from the data, at the limit")
            << HexText({HexRecordLine(4, 0, QByteArray("\x10\x00", 2)), HexRecordLine(0, 0x10, a),
                        HexRecordLine(0, 0x10C, a)})
            << true << QString() << 256;
        QTest::newRow("from the data, one byte more")
            << HexText({HexRecordLine(4, 0, QByteArray("\x10\x00", 2)), HexRecordLine(0, 0x10, a),
                        HexRecordLine(0, 0x10D, a)})
            << true
            << "in.hex:3: records from 0x10000010 to 0x10000110 make an image of 257 bytes, "
               "above the limit of 256 (--max-size)"
            << 4;
    }
    void sizeLimit() {
        QFETCH(QByteArray, hex);
        QFETCH(bool, fromData);
        QFETCH(QString, error);
        QFETCH(int, kept);
        Setup setup;
        if (fromData)
            setup.origin = std::nullopt;
        setup.maxSize = 256;
        const Placed placed = place(hex, setup);
        QCOMPARE(placed.error, error);
        QCOMPARE(placed.image.size(), kept);
    }

    void badLines_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kept");
        const QByteArray a = bytes(4, 1);
        QTest::newRow("checksum") << HexText({HexRecordLine(0, 0, a), ":00000001FE"})
                                  << "in.hex:2: checksum error" << 4;
        QTest::newRow("no start code") << HexText({HexRecordLine(0, 0, a), " 00000001FF"})
                                       << "in.hex:2: a record must begin with ':'" << 4;
        const QString invalid = "invalid record: not all hex digits, or a length that differs "
                                "from its count";
        // A record with n data bytes needs 1 + 2 * (n + 5) characters: 15 for the 2 bytes claimed
        // here, while the line has 13.
        QTest::newRow("count says more than the line holds")
            << HexText({HexRecordLine(0, 0, a), ":0200000010EE"})
            << "in.hex:2: the record is cut short: 13 characters where its 2 bytes need 15" << 4;
        QTest::newRow("cut in the middle")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 4, a).left(12)})
            << "in.hex:2: the record is cut short: 12 characters where its 4 bytes need 19" << 4;
        // This line is also too short, but the character that is no digit takes precedence, so the
        // general message is expected.
        QTest::newRow("cut short, with a character that is no digit")
            << HexText({HexRecordLine(0, 0, a), ":04000400G1"}) << "in.hex:2: " + invalid << 4;
        // The extra 00 leaves the checksum unchanged, so only the length check can refuse the
        // line. As it is the first line, nothing is kept.
        QTest::newRow("trailing pair")
            << HexText({HexRecordLine(0, 0, a) + "00"}) << "in.hex:1: " + invalid << 0;
        QTest::newRow("short base record") << HexText({HexRecordLine(4, 0, "\x01")})
                                           << "in.hex:1: a record of type 4 must hold 2 bytes" << 0;
        // The message has no line number because the complaint concerns the whole input; text with
        // only blank lines gets the same one.
        QTest::newRow("no records") << QByteArray() << "in.hex: no Intel HEX records" << 0;
        QTest::newRow("blank lines only")
            << QByteArray(" \r\n\t\r\r\n") << "in.hex: no Intel HEX records" << 0;
        QTest::newRow("unknown type") << HexText({HexRecordLine(0, 0, a), HexRecordLine(6, 0)})
                                      << "in.hex:2: unknown record type 6" << 4;
    }
    void badLines() {
        QFETCH(QByteArray, hex);
        QFETCH(QString, error);
        QFETCH(int, kept);
        const Placed placed = place(hex);
        QCOMPARE(placed.error, error);
        QCOMPARE(placed.image, bytes(4, 1).left(kept));
    }
};

QTEST_GUILESS_MAIN(TestHexPlacement)
#include "test_hexplacement.moc"
