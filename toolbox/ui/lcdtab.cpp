#include "lcdtab.h"

#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "lcdbankstrip.h"
#include "lcdgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr QSize kPreviewSize(189, 90);

} // namespace

LcdTab::LcdTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    gridCoord1_ = new LcdGrid(cells_, this);
    gridCoord1_->setObjectName(QStringLiteral("gridCoord1"));
    gridCoord1_->setAccessibleName(QStringLiteral("Character dots"));

    image_ = new LcdPreview(cells_, this);
    image_->setObjectName(QStringLiteral("Image"));
    image_->setAccessibleName(QStringLiteral("Character preview"));
    image_->setFixedSize(kPreviewSize);
    QImage blue(kPreviewSize, QImage::Format_RGB32);
    blue.fill(kLcdDark);
    image_->setPixmap(QPixmap::fromImage(blue));

    edtCharName_ = new QLineEdit(this);
    edtCharName_->setObjectName(QStringLiteral("edtCharName"));

    auto* baseBox = new QGroupBox(QStringLiteral("  Base"), this);
    baseBox->setObjectName(QStringLiteral("rgBase"));
    rgBase_ = new QButtonGroup(baseBox);
    auto* baseLayout = new QVBoxLayout(baseBox);
    const QStringList bases = {QStringLiteral("Binary"), QStringLiteral("Hexadecimal"),
                               QStringLiteral("Decimal")};
    for (int i = 0; i < bases.size(); ++i) {
        auto* button = new QRadioButton(bases[i], baseBox);
        button->setObjectName(QStringLiteral("rgBase") + bases[i]);
        rgBase_->addButton(button, i);
        baseLayout->addWidget(button);
    }
    rgBase_->button(0)->setChecked(true);

    auto* btnClearChar = new QPushButton(QStringLiteral("Clean"), this);
    btnClearChar->setObjectName(QStringLiteral("btnClearChar"));

    edtArray_ = new QLineEdit(this);
    edtArray_->setObjectName(QStringLiteral("edtArray"));
    edtArray_->setFont(pixelFont(font(), 16, false));
    auto* btnReadArray = new QPushButton(QStringLiteral("Read"), this);
    btnReadArray->setObjectName(QStringLiteral("btnReadArray"));
    btnReadArray->setToolTip(QStringLiteral("Read a pasted array line back into the grid"));

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    side->addWidget(image_);
    side->addSpacing(8);
    side->addWidget(newLabel(QStringLiteral("lblCharName"), QStringLiteral("Character Name"), this,
                             edtCharName_));
    side->addWidget(edtCharName_);
    side->addSpacing(8);
    side->addWidget(baseBox);
    side->addSpacing(8);
    side->addWidget(btnClearChar);
    side->addStretch(1);

    lcdBank_ = new LcdBankStrip(bank_, this);
    lcdBank_->setObjectName(QStringLiteral("lcdBank"));
    lcdBank_->setToolTip(QStringLiteral("Click a slot to edit it in the grid"));
    auto* bankColumn = new QVBoxLayout;
    bankColumn->setSpacing(6);
    bankColumn->addWidget(newLabel(QStringLiteral("lblLcdBank"),
                                   QStringLiteral("CGRAM Slots 0 to 7"), this, lcdBank_));
    bankColumn->addWidget(lcdBank_);
    bankColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addWidget(gridCoord1_, 0, Qt::AlignTop);
    top->addLayout(side);
    top->addLayout(bankColumn);
    top->addStretch(1);

    // The line is long: the box gets the whole width, the button sits by its label.
    auto* arrayHead = new QHBoxLayout;
    arrayHead->addWidget(newLabel(QStringLiteral("lblArray"), QStringLiteral("New Character Array"),
                                  this, edtArray_),
                         0, Qt::AlignBottom);
    arrayHead->addStretch(1);
    arrayHead->addWidget(btnReadArray);

    memLcdBank_ = new QPlainTextEdit(this);
    memLcdBank_->setObjectName(QStringLiteral("memLcdBank"));
    memLcdBank_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLcdBank_->setTabChangesFocus(true); // Tab leaves the box
    memLcdBank_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cbxLcdArduino_ = new QCheckBox(QStringLiteral("Arduino"), this);
    cbxLcdArduino_->setObjectName(QStringLiteral("cbxLcdArduino"));
    cbxLcdArduino_->setToolTip(
        QStringLiteral("Write the slots in use as lines to paste into a sketch's setup()"));
    auto* btnLcdBankRead = new QPushButton(QStringLiteral("Read Bank"), this);
    btnLcdBankRead->setObjectName(QStringLiteral("btnLcdBankRead"));
    btnLcdBankRead->setToolTip(QStringLiteral(
        "Read pasted arrays into the slots their createChar lines name, or 0, 1 and on"));
    // Beside the box, above the window's Exit button.
    auto* bankActions = new QVBoxLayout;
    bankActions->addWidget(cbxLcdArduino_);
    bankActions->addWidget(btnLcdBankRead);
    bankActions->addStretch(1);
    auto* bankRow = new QHBoxLayout;
    bankRow->setSpacing(12);
    bankRow->addWidget(memLcdBank_, 1);
    bankRow->addLayout(bankActions);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(6);
    page->addLayout(top);
    page->addSpacing(16);
    page->addLayout(arrayHead);
    page->addWidget(edtArray_);
    page->addSpacing(16);
    page->addWidget(newLabel(QStringLiteral("lblLcdBankArrays"),
                             QStringLiteral("Bank Arrays, Slots 0 to 7"), this, memLcdBank_));
    page->addLayout(bankRow, 1);

    setTabChain({btnClearChar, lcdBank_, btnReadArray, edtArray_, memLcdBank_});

    connect(gridCoord1_, &LcdGrid::cellSelected, this, &LcdTab::gridCoord1SelectCell);
    connect(edtCharName_, &QLineEdit::textChanged, this, &LcdTab::edtCharNameChange);
    connect(rgBase_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            edtCharNameChange();
    });
    connect(btnClearChar, &QPushButton::clicked, this, &LcdTab::btnClearCharClick);
    connect(btnReadArray, &QPushButton::clicked, this, &LcdTab::btnReadArrayClick);
    connect(lcdBank_, &LcdBankStrip::slotPicked, this, &LcdTab::lcdBankSelect);
    connect(cbxLcdArduino_, &QCheckBox::toggled, this, &LcdTab::writeBankText);
    connect(btnLcdBankRead, &QPushButton::clicked, this, &LcdTab::btnLcdBankReadClick);
}

