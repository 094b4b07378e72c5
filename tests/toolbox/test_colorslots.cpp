/*
 * Checks the ColorSlots model without any window: where slots lie, and how the selection and the
 * colours change together. The geometry tests compare rectangles with ones worked out by hand. The
 * state tests build a fresh list from kWindowGrid, drive it through press(), addColor(),
 * deleteSelected() and clear(), then read back selected() and slot(). Since press() selects a slot
 * and also toggles a coloured one, the order of calls decides the state that addColor() and
 * deleteSelected() meet.
 */
#include "toolbox/core/colorslots.h"

#include <QTest>
#include <stdexcept>

Q_DECLARE_METATYPE(SlotGrid)

namespace {

// Plain 0xRRGGBB without alpha, the form in which slot().color gives them back.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// The toolbox window's list: 10 x 10 slots of 15 x 15 at (2, 2), no spacing.
const SlotGrid kWindowGrid{2, 2, 15, 15, 0, 10, 10};

// All three fields have to match: a deleted or cleared slot must lose its colour and its active
// state as well as regain noColor.
bool isEmpty(const ColorSlots::Slot& s) {
    return s.noColor && !s.enabled && s.color == ColorSlots::kWhite;
}

bool allEmpty(const ColorSlots& list) {
    for (int i = 0; i < list.count(); ++i) {
        if (!isEmpty(list.slot(i)))
            return false;
    }
    return true;
}

} // namespace

class TestColorSlots : public QObject {
    Q_OBJECT
private slots:
    void geometry_data() {
        QTest::addColumn<SlotGrid>("grid");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("bounds");
        // With no spacing neighbours share their border line.
        QTest::newRow("slot 0") << kWindowGrid << 0 << QRect(QPoint(2, 2), QPoint(16, 16));
        // One column on is 15 - 1 = 14 pixels, so x = 2 + 14 = 16, the last pixel column of slot
        // 0.
        QTest::newRow("slot 1") << kWindowGrid << 1 << QRect(16, 2, 15, 15);
        QTest::newRow("slot 10") << kWindowGrid << 10 << QRect(2, 16, 15, 15);
        // Index 99 is column 9 of row 9: 2 + 9 * 14 = 128. QRect takes both corners as inside, so
        // 142 ends a width of 15.
        QTest::newRow("slot 99") << kWindowGrid << 99 << QRect(QPoint(128, 128), QPoint(142, 142));
        // Even sizes: the centre is the half, the slot starts half a size before it.
        QTest::newRow("spacing 3, even size")
            << SlotGrid{10, 5, 4, 6, 3, 3, 2} << 4 << QRect(5 + 7, 10 + 9, 4, 6);
        // A spacing other than 0 is added to the full size: 15 - 5 = 10 a step, so slot 3 starts
        // at 30 and neighbours overlap by five pixels.
        QTest::newRow("negative spacing")
            << SlotGrid{0, 0, 15, 15, -5, 4, 1} << 3 << QRect(30, 0, 15, 15);
    }
    void geometry() {
        QFETCH(SlotGrid, grid);
        QFETCH(int, index);
        QFETCH(QRect, bounds);
        QCOMPARE(ColorSlots(grid).bounds(index), bounds);
    }

    void sizeAroundCentre_data() {
        QTest::addColumn<QPoint>("center");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("bounds");
        // Half the size is rounded down before it is subtracted: 9 - 15 / 2 = 9 - 7 = 2.
        QTest::newRow("odd") << QPoint(9, 9) << QSize(15, 15) << QRect(2, 2, 15, 15);
        QTest::newRow("even") << QPoint(10, 10) << QSize(4, 6) << QRect(8, 7, 4, 6);
        // The half is taken of the size alone, so a negative centre does not change the rounding:
        // -3 - 2 = -5 and -4 - 1 = -5.
        QTest::newRow("negative centre") << QPoint(-3, -4) << QSize(5, 3) << QRect(-5, -5, 5, 3);
    }
    void sizeAroundCentre() {
        QFETCH(QPoint, center);
        QFETCH(QSize, size);
        QFETCH(QRect, bounds);
        QCOMPARE(SlotBounds(center, size.width(), size.height()), bounds);
    }

