#include "fontstab.h"

#include "common/logsink.h"
#include "common/outputpath.h"
#include "common/qtnumbertext.h"
#include "common/ui/busycursor.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/wholefile.h"
#include "picturebutton.h"
#include "toolbox/core/programfolder.h"
#include "toolbox/imaging/bmb.h"
#include "toolbox/imaging/fontmap.h"
#include "toolboxpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString kDone = QString::fromUtf8("Conversão conluída.");

PictureButton* newPictureButton(const QString& name, const QString& caption, ToolboxPicture picture,
                                QWidget* parent) {
    // The picture is made for the parent's pixel ratio at this moment and is not made again here
    // if the ratio changes later.
    auto* button =
        new PictureButton(caption, toolboxPicture(picture, parent->devicePixelRatioF()), parent);
    button->setObjectName(name);
    button->setFixedSize(260, 84);
    return button;
}

// The documented "*.bmp" entry, then every image format Qt reads here: a PNG sheet
// converts as well as a BMP one.
QString bmbSheetFilter() {
    // Qt reports bare suffixes, so each gets "*." in front. With bmp and png alone the filter
    // would read "*.bmp;;Images (*.bmp *.png)", two entries parted by ";;".
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return QStringLiteral("*.bmp;;Images (%1)").arg(patterns.join(u' '));
}

} // namespace

FontsTab::FontsTab(Dialogs& dialogs, LogSink& log, const QString& programFolder, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), log_(log), programFolder_(programFolder) {
    PictureButton* btnFont = newPictureButton(
        QStringLiteral("btnFont"), QStringLiteral("Create .H file from a Windows Source"),
        ToolboxPicture::FontMap, this);
    PictureButton* button6 = newPictureButton(QStringLiteral("Button6"),
                                              QStringLiteral("Create BMB file from a 48x48 bitmap"),
                                              ToolboxPicture::IconSheet, this);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(btnFont);
    row->addWidget(button6);
    row->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 16, 16, 16);
    page->addLayout(row);
    page->addStretch(1);

    connect(btnFont, &QPushButton::clicked, this, &FontsTab::btnFontClick);
    connect(button6, &QPushButton::clicked, this, &FontsTab::Button6Click);
}

void FontsTab::btnFontClick() {
    RunGuarded(dialogs_, [this] {
        const std::optional<QFont> chosen = dialogs_.font(font());
        if (!chosen)
            return;
        // Cancelling the prompt gives its default; any whole number is taken.
        const int id =
            StrToIntDef(dialogs_
                            .text(QStringLiteral("ID da fonte"),
                                  QStringLiteral("Numero entre 0 e 9"), QStringLiteral("0"))
                            .value_or(QStringLiteral("0")),
                        0);
        const QString face = chosen->family();
        const int size = chosen->pointSize();

        {
            const BusyCursor busy; // a large font renders for a while
            ImageGlyphRaster raster;
            const QString debugImage =
                QDir::current().absoluteFilePath(QStringLiteral("campo.bmp"));
            const FontMap map = BuildFontMap(raster, face, size, debugImage);
            // Neither file goes where the user chose anything: the log says where they are.
            LogFmt(log_, clBlue, u"Font map debug image written: %s", {debugImage});
            const QString header = ChooseProgramFilePath(programFolder_, FontMapFileName(id));
            WriteWholeFile(header,
                           [&](QIODevice& file) { WriteFontMapHeader(file, id, face, size, map); });
            LogFmt(log_, clBlue, u"Font map header written: %s", {header});
            // The header keeps its format; what its fixed cells lose is said here.
            for (const QString& warning : FontMapWarnings(map))
                LogFmt(log_, clRed, u"%s %d: %s", {face, size, warning});
        }
        dialogs_.information(kDone);
    });
}

void FontsTab::Button6Click() {
    FileDialogRequest request;
    request.filter = bmbSheetFilter();
    request.presetName = QStringLiteral("icones.bmp");
    const QString sheetPath = dialogs_.openFileName(request);
    // A name that is not there ends it silently; anything else there gets a message.
    if (sheetPath.isEmpty() || !QFileInfo::exists(sheetPath))
        return;
    RunGuarded(dialogs_, [&] {
        std::optional<BusyCursor> busy(std::in_place); // a big sheet loads for a while
        const QImage sheet = LoadBmbSheet(sheetPath);
        if (!IsBmbSheet(sheet)) {
            busy.reset();
            dialogs_.information(kBmbSizeMessage);
            return;
        }
        const QString output = BmbOutputPath(sheetPath);
        EnsureNotOwnInput(sheetPath, output);
        WriteWholeFile(output, ConvertToBmb(sheet));
        busy.reset();
        dialogs_.information(kDone);
    });
}
