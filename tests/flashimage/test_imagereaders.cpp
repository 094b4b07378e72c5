// Each input format's reader: the bytes at their addresses, the entry, and the line a
// bad record is on.
#include "flashimage/formats/imagereaders.h"

#include "support/hextext.h"
#include "support/imagetext.h"

#include <QTest>
#include <stdexcept>

namespace {

// What one read gave, as text that rows can be compared with. After an error image and entry stay
// empty, while warnings given before it are kept.
struct Outcome {
    QString image;
    QString entry; // hex, or "none"
    QString error; // "" when read
    QStringList warnings;
};

// Runs one reader over text held in memory under the input name "in", which is why expected
// messages begin with "in:". Only std::runtime_error is turned into text; another kind of
// exception leaves the helper.
Outcome readWith(InputFormat format, const QByteArray& text, bool strict = false) {
    Outcome outcome;
    ReadContext context;
    context.name = "in";
    context.strict = strict;
    context.warn = [&](const std::string& line) {
        outcome.warnings << QString::fromStdString(line);
    };
    try {
        const LoadedImage loaded =
            ReadImage(format, std::string_view(text.constData(), size_t(text.size())), context);
        outcome.image = ImageText(loaded.image);
        // An entry of 0 is a real entry and gives "0"; only a missing one gives "none".
        outcome.entry = loaded.entry ? QString::number(*loaded.entry, 16) : "none";
    } catch (const std::runtime_error& e) {
        outcome.error = QString::fromStdString(e.what());
    }
    return outcome;
}

QByteArray lines(const QList<QByteArray>& records) {
    return records.join("\n") + "\n";
}

// A little ELF file: the header, program headers, the segments' bytes and, when asked,
// a section header for each segment (and one without contents, like .bss).
struct Segment {
    // 1 is a loadable segment and 4 a note, as ELF numbers them.
    uint32_t type;
    uint64_t physical;
    QByteArray bytes;
    uint64_t headerBytes = 0; // file bytes before the section that the segment maps too
};

// Builds the file in the order header, program headers, segment bytes, section headers. The
// offsets are worked out before anything is written, because the headers at the front point to
// what comes later; a change to one part's size must go into both the sums and the writing.
QByteArray elfFile(bool wide, bool big, uint64_t entry, const QList<Segment>& segments,
                   bool sections) {
    const int word = wide ? 8 : 4;
    QByteArray out;
    // Writes the low `size` bytes of a value in the file's byte order: 0x1234 in two bytes gives
    // 34 12 in little-endian and 12 34 in big-endian. It relies on `big` alone, so all multi-byte
    // fields go through it.
    const auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            out += char(value >> (8 * (big ? size - 1 - i : i)));
    };
    // The sizes ELF sets for its file, program and section headers in the 64-bit and 32-bit
    // classes. They must match what is written below, or the offsets point to the wrong bytes.
    const int ehsize = wide ? 64 : 52;
    const int phentsize = wide ? 56 : 32;
    const int shentsize = wide ? 64 : 40;
    // The first segment's bytes follow the program headers: with one segment in a 32-bit file that
    // is 52 + 32 = 84.
    uint64_t dataAt = uint64_t(ehsize + phentsize * segments.size());
    QList<uint64_t> offsets;
    for (const Segment& s : segments) {
        offsets << dataAt;
        dataAt += s.headerBytes + uint64_t(s.bytes.size());
    }
    // An offset of 0 says that the file has no section headers.
    const uint64_t shoff = sections ? dataAt : 0;
    // The literal is split because a hex escape takes every hex digit that follows, and the E
    // would become part of it.
    out += "\x7F"
           "ELF";
    out += char(wide ? 2 : 1);
    out += char(big ? 2 : 1);
    out += char(1);
    // With the seven bytes before them, these nine zeros fill the 16 identification bytes.
    out += QByteArray(9, '\0');
    put(2, 2); // executable
    put(40, 2);
    put(1, 4);
    put(entry, word);
    put(uint64_t(ehsize), word);
    put(shoff, word);
    put(0, 4);
    put(uint64_t(ehsize), 2);
    put(uint64_t(phentsize), 2);
    put(uint64_t(segments.size()), 2);
    put(uint64_t(shentsize), 2);
    // Two more than the segments: the empty section at index 0 and the one without contents at the
    // end.
    put(sections ? uint64_t(segments.size() + 2) : 0, 2);
    put(0, 2);
    for (int i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const uint64_t fileSize = s.headerBytes + uint64_t(s.bytes.size());
        put(s.type, 4);
        // The flags field stands second in a 64-bit program header but next to last in a 32-bit
        // one, hence the two conditions. The value 5 is read and execute.
        if (wide)
            put(5, 4);
        put(offsets[i], word);
        put(s.physical + 0x10000000, word); // virtual, elsewhere: the physical one counts
        put(s.physical, word);
        put(fileSize, word);
        // The size in memory is 16 more than in the file, as with zeroed data after a segment. A
        // reader that went by it would take bytes that the segment doesn't have.
        put(fileSize + 16, word);
        if (!wide)
            put(5, 4);
        put(4, word);
    }
    // The letter H fills the part before the section, so bytes that are wrongly kept or dropped
    // show in the image text.
    for (const Segment& s : segments)
        out += QByteArray(qsizetype(s.headerBytes), 'H') + s.bytes;
    if (!sections)
        return out;
    // Writes one section header in ELF's field order. The address field is 0 throughout, so a
    // section can only be placed by its file offset within a segment.
    const auto section = [&](uint32_t type, uint64_t flags, uint64_t offset, uint64_t size) {
        put(0, 4);
        put(type, 4);
        put(flags, word);
        put(0, word);
        put(offset, word);
        put(size, word);
        put(0, 4);
        put(0, 4);
        put(1, word);
        put(0, word);
    };
    // ELF keeps section index 0 for an empty entry.
    section(0, 0, 0, 0);
    // Type 1 has contents in the file and flag 2 marks it as taking up memory. The section begins
    // after headerBytes, so it covers just the segment's own bytes.
    for (int i = 0; i < segments.size(); ++i)
        section(1, 2, offsets[i] + segments[i].headerBytes, uint64_t(segments[i].bytes.size()));
    // Its offset is where the section headers begin, so a reader that took its 64 bytes from the
    // file would pick up header bytes as data.
    section(8, 3, dataAt, 64); // .bss: no bytes in the file
    return out;
}

} // namespace

