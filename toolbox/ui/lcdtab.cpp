#include "lcdtab.h"

#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QRgb kDark = 0xFF0000FF;
constexpr QRgb kLit = 0xFFFFFFFF;
constexpr QSize kPreviewSize(189, 90);
constexpr int kPitch = LcdGrid::kCell + LcdGrid::kLine;

} // namespace

LcdGrid::LcdGrid(const LcdCells& cells, QWidget* parent) : QWidget(parent), cells_(cells) {
    setFixedSize(LcdCells::kColumns * kPitch + kLine, LcdCells::kRows * kPitch + kLine);
    setFocusPolicy(Qt::StrongFocus);
}

QRect LcdGrid::cellRect(int column, int row) const {
    return QRect(kLine + column * kPitch, kLine + row * kPitch, kCell, kCell);
}

std::optional<QPoint> LcdGrid::cellAt(QPoint pos) const {
    if (!rect().contains(pos))
        return std::nullopt;
    // A grid line belongs to the cell before it.
    return QPoint(std::clamp((pos.x() - kLine) / kPitch, 0, LcdCells::kColumns - 1),
                  std::clamp((pos.y() - kLine) / kPitch, 0, LcdCells::kRows - 1));
}

void LcdGrid::select(QPoint cell) {
    const QPoint previous = current_;
    current_ = cell;
    emit cellSelected(cell.x(), cell.y());
    update(cellRect(previous.x(), previous.y()));
    update(cellRect(cell.x(), cell.y()));
}

void LcdGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    for (int x = 0; x < LcdCells::kColumns; ++x) {
        for (int y = 0; y < LcdCells::kRows; ++y)
            painter.fillRect(cellRect(x, y), QColor::fromRgb(cells_.lit(x, y) ? kLit : kDark));
    }
    if (hasFocus()) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(cellRect(current_.x(), current_.y()).adjusted(2, 2, -3, -3));
    }
}

void LcdGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (const auto cell = cellAt(event->position().toPoint())) {
        dragging_ = true;
        select(*cell);
    }
}

// The second press of a double click is not a selection.
void LcdGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void LcdGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const auto cell = cellAt(event->position().toPoint());
    if (cell && *cell != current_)
        select(*cell);
}

void LcdGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void LcdGrid::keyPressEvent(QKeyEvent* event) {
    QPoint next = current_;
    switch (event->key()) {
    case Qt::Key_Left:
        next.rx() -= 1;
        break;
    case Qt::Key_Right:
        next.rx() += 1;
        break;
    case Qt::Key_Up:
        next.ry() -= 1;
        break;
    case Qt::Key_Down:
        next.ry() += 1;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    if (next.x() >= 0 && next.x() < LcdCells::kColumns && next.y() >= 0 &&
        next.y() < LcdCells::kRows)
        select(next);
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