void LcdTab::ClearLcdChar() {
    cells_.clear();
    UpdateLcdChar();
}

void LcdTab::UpdateLcdChar() {
    QImage preview(kPreviewSize, QImage::Format_RGB32);
    QPainter painter(&preview);
    PaintLcdCharacter(painter, preview.rect(), cells_);
    painter.end();
    image_->setPixmap(QPixmap::fromImage(preview));
    NotifyValueChanged(image_);
    edtArray_->setText(
        LcdArrayText(cells_, edtCharName_->text(), LcdBaseFromIndex(rgBase_->checkedId())));
    edtArray_->setCursorPosition(0); // a long line shows its start

    bank_[slot_] = {edtCharName_->text(), cells_};
    lcdBank_->update();
    writeBankText();
}

void LcdTab::writeBankText() {
    memLcdBank_->setPlainText(
        LcdBankText(bank_, LcdBaseFromIndex(rgBase_->checkedId()), cbxLcdArduino_->isChecked()));
}

void LcdTab::showSlot() {
    cells_ = bank_[slot_].cells;
    {
        // Without the blocker a changed name would run UpdateLcdChar through textChanged, and the
        // call below would run it again. That call cannot be dropped instead, as an equal name
        // sends no signal.
        const QSignalBlocker quiet(edtCharName_);
        edtCharName_->setText(bank_[slot_].name);
    }
    lcdBank_->setCurrent(slot_);
    UpdateLcdChar();
    gridCoord1_->update();
}

void LcdTab::lcdBankSelect(int slot) {
    // The slot being left needs no saving, because UpdateLcdChar stored it at its last change.
    // `slot` is used as an index unchecked and must lie within the bank.
    slot_ = slot;
    showSlot();
}

void LcdTab::setSlot(int slot, const LcdSlot& content) {
    bank_[slot] = content;
    // The edited slot also lives in cells_ and the name box, so it is reloaded; another slot
    // affects just the strip and the bank text.
    if (slot == slot_) {
        showSlot();
    } else {
        lcdBank_->update();
        writeBankText();
    }
}

void LcdTab::btnLcdBankReadClick() {
    RunGuarded(dialogs_, [this] {
        for (const LcdBankEntry& entry : ParseLcdBank(memLcdBank_->toPlainText())) {
            bank_[entry.slot].cells = entry.array.cells;
            if (entry.array.name)
                bank_[entry.slot].name = *entry.array.name;
        }
        showSlot();
    });
}

void LcdTab::gridCoord1SelectCell(int column, int row) {
    cells_.toggle(column, row);
    gridCoord1_->updateCell(QPoint(column, row));
    UpdateLcdChar();
}

void LcdTab::edtCharNameChange() {
    UpdateLcdChar();
}

void LcdTab::btnClearCharClick() {
    ClearLcdChar();
    gridCoord1_->update();
}

void LcdTab::btnReadArrayClick() {
    RunGuarded(dialogs_, [this] {
        const LcdArray read = ParseLcdArray(edtArray_->text());
        // The dots go in before the name: a changed name runs UpdateLcdChar at once through
        // textChanged, and it would otherwise store the new name with the old dots. The later call
        // covers a missing or unchanged name.
        cells_ = read.cells;
        if (read.name)
            edtCharName_->setText(*read.name);
        UpdateLcdChar();
        gridCoord1_->update();
    });
}
