#include "common/format.h"

#include <QTest>

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void smoke() { QCOMPARE(Format(u"%d", {5}), QStringLiteral("5")); }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
