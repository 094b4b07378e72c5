#include "mainwindow.h"

#include "avrtab.h"
#include "colorstab.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/reportlog.h"
#include "common/ui/windowfit.h"
#include "cursortab.h"
#include "displayfonttab.h"
#include "displayimagetab.h"
#include "filestab.h"
#include "fontstab.h"
#include "lcdtab.h"
#include "linkstab.h"
#include "listcolor.h"
#include "modtabletab.h"
#include "ntcfittab.h"
#include "picturebutton.h"
#include "settingsschema.h"
#include "steinharttab.h"
#include "temperaturepanel.h"
#include "toolboxpictures.h"
#include "worktimetab.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

struct PageSheet {
    const char* name;
    const char* caption;
};

// The pages in the order of TfrmMain::Page.
constexpr PageSheet kPages[TfrmMain::kPageCount] = {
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
    {"TabSheet13", "Display Font"},
    {"TabSheet14", "Display Image"},
};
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

// Every caption must fit the fixed width without scroll arrows, in fonts wider than
// Tahoma too: a tab gets the desktop style's padding less 16 pixels, and less again
// where the captions in the font at hand would otherwise not fit, down to 2.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_TabBarTabHSpace)
            return value;
        const int padding = std::max(value - 16, 4);
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        if (!bar || bar->count() == 0)
            return padding;
        const int room = (kClientSize.width() - captionsWidth(*bar)) / bar->count();
        return std::clamp(room, 2, padding);
    }

private:
    // The bar asks this for every tab each time it lays them out or paints one, so the
    // captions are measured again only when they or the font change.
    int captionsWidth(const QTabBar& bar) const {
        QStringList captions;
        for (int i = 0; i < bar.count(); ++i)
            captions << bar.tabText(i);
        if (captions != captions_ || bar.font() != font_) {
            captions_ = captions;
            font_ = bar.font();
            // One pixel a tab more than the captions' advances: their rounding.
            width_ = 0;
            for (const QString& caption : captions)
                width_ += bar.fontMetrics().horizontalAdvance(caption) + 1;
        }
        return width_;
    }

    mutable QStringList captions_;
    mutable QFont font_;
    mutable int width_ = 0;
};

} // namespace

TfrmMain::TfrmMain(Dialogs& dialogs, ProgramStarter& starter, const QString& settingsPath,
                   const QString& programFolder, QWidget* parent, Assembly assembly)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs), starter_(starter), programFolder_(programFolder), assembly_(assembly) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvik Tools"));
    setFont(toolboxFont(8));
    setFixedSize(kClientSize);

    buildFrame();
    settingsFile_ = std::make_unique<SettingsFile>(settingsPath);
    AddToolboxSettings(persisted_, *this);
    RunGuarded(dialogs_, [this] { FormCreate(); });
    // A page not built yet is built as it opens.
    connect(pageControl_, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded(dialogs_, [this, index] { buildPage(index); }); });

    // Logging out or any other request to end the application writes the settings too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TfrmMain::FormDestroy);
}

// The list goes before the page that hands its keys to it (when that page was built).
TfrmMain::~TfrmMain() {
    if (colorsTab_)
        colorsTab_->setList(nullptr);
}

