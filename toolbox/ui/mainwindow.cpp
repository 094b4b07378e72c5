#include "mainwindow.h"

#include "bintabletab.h"
#include "colorstab.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/radiogroup.h"
#include "common/ui/reportlog.h"
#include "common/ui/windowfit.h"
#include "cursortab.h"
#include "displayimagetab.h"
#include "filespage.h"
#include "fontstab.h"
#include "lcdtab.h"
#include "linkstab.h"
#include "listcolor.h"
#include "modtabletab.h"
#include "ntcfittab.h"
#include "picturebutton.h"
#include "prescalertab.h"
#include "steinharttab.h"
#include "temperaturetab.h"
#include "toolboxpictures.h"
#include "worktimetab.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

struct Page {
    const char* name;
    const char* caption;
};

// The pages in their order on the page control.
constexpr Page kPages[TfrmMain::kPageCount] = {
    {"TabSheet6", "Calculate Steinhart-Hart"},
    {"TabSheet1", "Files - Converters and Creators"},
    {"TabSheet5", "Links"},
    {"TabSheet2", "Cursors"},
    {"TabSheet4", "Fonts"},
    {"TabSheet8", "WorkTemp"},
    {"TabSheet9", "MOD"},
    {"TabSheet10", "AVR"},
    {"TabSheet11", "LCD CGRAM"},
    {"TabSheet7", "Report"},
    {"TabSheet3", "TabSheet3"},
    {"TabSheet12", "NTC Fit"},
    {"TabSheet14", "Display Image"},
};
constexpr int kSteinhartPage = 0;
constexpr int kFilesPage = 1;
constexpr int kLinksPage = 2;
constexpr int kCursorsPage = 3;
constexpr int kLcdPage = 8;
constexpr int kFontsPage = 4;
constexpr int kWorkTimePage = 5;
constexpr int kModPage = 6;
constexpr int kAvrPage = 7;
constexpr int kReportPage = 9;
constexpr int kColorsPage = 10;
constexpr int kNtcPage = 11;
constexpr int kDisplayImagePage = 12;
// The client area the pages and the Exit button are laid out in.
constexpr QSize kClientSize(917, 791);

// Tahoma where it is installed, else the desktop's sans-serif, at the given size.
QFont toolboxFont(int pointSize) {
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                     ? QFont(QStringLiteral("Tahoma"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pointSize);
    return font;
}

// The screen holding the point, or the nearest one when no screen holds it.
QScreen* screenNear(const QPoint& point) {
    if (QScreen* s = QGuiApplication::screenAt(point))
        return s;
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestDistance = LLONG_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const long long dx = std::max({g.left() - point.x(), 0, point.x() - g.right()});
        const long long dy = std::max({g.top() - point.y(), 0, point.y() - g.bottom()});
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = s;
        }
    }
    return best;
}

// Thirteen captions must fit the fixed width without scroll arrows, in fonts wider
// than Tahoma too: the tabs get a little less padding than the desktop style gives.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? std::max(value - 16, 6) : value;
    }
};

} // namespace

