#include "convertwindow.h"

#include "flashimage/core/hexconversion.h"

#include "common/ui/busycursor.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/reportlog.h"
#include "common/ui/windowfit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Events are handled at most this often during a run: often enough that the window
// answers at once, rarely enough that a big file runs near the engine's speed.
constexpr qint64 kMessageIntervalMs = 15;
// Reading the clock costs more than a line: it is read once in so many lines.
constexpr int kLinesPerClockRead = 64;
constexpr int kProgressSteps = 1000;
constexpr QSize kDesignSize(869, 719);
// "Sair" lies this far from the right edge at the design's width, the bar 8 pixels left
// of it.
constexpr int kQuitFromRight = 85;
constexpr int kMinBarWidth = 40;

QFont familyOrFallback(const QString& family, QFontDatabase::SystemFont fallback, int pixels) {
    QFont font =
        QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(fallback);
    font.setPixelSize(pixels);
    return font;
}

template <typename Widget> Widget* placed(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

TfrmMain::TfrmMain(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Interpretador de Arquivo Intel HEX da Linha uC ARM"));
    setFont(familyOrFallback(QStringLiteral("Tahoma"), QFontDatabase::GeneralFont, 11));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(41);
    btnOpen_ =
        placed(new QPushButton(QStringLiteral("Abrir o Arquivo HEX e Gerar o Arquivo BIN"), panel),
               "btnOpen", {8, 8, 233, 25});
    btnStop_ =
        placed(new QPushButton(QStringLiteral("Cancelar"), panel), "btnStop", {249, 8, 75, 25});
    btnStop_->setEnabled(false);
    cbxDebug_ = placed(new QCheckBox(QStringLiteral("Habilitar Depuração Avançada"), panel),
                       "cbxDebug", {334, 13, 185, 17});
    btnQuit_ = placed(new QPushButton(QStringLiteral("Sair"), panel), "btnQuit", {784, 8, 75, 25});
    // The places were made for Tahoma: a wider font widens a control and moves the
    // ones to its right by as much, so no caption is clipped.
    int shift = 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{btnOpen_, btnStop_, cbxDebug_}) {
        QRect place = widget->geometry().translated(shift, 0);
        const int width = std::max(place.width(), widget->sizeHint().width());
        shift += width - place.width();
        place.setWidth(width);
        widget->setGeometry(place);
    }
    // The free space of the panel shows how far a long run has come.
    const int barLeft = cbxDebug_->geometry().right() + 9;
    barProgress_ = placed(new QProgressBar(panel), "barProgress",
                          {barLeft, 10, btnQuit_->x() - 8 - barLeft, 21});
    barProgress_->setRange(0, kProgressSteps);
    barProgress_->setValue(0);
    // A window narrower than the design still shows "Sair": the bar gives way.
    setMinimumWidth(barLeft + kMinBarWidth + kQuitFromRight);

    memoLog_ = new ReportLog(ReportLog::Mode::Live, this);
    memoLog_->setAccessibleName(QStringLiteral("Registro da conversão"));
    memoLog_->setFont(familyOrFallback(QStringLiteral("Consolas"), QFontDatabase::FixedFont, 15));
    QFont bold = memoLog_->font();
    bold.setBold(true);
    memoLog_->setFont(bold);
    QPalette palette = memoLog_->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(QRgb(clBlue)));
    // The selection stays shown when the log loses focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memoLog_->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(memoLog_);

    setTabOrder(memoLog_, btnStop_);
    setTabOrder(btnStop_, btnOpen_);
    setTabOrder(btnOpen_, btnQuit_);
    setTabOrder(btnQuit_, cbxDebug_);
    barProgress_->setFocusPolicy(Qt::NoFocus);

    connect(btnOpen_, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);
    connect(btnStop_, &QPushButton::clicked, this, &TfrmMain::btnStopClick);
    connect(btnQuit_, &QPushButton::clicked, this, &TfrmMain::btnQuitClick);

    // Escape cancels a run and does nothing otherwise; the buttons keep their clicks.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, this, [this] {
        if (running_)
            btnStopClick();
    });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &TfrmMain::btnQuitClick);
    auto* openFile = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(openFile, &QShortcut::activated, btnOpen_, &QPushButton::click);
    btnOpen_->setToolTip(QStringLiteral("Ctrl+O"));
    btnStop_->setToolTip(QStringLiteral("Esc"));
    btnQuit_->setToolTip(QStringLiteral("Ctrl+Q"));

    // Drops go to the window, not into the log as text.
    memoLog_->setAcceptDrops(false);
    setAcceptDrops(true);

    resize(kDesignSize);
}

