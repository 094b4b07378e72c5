#include "displayimagetab.h"

#include "common/base/bytefiles.h"
#include "common/ui/busycursor.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/wholefile.h"
#include "controls.h"
#include "pixelview.h"
#include "toolbox/imaging/displayimage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The height the Exit button takes at the bottom of every page.
constexpr int kExitButtonRoom = 80;

// A view under a caption.
QGroupBox* newViewGroup(const QString& caption, PixelView* view, QLabel* note, QWidget* parent) {
    auto* group = new QGroupBox(caption, parent);
    auto* column = new QVBoxLayout(group);
    view->setParent(group);
    column->addWidget(view, 1);
    if (note)
        column->addWidget(note);
    return group;
}

std::filesystem::path fsPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

DisplayImageTab::DisplayImageTab(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    // Built in reading order, which Tab follows: the options, the code box, its buttons.
    QWidget* options = newOptionsGroup();
    imgDiSource_ = new PixelView(QStringLiteral("imgDiSource"));
    imgDiSource_->setAccessibleName(QStringLiteral("Picture"));
    imgDiPreview_ = new PixelView(QStringLiteral("imgDiPreview"));
    imgDiPreview_->setAccessibleName(QStringLiteral("On the display"));
    lblDiPreview_ = newLabel(QStringLiteral("lblDiPreview"), QString(), this);
    lblDiPreview_->setWordWrap(true);
    auto* views = new QHBoxLayout;
    views->addWidget(newViewGroup(QStringLiteral("Picture"), imgDiSource_, nullptr, this), 1);
    views->addWidget(newViewGroup(QStringLiteral("On the display (from the bytes)"), imgDiPreview_,
                                  lblDiPreview_, this),
                     1);

    memDiCode_ = new QPlainTextEdit(this);
    memDiCode_->setObjectName(QStringLiteral("memDiCode"));
    memDiCode_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDiCode_->setTabChangesFocus(true); // Tab leaves the box
    memDiCode_->setAccessibleName(QStringLiteral("C text"));
    memDiCode_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memDiCode_->setPlaceholderText(QStringLiteral("The picture's C text appears here.\n"
                                                  "Paste an array and press Read back to see "
                                                  "the picture it holds."));
    auto* readBack = newButton(QStringLiteral("btnDiReadBack"), QStringLiteral("Read back"), this);
    auto* copy = newButton(QStringLiteral("btnDiCopy"), QStringLiteral("Copy"), this);
    auto* save = newButton(QStringLiteral("btnDiSave"), QStringLiteral("Save..."), this);
    connect(copy, &QPushButton::clicked, this, &DisplayImageTab::btnDiCopyClick);
    connect(save, &QPushButton::clicked, this, &DisplayImageTab::btnDiSaveClick);
    connect(readBack, &QPushButton::clicked, this, &DisplayImageTab::btnDiReadBackClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readBack);
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(save);

    auto* right = new QVBoxLayout;
    right->addLayout(views, 1);
    right->addWidget(memDiCode_, 1);
    right->addLayout(buttons);
    // The window's Exit button stands over the page's bottom right corner.
    right->addSpacing(kExitButtonRoom);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(12);
    page->addWidget(options, 0);
    page->addLayout(right, 1);
    convert();
}