TfrmMain::TfrmMain(Dialogs& dialogs, ProgramStarter& starter, const QString& settingsPath,
                   const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs), starter_(starter), programFolder_(programFolder) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvik Tools"));
    setFont(toolboxFont(8));
    setFixedSize(kClientSize);

    buildPages();
    buildPersistedValues();
    settingsFile_ = std::make_unique<SettingsFile>(settingsPath);
    RunGuarded(dialogs_, [this] { FormCreate(); });

    // Logging out or any other request to end the application writes the settings too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TfrmMain::FormDestroy);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildPages() {
    // The client area keeps its size and layout; on a screen too small for it, it
    // scrolls inside the window, so every page and the Exit button stay reachable.
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(kClientSize);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidget(client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);

    pageControl_ = new QTabWidget(client);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->setGeometry(client->rect());
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(pageControl_->tabBar());
    pageControl_->tabBar()->setStyle(tabStyle);
    for (const Page& page : kPages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(page.name));
        pageControl_->addTab(sheet, QString::fromLatin1(page.caption));
    }

    // The log first: the pages that write to it take it in their constructors.
    QWidget* report = pageControl_->widget(kReportPage);
    memoLog_ = new ReportLog(ReportLog::Mode::Immediate, report);
    memoLog_->setGeometry(9, 26, 872, 583);
    memoLog_->setFrameShape(QFrame::NoFrame);
    memoLog_->setFont(toolboxFont(12));

    steinhartTab_ = new SteinhartTab(dialogs_, *memoLog_);
    placeOnPage(kSteinhartPage, steinhartTab_);
    filesPage_ = new FilesPage(dialogs_, starter_, *memoLog_, programFolder_);
    placeOnPage(kFilesPage, filesPage_);
    linksTab_ = new LinksTab(dialogs_);
    placeOnPage(kLinksPage, linksTab_);
    cursorTab_ = new CursorTab(dialogs_);
    placeOnPage(kCursorsPage, cursorTab_);
    lcdTab_ = new LcdTab(dialogs_);
    placeOnPage(kLcdPage, lcdTab_);
    colorsTab_ = new ColorsTab;
    placeOnPage(kColorsPage, colorsTab_);
    fontsTab_ = new FontsTab(dialogs_, *memoLog_, programFolder_);
    placeOnPage(kFontsPage, fontsTab_);
    placeOnPage(kWorkTimePage, new WorkTimeTab(dialogs_));
    modTableTab_ = new ModTableTab(dialogs_);
    placeOnPage(kModPage, modTableTab_);
    placeOnPage(kAvrPage, new PrescalerTab(dialogs_));
    ntcFitTab_ = new NtcFitTab(dialogs_, *memoLog_);
    placeOnPage(kNtcPage, ntcFitTab_);
    // The fit's best three go to the three-point page, which then opens.
    connect(ntcFitTab_, &NtcFitTab::bestThreeChosen, this, [this](const CalibrationPoints& p) {
        steinhartTab_->setCalibrationPoints(p);
        pageControl_->setCurrentIndex(kSteinhartPage);
    });
    displayImageTab_ = new DisplayImageTab(dialogs_);
    placeOnPage(kDisplayImagePage, displayImageTab_);

    button2_ = new PictureButton(QStringLiteral("Exit"),
                                 toolboxPicture(ToolboxPicture::Exit, devicePixelRatioF()), client);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(828, 708, 81, 75);
    button2_->raise();
    connect(button2_, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    setTabOrder(pageControl_, button2_);

    pageControl_->setCurrentIndex(2); // the design's page, replaced at start-up
}

