#include "lcdtab.h"

#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kDark = 0xFF0000FF;
constexpr QRgb kLit = 0xFFFFFFFF;
constexpr QSize kPreviewSize(189, 90);

} // namespace

LcdGrid::LcdGrid(const LcdCells& cells, QWidget* parent)
    : CellGrid({.columns = LcdCells::kColumns,
                .rows = LcdCells::kRows,
                .cellSize = kCell,
                .gridLines = true,
                .markCurrent = true},
               parent),
      cells_(cells) {}

void LcdGrid::paintCell(QPainter& painter, QPoint cell, QRect rect) {
    painter.fillRect(rect, QColor::fromRgb(cells_.lit(cell.x(), cell.y()) ? kLit : kDark));
}

LcdTab::LcdTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    gridCoord1_ = new LcdGrid(cells_, this);
    gridCoord1_->setObjectName(QStringLiteral("gridCoord1"));

    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image"));
    image_->setFixedSize(kPreviewSize);
    QImage blue(kPreviewSize, QImage::Format_RGB32);
    blue.fill(kDark);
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
    side->addWidget(
        newLabel(QStringLiteral("lblCharName"), QStringLiteral("Character Name"), this));
    side->addWidget(edtCharName_);
    side->addSpacing(8);
    side->addWidget(baseBox);
    side->addSpacing(8);
    side->addWidget(btnClearChar);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addWidget(gridCoord1_, 0, Qt::AlignTop);
    top->addLayout(side);
    top->addStretch(1);

    // The line is long: the box gets the whole width, the button sits by its label.
    auto* arrayHead = new QHBoxLayout;
    arrayHead->addWidget(
        newLabel(QStringLiteral("lblArray"), QStringLiteral("New Character Array"), this), 0,
        Qt::AlignBottom);
    arrayHead->addStretch(1);
    arrayHead->addWidget(btnReadArray);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(6);
    page->addLayout(top);
    page->addSpacing(16);
    page->addLayout(arrayHead);
    page->addWidget(edtArray_);
    page->addStretch(1);

    connect(gridCoord1_, &LcdGrid::cellSelected, this, &LcdTab::gridCoord1SelectCell);
    connect(edtCharName_, &QLineEdit::textChanged, this, &LcdTab::edtCharNameChange);
    connect(rgBase_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            edtCharNameChange();
    });
    connect(btnClearChar, &QPushButton::clicked, this, &LcdTab::btnClearCharClick);
    connect(btnReadArray, &QPushButton::clicked, this, &LcdTab::btnReadArrayClick);
}

void LcdTab::ClearLcdChar() {
    cells_.clear();
    UpdateLcdChar();
}

void LcdTab::UpdateLcdChar() {
    QImage preview(kPreviewSize, QImage::Format_RGB32);
    preview.fill(kDark);
    QPainter painter(&preview);
    for (int y = 0; y < LcdCells::kRows; ++y) {
        for (int x = 0; x < LcdCells::kColumns; ++x) {
            if (cells_.lit(x, y))
                painter.fillRect(LcdDotRect(kPreviewSize, x, y), QColor::fromRgb(kLit));
        }
    }
    painter.end();
    image_->setPixmap(QPixmap::fromImage(preview));
    edtArray_->setText(
        LcdArrayText(cells_, edtCharName_->text(), LcdBaseFromIndex(rgBase_->checkedId())));
    edtArray_->setCursorPosition(0); // a long line shows its start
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
        cells_ = read.cells;
        if (read.name)
            edtCharName_->setText(*read.name);
        UpdateLcdChar();
        gridCoord1_->update();
    });
}