void TfrmMain::buildFrame() {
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
    pageControl_->setAccessibleName(QStringLiteral("Tools"));
    pageControl_->setGeometry(client->rect());
    for (const PageSheet& page : kPages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(page.name));
        sheet->installEventFilter(this);
        pageControl_->addTab(sheet, QString::fromLatin1(page.caption));
    }
    // Set once every caption is there, so that they are measured together once.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(pageControl_->tabBar());
    pageControl_->tabBar()->setStyle(tabStyle);

    button2_ = new PictureButton(QStringLiteral("Exit"),
                                 toolboxPicture(ToolboxPicture::Exit, devicePixelRatioF()), client);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(828, 708, 81, 75);
    button2_->raise();
    connect(button2_, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    setTabOrder(pageControl_, button2_);

    // The desktop's keys: Ctrl+PgDn and Ctrl+PgUp step through the pages, wrapping as
    // Ctrl+Tab does; Ctrl+Q ends the program as "Exit" does.
    const auto step = [this](int by) {
        pageControl_->setCurrentIndex((pageControl_->currentIndex() + by + kPageCount) %
                                      kPageCount);
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated,
            this, [step] { step(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated,
            this, [step] { step(-1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &TfrmMain::Button2Click);

    pageControl_->setCurrentIndex(2); // the design's page, replaced at start-up
}

void TfrmMain::buildPage(int index) {
    if (index < 0 || index >= kPageCount || built_[index])
        return;
    built_[index] = true;
    buildContent(index);
    preparePage(index);
}

void TfrmMain::buildRemainingPages() {
    for (int index = 0; index < kPageCount; ++index)
        buildPage(index);
}

void TfrmMain::buildContent(int index) {
    QWidget* content = nullptr;
    switch (Page(index)) {
    case kSteinhartPage:
        content = steinhartTab_ = new SteinhartTab(dialogs_, pageLog_);
        break;
    case kFilesPage:
        content = filesTab_ = new FilesTab(dialogs_, starter_, pageLog_, programFolder_);
        break;
    case kLinksPage:
        content = linksTab_ = new LinksTab(dialogs_);
        break;
    case kCursorsPage:
        content = cursorTab_ = new CursorTab(dialogs_);
        break;
    case kFontsPage:
        content = fontsTab_ = new FontsTab(dialogs_, pageLog_, programFolder_);
        break;
    case kWorkTimePage:
        content = new WorkTimeTab(dialogs_);
        break;
    case kModPage:
        content = modTableTab_ = new ModTableTab(dialogs_);
        break;
    case kAvrPage:
        content = new AvrTab(dialogs_);
        break;
    case kLcdPage:
        content = lcdTab_ = new LcdTab(dialogs_);
        break;
    case kColorsPage:
        content = colorsTab_ = new ColorsTab;
        break;
    case kNtcFitPage:
        content = ntcFitTab_ = new NtcFitTab(dialogs_, pageLog_);
        // The fit's best three go to the three-point page, which then opens.
        connect(ntcFitTab_, &NtcFitTab::bestThreeChosen, this, [this](const CalibrationPoints& p) {
            steinhartTab()->setCalibrationPoints(p);
            pageControl_->setCurrentIndex(kSteinhartPage);
        });
        break;
    case kDisplayFontPage:
        content = displayFontTab_ = new DisplayFontTab(dialogs_);
        break;
    case kDisplayImagePage:
        content = displayImageTab_ = new DisplayImageTab(dialogs_);
        break;
    case kReportPage:
        buildReportLog();
        return;
    case kPageCount:
        return;
    }
    placeOnPage(index, content);
}

// The log keeps its own place on its page, not a layout's.
void TfrmMain::buildReportLog() {
    QWidget* report = pageControl_->widget(kReportPage);
    memoLog_ = new ReportLog(ReportLog::Mode::Immediate, report);
    memoLog_->setGeometry(9, 26, 872, 583);
    memoLog_->setFrameShape(QFrame::NoFrame);
    memoLog_->setFont(toolboxFont(12));
    memoLog_->setAccessibleName(QStringLiteral("Report"));
    if (report->isVisible())
        memoLog_->show();
}

void TfrmMain::PageLog::appendLine(LogColor colour, const QString& text) {
    window_.memoLog()->appendLine(colour, text);
}

QChar TfrmMain::PageLog::decimalSeparator() const {
    return window_.memoLog()->decimalSeparator();
}

void TfrmMain::placeOnPage(int index, QWidget* content) {
    QWidget* sheet = pageControl_->widget(index);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // A page built as it opens shows its content in this frame, not after a round of
    // the event loop.
    if (sheet->isVisible())
        content->show();
}

void TfrmMain::setActivePage(int index) {
    pageControl_->setCurrentIndex(index >= 0 && index < kPageCount ? index : 0);
}

// The window's own values first, then each page as it is built: its saved values, the
// start-up it needs, and the values that start-up would otherwise reset. The pages do
// not touch each other's controls, so this ends where reading every value first and
// then preparing every page ends.
void TfrmMain::FormCreate() {
    persisted_.read(*settingsFile_, PersistedValues::Phase::Start, PersistedValues::kNoGroup);
    if (assembly_ == Assembly::Whole)
        buildRemainingPages();
    else
        buildPage(pageControl_->currentIndex());
}

void TfrmMain::preparePage(int index) {
    persisted_.read(*settingsFile_, PersistedValues::Phase::Start, index);
    switch (index) {
    case kColorsPage:
        listColor_ = std::make_unique<TListColor>(colorsTab_->sbxRemoveColor(), nullptr, 2, 2, 15,
                                                  15, 0, 10, 10);
        colorsTab_->setList(listColor_.get());
        break;
    case kCursorsPage:
        cursorTab_->btn_CurClearClick();
        break;
    case kReportPage:
        memoLog_->memoLogDblClick();
        break;
    case kSteinhartPage:
        steinhartTab_->SteinhartConstants() = {};
        break;
    case kFilesPage:
        filesTab_->temperature()->edtCelciusChange();
        break;
    case kLcdPage:
        lcdTab_->ClearLcdChar();
        break;
    default:
        break;
    }
    persisted_.read(*settingsFile_, PersistedValues::Phase::Prepared, index);
}

void TfrmMain::FormShow() {
    persisted_.read(*settingsFile_, PersistedValues::Phase::Show, PersistedValues::kNoGroup);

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

// The pages still to build wait until the first frame is on the screen: the window is
// painted while its first expose is handled, and the timer runs after that. The widget
// itself is not always painted, as its children may cover it.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A page shown before it is built is built then, before its page control moves the
    // focus into it (which it does only after the page is shown).
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const int index = pageControl_->indexOf(static_cast<QWidget*>(watched));
        if (index >= 0)
            RunGuarded(dialogs_, [this, index] { buildPage(index); });
    }
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this,
                           [this] { RunGuarded(dialogs_, [this] { buildRemainingPages(); }); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!shown_) {
        shown_ = true;
        if (assembly_ == Assembly::ShownPageFirst)
            windowHandle()->installEventFilter(this);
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
            buildRemainingPages(); // every page's values are written
            settingsFile_->update([this](SettingsFile& file) { persisted_.write(file); });
        }))
        return;
    settingsFile_.reset();
    colorsTab_->setList(nullptr);
    listColor_.reset();
}
