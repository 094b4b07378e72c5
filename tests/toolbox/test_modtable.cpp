/*
 * Checks the text BuildModTable returns for a range of dividends, and the message it throws for a
 * range it refuses. Qt Test runs a slot once for each row added by the slot of the same name plus
 * _data, and QFETCH reads that row's values by column name. The class holds no state, so no row
 * depends on another.
 */
#include "toolbox/core/modtable.h"

#include <QTest>

class TestModTable : public QObject {
    Q_OBJECT
private slots:
    void table_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("modulus");
        QTest::addColumn<QString>("table");
        QTest::newRow("padded to four")
            << 0 << 2 << 10 << "   0 mod 10 = 0\n   1 mod 10 = 1\n   2 mod 10 = 2";
        QTest::newRow("wider than four") << 12345 << 12345 << 100 << "12345 mod 100 = 45";
        // The result takes the sign of the dividend, as % does in C++: -7 = 3 * -2 - 1, which
        // gives -1 and not 2.
        QTest::newRow("negative dividend") << -7 << -7 << 3 << "  -7 mod 3 = -1";
        QTest::newRow("negative modulus") << 7 << 7 << -3 << "   7 mod -3 = 1";
        QTest::newRow("both negative") << -7 << -6 << -3 << "  -7 mod -3 = -1\n  -6 mod -3 = 0";
        QTest::newRow("end below start") << 5 << 4 << 10 << "";
        QTest::newRow("end below start, modulus 0") << 5 << 4 << 0 << "";
        // INT32_MIN / -1 does not fit in 32 bits, so a plain int % on this pair is undefined in
        // C++, although the remainder is 0.
        QTest::newRow("lowest value mod -1")
            << INT32_MIN << INT32_MIN << -1 << "-2147483648 mod -1 = 0";
        // An int counter stepped past INT32_MAX would overflow, so the loop has to end without
        // that step.
        QTest::newRow("up to the highest value")
            << INT32_MAX - 1 << INT32_MAX << 2 << "2147483646 mod 2 = 0\n2147483647 mod 2 = 1";
    }
    void table() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, modulus);
        QFETCH(QString, table);
        QCOMPARE(BuildModTable(start, end, modulus), table);
    }

    void refused_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("modulus");
        QTest::addColumn<QString>("message");
        QTest::newRow("division by zero")
            << 0 << 20 << 0 << "Division by zero: the modulus must not be 0";
        // From -1 to 9999999 there are 9999999 + 1 + 1 = 10000001 values, one above the limit.
        QTest::newRow("one line too many")
            << -1 << 9999999 << 7
            << "The range -1 to 9999999 has 10000001 values; one table holds at most 10000000 "
               "lines";
        QTest::newRow("the whole 32-bit range")
            << INT32_MIN << INT32_MAX << 7
            << "The range -2147483648 to 2147483647 has 4294967296 values; one table holds at "
               "most 10000000 lines";
    }
    void refused() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, modulus);
        QFETCH(QString, message);
        try {
            BuildModTable(start, end, modulus);
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestModTable)
#include "test_modtable.moc"
