/*
 * Turns the inputs of the page into a DisplayFontRequest, builds the font from it and shows a
 * preview, or saves the result. Every edit of an input runs refresh, which builds the whole font
 * anew and either fills the preview, the list of missing characters and the status line, or shows
 * the reason for the failure and disables saving. Saving does not reuse the previewed font: it
 * reads the inputs again through the same requestOf, so both follow one reading of the controls.
 * No font is kept between calls.
 */
#include "displayfonttab.h"

#include "common/error.h"
#include "common/outputpath.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/wholefile.h"
#include "controls.h"
#include "toolbox/imaging/qtdisplayfont.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The preview's room; the magnified sample is as large as fits it.
constexpr QSize kPreviewSize(480, 500);

// A caption tied to its box: the box is named after it for screen readers, and the
// caption's mnemonic moves the focus there.
void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* box, QWidget* parent,
            QWidget* beside = nullptr) {
    // The buddy link is what makes the mnemonic work: the key after the ampersand moves the focus
    // to the box.
    QLabel* label = new QLabel(caption, parent);
    label->setBuddy(box);
    // The name is made from a copy of the caption, as remove() changes the string it is called on:
    // "Si&ze:" on screen is read out as "Size".
    box->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    // A companion such as the browse button shares the cell with the box; only the box stretches,
    // so the companion keeps its natural width.
    if (beside) {
        auto* pair = new QHBoxLayout;
        pair->addWidget(box, 1);
        pair->addWidget(beside);
        grid->addLayout(pair, row, 1);
    } else {
        grid->addWidget(box, row, 1);
    }
}

// The list a drop-down opens is named too, for the screen reader that walks into it.
QComboBox* newCombo(const QString& name, const QString& listName, const QStringList& items,
                    QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    // The drop-down's view is a widget of its own and does not take over the name that addRow
    // gives the combo box.
    combo->view()->setAccessibleName(listName);
    return combo;
}

} // namespace

