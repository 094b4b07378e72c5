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
        QTest::newRow("negative dividend") << -7 << -7 << 3 << "  -7 mod 3 = -1";
        QTest::newRow("negative modulus") << 7 << 7 << -3 << "   7 mod -3 = 1";
        QTest::newRow("both negative") << -7 << -6 << -3 << "  -7 mod -3 = -1\n  -6 mod -3 = 0";
        QTest::newRow("end below start") << 5 << 4 << 10 << "";
        QTest::newRow("end below start, modulus 0") << 5 << 4 << 0 << "";
        QTest::newRow("lowest value mod -1")
            << INT32_MIN << INT32_MIN << -1 << "-2147483648 mod -1 = 0";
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

    void divisionByZero() {
        try {
            BuildModTable(0, 20, 0);
            QFAIL("no error");
        } catch (const std::exception& e) {
            QVERIFY2(QByteArray(e.what()).contains("Division by zero"), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestModTable)
#include "test_modtable.moc"