void TfrmMain::placeOnPage(int index, QWidget* content) {
    auto* layout = new QVBoxLayout(pageControl_->widget(index));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void TfrmMain::persistText(const QString& section, const QString& key, const QString& fallback,
                           QLineEdit* edit) {
    persisted_.addText(
        section, key, fallback, [edit] { return edit->text(); },
        [edit](const QString& text) { edit->setText(text); });
}

void TfrmMain::persistChecked(const QString& section, const QString& key, bool fallback,
                              QRadioButton* button) {
    persisted_.addBoolean(
        section, key, fallback, [button] { return button->isChecked(); },
        [button](bool checked) { SetRadioChecked(button, checked); });
}

// The rows in the order they are written at exit. Start-up reads them in the same
// order; the radio buttons of each group keep their relative order, so the last key
// of a group that reads true still wins.
void TfrmMain::buildPersistedValues() {
    using Phase = PersistedValues::Phase;
    persisted_.addInteger(
        QStringLiteral("APP"), QStringLiteral("PC"), 0,
        [this] { return pageControl_->currentIndex(); },
        [this](int32_t index) { setActivePage(index); });
    persisted_.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("LEFT"), 0, [this] { return pos().x(); },
        [this](int32_t left) { move(left, pos().y()); }, Phase::Show);
    persisted_.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("TOP"), 0, [this] { return pos().y(); },
        [this](int32_t top) { move(pos().x(), top); }, Phase::Show);

    const QString edt = QStringLiteral("EDT");
    persistText(edt, QStringLiteral("MOD_INIT"), QStringLiteral("0"), modTableTab_->edtModInit());
    persistText(edt, QStringLiteral("MOD_FIM"), QStringLiteral("20"), modTableTab_->edtModFim());
    persistText(edt, QStringLiteral("MOD"), QStringLiteral("10"), modTableTab_->edtMod());

    const QString edit = QStringLiteral("EDIT");
    BinTablePanel* table = filesPage_->binTable();
    persistText(edit, QStringLiteral("COL"), QStringLiteral("8"), table->edtCol());
    persistText(edit, QStringLiteral("TAB"), QStringLiteral("1"), table->edtTab());
    persistText(edit, QStringLiteral("EDT_DEST_NAME"), {}, linksTab_->edtDestName());
    persistText(edit, QStringLiteral("EDT_DEST_DIR"), {}, linksTab_->edtDestDir());
    persistText(edit, QStringLiteral("EDT_ORG_DIR"), {}, linksTab_->edtOrgDir());

    const QString rg = QStringLiteral("RG");
    persistChecked(rg, QStringLiteral("BYTE"), true, table->rgByte());
    persistChecked(rg, QStringLiteral("WORD"), false, table->rgWord());
    persistChecked(rg, QStringLiteral("DWORD"), false, table->rgDword());
    persistChecked(rg, QStringLiteral("VHDL"), false, table->rgVHDL());
    persistChecked(rg, QStringLiteral("C"), true, table->rgC());

    // Written after the RG keys, they land at the end of the existing EDIT section.
    for (int i = 0; i < 3; ++i)
        persistText(edit, QStringLiteral("EDT_T%1").arg(i + 1), {}, steinhartTab_->edtT(i));
    for (int i = 0; i < 3; ++i)
        persistText(edit, QStringLiteral("EDT_R%1").arg(i + 1), {}, steinhartTab_->edtR(i));

    persistLcdBank();
    persistNtcInputs();
    persistDisplayImageInputs();
}

// The CGRAM bank, in a section after the documented ones: each slot's row bytes and name.
// Read once the page is prepared, as its start-up clears the character being edited.
void TfrmMain::persistLcdBank() {
    const QString lcd = QStringLiteral("LCD");
    for (int i = 0; i < kLcdSlots; ++i) {
        persisted_.addText(
            lcd, QStringLiteral("CHAR%1").arg(i), {},
            [this, i] { return LcdRowsHex(lcdTab_->bank()[i].cells); },
            [this, i](const QString& rows) {
                LcdSlot slot = lcdTab_->bank()[i];
                slot.cells = LcdCellsFromRowsHex(rows).value_or(LcdCells());
                lcdTab_->setSlot(i, slot);
            },
            PersistedValues::Phase::Prepared);
        persisted_.addText(
            lcd, QStringLiteral("NAME%1").arg(i), {}, [this, i] { return lcdTab_->bank()[i].name; },
            [this, i](const QString& name) {
                LcdSlot slot = lcdTab_->bank()[i];
                slot.name = name;
                lcdTab_->setSlot(i, slot);
            },
            PersistedValues::Phase::Prepared);
    }
}

// The NTC Fit inputs, in a section after the documented ones.
void TfrmMain::persistNtcInputs() {
    const QString ntc = QStringLiteral("NTC");
    QPlainTextEdit* points = ntcFitTab_->memNtcPoints();
    persisted_.addLines(
        ntc, QStringLiteral("POINTS"), [points] { return points->toPlainText(); },
        [points](const QString& text) { points->setPlainText(text); });
    persistText(ntc, QStringLiteral("RP"), QStringLiteral("4700"), ntcFitTab_->edtNtcRp());
    QSpinBox* bits = ntcFitTab_->spiNtcBits();
    persisted_.addInteger(
        ntc, QStringLiteral("BITS"), 12, [bits] { return int32_t(bits->value()); },
        [bits](int32_t value) { bits->setValue(value); });
    persistChecked(ntc, QStringLiteral("HIGH"), false, ntcFitTab_->rdbNtcHigh());
    persistText(ntc, QStringLiteral("FROM"), QStringLiteral("-40"), ntcFitTab_->edtNtcFrom());
    persistText(ntc, QStringLiteral("TO"), QStringLiteral("125"), ntcFitTab_->edtNtcTo());
    persistText(ntc, QStringLiteral("STEP"), QStringLiteral("5"), ntcFitTab_->edtNtcStep());
    persistText(ntc, QStringLiteral("MAX_ERROR"), QStringLiteral("0.1"),
                ntcFitTab_->edtNtcMaxError());
    persistChecked(ntc, QStringLiteral("BY_STEP"), false, ntcFitTab_->rdbNtcStep());
    persistChecked(ntc, QStringLiteral("BETA"), false, ntcFitTab_->rdbNtcBeta());
}

