/*
 * Converts small HEX texts, most built in memory, and checks the image bytes, record counts,
 * zero-fill tally and log lines that come out. Table-driven tests pair a slot with a `_data` slot
 * of rows: the text goes through a QBuffer, a byte source and a line reader into ConvertHexLines,
 * which writes to an in-memory sink and a recording log. Other tests call ConvertHexFile on files
 * in a temporary directory, where the image lands beside the input and a summary follows the
 * record lines. A small hooks object drives each conversion: it holds the running and debug flags
 * and can stop the run after a set number of message steps.
 */
#include "common/qtbytes.h"
#include "flashimage/core/hexconversion.h"
#include "flashimage/core/imagefile.h"
#include "flashimage/engine/hexlinereader.h"
#include "support/hextext.h"
#include "support/recordinglog.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <sys/stat.h>

namespace {

using Lines = QList<QByteArray>;

// An image kept in memory, to see exactly what the engine asks for.
class MemoryImage : public ImageSink {
public:
    QByteArray bytes;
    void write(const uint8_t* data, size_t size) override {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    // The zeros are really stored, so this sink suits rows with small gaps; the fill tests reach
    // hundreds of MiB and use the counting sink instead.
    void fillZeros(uint64_t count) override { bytes.append(qsizetype(count), '\0'); }
};

// An image that only counts its bytes: wide fills cost no memory.
class CountingImage : public ImageSink {
public:
    uint64_t size = 0;
    void write(const uint8_t*, size_t count) override { size += count; }
    void fillZeros(uint64_t count) override { size += count; }
};

// A linear base record for `address`, then a data record there.
QList<QByteArray> dataAt(uint32_t address, const QByteArray& data) {
    // The base record carries the upper 16 bits, high byte first, and the data record the lower
    // 16. For 0x1FFF7800 that is the bytes 1F FF, then offset 0x7800.
    return {HexRecordLine(4, 0, QByteArray(1, char(address >> 24)) + char(address >> 16)),
            HexRecordLine(0, int(address & 0xFFFF), data)};
}

// Each byte is 13 more than the one before, modulo 256, so a lost, repeated or swapped byte shows
// up. Seed 1 gives 0x1 0xE 0x1B 0x28 and seed 2 gives 0x2 0xF 0x1C 0x29, the values written out in
// the expected debug lines below.
QByteArray pattern(int size, int seed = 1) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(i * 13 + seed);
    return bytes;
}

// These four helpers spell a log line the way RecordingLog::rendered() gives it: the colour as six
// hex digits, a space, then the text. A test thus checks colour and wording in one comparison.
QString blue(const QString& t) {
    return "0000FF " + t;
}
QString red(const QString& t) {
    return "FF0000 " + t;
}
QString green(const QString& t) {
    return "008000 " + t;
}
QString fuchsia(const QString& t) {
    return "FF00FF " + t;
}

// The hooks capture `this`, so they read the flags as they stand at the time of each call, and a
// test may change them in the middle of a run. The object must stay alive and in place for as long
// as its hooks are in use.
struct Run {
    bool running = true;
    bool debug = false;
    int messageSteps = 0;
    // Steps are counted from 1, so the default of -1 is not met and the run goes on to its end.
    int stopAfterSteps = -1;
    RunHooks hooks() {
        return {[this] { return running; }, [this] { return debug; },
                [this](qint64) {
                    // A step is one call of processMessages, which need not mean one record:
                    // stopDuringRun sees more than one record taken within two steps.
                    if (++messageSteps == stopAfterSteps)
                        running = false;
                }};
    }
};

// Random records the window meets: runs of 16- and 32-byte records (and short ones), under
// linear bases and segment bases whose low half is not zero, with gaps, records that go
// back or cross 64 KiB, a bad line inside a run, and sometimes no end record.
QByteArray randomFile(uint32_t seed) {
    // The standard fixes the number sequence of mt19937 but not that of its distributions. Taking
    // a plain remainder keeps the file for a given seed the same on every platform, so a failing
    // seed can be replayed.
    std::mt19937 random(seed);
    const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    QList<QByteArray> lines;
    for (int piece = 0; piece < 8; ++piece) {
        // Kind 0 writes a linear base, kind 1 a segment base, and kind 2 writes none, so the base
        // of an earlier piece stays in force.
        const uint32_t kind = below(3);
        const uint32_t base = below(0x40);
        if (kind == 0)
            lines << HexRecordLine(4, 0, QByteArray(1, '\0') + char(base));
        else if (kind == 1)
            lines << HexRecordLine(2, 0, QByteArray(1, char(base >> 4)) + char(base * 0x11));
        // Half of the pieces start within the last 256 bytes below 64 KiB, so their records soon
        // pass that border. The offset keeps growing past 0xFFFF while the record holds its low 16
        // bits, so the address then drops back to the start of the same base.
        uint32_t offset = below(2) ? 0xFF00 + below(0x100) : below(0x1000);
        for (uint32_t n = 20 + below(200); n > 0; --n) {
            const int size = below(8) == 0 ? int(1 + below(40)) : below(2) ? 16 : 32;
            lines << HexRecordLine(0, int(offset & 0xFFFF), pattern(size, int(random())));
            // About one record in 30 is followed by a gap of up to 49 bytes; the others continue
            // exactly where the last one ended, which lets long runs form.
            offset += uint32_t(size) + (below(30) == 0 ? below(50) : 0);
            // About one record in 60 moves the next one back by up to 299 bytes. The minimum keeps
            // the unsigned offset from wrapping below zero.
            if (below(60) == 0)
                offset -= std::min(offset, below(300));
        }
    }
    if (seed % 5 == 0) // a bad checksum in the middle of a run
        lines[lines.size() / 2][lines[lines.size() / 2].size() - 1] = 'X';
    // Seeds divisible by 3 get no end record, so the comparison of cutShort meets both true and
    // false.
    if (seed % 3 != 0)
        lines << HexRecordLine(1, 0);
    // The text is joined only now because the step above changes a single line by its index.
    return HexText(lines);
}

} // namespace

