/*
 * Drives ColorsTab and its TListColor as a user would, by clicking slots and buttons, and judges
 * most results by the pixels the slots paint. init() builds a tab, puts a list of slots into its
 * scroll box and joins the two with setList(); cleanup() takes them down in the opposite order. A
 * colour goes from the combo box through Button1 into the selected slot, after which the selection
 * moves on, so a test clicks that slot again before it deletes or toggles it. The sample points
 * hold only for slots of 15 x 15.
 */
#include "support/children.h"
#include "toolbox/ui/colorstab.h"
#include "toolbox/ui/listcolor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <memory>

namespace {

// QImage::pixel() gives opaque colours with 0xFF in the alpha byte, so these carry it, unlike the
// 0xRRGGBB data in the combo box.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kAqua = 0xFF00FFFF; // the complement of red

// Pixels of a 15 x 15 slot: the second column is outline (black) only on the selected
// slot and fill elsewhere; the centre shows the cross when there is one.
const QPoint kInnerOutline(1, 7);
// 15 pixels run from 0 to 14, so 7 is the middle both ways.
const QPoint kCentre(7, 7);
// Far enough in to miss the thick outline and clear of the cross, so it shows the fill in every
// state.
const QPoint kFill(3, 7);

} // namespace

class TestColorsTab : public QObject {
    Q_OBJECT
    std::unique_ptr<ColorsTab> tab_;
    // Declared after tab_ and so destroyed before it: the slots are children of the widget in the
    // tab's scroll box.
    std::unique_ptr<TListColor> list_;

    // grab() paints the widget into a pixmap although the tab is never shown.
    QImage slotImage(int index) const { return list_->Colors(index)->grab().toImage(); }
    QRgb pixel(int index, QPoint at) const { return slotImage(index).pixel(at); }
    void clickSlot(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list_->Colors(index), button);
    }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }
    void addFromColorBox(const QString& colour) {
        auto* box = child<QComboBox>(tab_.get(), "ColorBox");
        // findText() gives -1 for a name the box lacks, which would leave nothing chosen, so the
        // colour has to be spelled as the box has it.
        box->setCurrentIndex(box->findText(colour));
        click("Button1");
    }
    // Only the given slot has the thick outline.
    void verifySelected(int index) {
        // Slots that are not selected are compared with their own fill rather than with white, so
        // the check also holds for coloured ones. A failed QCOMPARE returns from this helper only;
        // the calling test goes on.
        for (int i : {0, 1, 5, 98, 99})
            QCOMPARE(pixel(i, kInnerOutline), i == index ? kBlack : pixel(i, kFill));
    }

