/*
 * Checks the conversion between working-time fields and one packed 32-bit integer, and that of a
 * minute count to a clock time. The rows fix the layout: flags in bits 0 to 7, start in bits 8 to
 * 19, duration in bits 20 to 31. Packing and unpacking have separate tables because they are not
 * inverses for every input: fields too large for their place are not rejected, so what comes out
 * can differ from what went in.
 */
#include "toolbox/core/worktime.h"

#include <QTest>

class TestWorkTime : public QObject {
    Q_OBJECT
private slots:
    void pack_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("hex");
        // 360 << 8 is 92160 and 240 << 20 is 251658240; with the flags' 255 that makes 251750655.
        QTest::newRow("06:00 for 4 h, every day, enabled")
            << 360 << 240 << 0xFF << 251750655 << "0x0F0168FF";
        QTest::newRow("duration 2048 sets the sign bit")
            << 0 << 2048 << 0 << INT32_MIN << "0x80000000";
        QTest::newRow("start 4096 spills into the duration")
            << 4096 << 0 << 0 << 1048576 << "0x00100000";
        QTest::newRow("duration keeps its low 12 bits")
            << 0 << 4096 + 5 << 0 << (5 << 20) << "0x00500000";
        // -1 shifted by 8 sets all the bits above the flags, the duration's included.
        QTest::newRow("negative start as two's complement") << -1 << 0 << 0 << -256 << "0xFFFFFF00";
        QTest::newRow("Sunday and enable") << 0 << 0 << 0x81 << 0x81 << "0x00000081";
        QTest::newRow("every field full") << 4095 << 4095 << 0xFF << -1 << "0xFFFFFFFF";
    }
    void pack() {
        QFETCH(int, start);
        QFETCH(int, duration);
        QFETCH(int, flags);
        QFETCH(int, value);
        QFETCH(QString, hex);
        QCOMPARE(PackWorkTime(start, duration, WorkTimeFlags(flags)), value);
        QCOMPARE(WorkTimeHex(value), hex);
    }

    void unpack_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("flags");
        QTest::newRow("06:00 for 4 h") << 251750655 << 360 << 240 << 0xFF;
        // The duration comes back as 2048 and not -2048: the top bit belongs to the field and is
        // not a sign.
        QTest::newRow("sign bit") << INT32_MIN << 0 << 2048 << 0;
        QTest::newRow("spilled start") << 1048576 << 0 << 1 << 0;
        QTest::newRow("all ones") << -1 << 4095 << 4095 << 0xFF;
        QTest::newRow("Monday and Saturday") << 0x42 << 0 << 0 << 0x42;
    }
    void unpack() {
        QFETCH(int, value);
        QFETCH(int, start);
        QFETCH(int, duration);
        QFETCH(int, flags);
        const WorkTime w = UnpackWorkTime(value);
        QCOMPARE(w.start, start);
        QCOMPARE(w.duration, duration);
        QCOMPARE(int(w.flags.to_ulong()), flags);
    }

    void minutesToTime_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QTime>("time");
        QTest::newRow("midnight") << qint64(0) << QTime(0, 0);
        QTest::newRow("06:00") << qint64(360) << QTime(6, 0);
        QTest::newRow("00:59") << qint64(59) << QTime(0, 59);
        QTest::newRow("last minute") << qint64(1439) << QTime(23, 59);
        QTest::newRow("a whole day") << qint64(1440) << QTime(0, 0);
        // Counts from 1440 up, and negative ones, give midnight instead of wrapping: 1500 is not
        // 01:00 and -60 is not 23:00.
        QTest::newRow("hour 25") << qint64(1500) << QTime(0, 0);
        QTest::newRow("minus one") << qint64(-1) << QTime(0, 0);
        QTest::newRow("minus an hour") << qint64(-60) << QTime(0, 0);
        QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << QTime(0, 0);
    }
    void minutesToTime() {
        QFETCH(qint64, minutes);
        QFETCH(QTime, time);
        QCOMPARE(MinutesToTime(minutes), time);
    }
};

QTEST_GUILESS_MAIN(TestWorkTime)
#include "test_worktime.moc"