DisplayFontTab::DisplayFontTab(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    auto* inputs = new QGroupBox(QStringLiteral("Font and characters"), this);
    inputs->setObjectName(QStringLiteral("grpDfInputs"));
    edtDfFont_ = newEdit(QStringLiteral("edtDfFont"), QStringLiteral("DejaVu Sans"), inputs);
    edtDfFont_->setToolTip(QStringLiteral("A font family name or a font file (.ttf, .otf)"));
    btnDfBrowse_ = newButton(QStringLiteral("btnDfBrowse"), QStringLiteral("&Browse..."), inputs);
    btnDfBrowse_->setAccessibleName(QStringLiteral("Browse for a font file"));
    spiDfPx_ = new QSpinBox(inputs);
    spiDfPx_->setObjectName(QStringLiteral("spiDfPx"));
    spiDfPx_->setRange(kMinDisplayPx, kMaxDisplayPx);
    spiDfPx_->setValue(16);
    spiDfPx_->setSuffix(QStringLiteral(" px"));
    // The entries are parsed as numbers by requestOf, so each must be a bare integer.
    cmbDfBpp_ = newCombo(QStringLiteral("cmbDfBpp"), QStringLiteral("Bits a pixel"),
                         {"1", "2", "4", "8"}, inputs);
    // Index 2 is the entry "4", so the page starts at 4 bits a pixel.
    cmbDfBpp_->setCurrentIndex(2);
    // The order matters: requestOf and the handler of this box go by index, 0 for LVGL and 1 for
    // Adafruit GFX.
    cmbDfFormat_ = newCombo(QStringLiteral("cmbDfFormat"), QStringLiteral("Formats"),
                            {"LVGL", "Adafruit GFX"}, inputs);
    edtDfRanges_ = newEdit(QStringLiteral("edtDfRanges"), QStringLiteral("0x20-0x7E"), inputs);
    edtDfRanges_->setPlaceholderText(QStringLiteral("0x20-0x7E,0xB0,0x400-0x45F"));
    edtDfSymbols_ = newEdit(QStringLiteral("edtDfSymbols"), {}, inputs);
    edtDfSymbols_->setPlaceholderText(QStringLiteral("°µΩ"));
    memDfSources_ = new QPlainTextEdit(inputs);
    memDfSources_->setObjectName(QStringLiteral("memDfSources"));
    memDfSources_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDfSources_->setPlaceholderText(QStringLiteral("One C or C++ source a line:\n"
                                                     "the characters of its literals"));
    // Tab leaves the box instead of typing a tab character, so the keyboard can walk on through
    // the page.
    memDfSources_->setTabChangesFocus(true);
    memDfSources_->setFixedHeight(90);
    edtDfName_ = newEdit(QStringLiteral("edtDfName"), {}, inputs);
    edtDfName_->setPlaceholderText(QStringLiteral("from the family and size"));

    auto* grid = new QGridLayout(inputs);
    grid->setColumnStretch(1, 1);
    addRow(grid, 0, QStringLiteral("&Font:"), edtDfFont_, inputs, btnDfBrowse_);
    addRow(grid, 1, QStringLiteral("Si&ze:"), spiDfPx_, inputs);
    addRow(grid, 2, QStringLiteral("&Bits a pixel:"), cmbDfBpp_, inputs);
    addRow(grid, 3, QStringLiteral("F&ormat:"), cmbDfFormat_, inputs);
    addRow(grid, 4, QStringLiteral("&Ranges:"), edtDfRanges_, inputs);
    addRow(grid, 5, QStringLiteral("S&ymbols:"), edtDfSymbols_, inputs);
    addRow(grid, 6, QStringLiteral("Sour&ces:"), memDfSources_, inputs);
    addRow(grid, 7, QStringLiteral("C &name:"), edtDfName_, inputs);
    // The empty row under the last input takes the spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(8, 1);

    auto* preview = new QGroupBox(QStringLiteral("Preview"), this);
    preview->setObjectName(QStringLiteral("grpDfPreview"));
    edtDfSample_ =
        newEdit(QStringLiteral("edtDfSample"), QStringLiteral("Temp 23.5 °C, OK!"), preview);
    imgDfPreview_ = newLabel(QStringLiteral("imgDfPreview"), {}, preview);
    imgDfPreview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgDfPreview_->setAccessibleName(QStringLiteral("Preview of the sample text"));
    // A fixed size keeps the page from moving when the pixmap changes or is cleared after a
    // failure.
    imgDfPreview_->setFixedSize(kPreviewSize);
    imgDfPreview_->setAutoFillBackground(true);
    imgDfPreview_->setBackgroundRole(QPalette::Base);
    lblDfStatus_ = newLabel(QStringLiteral("lblDfStatus"), {}, preview);
    lblDfStatus_->setWordWrap(true);
    auto* previewGrid = new QGridLayout(preview);
    previewGrid->setColumnStretch(1, 1);
    addRow(previewGrid, 0, QStringLiteral("Sam&ple:"), edtDfSample_, preview);
    previewGrid->addWidget(imgDfPreview_, 1, 0, 1, 2);
    previewGrid->addWidget(lblDfStatus_, 2, 0, 1, 2);
    previewGrid->setRowStretch(1, 1);

    auto* missing = new QGroupBox(QStringLiteral("Characters the font lacks"), this);
    missing->setObjectName(QStringLiteral("grpDfMissing"));
    memDfMissing_ = new QPlainTextEdit(missing);
    memDfMissing_->setObjectName(QStringLiteral("memDfMissing"));
    memDfMissing_->setReadOnly(true);
    memDfMissing_->setAccessibleName(QStringLiteral("Characters the font lacks"));
    memDfMissing_->setTabChangesFocus(true);
    btnDfSave_ = newButton(QStringLiteral("btnDfSave"), QStringLiteral("&Save font..."), missing);
    auto* missingColumn = new QVBoxLayout(missing);
    missingColumn->addWidget(memDfMissing_);
    missingColumn->addWidget(btnDfSave_, 0, Qt::AlignRight);

    auto* left = new QVBoxLayout;
    left->addWidget(inputs, 1);
    left->addWidget(missing, 1);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 90); // the window's Exit button is bottom right
    page->setSpacing(12);
    page->addLayout(left, 0);
    page->addWidget(preview, 1);
    inputs->setFixedWidth(360);
    missing->setFixedWidth(360);
    // Reading order: the left column down, then the preview.
    setTabChain({edtDfName_, memDfMissing_, btnDfSave_, edtDfSample_});

    connect(btnDfBrowse_, &QPushButton::clicked, this, &DisplayFontTab::btnDfBrowseClick);
    connect(btnDfSave_, &QPushButton::clicked, this, &DisplayFontTab::btnDfSaveClick);
    // The sample text is no part of the font, but it is drawn in the preview, so a change to it
    // refreshes too.
    for (QLineEdit* edit : {edtDfFont_, edtDfRanges_, edtDfSymbols_, edtDfName_, edtDfSample_})
        connect(edit, &QLineEdit::textChanged, this, &DisplayFontTab::refresh);
    connect(memDfSources_, &QPlainTextEdit::textChanged, this, &DisplayFontTab::refresh);
    connect(spiDfPx_, &QSpinBox::valueChanged, this, &DisplayFontTab::refresh);
    connect(cmbDfBpp_, &QComboBox::currentIndexChanged, this, &DisplayFontTab::refresh);
    connect(cmbDfFormat_, &QComboBox::currentIndexChanged, this, [this] {
        // The disabled box keeps its selection, so going back to LVGL brings the earlier depth
        // back.
        cmbDfBpp_->setEnabled(cmbDfFormat_->currentIndex() == 0); // GFX is 1 bit a pixel
        refresh();
    });
    // The starting values were set before the signals were connected, so the first preview has to
    // be asked for. It comes last because refresh uses nearly every control built above.
    refresh();
}