// The Display Image options, in a section after the documented ones.
void TfrmMain::persistDisplayImageInputs() {
    const QString section = QStringLiteral("DISPLAY_IMAGE");
    const auto persistIndex = [this, &section](const QString& key, QComboBox* box) {
        persisted_.addInteger(
            section, key, 0, [box] { return int32_t(box->currentIndex()); },
            [box](int32_t index) {
                box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
            });
    };
    persistIndex(QStringLiteral("FORMAT"), displayImageTab_->cmbDiFormat());
    QSpinBox* threshold = displayImageTab_->spiDiThreshold();
    persisted_.addInteger(
        section, QStringLiteral("THRESHOLD"), 128,
        [threshold] { return int32_t(threshold->value()); },
        [threshold](int32_t value) { threshold->setValue(value); });
    persistIndex(QStringLiteral("DITHER"), displayImageTab_->cmbDiDither());
    const auto persistBox = [this, &section](const QString& key, QCheckBox* box) {
        persisted_.addBoolean(
            section, key, false, [box] { return box->isChecked(); },
            [box](bool checked) { box->setChecked(checked); });
    };
    persistBox(QStringLiteral("LSB_FIRST"), displayImageTab_->cbxDiLsbFirst());
    persistBox(QStringLiteral("INVERT"), displayImageTab_->cbxDiInvert());
    persistText(section, QStringLiteral("NAME"), QStringLiteral("image"),
                displayImageTab_->edtDiName());
}

// A page control always shows a page: an index outside the pages opens the first one.
void TfrmMain::setActivePage(int index) {
    pageControl_->setCurrentIndex(index >= 0 && index < kPageCount ? index : 0);
}

void TfrmMain::FormCreate() {
    persisted_.read(*settingsFile_, PersistedValues::Phase::Start);
    listColor_ = std::make_unique<TListColor>(colorsTab_->sbxRemoveColor(), nullptr, 2, 2, 15, 15,
                                              0, 10, 10);
    colorsTab_->setList(listColor_.get());
    cursorTab_->btn_CurClearClick();
    memoLog_->memoLogDblClick();
    steinhartTab_->SteinhartConstants() = {};
    filesPage_->temperature()->edtCelciusChange();
    lcdTab_->ClearLcdChar();
    persisted_.read(*settingsFile_, PersistedValues::Phase::Prepared);
}

void TfrmMain::FormShow() {
    persisted_.read(*settingsFile_, PersistedValues::Phase::Show);

    // The stored position only chooses the monitor; the window opens centred on it.
    QScreen* screen = screenNear(pos());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize size = FitClientSize(kClientSize, ClientRoom(*this, *screen), scrollBar);
    if (size != kClientSize) {
        // Too big for this screen: the window takes what there is, may be resized up to
        // the whole client area, and scrolls.
        setMinimumSize(0, 0);
        setMaximumSize(kClientSize + QSize(scrollBar, scrollBar));
    }
    resize(size);
    CentreOnScreen(*this, *screen);
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!shown_) {
        shown_ = true;
        RunGuarded(dialogs_, [this] { FormShow(); });
    }
    QWidget::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormDestroy();
    event->accept();
}

void TfrmMain::Button2Click() {
    close();
}

void TfrmMain::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    // Read again at exit: what another instance saved meanwhile stays unless this run
    // changed it.
    if (!RunGuarded(dialogs_, [this] {
            settingsFile_->update([this](SettingsFile& file) { persisted_.write(file); });
        }))
        return;
    settingsFile_.reset();
    colorsTab_->setList(nullptr);
    listColor_.reset();
}