private slots:
    // As the window makes it: 10 x 10 slots of 15 x 15 at (2, 2), no spacing.
    void init() {
        tab_ = std::make_unique<ColorsTab>();
        list_ =
            std::make_unique<TListColor>(tab_->sbxRemoveColor(), nullptr, 2, 2, 15, 15, 0, 10, 10);
        // The tab's buttons act on the list handed over here.
        tab_->setList(list_.get());
    }
    void cleanup() {
        list_.reset();
        tab_.reset();
        // A widget left without a parent would still be listed here and could reach into the next
        // test.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* t = tab_.get();
        auto* title = child<QLabel>(t, "Panel11");
        QCOMPARE(title->text(), QStringLiteral("?????????"));
        QCOMPARE(title->font().pixelSize(), 15);
        QVERIFY(title->font().bold());
        auto* box = child<QScrollArea>(t, "sbxRemoveColor");
        QCOMPARE(box->size(), QSize(253, 300));
        // The child named sbxRemoveColor is the scroll area, while the method of that name returns
        // the widget inside it, the one the slots have as parent.
        QCOMPARE(box->widget(), tab_->sbxRemoveColor());
        QCOMPARE(child<QPushButton>(t, "btnClearColors")->text(), QStringLiteral("Limpar"));
        QCOMPARE(child<QPushButton>(t, "btnDelColor")->text(), QStringLiteral("Excluir"));
        QCOMPARE(child<QPushButton>(t, "Button1")->text(), QStringLiteral("Button1"));
        QCOMPARE(child<QPushButton>(t, "Button1")->toolTip(),
                 QStringLiteral("Add the colour chosen below to the selected slot"));
        auto* colours = child<QComboBox>(t, "ColorBox");
        const QList<std::pair<QString, uint>> named = {
            {"Black", 0x000000}, {"Red", 0xFF0000}, {"Navy", 0x000080}, {"White", 0xFFFFFF}};
        for (const auto& [name, rgb] : named) {
            const int i = colours->findText(name);
            QVERIFY2(i >= 0, qPrintable(name));
            QCOMPARE(colours->itemData(i).toUInt(), rgb);
            // fromRgb() makes the colour opaque, so 0xFF0000 is compared as 0xFFFF0000; (8, 6) is
            // the middle of the 16 x 12 icon.
            QCOMPARE(colours->itemIcon(i).pixmap(16, 12).toImage().pixel(8, 6),
                     QColor::fromRgb(rgb).rgb());
        }
    }

    void slotsSitInTheScrollBox_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("0") << 0 << QRect(QPoint(2, 2), QPoint(16, 16));
        QTest::newRow("1 shares a border with 0") << 1 << QRect(16, 2, 15, 15);
        QTest::newRow("99") << 99 << QRect(QPoint(128, 128), QPoint(142, 142));
    }
    void slotsSitInTheScrollBox() {
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        TSlotColor* slot = list_->Colors(index);
        QCOMPARE(slot->geometry(), geometry);
        QCOMPARE(slot->parentWidget(), tab_->sbxRemoveColor());
        // For slot 0 this is (9, 9), half of 2 + 16.
        QCOMPARE(slot->Center(), geometry.center());
    }

    // At the start every slot is white with a black cross; the first has the thick outline.
    void startsEmpty() {
        for (int i : {0, 1, 99}) {
            QCOMPARE(pixel(i, QPoint(0, 7)), kBlack);
            QCOMPARE(pixel(i, kCentre), kBlack);
            QCOMPARE(pixel(i, kFill), kWhite);
        }
        verifySelected(0);
    }

    // Any button selects; an empty slot keeps its cross.
    void clickSelects_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void clickSelects() {
        QFETCH(Qt::MouseButton, button);
        clickSlot(5, button);
        verifySelected(5);
        QCOMPARE(pixel(5, kCentre), kBlack);
        QCOMPARE(pixel(5, kFill), kWhite);
    }

    // A coloured slot switches between active (plain) and inactive (crossed in the
    // complementary colour); its outline stays black.
    void clickTogglesColouredSlot() {
        addFromColorBox(QStringLiteral("Red"));
        QCOMPARE(pixel(0, kCentre), kRed);
        QCOMPARE(pixel(0, kFill), kRed);
        // Red went into slot 0, selected from the start, and the selection moved on to slot 1.
        verifySelected(1);
        clickSlot(0);
        verifySelected(0);
        // The click that selected the slot also made it inactive, hence the cross.
        QCOMPARE(pixel(0, kCentre), kAqua);
        QCOMPARE(pixel(0, kFill), kRed);
        QCOMPARE(pixel(0, QPoint(0, 7)), kBlack);
        clickSlot(0);
        QCOMPARE(pixel(0, kCentre), kRed);
        QCOMPARE(pixel(0, QPoint(0, 7)), kBlack);
    }

    void button1AddsOnlyNewColours() {
        addFromColorBox(QStringLiteral("Red"));
        addFromColorBox(QStringLiteral("Red"));
        // Had the second Red been added too, slot 1 would be red and the selection would stand on
        // slot 2.
        verifySelected(1);
        QCOMPARE(pixel(1, kFill), kWhite);
        addFromColorBox(QStringLiteral("White")); // empty slots are white already
        verifySelected(1);
        // The last slot, so the selection has to wrap round to 0 once the colour is added.
        clickSlot(99);
        addFromColorBox(QStringLiteral("Navy"));
        QCOMPARE(pixel(99, kFill), QColor(0x00, 0x00, 0x80).rgb());
        verifySelected(0);
    }

    void excluirEmptiesTheSelectedSlot() {
        addFromColorBox(QStringLiteral("Red"));
        // Adding moved the selection to slot 1, so the red slot has to be selected again before
        // the delete.
        clickSlot(0);
        click("btnDelColor");
        QCOMPARE(pixel(0, kFill), kWhite);
        QCOMPARE(pixel(0, kCentre), kBlack);
        // Deleting moves the selection one slot back, from 0 round to 99.
        verifySelected(99);
    }

    void limparEmptiesAll() {
        addFromColorBox(QStringLiteral("Red"));
        addFromColorBox(QStringLiteral("Navy"));
        // Moves the selection away from the start, so that its return to 0 is the work of the
        // clear button.
        clickSlot(98);
        click("btnClearColors");
        for (int i : {0, 1, 98}) {
            QCOMPARE(pixel(i, kFill), kWhite);
            QCOMPARE(pixel(i, kCentre), kBlack);
        }
        verifySelected(0);
    }

    // The callback runs after the click has selected and toggled the slot.
    void callbackSeesTheClick() {
        // The old list goes first; the assignment alone would build the new slots while the old
        // ones still sit in the same scroll box.
        list_.reset();
        QList<std::pair<int, bool>> seen;
        list_ = std::make_unique<TListColor>(
            tab_->sbxRemoveColor(),
            [&] {
                // seen is a local held by reference, while list_ lives on until cleanup(), which
                // clicks nothing.
                seen.append({list_->model().selected(), list_->model().slot(0).enabled});
            },
            2, 2, 15, 15, 0, 10, 10);
        tab_->setList(list_.get());
        addFromColorBox(QStringLiteral("Red"));
        // Adding by button is no click on a slot, so the callback stays silent.
        QVERIFY(seen.isEmpty());
        clickSlot(0);
        clickSlot(3);
        // Called before the clicks took effect, it would have seen {1, true} and then {0, false}.
        QCOMPARE(seen, (QList<std::pair<int, bool>>{{0, false}, {3, false}}));
    }
};

QTEST_MAIN(TestColorsTab)
#include "test_colorstab.moc"