// Checks the format recogniser and the four readers behind ReadImage. The tests put together an
// input file in memory, by record helpers, by literal text or by elfFile, and most pass it through
// readWith and compare the fields of the Outcome. Bytes are compared as address and hex text, so a
// wrong address shows as clearly as a wrong byte. The expected line numbers count from 1 and
// depend on the order of records in a row.
class TestImageReaders : public QObject {
    Q_OBJECT

private slots:
    void recognise_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        QTest::newRow("ELF") << QByteArray("\x7F"
                                           "ELF\x01\x01")
                             << int(InputFormat::Elf);
        QTest::newRow("S-record") << QByteArray("S00600004844521B") << int(InputFormat::SRecord);
        // A UTF-8 byte order mark, line breaks and spaces before the first character are skipped.
        QTest::newRow("S-record after a mark and blank lines")
            << QByteArray("\xEF\xBB\xBF\r\n\n  S1") << int(InputFormat::SRecord);
        QTest::newRow("TI-TXT") << QByteArray("@F000\n31 40") << int(InputFormat::TiTxt);
        QTest::newRow("Intel HEX") << QByteArray(":10000000") << int(InputFormat::IntelHex);
        // An S without a digit after it is no S-record. What matches no other format falls to
        // Intel HEX, and so does empty input below.
        QTest::newRow("text that is none") << QByteArray("Sx hello") << int(InputFormat::IntelHex);
        QTest::newRow("empty") << QByteArray() << int(InputFormat::IntelHex);
    }
    void recognise() {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        QCOMPARE(int(RecogniseFormat(std::string_view(head.constData(), size_t(head.size())))),
                 format);
    }

    void sRecord_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("error");
        const QByteArray header = SRecordLine(0, 0, "HDR");
        // The count record counts data records only: two S1 lines give 2, and the header is left
        // out. The two lines touch and come out as one range.
        QTest::newRow("S1 with S5 and S9")
            << lines({header, SRecordLine(1, 0x1234, "\x01\x02"), SRecordLine(1, 0x1236, "\x03"),
                      SRecordLine(5, 2), SRecordLine(9, 0x1234)})
            << "1234:010203"
            << "1234"
            << "";
        // The digit sets the address width: S1 and S9 have 16 bits, S2 and S8 have 24, S3 and S7
        // have 32.
        QTest::newRow("S2 with S8")
            << lines({SRecordLine(2, 0x123456, "\xAA\xBB"), SRecordLine(8, 0x123456)})
            << "123456:aabb"
            << "123456"
            << "";
        QTest::newRow("S3 with S6 and S7, CR LF")
            << QByteArray(SRecordLine(3, 0x08000000, "\x10\x20") + "\r\n" + SRecordLine(6, 1) +
                          "\r\n" + SRecordLine(7, 0x08000101) + "\r\n")
            << "8000000:1020"
            << "8000101"
            << "";
        // toLower() changes the leading S as well, so this row covers a small s along with the
        // digits.
        QTest::newRow("no termination, lower-case digits")
            << QByteArray(SRecordLine(1, 0x10, "\xAB").toLower() + "\n") << "10:ab"
            << "none"
            << "";
        QTest::newRow("entry 0 counts")
            << lines({SRecordLine(1, 0, "\x01"), SRecordLine(9, 0)}) << "0:01"
            << "0"
            << "";
        QTest::newRow("wrong count") << lines({SRecordLine(1, 0, "\x01"), SRecordLine(5, 2)}) << ""
                                     << ""
                                     << "in:2: the count record says 2 data records, the file "
                                        "has 1 before it";
        // The checksum is the complement of the low byte of the sum: 05 + 00 + 20 + 01 + 02 =
        // 0x28, and its complement is 0xD7.
        QTest::newRow("bad checksum") << lines({header, "S10500200102D8"}) << ""
                                      << ""
                                      << "in:2: bad checksum 0xD8, the bytes give 0xD7";
        // The byte count takes in address, data and checksum. Here 00 10 AB 43 are four bytes
        // where 05 promises five.
        QTest::newRow("byte count off") << QByteArray("S1050010AB43\n") << ""
                                        << ""
                                        << "in:1: the record's byte count says 5 bytes, it holds 4";
        QTest::newRow("odd digits") << QByteArray("S1040010AB4\n") << ""
                                    << ""
                                    << "in:1: the record has an odd number of hex digits";
        QTest::newRow("not hex") << QByteArray("S1040010AG40\n") << ""
                                 << ""
                                 << "in:1: 'AG' is not a hex byte";
        // The count of 0 is right for this file, so the error is about the whole file and has no
        // line number.
        QTest::newRow("no data") << lines({header, SRecordLine(5, 0), SRecordLine(9, 0)}) << ""
                                 << ""
                                 << "in: no data records";
        QTest::newRow("reserved S4") << QByteArray("S403000000\n") << ""
                                     << ""
                                     << "in:1: S4 is a reserved record type";
        QTest::newRow("another line") << lines({SRecordLine(1, 0, "\x01"), ":00000001FF"}) << ""
                                      << ""
                                      << "in:2: not an S-record (it should begin with S and a "
                                         "digit)";
    }
    void sRecord() {
        QFETCH(QByteArray, text);
        QFETCH(QString, image);
        QFETCH(QString, entry);
        QFETCH(QString, error);
        const Outcome outcome = readWith(InputFormat::SRecord, text);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.image, image);
        if (error.isEmpty())
            QCOMPARE(outcome.entry, entry);
    }

    // Bytes given twice: the later win with a warning, or an error under --strict.
    void givenTwice_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // The first record fills 0x10-0x12 and the second writes 0x11-0x12 again, so both of its
        // bytes are counted and the result is 01 aa bb.
        const QString message = "in:2: warning: bytes 0x11-0x12 were already written";
        QTest::newRow("S-record") << int(InputFormat::SRecord)
                                  << lines({SRecordLine(1, 0x10, "\x01\x02\x03"),
                                            SRecordLine(1, 0x11, "\xAA\xBB")})
                                  << message;
        QTest::newRow("TI-TXT") << int(InputFormat::TiTxt)
                                << QByteArray("@10\n01 02 03\n@11\nAA BB\nq\n")
                                << QString(message).replace("in:2", "in:4");
        QTest::newRow("Intel HEX")
            << int(InputFormat::IntelHex)
            << HexText({HexRecordLine(0, 0x10, "\x01\x02\x03"), HexRecordLine(0, 0x11, "\xAA\xBB"),
                        HexRecordLine(1, 0)})
            << message;
    }
    void givenTwice() {
        QFETCH(int, format);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const Outcome relaxed = readWith(InputFormat(format), text);
        QCOMPARE(relaxed.error, QString());
        QCOMPARE(relaxed.image, "10:01aabb");
        QCOMPARE(relaxed.warnings, QStringList{message});
        const Outcome strict = readWith(InputFormat(format), text, true);
        // Under strict the same message is thrown, less the word "warning: ".
        QCOMPARE(strict.error, QString(message).remove("warning: "));
    }

    void tiTxt_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("warnings");
        // A second data line goes on where the first stopped: after four bytes from 0xF000, B2
        // lands at 0xF004.
        QTest::newRow("two sections") << QByteArray("@F000\n31 40 00 03\nB2 40\n@FFFE\n00 F0\nq\n")
                                      << "f000:31400003b240 fffe:00f0"
                                      << "" << QStringList();
        QTest::newRow("lines that continue, blanks, lower case")
            << QByteArray("@1100\r\n0a 0b\r\n\r\n  0c\r\nQ\r\n") << "1100:0a0b0c"
            << "" << QStringList();
        // Without the closing line the data is still used, and the warning names the last line
        // there is.
        QTest::newRow("cut short") << QByteArray("@10\n01\n") << "10:01"
                                   << ""
                                   << QStringList{"in:2: warning: the file ends without its 'q' "
                                                  "line; it may be cut short"};
        QTest::newRow("no data") << QByteArray("@10\nq\n") << ""
                                 << "in: no data bytes" << QStringList();
        QTest::newRow("data first") << QByteArray("01 02\n") << ""
                                    << "in:1: data before the first '@' address" << QStringList();
        QTest::newRow("three digits") << QByteArray("@10\n012 03\nq\n") << ""
                                      << "in:2: '012' is not a hex byte" << QStringList();
        // The address is quoted without its '@'.
        QTest::newRow("bad address") << QByteArray("@1G\nq\n") << ""
                                     << "in:1: '1G' is not a hex address" << QStringList();
    }
    void tiTxt() {
        QFETCH(QByteArray, text);
        QFETCH(QString, image);
        QFETCH(QString, error);
        QFETCH(QStringList, warnings);
        const Outcome outcome = readWith(InputFormat::TiTxt, text);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.image, image);
        QCOMPARE(outcome.warnings, warnings);
        // TI-TXT has no record for an entry, so a good read gives "none"; after an error the field
        // was never set.
        QCOMPARE(outcome.entry, error.isEmpty() ? "none" : "");
    }

    // The entry from a start address record of either kind.
    void intelHex_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("entry");
        // Type 04 gives the upper 16 address bits: 0x0800 shifted by 16 plus 0x100 is 0x8000100.
        // The lengths are passed along because a zero byte would otherwise end the literal early.
        QTest::newRow("linear base and type 05")
            << HexText({HexRecordLine(4, 0, QByteArray("\x08\x00", 2)),
                        HexRecordLine(0, 0x100, "\x01\x02"),
                        HexRecordLine(5, 0, QByteArray("\x08\x00\x01\x01", 4)),
                        HexRecordLine(1, 0)})
            << "8000100:0102"
            << "8000101";
        // Type 02 gives a base in units of 16: 0x1000 * 16 + 0x10 = 0x10010. In the same way the
        // entry is 0x1234 * 16 + 5 = 0x12345.
        QTest::newRow("segment base and type 03: CS * 16 + IP")
            << HexText(
                   {HexRecordLine(2, 0, QByteArray("\x10\x00", 2)), HexRecordLine(0, 0x10, "\xAA"),
                    HexRecordLine(3, 0, QByteArray("\x12\x34\x00\x05", 4)), HexRecordLine(1, 0)})
            << "10010:aa"
            << "12345";
    }
    void intelHex() {
        QFETCH(QByteArray, text);
        QFETCH(QString, image);
        QFETCH(QString, entry);
        const Outcome outcome = readWith(InputFormat::IntelHex, text);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.image, image);
        QCOMPARE(outcome.entry, entry);
    }

    // Both classes, both byte orders: loadable file parts at their physical addresses.
    void elf_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("big");
        QTest::addColumn<bool>("sections");
        // Two classes, two byte orders, with and without sections: eight rows.
        for (const bool wide : {false, true})
            for (const bool big : {false, true})
                for (const bool sections : {false, true})
                    QTest::addRow("%s %s%s", wide ? "ELF64" : "ELF32", big ? "big" : "little",
                                  sections ? " with sections" : "")
                        << wide << big << sections;
    }
    void elf() {
        QFETCH(bool, wide);
        QFETCH(bool, big);
        QFETCH(bool, sections);
        // In the 64-bit class the addresses lie above 4 GiB, so an address cut to 32 bits would
        // fail the comparison.
        const uint64_t high = wide ? 0x1'0000'0000ULL : 0;
        const QList<Segment> segments{
            {1, high + 0x08000000, "\x11\x22\x33\x44", 0},
            {4, 0x5000, "note", 0},                // not loadable
            {1, high + 0x08000100, "\x55\x66", 8}, // .data after the code, in flash
            {1, 0x09000000, QByteArray(), 0},      // memory only
        };
        const QByteArray file = elfFile(wide, big, 0, segments, sections);
        const Outcome outcome = readWith(InputFormat::Elf, file);
        QCOMPARE(outcome.error, QString());
        const QString code = QString::number(high + 0x08000000, 16);
        // Without sections the whole file part counts, the 8 bytes before .data too.
        const QString data = sections ? QString::number(high + 0x08000108, 16) + ":5566"
                                      : QString::number(high + 0x08000100, 16) + ":" +
                                            QByteArray(8, 'H').toHex() + "5566";
        // The note and the segment without file bytes must leave no trace, so just two ranges are
        // expected.
        QCOMPARE(outcome.image, code + ":11223344 " + data);
        QCOMPARE(outcome.entry, "0");
    }

    void badElf_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // 52 bytes of header, 32 of program header and 2 of data: 86 in all. The rows below cut or
        // change this file.
        const QByteArray good = elfFile(false, false, 0x100, {{1, 0x100, "\x01\x02", 0}}, false);
        // The program header begins at 52 and needs to reach 84, but only 60 bytes are left.
        QTest::newRow("cut in its headers") << good.left(60)
                                            << "in: the ELF file is cut short (a header at 52 lies "
                                               "past its end)";
        // One byte less leaves the headers whole, so the failure comes from the segment's bytes.
        QTest::newRow("cut in a segment")
            << good.chopped(1) << "in: segment 0's bytes lie past the end of the file";
        QByteArray unknown = good;
        // Byte 4, right after the four magic bytes, holds the class; only 1 and 2 are defined.
        unknown[4] = 3;
        QTest::newRow("unknown class")
            << unknown << "in: not an ELF file of a class and byte order known here";
        QTest::newRow("no loadable bytes")
            << elfFile(true, true, 0, {{1, 0x100, QByteArray(), 0}}, false)
            << "in: the ELF file has no loadable bytes";
    }
    void badElf() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QCOMPARE(readWith(InputFormat::Elf, file).error, error);
    }
};

QTEST_APPLESS_MAIN(TestImageReaders)
#include "test_imagereaders.moc"