namespace {

// Collects the inputs without checking them; bad values surface later, as exceptions from building
// the font. It takes the controls as arguments because it is a free function with no access to the
// tab's members.
DisplayFontRequest requestOf(const QLineEdit* font, const QSpinBox* px, const QComboBox* bpp,
                             const QComboBox* format, const QLineEdit* ranges,
                             const QLineEdit* symbols, const QPlainTextEdit* sources,
                             const QLineEdit* name) {
    DisplayFontRequest r;
    r.font = font->text();
    r.px = px->value();
    r.bpp = bpp->currentText().toInt();
    r.format = format->currentIndex() == 1 ? DisplayFormat::Gfx : DisplayFormat::Lvgl;
    r.ranges = ranges->text();
    r.symbols = symbols->text();
    // One path a line, with outer blanks cut and empty lines dropped: the lines "a.c", "" and "
    // b.c " give the two sources a.c and b.c.
    for (const QString& line : sources->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            r.sources << line.trimmed();
    r.name = name->text();
    return r;
}

} // namespace

// Leaves the page in one of two states: preview, missing list and summary with saving enabled, or
// an error text with the rest emptied and saving disabled. The controls it writes to are not
// connected to it, so it does not call itself again.
void DisplayFontTab::refresh() {
    try {
        // The build comes before any control is touched, so when it throws the catch block alone
        // decides what is shown.
        const QtDisplayFont font =
            MakeQtDisplayFont(requestOf(edtDfFont_, spiDfPx_, cmbDfBpp_, cmbDfFormat_, edtDfRanges_,
                                        edtDfSymbols_, memDfSources_, edtDfName_));
        // The preview gets the label's width, 480, as its limit, so the image is made for the room
        // it is shown in.
        imgDfPreview_->setPixmap(QPixmap::fromImage(
            DisplayFontPreview(font.font, edtDfSample_->text(), kPreviewSize.width())));
        memDfMissing_->setPlainText(font.missing.join(u'\n'));
        lblDfStatus_->setText(QStringLiteral("%1: %2 glyphs, %3 bytes of pixels")
                                  .arg(font.fileName)
                                  .arg(font.font.font.glyphs.size())
                                  .arg(font.font.bitmap.size()));
        btnDfSave_->setEnabled(true);
    } catch (const std::exception& e) {
        // Half-typed inputs are normal here: the reason shows instead of the preview.
        imgDfPreview_->setPixmap({});
        // The list belongs to the last font that could be built, so it must not stay beside an
        // error about the present inputs.
        memDfMissing_->clear();
        lblDfStatus_->setText(ErrorText(e));
        // Saving stays off until a later edit gives a font that can be built.
        btnDfSave_->setEnabled(false);
    }
}

// Puts the chosen file into the font box; the textChanged signal of that box then refreshes the
// preview, so no call is needed here.
void DisplayFontTab::btnDfBrowseClick() {
    // The dialog starts in the folder of the present font file: "/fonts/a.ttf" gives "/fonts". A
    // family name such as "DejaVu Sans" counts as a relative file name and gives the current
    // folder.
    const QString file = dialogs_.openFileName(
        {QStringLiteral("Choose a font file"),
         QStringLiteral("Font files (*.ttf *.otf *.ttc *.otc);;All files (*)"),
         {},
         {},
         QFileInfo(edtDfFont_->text()).absolutePath()});
    if (!file.isEmpty())
        edtDfFont_->setText(file);
}

void DisplayFontTab::btnDfSaveClick() {
    // Building, checking and writing run inside one guard, so an exception from any of them ends
    // the save at that point.
    RunGuarded(dialogs_, [this] {
        const DisplayFontRequest request =
            requestOf(edtDfFont_, spiDfPx_, cmbDfBpp_, cmbDfFormat_, edtDfRanges_, edtDfSymbols_,
                      memDfSources_, edtDfName_);
        // Built before the dialog opens, because the dialog proposes the font's file name, and
        // because inputs that cannot be built should fail before a path is asked for.
        const QtDisplayFont font = MakeQtDisplayFont(request);
        // The format decides both the filter and the suffix: .c for LVGL, .h for Adafruit GFX.
        const bool lvgl = request.format == DisplayFormat::Lvgl;
        const QString path = dialogs_.saveFileName(
            {QStringLiteral("Save the display font"),
             lvgl ? QStringLiteral("C source (*.c)") : QStringLiteral("C header (*.h)"),
             lvgl ? QStringLiteral("c") : QStringLiteral("h"),
             font.fileName,
             {}});
        // A cancelled dialog ends the save quietly, with nothing written.
        if (path.isEmpty())
            return;
        // The output path is checked against each source file and the font before the write, since
        // writing first would already have replaced an input. The exists test passes over a font
        // given as a family name, which is no file.
        for (const QString& source : request.sources + QStringList{request.font})
            if (QFileInfo::exists(source))
                EnsureNotOwnInput(source, path);
        // Writes the bytes made before the dialog opened, so the file matches the request whose
        // inputs were just checked.
        WriteWholeFile(path, font.bytes);
    });
}