    void needsRowsAndColumns_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("no column") << 0 << 3;
        QTest::newRow("no row") << 3 << 0;
        QTest::newRow("negative") << -1 << 2;
    }
    void needsRowsAndColumns() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        // A new list has slot 0 selected, which needs at least one slot, so the constructor itself
        // has to refuse these grids.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ColorSlots(SlotGrid{0, 0, 15, 15, 0, columns, rows}));
    }

    void startsEmptyWithFirstSelected() {
        const ColorSlots list(kWindowGrid);
        QVERIFY(allEmpty(list));
        QCOMPARE(list.selected(), 0);
    }

    void pressSelectsAndTogglesOnlyColouredSlots() {
        ColorSlots list(kWindowGrid);
        list.press(5);
        QCOMPARE(list.selected(), 5);
        QVERIFY(isEmpty(list.slot(5)));
        list.addColor(kRed);
        QCOMPARE(list.selected(), 6);
        // The selection had moved on to 6; this one press brings it back to 5 and also makes the
        // slot inactive, while the colour stays.
        list.press(5);
        QCOMPARE(list.selected(), 5);
        QVERIFY(!list.slot(5).enabled);
        QVERIFY(!list.slot(5).noColor);
        QCOMPARE(list.slot(5).color, kRed);
        list.press(5);
        QVERIFY(list.slot(5).enabled);
    }

    void addColor() {
        ColorSlots list(kWindowGrid);
        list.addColor(kRed);
        QCOMPARE(list.selected(), 1);
        QVERIFY(list.slot(0).enabled && !list.slot(0).noColor);
        QCOMPARE(list.slot(0).color, kRed);
        // A colour some slot has, inactive or not, changes nothing, the selection included.
        list.press(0);
        // Slot 1 is empty and would take the red if the search for an equal colour passed over the
        // inactive slot 0.
        list.press(1);
        list.addColor(kRed);
        QCOMPARE(list.selected(), 1);
        QVERIFY(isEmpty(list.slot(1)));
        // White is what empty list hold.
        list.addColor(ColorSlots::kWhite);
        QCOMPARE(list.selected(), 1);
        QVERIFY(isEmpty(list.slot(1)));
        // A coloured selected slot takes the new colour, active again.
        list.press(0);
        list.addColor(kBlue);
        QCOMPARE(list.slot(0).color, kBlue);
        QVERIFY(list.slot(0).enabled);
    }

    void selectionWraps_data() {
        QTest::addColumn<bool>("add"); // else delete
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("add on the last") << true << 99 << 0;
        QTest::newRow("add on the first") << true << 0 << 1;
        QTest::newRow("delete on the first") << false << 0 << 99;
        QTest::newRow("delete on the second") << false << 1 << 0;
    }
    void selectionWraps() {
        QFETCH(bool, add);
        QFETCH(int, from);
        QFETCH(int, to);
        ColorSlots list(kWindowGrid);
        list.press(from);
        // Adding moves the selection one slot forward, from 99 round to 0.
        list.addColor(kBlue);
        QCOMPARE(list.slot(from).color, kBlue);
        if (!add) {
            // The selection has moved on, so the slot is selected again before the delete. The
            // press also makes it inactive, which must not keep it from being emptied.
            list.press(from);
            // Deleting moves the selection one slot back, from 0 round to 99.
            list.deleteSelected();
            QVERIFY(isEmpty(list.slot(from)));
        }
        QCOMPARE(list.selected(), to);
    }

    void clearAfterHistory() {
        ColorSlots list(kWindowGrid);
        for (uint32_t c : {kRed, kBlue, 0x00FF00u})
            list.addColor(c);
        // Slots 0 to 2 are coloured by now. This makes slot 1 inactive and the next press selects
        // an empty slot far from 0, so clear() has active, inactive and selection state to undo.
        list.press(1);
        list.press(40);
        list.clear();
        QVERIFY(allEmpty(list));
        QCOMPARE(list.selected(), 0);
    }
};

QTEST_GUILESS_MAIN(TestColorSlots)
#include "test_colorslots.moc"
