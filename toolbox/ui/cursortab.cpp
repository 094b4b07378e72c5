/*
 * Edits a cursor image held in pixels_, which the grid reads by reference and paints. A selected
 * cell or a stamped pattern writes the value of the checked radio button into pixels_, and the
 * handler then asks the grid to repaint, since the grid does not learn of changes by itself. The
 * file buttons first ask for a path and then save or load pixels_ under RunGuarded. The two spin
 * boxes place the hot spot, which the grid keeps apart from the pixels.
 */
#include "cursortab.h"

#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "cursorgrid.h"
#include "picturebutton.h"
#include "toolboxpictures.h"
#include "toolpanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// No preset name and the dialog's own title: only the filter and the suffix are set.
FileDialogRequest fileRequest(const QString& filter, const QString& defaultSuffix) {
    FileDialogRequest request;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    return request;
}

FileDialogRequest headerRequest() {
    return fileRequest(QStringLiteral("*.h (*.h)"), QStringLiteral("header"));
}

// Serves both saving and loading, so the two dialogs offer the same files.
FileDialogRequest binaryRequest() {
    return fileRequest(QStringLiteral("*.bin (*.bin)"), QStringLiteral("bin"));
}

QSpinBox* newPointSpin(const QString& name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // A hot spot coordinate is a cell index, so with 64 cells a side the range is 0 to 63.
    spin->setRange(0, CursorPixels::kSide - 1);
    // The same start as the grid's own hot spot, (31, 31).
    spin->setValue(31);
    spin->setFixedWidth(64);
    return spin;
}

} // namespace

// The dialogs are kept by reference and must outlive the tab.
CursorTab::CursorTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    auto* panel = new ToolPanel(QStringLiteral("CursorHeading"),
                                QStringLiteral("Create a Image Cursor 64x64"), this);
    // The grid keeps a reference to pixels_, not a copy: edits made here in place are what its
    // next repaint shows.
    grid_ = new CursorGrid(pixels_, panel);
    grid_->setObjectName(QStringLiteral("stg_Cursor"));
    grid_->setAccessibleName(QStringLiteral("Cursor image"));
    panel->body()->addWidget(grid_);

    auto* colourBox = new QGroupBox(QStringLiteral("  Pixel Color "), this);
    colourBox->setObjectName(QStringLiteral("rad_CurColor"));
    auto* colourItems = new QVBoxLayout(colourBox);
    colours_ = new QButtonGroup(colourBox);
    const char* const items[] = {"Color for Palette 0", "Color for Palette 1", "Transparent",
                                 "Transparent Inverted"};
    // The button's id is the pixel value it stands for, so the order of the captions must follow
    // the values: "Transparent" is third and gives 2. The grid names the values in the same order
    // for screen readers.
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(QLatin1String(items[i]), colourBox);
        colours_->addButton(item, i);
        colourItems->addWidget(item);
    }
    // One choice is checked from the start, and an exclusive group keeps one checked; otherwise
    // checkedId() would be -1 and that would be written as a pixel.
    colours_->button(0)->setChecked(true);

    spiX_ = newPointSpin(QStringLiteral("spi_CurXPoint"), this);
    spiY_ = newPointSpin(QStringLiteral("spi_CurYPoint"), this);
    auto* hotSpot = new QGridLayout;
    hotSpot->addWidget(
        newLabel(QStringLiteral("lblCurXPoint"), QStringLiteral("Point X Cursor"), this, spiX_), 0,
        0);
    hotSpot->addWidget(spiX_, 0, 1);
    hotSpot->addWidget(
        newLabel(QStringLiteral("lblCurYPoint"), QStringLiteral("Point Y Cursor"), this, spiY_), 1,
        0);
    hotSpot->addWidget(spiY_, 1, 1);
    // The empty third column takes the spare width, which keeps the labels and boxes together on
    // the left.
    hotSpot->setColumnStretch(2, 1);

    struct ShapeButton {
        const char* name;
        const char* caption;
        void (CursorTab::*handler)();
    };
    // Each row ties an objectName and a caption to its handler, so a further shape button needs
    // only a row here and a slot.
    const ShapeButton shapeButtons[] = {
        {"btn_CurShape1", "+", &CursorTab::btn_CurShape1Click},
        {"btn_CurShape2", "X", &CursorTab::btn_CurShape2Click},
        {"btn_CurShape3", "#", &CursorTab::btn_CurShape3Click},
    };
    auto* shapes = new QHBoxLayout;
    for (const ShapeButton& b : shapeButtons) {
        auto* button = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setFixedSize(40, 28);
        shapes->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    shapes->addStretch(1);

    struct FileButton {
        const char* name;
        const char* caption;
        ToolboxPicture picture;
        void (CursorTab::*handler)();
    };
    const FileButton fileButtons[] = {
        {"btn_CurCreate", "Create File ,H", ToolboxPicture::CursorHeader,
         &CursorTab::btn_CurCreateClick},
        {"btn_CurSaveBin", "Save BIN", ToolboxPicture::CursorSave, &CursorTab::btn_CurSaveBinClick},
        {"btn_CurLoadBin", "Load BIN", ToolboxPicture::CursorLoad, &CursorTab::btn_CurLoadBinClick},
        {"btn_CurClear", "Clean", ToolboxPicture::CursorClear, &CursorTab::btn_CurClearClick},
    };
    auto* files = new QGridLayout;
    files->setSpacing(8);
    files->setColumnStretch(0, 1);
    for (int i = 0; i < 4; ++i) {
        const FileButton& b = fileButtons[i];
        auto* button = new PictureButton(QLatin1String(b.caption),
                                         toolboxPicture(b.picture, devicePixelRatioF()), this);
        button->setObjectName(QLatin1String(b.name));
        button->setFixedSize(81, 75);
        // Two buttons a row, starting at column 1 because the stretching column 0 pushes them to
        // the right: i = 3 lands in row 1, column 2.
        files->addWidget(button, i / 2, 1 + i % 2);
        connect(button, &QPushButton::clicked, this, b.handler);
    }

    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    side->addWidget(colourBox);
    side->addLayout(hotSpot);
    side->addLayout(shapes);
    side->addStretch(1);
    // The file buttons stand in a column with the window's "Exit" button, just above it.
    side->addLayout(files);
    side->addSpacing(81);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(8, 8, 6, 8);
    page->setSpacing(12);
    page->addWidget(panel, 0, Qt::AlignTop);
    page->addLayout(side, 1);

    // Called before the signals are connected, so the grid agrees with the spin boxes even if
    // their starting value is changed.
    moveHotSpot();
    connect(grid_, &CursorGrid::cellSelected, this, &CursorTab::stg_CursorSelectCell);
    connect(spiX_, &QSpinBox::valueChanged, this, &CursorTab::spi_CurXPointChange);
    connect(spiY_, &QSpinBox::valueChanged, this, &CursorTab::spi_CurYPointChange);
}