using Counts = QList<uint32_t>;
// Test columns pass through Qt's meta-type system. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(FillGap)

class TestHexConversion : public QObject {
    Q_OBJECT

    Counts countsOf(const RecordCounts& c) {
        // The order here is the one the expected Counts in the rows are written in; changing one
        // means changing the other.
        return {c.type0, c.type1, c.type2, c.type4, c.type5, c.wentBack};
    }

private slots:
    // Log lines before the summary, the image and the counts (types 0, 1, 2, 4, 5 and
    // went-back) of one run.
    void convert_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<Counts>("counts");

        const QByteArray a = pattern(4, 1);
        const QByteArray b = pattern(4, 2);
        // An end record logs three lines: an empty one, the message and another empty one.
        const QString eof[] = {blue(""), blue("FIM DE ARQUIVO"), blue("")};

        // The record starts at 0x10 while the output is still empty, so 16 zeros come before its
        // four bytes.
        QTest::newRow("gap zero-filled")
            << HexText({HexRecordLine(0, 0x10, a), HexRecordLine(1, 0)}) << false
            << QStringList{eof[0], eof[1], eof[2]} << QByteArray(16, '\0') + a
            << Counts{1, 1, 0, 0, 0, 0};
        // The literals contain zero bytes, so their lengths are given explicitly; without them the
        // strings would end at the first zero. The dump writes hex without padding: 0x0, not 0x00.
        QTest::newRow("debug lines")
            << HexText({HexRecordLine(0, 0x2, QByteArray("\x00\x0A\xFF", 3))}) << true
            << QStringList{blue("Copiando 3 bytes no endereço 0x2 [base 0x0 - offset 0x2]"),
                           fuchsia("   0x0 0xA 0xFF")}
            << QByteArray("\0\0\x00\x0A\xFF", 5) << Counts{1, 0, 0, 0, 0, 0};
        // A record with no data still moves the output to its address: three zeros are written, it
        // is counted, and its dump line is just two spaces.
        QTest::newRow("record without data")
            << HexText({HexRecordLine(0, 0x3)}) << true
            << QStringList{blue("Copiando 0 bytes no endereço 0x3 [base 0x0 - offset 0x3]"),
                           fuchsia("  ")}
            << QByteArray(3, '\0') << Counts{1, 0, 0, 0, 0, 0};
        // The payload 00 01 is the upper half of the address, so the base is 0x10000 and offset 2
        // puts the data after 0x10002 zeros.
        QTest::newRow("type 4 base")
            << HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 2, a)})
            << false
            << QStringList{green("Recebido comando tipo 4 linha 1"), green("Endereço base 0x10000")}
            << QByteArray(0x10002, '\0') + a << Counts{1, 0, 0, 1, 0, 0};
        // The segment 0x1001 gives the base 0x10010. Offset 0x10 sets a bit the base already has,
        // so the OR leaves 0x10010, where a sum would give 0x10020.
        QTest::newRow("type 2 base is ORed")
            << HexText({HexRecordLine(2, 0, QByteArray("\x10\x01", 2)), HexRecordLine(0, 0x10, a)})
            << true
            << QStringList{green("Recebido comando tipo 2 linha 1"), green("Endereço base 0x10010"),
                           blue(
                               "Copiando 4 bytes no endereço 0x10010 [base 0x10010 - offset 0x10]"),
                           fuchsia("   0x1 0xE 0x1B 0x28")}
            << QByteArray(0x10010, '\0') + a << Counts{1, 0, 1, 0, 0, 0};
        // After the first record the output is 12 bytes long. The second one aims at 0x2, so its
        // bytes go to position 12, in file order, and nothing already written is overwritten.
        QTest::newRow("descending records appended")
            << HexText({HexRecordLine(0, 0x8, a), HexRecordLine(0, 0x2, b)}) << true
            << QStringList{blue("Copiando 4 bytes no endereço 0x8 [base 0x0 - offset 0x8]"),
                           fuchsia("   0x1 0xE 0x1B 0x28"),
                           red("Endereço retrocedeu de 0x8 para 0x2"),
                           blue("Copiando 4 bytes no endereço 0x2 [base 0x0 - offset 0x2]"),
                           fuchsia("   0x2 0xF 0x1C 0x29")}
            << QByteArray(8, '\0') + a + b << Counts{2, 0, 0, 0, 0, 1};
        // Each address is compared with that of the record just before, not with the highest so
        // far. In 0x8, 0x2, 0x4, 0x1 the steps to 0x2 and to 0x1 go back, while 0x4 after 0x2 does
        // not, hence 2.
        QTest::newRow("went back counted without debug")
            << HexText({HexRecordLine(0, 0x8, a), HexRecordLine(0, 0x2, b),
                        HexRecordLine(0, 0x4, a), HexRecordLine(0, 0x1, b)})
            << false << QStringList{} << QByteArray(8, '\0') + a + b + a + b
            << Counts{4, 0, 0, 0, 0, 2};
        // The second record starts at 0x2, inside the first one, but above its start at 0x0, so it
        // does not count as going back. The output is already 4 bytes long, so the data is
        // appended with no fill.
        QTest::newRow("overlap above start is no went-back")
            << HexText({HexRecordLine(0, 0x0, a), HexRecordLine(0, 0x2, b)}) << true
            << QStringList{blue("Copiando 4 bytes no endereço 0x0 [base 0x0 - offset 0x0]"),
                           fuchsia("   0x1 0xE 0x1B 0x28"),
                           blue("Copiando 4 bytes no endereço 0x2 [base 0x0 - offset 0x2]"),
                           fuchsia("   0x2 0xF 0x1C 0x29")}
            << a + b << Counts{2, 0, 0, 0, 0, 0};
        // An address with the top bit set is compared as a negative number, so 0x80000010 after
        // 0x0 counts as going back and is appended. A fill up to it would take 2 GiB. The log
        // still prints the address as unsigned.
        QTest::newRow("negative target appended")
            << HexText({HexRecordLine(0, 0x0, a), HexRecordLine(4, 0, QByteArray("\x80\x00", 2)),
                        HexRecordLine(0, 0x10, b)})
            << true
            << QStringList{blue("Copiando 4 bytes no endereço 0x0 [base 0x0 - offset 0x0]"),
                           fuchsia("   0x1 0xE 0x1B 0x28"),
                           green("Recebido comando tipo 4 linha 2"),
                           green("Endereço base 0x80000000"),
                           red("Endereço retrocedeu de 0x0 para 0x80000010"),
                           blue("Copiando 4 bytes no endereço 0x80000010 [base 0x80000000 - offset "
                                "0x10]"),
                           fuchsia("   0x2 0xF 0x1C 0x29")}
            << a + b << Counts{2, 0, 0, 1, 0, 1};
        // The garbage line would log an error if it were read; neither that nor a second count
        // appears.
        QTest::newRow("lines after end of file never read")
            << HexText({HexRecordLine(1, 0), "garbage", HexRecordLine(0, 0, a)}) << false
            << QStringList{eof[0], eof[1], eof[2]} << QByteArray() << Counts{0, 1, 0, 0, 0, 0};
        // The record at 0x4 and the end record come after the blank line, so they are neither
        // counted nor logged.
        QTest::newRow("blank line stops the run")
            << HexText({HexRecordLine(0, 0, a), "", HexRecordLine(0, 4, b), HexRecordLine(1, 0)})
            << false << QStringList{red("Não foi encontrado o delimitador")} << a
            << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("blank line after end never read")
            << HexText({HexRecordLine(1, 0), ""}) << false << QStringList{eof[0], eof[1], eof[2]}
            << QByteArray() << Counts{0, 1, 0, 0, 0, 0};
        // An end record's right checksum is FF, as 0x01 and 0xFF add up to 0x100, so FE fails. The
        // bytes written before stay in the image and the record after it is not taken.
        QTest::newRow("bad checksum keeps earlier bytes")
            << HexText({HexRecordLine(0, 0, a), ":00000001FE", HexRecordLine(0, 4, b)}) << false
            << QStringList{red("Erro de checksum")} << a << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("bad content") << HexText({":00000001FX"}) << false
                                     << QStringList{red("Conteúdo inválido no arquivo hex")}
                                     << QByteArray() << Counts{0, 0, 0, 0, 0, 0};
        // Neither type has a counter or a log line, and the payload of type 3 stays out of the
        // image.
        QTest::newRow("types 3 and 6 skipped silently")
            << HexText({HexRecordLine(3, 0, a), HexRecordLine(6, 0), HexRecordLine(0, 0, b)})
            << false << QStringList{} << b << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("type 5 logged") << HexText({HexRecordLine(5, 0, a)}) << false
                                       << QStringList{green("Recebido comando tipo 5 linha 1")}
                                       << QByteArray() << Counts{0, 0, 0, 0, 1, 0};
        // 255 is the largest length the one-byte count field can hold. The record starts at 0x1,
        // so one zero comes first.
        QTest::newRow("255-byte record")
            << HexText({HexRecordLine(0, 1, pattern(255))}) << false << QStringList{}
            << '\0' + pattern(255) << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("empty file")
            << QByteArray() << false << QStringList{} << QByteArray() << Counts{0, 0, 0, 0, 0, 0};
    }
    void convert() {
        QFETCH(QByteArray, hex);
        QFETCH(bool, debug);
        QFETCH(QStringList, log);
        QFETCH(QByteArray, image);
        QFETCH(Counts, counts);

        // QBuffer reads the byte array in place without owning it, so `hex` has to outlive the
        // conversion.
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader lines(source);
        MemoryImage out;
        RecordingLog recorded;
        Run run;
        run.debug = debug;
        // ConvertHexLines writes no summary, so the log compared below holds just the lines logged
        // while the records were read.
        const ConversionResult result = ConvertHexLines(lines, out, recorded, run.hooks());
        QCOMPARE(recorded.rendered(), log);
        QCOMPARE(out.bytes, image);
        QCOMPARE(countsOf(result.counts), counts);
    }

    // A run whose address went back ends with a red word on the file-order placement.
    void summary_data() {
        QTest::addColumn<uint32_t>("wentBack");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("in order") << 0u << QStringList{"008000 Retrocedeu 0 vezes o endereço"};
        QTest::newRow("went back")
            << 5u
            << QStringList{"008000 Retrocedeu 5 vezes o endereço",
                           "FF0000 Os registros foram gravados na ordem do arquivo, não nos seus "
                           "endereços; o hex2bin coloca cada byte no seu próprio endereço"};
    }
    void summary() {
        QFETCH(uint32_t, wentBack);
        QFETCH(QStringList, tail);
        RecordingLog log;
        RecordCounts counts;
        // The five counts all differ, so two swapped lines would be noticed. They add up to the 17
        // of the first line; wentBack is no record of its own and stays out of the sum.
        counts.type0 = 7;
        counts.type1 = 1;
        counts.type2 = 2;
        counts.type4 = 3;
        counts.type5 = 4;
        counts.wentBack = wentBack;
        LogSummary(log, counts);
        QCOMPARE(log.rendered(), (QStringList{"800080 17 linhas interpretadas",
                                              "800080 Processados 7 comandos do tipo 0",
                                              "800080 Processados 1 comandos do tipo 1",
                                              "800080 Processados 2 comandos do tipo 2",
                                              "800080 Processados 3 comandos do tipo 4",
                                              "800080 Processados 4 comandos do tipo 5"} +
                                  tail));
    }

    // Lines that run out before the end record end the summary with a red line; a bad
    // line has its own, and a stopped run ends where it was stopped.
    void cutShort_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<int>("stopAfterSteps");
        QTest::addColumn<bool>("cutShort");
        const QByteArray a = pattern(4);
        QTest::newRow("end record")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(1, 0)}) << -1 << false;
        QTest::newRow("no end record")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 4, a)}) << -1 << true;
        // A start address record often stands near the end of a file but does not end it.
        QTest::newRow("start address last")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(5, 0, a)}) << -1 << true;
        QTest::newRow("empty file") << QByteArray() << -1 << true;
        // Nine characters are the colon, the length, the address and the type, so the line breaks
        // off before its data. It is reported as a bad line, which is why cutShort stays false.
        QTest::newRow("cut inside a line")
            << HexText({HexRecordLine(0, 0, a)}) + HexRecordLine(0, 4, a).left(9) << -1 << false;
        QTest::newRow("bad checksum last")
            << HexText({HexRecordLine(0, 0, a), ":00000001FE"}) << -1 << false;
        // The stop comes with the step after the last record. No lines are left and there was no
        // end record, yet a stopped run does not count as cut short.
        QTest::newRow("stopped at the last line")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 4, a)}) << 2 << false;
        QTest::newRow("stopped before it")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 4, a)}) << 1 << false;
    }
    void cutShort() {
        QFETCH(QByteArray, hex);
        QFETCH(int, stopAfterSteps);
        QFETCH(bool, cutShort);
        QTemporaryDir dir;
        writeFile(dir.filePath("fw.hex"), hex);
        RecordingLog log;
        Run run;
        run.stopAfterSteps = stopAfterSteps;
        const ConversionResult result = ConvertHexFile(dir.filePath("fw.hex"), log, run.hooks());
        QCOMPARE(result.cutShort, cutShort);
        // The count of address steps back closes the summary unless the red line follows it.
        // Comparing from the end of the log covers both: an unexpected red line would push the
        // expected one out of last place.
        QStringList tail{green("Retrocedeu 0 vezes o endereço")};
        if (cutShort)
            tail << red("O arquivo terminou sem o registro de fim de arquivo (tipo 1); pode estar "
                        "incompleto");
        QCOMPARE(log.rendered().mid(log.lines.size() - tail.size()), tail);
    }

    // Every zero fill, below the data or between records, is tallied, and none where
    // a record is appended instead of filled to; the widest gaps of 1 MiB or more are
    // named, at most three, the first of equal ones.
    void fills_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("gaps");
        QTest::addColumn<qint64>("size");
        const QByteArray a = pattern(16);
        QTest::newRow("16 MiB below")
            << HexText(dataAt(0x1000000, a)) << QStringList{"0x0-0xFFFFFF"} << qint64(0x1000000)
            << 1 << qint64(0x1000010);
        // The first gap ends below the 16 bytes at 0x8000000 and the second starts right after
        // them at 0x8000010. The total is thus everything below 0x1FFF7800 less those 0x10 bytes.
        QTest::newRow("STM32 flash and option bytes")
            << HexText(dataAt(0x08000000, a) + dataAt(0x1FFF7800, a) + QList{HexRecordLine(1, 0)})
            << QStringList{"0x0-0x7FFFFFF", "0x8000010-0x1FFF77FF"} << qint64(0x1FFF7800 - 0x10)
            << 2 << qint64(0x1FFF7810);
        // Both ends of a gap are part of it: 0x10 to 0x1000010 is 0x1000001 bytes.
        QTest::newRow("between records")
            << HexText(dataAt(0, a) + dataAt(0x1000011, a)) << QStringList{"0x10-0x1000010"}
            << qint64(0x1000001) << 1 << qint64(0x1000021);
        // The second record aims at 0x10 while the output stands at 0x2000010. It adds its 16
        // bytes to the size and nothing to the fill.
        QTest::newRow("went back: appended, not filled")
            << HexText(dataAt(0x2000000, a) + dataAt(0x10, a)) << QStringList{"0x0-0x1FFFFFF"}
            << qint64(0x2000000) << 1 << qint64(0x2000020);
        QTest::newRow("negative target appended")
            << HexText(dataAt(0x80000000, a)) << QStringList{} << qint64(0) << 0 << qint64(16);
        // The gaps are 0x10 bytes below the first record and 0xFFFD0 between the two, together
        // 0xFFFE0. The larger one is 0x30 bytes short of 1 MiB, so it counts towards the total but
        // is not named.
        QTest::newRow("gaps under 1 MiB counted")
            << HexText(dataAt(0x10, a) + dataAt(0xFFFF0, a)) << QStringList{} << qint64(0xFFFE0)
            << 2 << qint64(0x100000);
        // The records lie 10 MiB and 16 bytes apart and are 16 bytes long, which makes each gap
        // exactly 0xA00000 bytes. These four records give three gaps; the rows below add a fifth
        // record for the fourth gap.
        QList<QByteArray> every10MiB;
        for (uint32_t i = 0; i < 4; ++i)
            every10MiB += dataAt(i * 0xA00010, a);
        // The fourth gap is as wide as the three already named and so does not displace one of
        // them.
        QTest::newRow("four gaps of 10 MiB")
            << HexText(every10MiB + dataAt(4 * 0xA00010, a))
            << QStringList{"0x10-0xA0000F", "0xA00020-0x140001F", "0x1400030-0x1E0002F"}
            << qint64(0x2800000) << 4 << qint64(0x2800050);
        // The fourth gap starts at 0x1E00040 and is 20 MiB wide. It takes the place of the last of
        // the three equal ones, and the names stay in image order.
        QTest::newRow("a wider fourth gap")
            << HexText(every10MiB + dataAt(3 * 0xA00010 + 0x10 + 0x1400000, a))
            << QStringList{"0x10-0xA0000F", "0xA00020-0x140001F", "0x1E00040-0x320003F"}
            << qint64(0x3200000) << 4 << qint64(0x3200050);
    }
    void fills() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, named);
        QFETCH(qint64, total);
        QFETCH(int, gaps);
        QFETCH(qint64, size);
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader lines(source);
        CountingImage image;
        RecordingLog log;
        Run run;
        const ConversionResult result = ConvertHexLines(lines, image, log, run.hooks());
        QStringList found;
        for (const FillGap& gap : result.fills.named())
            found << "0x" + QString::number(gap.first, 16).toUpper() + "-0x" +
                         QString::number(gap.last, 16).toUpper();
        QCOMPARE(found, named);
        QCOMPARE(qint64(result.fills.total()), total);
        QCOMPARE(int(result.fills.gaps()), gaps);
        QCOMPARE(qint64(image.size), size);
    }

    // The image's fill in one red line once it adds up to more than 16 MiB, its widest
    // gaps named in image order, sizes rounded up; less, no line.
    void wideFillLine_data() {
        QTest::addColumn<QList<FillGap>>("fills");
        QTest::addColumn<QStringList>("lines");
        const QString hint = "; o hex2bin --from-lowest ou --range os deixa de fora";
        QTest::newRow("none") << QList<FillGap>{} << QStringList{};
        // 0x0 to 0xFFFFFF is exactly 16 MiB, which is not yet more than the limit.
        QTest::newRow("16 MiB") << QList<FillGap>{{0, 0xFFFFFF}} << QStringList{};
        // One byte over 16 MiB brings the line out, and rounding up shows it as 17 MiB.
        QTest::newRow("one") << QList<FillGap>{{0, 0x1000000}}
                             << QStringList{
                                    red("Preenchido com zeros de 0x0 a 0x1000000 (17 MiB)" + hint)};
        // The second gap is 0x17FF77F0 bytes, a little under 384 MiB, and is rounded up to that.
        QTest::newRow("two") << QList<FillGap>{{0, 0x7FFFFFF}, {0x8000010, 0x1FFF77FF}}
                             << QStringList{red("Preenchido com zeros de 0x0 a 0x7FFFFFF (128 "
                                                "MiB) e de 0x8000010 a 0x1FFF77FF (384 MiB)" +
                                                hint)};
        QTest::newRow("three")
            << QList<FillGap>{{0, 0x1FFFFFF}, {0x2000010, 0x4000000}, {0x4000010, 0x6000000}}
            << QStringList{red("Preenchido com zeros de 0x0 a 0x1FFFFFF (32 MiB), de 0x2000010 a "
                               "0x4000000 (32 MiB) e de 0x4000010 a 0x6000000 (32 MiB)" +
                               hint)};
        // Neither gap passes 16 MiB alone; their sum of 20 MiB does.
        QTest::newRow("two of 10 MiB")
            << QList<FillGap>{{0x10, 0xA0000F}, {0xA00020, 0x140001F}}
            << QStringList{red("Preenchido com zeros de 0x10 a 0xA0000F (10 MiB) e de 0xA00020 a "
                               "0x140001F (10 MiB)" +
                               hint)};
        // With more than three wide gaps the line names three, gives the number of the others and
        // adds the total, since the named sizes no longer show it.
        QTest::newRow("four of 10 MiB")
            << QList<FillGap>{{0x10, 0xA0000F},
                              {0xA00020, 0x140001F},
                              {0x1400030, 0x1E0002F},
                              {0x1E00040, 0x280003F}}
            << QStringList{red("Preenchido com zeros de 0x10 a 0xA0000F (10 MiB), de 0xA00020 a "
                               "0x140001F (10 MiB), de 0x1400030 a 0x1E0002F (10 MiB) e em mais 1 "
                               "lacuna, 40 MiB ao todo" +
                               hint)};
        // The two gaps of 16 bytes are left out of the line altogether, without a count of further
        // gaps.
        QTest::newRow("a wide gap and alignment")
            << QList<FillGap>{{0, 0x7FFFFFF}, {0x8000010, 0x800001F}, {0x8000030, 0x800003F}}
            << QStringList{red("Preenchido com zeros de 0x0 a 0x7FFFFFF (128 MiB)" + hint)};
        // Each gap is 16 bytes short of 1 MiB, so none is named. Together they are 17 MiB less 272
        // bytes, which is over the limit and rounds up to 17 MiB.
        QList<FillGap> underMiB;
        for (uint64_t i = 0; i < 17; ++i)
            underMiB.append({(i << 20) + 0x10, ((i + 1) << 20) - 1});
        QTest::newRow("17 under 1 MiB")
            << underMiB
            << QStringList{red("Preenchido com zeros em 17 lacunas, 17 MiB ao todo" + hint)};
    }
    void wideFillLine() {
        QFETCH(QList<FillGap>, fills);
        QFETCH(QStringList, lines);
        FillTally tally;
        for (const FillGap& gap : fills)
            tally.add(gap);
        RecordingLog log;
        LogWideFills(log, tally);
        QCOMPARE(log.rendered(), lines);
    }

    // Without debug lines, records that continue each other are taken as runs: image,
    // counts and every other log line are those of the same file with debug lines (each
    // record then on its own), with lines across small and large blocks.
    void runsAsRecordByRecord() {
        // These prefixes cover the copy line, the byte dump and the line on an address that went
        // back, which are logged only with debug on. The last prefix has to be this long, because
        // "Endereço base" lines appear in both modes and must stay.
        const auto isDebugLine = [](const RecordingLog::Line& line) {
            return line.text.startsWith(u"Copiando ") || line.text.startsWith(u"  ") ||
                   line.text.startsWith(u"Endereço retrocedeu");
        };
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            QByteArray hex = randomFile(seed);
            // A 32-byte record takes 75 characters, so a block of 301 holds only a few lines and
            // often ends inside one.
            for (const size_t block : {HexLineReader::kBlockSize, size_t(301)}) {
                QList<MemoryImage> images(2);
                QList<RecordingLog> logs(2);
                QList<ConversionResult> results;
                // Index 0 is the pass without debug and index 1 the one with it. Each pass opens
                // its own buffer, so both read the text from its start.
                for (int debug = 0; debug < 2; ++debug) {
                    QBuffer input(&hex);
                    QVERIFY(input.open(QIODevice::ReadOnly));
                    QtByteSource source(input);
                    HexLineReader lines(source, block);
                    Run run;
                    run.debug = debug;
                    results << ConvertHexLines(lines, images[debug], logs[debug], run.hooks());
                }
                logs[1].lines.removeIf(isDebugLine);
                QCOMPARE(logs[0].rendered(), logs[1].rendered());
                QVERIFY(images[0].bytes == images[1].bytes);
                QCOMPARE(countsOf(results[0].counts), countsOf(results[1].counts));
                QCOMPARE(results[0].cutShort, results[1].cutShort);
                QCOMPARE(results[0].fills.total(), results[1].fills.total());
                QCOMPARE(results[0].fills.gaps(), results[1].fills.gaps());
            }
        }
    }

    // A stop during records that continue each other ends the run there.
    void stopDuringRun() {
        QList<QByteArray> records;
        // The offset field has 16 bits, so it starts again at 0 from record 4096 on. Records
        // beyond that would be appended, so 16 bytes per record holds wherever the stop falls.
        for (int i = 0; i < 5000; ++i)
            records << HexRecordLine(0, (16 * i) & 0xFFFF, pattern(16, i));
        QByteArray hex = HexText(records);
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader lines(source);
        MemoryImage out;
        RecordingLog log;
        Run run;
        run.stopAfterSteps = 2;
        const ConversionResult result = ConvertHexLines(lines, out, log, run.hooks());
        // How many records a step covers is left open. What counts is that the run took more than
        // one record, ended early, and that the image holds exactly the records counted.
        QVERIFY(result.counts.type0 > 1 && result.counts.type0 < 5000);
        QCOMPARE(out.bytes.size(), qsizetype(16 * result.counts.type0));
        QVERIFY(!result.cutShort);
    }

    // The run flag is checked after each line; debug is read per data record.
    void stopAndDebugDuringRun() {
        QByteArray hex =
            HexText({HexRecordLine(0, 0, pattern(2)), HexRecordLine(0, 2, pattern(2)),
                     HexRecordLine(0, 4, pattern(2)), HexRecordLine(0, 6, pattern(2))});
        QBuffer input(&hex);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QtByteSource source(input);
        HexLineReader lines(source);
        MemoryImage out;
        RecordingLog log;
        Run run;
        run.stopAfterSteps = 3;
        RunHooks hooks = run.hooks();
        // The original hook is copied before it is replaced, so the wrapper can still call it to
        // count steps and stop the run. Calling it through `hooks` would make the wrapper call
        // itself.
        const auto processMessages = hooks.processMessages;
        hooks.processMessages = [&](qint64 read) {
            processMessages(read);
            // Debug goes on after the first record and off again after the second, so the flag
            // must be read anew for each record.
            run.debug = run.messageSteps == 1; // only the second record is logged
        };
        ConvertHexLines(lines, out, log, hooks);
        QCOMPARE(out.bytes, pattern(2) + pattern(2) + pattern(2));
        // One logged record makes two lines, the copy line and the byte dump. The address 0x2
        // checked next shows that it was the second record.
        QCOMPARE(log.lines.size(), 2);
        QVERIFY(log.lines[0].text.startsWith("Copiando 2 bytes no endereço 0x2 "));
    }

    // Only the last suffix of the name is replaced: fw.v1.hex becomes fw.v1.bin.
    void fileRun() {
        QTemporaryDir dir;
        const QString hexPath = dir.filePath("fw.v1.hex");
        writeFile(hexPath, HexText({HexRecordLine(4, 0, QByteArray("\x08\x00", 2)),
                                    HexRecordLine(0, 0, pattern(3)), HexRecordLine(0, 0x100),
                                    HexRecordLine(1, 0)}));
        RecordingLog log;
        Run run;
        const ConversionResult result = ConvertHexFile(hexPath, log, run.hooks());
        QCOMPARE(result.counts.type0, 2u);
        QCOMPARE(log.lines[1].text, "Endereço base 0x8000000");
        // The summary, then a red line on the fill below the data.
        QCOMPARE(log.rendered().mid(log.lines.size() - 2),
                 (QStringList{green("Retrocedeu 0 vezes o endereço"),
                              red("Preenchido com zeros de 0x0 a 0x7FFFFFF (128 MiB); o hex2bin "
                                  "--from-lowest ou --range os deixa de fora")}));

        // 128 MiB of zeros first: left as a hole, but read back in full. The last
        // record has no data, yet the file still ends at its address.
        QFile bin(dir.filePath("fw.v1.bin"));
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QCOMPARE(bin.size(), 0x8000100);
        // These ten bytes span the end of the large fill, the three data bytes and the first two
        // zeros of the fill up to 0x8000100.
        QVERIFY(bin.seek(0x8000000 - 5));
        QCOMPARE(bin.read(10), QByteArray(5, '\0') + pattern(3) + QByteArray(2, '\0'));
    }

    // An input with no lines is no file error: an image of 0 bytes is still created. With no
    // record lines in the log, the summary comes first.
    void emptyFileGivesEmptyImage() {
        QTemporaryDir dir;
        writeFile(dir.filePath("empty.hex"), {});
        RecordingLog log;
        Run run;
        ConvertHexFile(dir.filePath("empty.hex"), log, run.hooks());
        QVERIFY(QFile::exists(dir.filePath("empty.bin")));
        QCOMPARE(QFileInfo(dir.filePath("empty.bin")).size(), 0);
        QCOMPARE(log.lines.first().text, "0 linhas interpretadas");
    }

    // The old image is 100 bytes long and the new one 2, so leftover bytes of the old one would
    // show.
    void replacesExistingImage() {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.hex"), HexText({HexRecordLine(0, 0, pattern(2))}));
        writeFile(dir.filePath("a.bin"), QByteArray(100, 'x'));
        RecordingLog log;
        Run run;
        ConvertHexFile(dir.filePath("a.hex"), log, run.hooks());
        QCOMPARE(readFile(dir.filePath("a.bin")), pattern(2));
    }

    void fileErrors() {
        QTemporaryDir dir;
        // The cases below share this log, so the check at the end covers them all.
        RecordingLog log;
        Run run;

        // Unreadable input: no image is created.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ConvertHexFile(dir.filePath("missing.hex"), log, run.hooks()));
        QVERIFY(!QFile::exists(dir.filePath("missing.bin")));

        // A file that opens but cannot be read: no image either, and the message names it.
        if (QFile::link("/proc/self/mem", dir.filePath("memx.hex"))) {
            // On Linux this link can be opened, but reading from its start fails because address 0
            // is not mapped. The error therefore comes from the read and not from the open.
            try {
                ConvertHexFile(dir.filePath("memx.hex"), log, run.hooks());
                QFAIL("no error");
            } catch (const std::runtime_error& e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(dir.filePath("memx.hex: ")),
                         e.what());
            }
            QVERIFY(!QFile::exists(dir.filePath("memx.bin")));
        }

        // A FIFO is refused, never waited on.
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath("pipe.hex")).constData(), 0600) == 0);
        // Opening a FIFO for reading normally blocks until a writer appears, and there is none
        // here, so a plain open would hang the test.
        try {
            ConvertHexFile(dir.filePath("pipe.hex"), log, run.hooks());
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), dir.filePath("pipe.hex: not a regular file"));
        }
        QVERIFY(!QFile::exists(dir.filePath("pipe.bin")));

        // A HEX file named like its own image is never replaced.
        const QByteArray hex = HexText({HexRecordLine(0, 0, pattern(2))});
        // The image's name is the input's with its suffix changed to .bin, which here is the input
        // itself. The call must throw before it opens the output, or the records would be lost.
        writeFile(dir.filePath("self.bin"), hex);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ConvertHexFile(dir.filePath("self.bin"), log, run.hooks()));
        QCOMPARE(readFile(dir.filePath("self.bin")), hex);

        // An image that cannot be created names the file and the system's reason.
        writeFile(dir.filePath("blocked.hex"), hex);
        // A directory of that name makes creating the image fail even for root, which a test based
        // on file permissions would not.
        QVERIFY(QDir(dir.path()).mkdir("blocked.bin"));
        try {
            ConvertHexFile(dir.filePath("blocked.hex"), log, run.hooks());
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("blocked.bin: "), e.what());
        }
        QVERIFY(log.lines.isEmpty()); // no summary after a file error
    }

    // The file's size ends at the output position on every path, even when a zero
    // gap was skipped as a hole right before an error.
    void imageSizeAfterHole() {
        QTemporaryDir dir;
        {
            // The inner block ends the object's life before the size is read, so the destructor
            // alone has to bring the file to its full length.
            ImageFile image(dir.filePath("x.bin"));
            const uint8_t byte = 7;
            image.write(&byte, 1);
            image.fillZeros(200000);
        } // closed by the destructor, as on an error path
        QFile bin(dir.filePath("x.bin"));
        // One byte written plus 200000 zeros; if the skipped zeros did not count, the file would
        // end after its first byte.
        QCOMPARE(bin.size(), 200001);
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QCOMPARE(bin.read(1), QByteArray("\x07"));
    }
};

// Makes a main with a QCoreApplication, so no display is needed, and runs the private slots, each
// one once per row of its `_data` slot. The moc file is included after it because a class with
// Q_OBJECT defined in a .cpp needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TestHexConversion)
#include "test_hexconversion.moc"