// Placed once its frame is known: the design's size where the screen holds it, else
// the screen's room, where the log shows fewer lines.
void TfrmMain::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        resize(FitClientSize(kDesignSize, ClientRoom(*this, *screen()), 0));
        CentreOnScreen(*this, *screen());
    }
    QWidget::showEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int quitLeft = std::min(kDesignSize.width(), width()) - kQuitFromRight;
    btnQuit_->move(quitLeft, btnQuit_->y());
    QRect bar = barProgress_->geometry();
    bar.setRight(quitLeft - 9);
    barProgress_->setGeometry(bar);
}

void TfrmMain::btnOpenClick() {
    const QString path = dialogs_.openFileName({QString(), QStringLiteral("intel hex (*.hex)"),
                                                QStringLiteral("hex"), QString(), lastFolder_});
    if (!path.isEmpty())
        convertFile(path);
}

void TfrmMain::convertFile(const QString& path) {
    if (running_)
        return;
    lastFolder_ = QFileInfo(path).absolutePath();
    RunGuarded(dialogs_, [this, &path] {
        LogFmt(*memoLog_, clBlue, u"Abrindo arquivo hex %s", {path});
        runFlag_ = 1;
        // The window stays live during a run: the arrow with a wait mark, gone before any
        // error box.
        const BusyCursor busy(Qt::BusyCursor);
        setRunning(true);
        // Back to idle before any error box shows.
        const auto idle = qScopeGuard([this] { setRunning(false); });
        const qint64 total = QFileInfo(path).size();
        ConvertHexFile(path, *memoLog_,
                       {[this] { return runFlag_ != 0; }, [this] { return cbxDebug_->isChecked(); },
                        [this, total](qint64 done) { processMessages(done, total); }});
        // A run that ended by itself is complete; a stopped one shows where it stopped.
        if (runFlag_ != 0)
            barProgress_->setValue(kProgressSteps);
    });
    if (closeRequested_)
        close();
}

void TfrmMain::btnStopClick() {
    runFlag_ = 0;
}

void TfrmMain::btnQuitClick() {
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!running_ || closeRequested_) {
        event->setAccepted(!running_);
        return;
    }
    event->ignore();
    if (askingToClose_)
        return;
    askingToClose_ = true;
    const bool stop = dialogs_.question(
        QString::fromUtf8("Uma conversão está em andamento. Parar a conversão e sair?\n\n"
                          "O arquivo .bin ficará só com a parte convertida até agora."));
    askingToClose_ = false;
    if (stop) {
        runFlag_ = 0;
        closeRequested_ = true;
    }
}

namespace {

// The one local .hex file a drag carries, or nothing.
QString droppedHexFile(const QMimeData* data) {
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    return path.endsWith(QStringLiteral(".hex"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!running_ && !droppedHexFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QString path = droppedHexFile(event->mimeData());
    if (running_ || path.isEmpty())
        return;
    event->acceptProposedAction();
    // The run starts once the drop has returned to the program it came from.
    QTimer::singleShot(0, this, [this, path] { convertFile(path); });
}

void TfrmMain::setRunning(bool running) {
    running_ = running;
    // Focus moves to the button that is safe to press next, never on to "Sair": the
    // one enabled first takes it before the other is disabled.
    QPushButton* next = running ? btnStop_ : btnOpen_;
    QPushButton* done = running ? btnOpen_ : btnStop_;
    next->setEnabled(true);
    next->setFocus(Qt::OtherFocusReason);
    done->setEnabled(false);

    // The first line of a run already lets messages through.
    sinceMessages_.invalidate();
    linesToClockRead_ = 0;
    if (running)
        barProgress_->setValue(0);
    else
        memoLog_->flushPending();
}

void TfrmMain::processMessages(qint64 bytesDone, qint64 bytesTotal) {
    if (linesToClockRead_-- > 0)
        return;
    linesToClockRead_ = kLinesPerClockRead - 1;
    if (sinceMessages_.isValid() && sinceMessages_.elapsed() < kMessageIntervalMs)
        return;
    sinceMessages_.start();
    if (bytesTotal > 0)
        barProgress_->setValue(int(std::min(bytesDone, bytesTotal) * kProgressSteps / bytesTotal));
    memoLog_->flushPending();
    QCoreApplication::processEvents();
}