// Valid without a check because the ids are the pixel values 0 to 3 and one button is checked.
int32_t CursorTab::chosenValue() const {
    return colours_->checkedId();
}

// Repaints the whole grid, for changes that are not confined to one known cell.
void CursorTab::RefreshCursorGrid() {
    grid_->update();
}

// Runs for each cell a drag enters, so only that cell is repainted. The pixel has to be set first,
// as the grid paints from pixels_.
void CursorTab::stg_CursorSelectCell(int col, int row) {
    SetCursorPixel(pixels_, col, row, chosenValue());
    grid_->updateCell(QPoint(col, row));
}

void CursorTab::btn_CurCreateClick() {
    const QString path = dialogs_.saveFileName(headerRequest());
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    RunGuarded(dialogs_, [&] { SaveCursorHeader(pixels_, path); });
}

void CursorTab::btn_CurSaveBinClick() {
    const QString path = dialogs_.saveFileName(binaryRequest());
    if (path.isEmpty())
        return;
    RunGuarded(dialogs_, [&] { SaveCursorBinary(pixels_, path); });
}

void CursorTab::btn_CurLoadBinClick() {
    const QString path = dialogs_.openFileName(binaryRequest());
    if (path.isEmpty())
        return;
    // The grid is refreshed only when RunGuarded reports success.
    if (RunGuarded(dialogs_, [&] { LoadCursorBinary(pixels_, path); }))
        RefreshCursorGrid();
}

// Resets the pixels only; the hot spot stays where the spin boxes put it.
void CursorTab::btn_CurClearClick() {
    ClearCursor(pixels_);
    RefreshCursorGrid();
}

// Reads both spin boxes whichever of them changed, and moves the mark in the grid without touching
// pixels_.
void CursorTab::moveHotSpot() {
    grid_->setHotSpot(QPoint(spiX_->value(), spiY_->value()));
}

void CursorTab::spi_CurXPointChange() {
    moveHotSpot();
}

void CursorTab::spi_CurYPointChange() {
    moveHotSpot();
}

// Shared by the three shape buttons: the pattern is drawn in the chosen pixel value, and since it
// can touch many cells the whole grid is repainted.
void CursorTab::stamp(CursorPattern pattern) {
    StampCursorPattern(pixels_, pattern, chosenValue());
    RefreshCursorGrid();
}

void CursorTab::btn_CurShape1Click() {
    stamp(CursorPattern::Cross);
}

void CursorTab::btn_CurShape2Click() {
    stamp(CursorPattern::Diagonals);
}

void CursorTab::btn_CurShape3Click() {
    stamp(CursorPattern::Hash);
}