QWidget* DisplayImageTab::newOptionsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Picture and pixel format"), this);
    group->setObjectName(QStringLiteral("grpDiOptions"));
    group->setFixedWidth(250);
    btnDiOpen_ = newButton(QStringLiteral("btnDiOpen"), QStringLiteral("Open picture..."), group);
    connect(btnDiOpen_, &QPushButton::clicked, this, &DisplayImageTab::btnDiOpenClick);
    lblDiFile_ = newLabel(QStringLiteral("lblDiFile"), QStringLiteral("No picture open"), group);
    lblDiFile_->setWordWrap(true);

    cmbDiFormat_ = new QComboBox(group);
    cmbDiFormat_->setObjectName(QStringLiteral("cmbDiFormat"));
    cmbDiFormat_->view()->setAccessibleName(QStringLiteral("Formats"));
    for (const PixelFormatInfo& info : PixelFormats())
        cmbDiFormat_->addItem(QString::fromLatin1(info.name));
    spiDiThreshold_ = new QSpinBox(group);
    spiDiThreshold_->setObjectName(QStringLiteral("spiDiThreshold"));
    spiDiThreshold_->setRange(0, 255);
    spiDiThreshold_->setValue(128);
    cmbDiDither_ = new QComboBox(group);
    cmbDiDither_->setObjectName(QStringLiteral("cmbDiDither"));
    cmbDiDither_->view()->setAccessibleName(QStringLiteral("Dithers"));
    cmbDiDither_->addItems(
        {QStringLiteral("None"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Ordered")});
    cbxDiLsbFirst_ =
        newCheck(QStringLiteral("cbxDiLsbFirst"), QStringLiteral("LSB first (XBM order)"), group);
    cbxDiInvert_ = newCheck(QStringLiteral("cbxDiInvert"), QStringLiteral("Invert"), group);
    edtDiName_ = new QLineEdit(QStringLiteral("image"), group);
    edtDiName_->setObjectName(QStringLiteral("edtDiName"));
    lblDiLayout_ = newLabel(QStringLiteral("lblDiLayout"), QString(), group);
    lblDiLayout_->setWordWrap(true);
    lblDiLayout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Format"), cmbDiFormat_);
    form->addRow(QStringLiteral("Threshold"), spiDiThreshold_);
    form->addRow(QStringLiteral("Dither"), cmbDiDither_);
    form->addRow(QString(), cbxDiLsbFirst_);
    form->addRow(QString(), cbxDiInvert_);
    form->addRow(QStringLiteral("C name"), edtDiName_);
    auto* column = new QVBoxLayout(group);
    column->addWidget(btnDiOpen_);
    column->addWidget(lblDiFile_);
    column->addSpacing(6);
    column->addLayout(form);
    column->addSpacing(6);
    column->addWidget(lblDiLayout_, 1);

    connect(cmbDiFormat_, &QComboBox::currentIndexChanged, this, &DisplayImageTab::convert);
    connect(spiDiThreshold_, &QSpinBox::valueChanged, this, &DisplayImageTab::convert);
    connect(cmbDiDither_, &QComboBox::currentIndexChanged, this, &DisplayImageTab::convert);
    connect(cbxDiLsbFirst_, &QCheckBox::toggled, this, &DisplayImageTab::convert);
    connect(cbxDiInvert_, &QCheckBox::toggled, this, &DisplayImageTab::convert);
    connect(edtDiName_, &QLineEdit::textChanged, this, &DisplayImageTab::convert);
    return group;
}

ImageOutputOptions DisplayImageTab::options() const {
    ImageOutputOptions o;
    o.format = PixelFormat(cmbDiFormat_->currentIndex());
    if (IsMono(o.format)) {
        o.pixels.threshold = spiDiThreshold_->value();
        o.pixels.invert = cbxDiInvert_->isChecked();
    }
    if (TakesDither(o.format))
        o.pixels.dither = Dither(cmbDiDither_->currentIndex());
    if (IsPacked(o.format))
        o.pixels.lsbFirst = cbxDiLsbFirst_->isChecked();
    o.name = edtDiName_->text().toStdString();
    return o;
}

void DisplayImageTab::convert() {
    const ImageOutputOptions o = options();
    spiDiThreshold_->setEnabled(IsMono(o.format));
    cbxDiInvert_->setEnabled(IsMono(o.format));
    cmbDiDither_->setEnabled(TakesDither(o.format));
    cbxDiLsbFirst_->setEnabled(IsPacked(o.format));
    lblDiLayout_->setText(QString::fromStdString(DescribeLayout(o.format, o.pixels)));
    const std::string nameProblem = NameProblem(o.name);
    if (!picture_ || !nameProblem.empty()) {
        memDiCode_->clear();
        imgDiPreview_->setImage({});
        lblDiPreview_->setText(QString::fromStdString(nameProblem));
        return;
    }
    RunGuarded(dialogs_, [this, &o] {
        const BusyCursor busy; // a large picture converts for a while
        const DisplayImageView view = ConvertPicture(*picture_, o);
        memDiCode_->setPlainText(view.code);
        imgDiPreview_->setImage(view.shown);
        lblDiPreview_->setText(QStringLiteral("%1x%2 pixels in %3 bytes")
                                   .arg(picture_->width)
                                   .arg(picture_->height)
                                   .arg(view.bytes));
    });
}

void DisplayImageTab::btnDiOpenClick() {
    RunGuarded(dialogs_, [this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Open a picture");
        request.filter =
            QStringLiteral("Pictures (*.png *.bmp *.jpg *.jpeg *.gif *.tga);;All files (*)");
        const QString path = dialogs_.openFileName(request);
        if (path.isEmpty())
            return;
        {
            const BusyCursor busy;
            picture_ = ReadPicture(path);
        }
        picturePath_ = path;
        imgDiSource_->setImage(ToQImage(*picture_));
        lblDiFile_->setText(QStringLiteral("%1, %2x%3 pixels")
                                .arg(QFileInfo(path).fileName())
                                .arg(picture_->width)
                                .arg(picture_->height));
        const QString name = QString::fromStdString(
            CNameFrom(QFile::encodeName(QFileInfo(path).completeBaseName()).toStdString()));
        if (name == edtDiName_->text())
            convert();
        else
            edtDiName_->setText(name); // converts
    });
}

void DisplayImageTab::btnDiCopyClick() {
    QGuiApplication::clipboard()->setText(memDiCode_->toPlainText());
}

void DisplayImageTab::btnDiSaveClick() {
    RunGuarded(dialogs_, [this] {
        if (!picture_)
            throw std::runtime_error("Open a picture first");
        const ImageOutputOptions o = options();
        if (const std::string problem = NameProblem(o.name); !problem.empty())
            throw std::runtime_error("The C name: " + problem);
        FileDialogRequest request;
        request.title = QStringLiteral("Save the pixel data");
        request.filter = QStringLiteral("C source (*.c);;C header (*.h);;Raw bytes (*.bin)");
        request.defaultSuffix = QStringLiteral("c");
        request.presetName = edtDiName_->text() + QStringLiteral(".c");
        const QString path = dialogs_.saveFileName(request);
        if (path.isEmpty())
            return;
        EnsureNotOwnInput(fsPath(picturePath_), fsPath(path));
        WriteWholeFile(path, OutputFor(*picture_, o, path));
    });
}

void DisplayImageTab::btnDiReadBackClick() {
    RunGuarded(dialogs_, [this] {
        const QSize size = picture_ ? QSize(picture_->width, picture_->height) : QSize();
        const QImage image = ReadBack(memDiCode_->toPlainText(), options(), size);
        imgDiPreview_->setImage(image);
        lblDiPreview_->setText(QStringLiteral("Read back: %1x%2 pixels as %3")
                                   .arg(image.width())
                                   .arg(image.height())
                                   .arg(cmbDiFormat_->currentText()));
    });
}
