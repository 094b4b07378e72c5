/*
 * Drives the converter's window through clicks, keys, drops and a command line, then checks the
 * image written, the log and the state of the controls. init() builds a fresh window around
 * scripted dialogs and cleanup() destroys it, but the temporary folder is shared by the tests, so
 * files left by one are there for the next. A conversion usually starts in open(), which queues a
 * file name and clicks; the click comes back only when the run is over. Anything meant to happen
 * during a run is therefore queued beforehand on a zero timer. Two tests instead start the program
 * as a process of its own.
 */
#include "common/ui/reportlog.h"
#include "flashimage/ui/convertwindow.h"
#include "support/hextext.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Remembers whether the window was idle again when its error box showed.
class CheckingDialogs : public ScriptedDialogs {
public:
    // Left empty it counts as not idle, so a test that forgets to set it fails on idleAtError.
    std::function<bool()> idle;
    bool idleAtError = false;
    bool busyAtError = false;
    // The state is sampled while the error is being reported, before the base class handles it.
    // Checked after open() returns, the window would look idle even if it had cleaned up only
    // after the box.
    void error(const QString& text) override {
        idleAtError = idle && idle();
        busyAtError = QApplication::overrideCursor() != nullptr;
        ScriptedDialogs::error(text);
    }
};

} // namespace

class TestConvertWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Declared before window_, so it is destroyed after it: the window is built on this object and
    // uses it while it lives.
    CheckingDialogs dialogs_;
    std::unique_ptr<TfrmMain> window_;

    // Finds a control by object name at any depth. A wrong name and a wrong type both give null,
    // and qFatal() then ends the whole test program, so callers use the result without a check.
    template <typename T> T* child(const char* name) {
        T* widget = window_->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    ReportLog* log() { return child<ReportLog>("memoLog"); }
    // A run swaps the two buttons' states, so both are checked: a window that re-enabled one and
    // forgot the other is not idle.
    bool idle() {
        return child<QPushButton>("btnOpen")->isEnabled() &&
               !child<QPushButton>("btnStop")->isEnabled();
    }
    // "RRGGBB text" for each line of the log.
    QStringList rendered() {
        QStringList result;
        const QStringList lines = log()->lines();
        const QList<LogColor> colours = log()->lineColours();
        // Lines and colours are paired by index, so both lists must have the same length. The
        // padding keeps leading zeros: 0x0000FF gives "ff", then "FF", then "0000FF".
        for (qsizetype i = 0; i < lines.size(); ++i)
            result << QString::number(colours[i], 16).toUpper().rightJustified(6, u'0') + u' ' +
                          lines[i];
        return result;
    }
    // The name may include a folder, as in "sub/one.hex"; keysWhenIdle() makes that folder first.
    QString hexFile(const QString& name, const QList<QByteArray>& lines) {
        const QString path = dir_.filePath(name);
        writeFile(path, HexText(lines));
        return path;
    }
    // The name has to be queued before the click, because the file dialog is asked for while the
    // click is being handled.
    void open(const QString& path) {
        dialogs_.fileNames.enqueue(path);
        QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    }

private slots:
    void init() {
        // Drops the answers, records and idle callback left by the previous test. No window refers
        // to the object here, as cleanup() has already destroyed the last one.
        dialogs_ = CheckingDialogs();
        window_ = std::make_unique<TfrmMain>(dialogs_);
        // The callback looks controls up in window_, so it is set once the window exists.
        dialogs_.idle = [this] { return idle(); };
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() {
        // The window goes first, so that the next check finds only top-level widgets that were
        // left behind.
        window_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void initialState() {
        QCOMPARE(window_->windowTitle(), "Interpretador de Arquivo Intel HEX da Linha uC ARM");
        QCOMPARE(child<QPushButton>("btnOpen")->text(),
                 "Abrir o Arquivo HEX e Gerar o Arquivo BIN");
        QCOMPARE(child<QPushButton>("btnStop")->text(), "Cancelar");
        QCOMPARE(child<QPushButton>("btnQuit")->text(), "Sair");
        QCOMPARE(child<QCheckBox>("cbxDebug")->text(), "Habilitar Depuração Avançada");
        QVERIFY(!child<QCheckBox>("cbxDebug")->isChecked());
        QVERIFY(idle());
        QVERIFY(log()->lines().isEmpty());
        QVERIFY(log()->font().bold());
        QCOMPARE(child<QWidget>("Panel1")->height(), 41);

        QStringList order;
        // The focus chain is a ring, so the walk ends on coming back to the log or after four
        // names. It also passes through unnamed helper widgets and ones Tab does not stop at,
        // which the filter drops. Disabled widgets stay in the chain, so btnStop is listed here
        // although tabWalk() skips it.
        for (QWidget* w = log()->nextInFocusChain(); w != log() && order.size() < 4;
             w = w->nextInFocusChain()) {
            if (!w->objectName().isEmpty() && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
        }
        QCOMPARE(order, (QStringList{"btnStop", "btnOpen", "btnQuit", "cbxDebug"}));
    }

    // The test platform's screen (800x600) is smaller than the window: it fits the
    // screen's available area with every control inside it; at the design's width
    // "Sair" is where the design has it.
    void fitsTheScreen() {
        QVERIFY(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
        for (const char* name : {"btnOpen", "btnStop", "cbxDebug", "barProgress", "btnQuit"}) {
            auto* control = child<QWidget>(name);
            // A control's own position is relative to its parent, so it is mapped to the window
            // before the two rectangles are compared.
            const QRect place(control->mapTo(window_.get(), QPoint()), control->size());
            QVERIFY2(window_->rect().contains(place), name);
        }
        window_->resize(869, 500);
        // At a width of 869 the button spans 784 to 858, which leaves 10 pixels to its right.
        QCOMPARE(child<QWidget>("btnQuit")->geometry(), QRect(784, 8, 75, 25));
        // QRect::right() is the last column inside the rectangle: the bar ends at 775, leaving the
        // 8 columns 776 to 783 free before the button.
        QCOMPARE(child<QWidget>("barProgress")->geometry().right(), 784 - 9);
    }

    void runWithDebug() {
        QTest::mouseClick(child<QCheckBox>("cbxDebug"), Qt::LeftButton);
        // The type 4 data 0x0001 sets the base to 0x10000, so the two data records go to 0x10004
        // and then back to 0x10000. The text after the end record is not valid hex, and shows that
        // reading stops there: the summary counts 4 lines. The explicit length of 2 is needed
        // because the first byte is a NUL, which would end the literal.
        const QString path =
            hexFile("run.hex", {HexRecordLine(4, 0, QByteArray("\x00\x01", 2)),
                                HexRecordLine(0, 4, "\x01\x02"), HexRecordLine(0, 0, "\xAB"),
                                HexRecordLine(1, 0), "never read"});
        open(path);
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        QCOMPARE(dialogs_.fileRequests[0].filter, "intel hex (*.hex)");
        QCOMPARE(dialogs_.fileRequests[0].defaultSuffix, "hex");
        QCOMPARE(
            rendered(),
            (QStringList{"0000FF Abrindo arquivo hex " + path,
                         "008000 Recebido comando tipo 4 linha 1", "008000 Endereço base 0x10000",
                         "0000FF Copiando 2 bytes no endereço 0x10004 [base 0x10000 - offset 0x4]",
                         "FF00FF    0x1 0x2", "FF0000 Endereço retrocedeu de 0x10004 para 0x10000",
                         "0000FF Copiando 1 bytes no endereço 0x10000 [base 0x10000 - offset 0x0]",
                         "FF00FF    0xAB", "0000FF ", "0000FF FIM DE ARQUIVO", "0000FF ",
                         "800080 4 linhas interpretadas", "800080 Processados 2 comandos do tipo 0",
                         "800080 Processados 1 comandos do tipo 1",
                         "800080 Processados 0 comandos do tipo 2",
                         "800080 Processados 1 comandos do tipo 4",
                         "800080 Processados 0 comandos do tipo 5",
                         "008000 Retrocedeu 1 vezes o endereço",
                         "FF0000 Os registros foram gravados na ordem do arquivo, não nos seus "
                         "endereços; o hex2bin coloca cada byte no seu próprio endereço"}));
        // Bytes are written in file order after the zero fill, so 0xAB follows 0x02 at 0x10006 and
        // not at its own address 0x10000. The last red line in the log tells the user the same.
        QCOMPARE(readFile(dir_.filePath("run.bin")), QByteArray(0x10004, '\0') + "\x01\x02\xAB");
        QVERIFY(idle());
        QVERIFY(dialogs_.messages.isEmpty());
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty())
            window_->grab().save(QDir(shots).filePath(QStringLiteral("flashimage.png")));

        // The log keeps its lines across runs until it is double-clicked.
        QTest::mouseDClick(log()->viewport(), Qt::LeftButton);
        QVERIFY(log()->lines().isEmpty());
    }

    // An STM32 file cut short before its end record: the summary, then a red line on
    // the missing record and one on the wide zero fills the image from 0 holds.
    void redLinesAfterSummary() {
        const QByteArray a(16, 'a');
        // The bases are 0x08000000 and 0x1FFF0000, so the 16-byte records start at 0x08000000 and
        // 0x1FFF7800. The gaps before them are 0x8000000 bytes (128 MiB) and 0x17FF77F0 bytes (384
        // MiB when rounded). There is no type 1 record.
        const QString path = hexFile(
            "stm32.hex", {HexRecordLine(4, 0, QByteArray("\x08\x00", 2)), HexRecordLine(0, 0, a),
                          HexRecordLine(4, 0, "\x1F\xFF"), HexRecordLine(0, 0x7800, a)});
        open(path);
        // The 11 lines skipped are the opening line, two for each of the two type 4 records, the
        // line total and the five counts by type.
        QCOMPARE(rendered().mid(11),
                 (QStringList{"008000 Retrocedeu 0 vezes o endereço",
                              "FF0000 O arquivo terminou sem o registro de fim de arquivo (tipo "
                              "1); pode estar incompleto",
                              "FF0000 Preenchido com zeros de 0x0 a 0x7FFFFFF (128 MiB) e de "
                              "0x8000010 a 0x1FFF77FF (384 MiB); o hex2bin --from-lowest ou "
                              "--range os deixa de fora"}));
        // The end of the last record, 0x1FFF7800 + 16. The image is about half a gigabyte, so its
        // size is compared and not its content.
        QCOMPARE(QFileInfo(dir_.filePath("stm32.bin")).size(), 0x1FFF7810);
        QVERIFY(idle());
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty())
            window_->grab().save(QDir(shots).filePath(QStringLiteral("flashimage-warnings.png")));
    }

    // "Open With" from a file manager: the program converts the file named on its
    // command line as if it had been chosen, and stays open with its log.
    void fileOnCommandLine() {
        const QString path =
            hexFile("named.hex", {HexRecordLine(0, 2, "\x5A"), HexRecordLine(1, 0)});
        QProcess program;
        program.setWorkingDirectory(dir_.path());
        // Only the bare file name is passed, so it has to be resolved against the working
        // directory set above.
        program.start(QStringLiteral(TARVIK_BIN_DIR "/flashimage"), {QFileInfo(path).fileName()});
        QVERIFY(program.waitForStarted());
        // The program stays open after converting, so the image is polled for instead of an exit.
        // One byte at offset 2 makes two zeros and then 0x5A.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(dir_.filePath("named.bin")),
                                  QByteArray("\x00\x00\x5A", 3), 10000);
        QCOMPARE(program.state(), QProcess::Running);
        // Nothing else would end the program. Waiting after the kill lets it finish before the
        // QProcess is destroyed, which would otherwise find it still running.
        program.kill();
        program.waitForFinished();
    }

    // Under a file-size limit, as a shell leaves it (SIGXFSZ at its default), the image
    // stops at the limit and the program lives on to show the write error.
    void fileSizeLimitIsAWriteError() {
        constexpr rlim_t kLimit = 4096;
        // The byte at 0x8000 needs an image of 32769 bytes, so the zero fill alone runs past the
        // 4096 allowed.
        const QString path =
            hexFile("limited.hex", {HexRecordLine(0, 0x8000, "\x5A"), HexRecordLine(1, 0)});
        QProcess program;
        program.setWorkingDirectory(dir_.path());
        // Runs in the child between fork and exec, so the test's own process keeps its limits. An
        // ignored signal stays ignored across exec, hence the reset to the default, under which
        // SIGXFSZ kills a process that does nothing about it. Reading the limits first keeps the
        // hard one and lowers only the soft one.
        program.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit value;
            getrlimit(RLIMIT_FSIZE, &value);
            value.rlim_cur = kLimit;
            setrlimit(RLIMIT_FSIZE, &value);
        });
        program.start(QStringLiteral(TARVIK_BIN_DIR "/flashimage"), {QFileInfo(path).fileName()});
        QVERIFY(program.waitForStarted());
        const QString image = dir_.filePath("limited.bin");
        // Also stops waiting when the program has died, so that a crash fails at the checks below
        // without using up the ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(image).size() == qint64(kLimit) ||
                                     program.state() != QProcess::Running,
                                 10000);
        // The image reaches the limit just before the write that goes past it, so the program gets
        // one more second in which it could die. waitForFinished() also returns false for a
        // process that has already ended, which is why the state is checked as well.
        QVERIFY(!program.waitForFinished(1000));
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    void cancelledDialogChangesNothing() {
        // No file name is queued, which the scripted dialog answers as a cancelled one.
        QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        QVERIFY(log()->lines().isEmpty());
        QVERIFY(idle());
    }

    // Clicks and keys queued before the run are handled at its first message step, as
    // those made while it runs are. Quitting during a run asks first; Escape, and Space
    // on the button that has focus, only stop it.
    void stopOrCloseDuringRun_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer"); // to the question whether to stop and quit
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Cancelar") << "Cancelar" << false << true << false;
        QTest::newRow("Space") << "Space" << false << true << false;
        QTest::newRow("Escape") << "Escape" << false << true << false;
        QTest::newRow("Sair, stop") << "Sair" << true << true << true;
        QTest::newRow("Sair, go on") << "Sair" << false << false << false;
        QTest::newRow("Ctrl+Q, stop") << "Ctrl+Q" << true << true << true;
        QTest::newRow("close box, stop") << "close" << true << true << true;
        QTest::newRow("close box, go on") << "close" << false << false << false;
    }
    void stopOrCloseDuringRun() {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QFETCH(bool, stopped);
        QFETCH(bool, closed);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Queued for the rows that ask nothing too; there the count of questions below must be 0.
        // init() discards an unused answer.
        dialogs_.answers.enqueue(answer);
        // Two data records make a stop visible in the image: 0x11 alone when stopped after the
        // first, 0x11 0x22 when the run goes on.
        const QString path =
            hexFile("stop.hex", {HexRecordLine(0, 0, "\x11"), HexRecordLine(0, 1, "\x22"),
                                 HexRecordLine(1, 0)});
        bool runningAtClick = false;
        QString focusAtClick;
        bool busyAtClick = false;
        // Fires when events are next processed, which is inside the run while open() is still
        // waiting. It must come after qWaitForWindowActive(), which processes events itself and
        // would fire it too early. The findings are stored and checked later, since a QVERIFY
        // failing in here would leave only the lambda.
        QTimer::singleShot(0, this, [&] {
            runningAtClick = !child<QPushButton>("btnOpen")->isEnabled() && window_->isRunning();
            // There is a focus widget only while the window is active, hence the activation at the
            // start.
            focusAtClick = QApplication::focusWidget()->objectName();
            busyAtClick = QApplication::overrideCursor() &&
                          QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            if (action == "Cancelar")
                QTest::mouseClick(child<QPushButton>("btnStop"), Qt::LeftButton);
            else if (action == "Space")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            else if (action == "Escape")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (action == "Sair")
                QTest::mouseClick(child<QPushButton>("btnQuit"), Qt::LeftButton);
            else if (action == "Ctrl+Q")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
            else
                window_->close();
        });
        open(path);
        QVERIFY(runningAtClick);
        QCOMPARE(focusAtClick, "btnStop");
        QVERIFY(busyAtClick);
        QVERIFY(!window_->isRunning());
        // An override cursor left in place would keep the whole application looking busy after the
        // run.
        QVERIFY(!QApplication::overrideCursor());
        const bool quitting = action == "Sair" || action == "Ctrl+Q" || action == "close";
        QCOMPARE(dialogs_.questions().size(), quitting ? 1 : 0);
        if (quitting)
            QVERIFY(dialogs_.questions()[0].contains("só com a parte convertida até agora"));
        if (stopped) {
            QCOMPARE(log()->lines().mid(1, 2),
                     (QStringList{"1 linhas interpretadas", "Processados 1 comandos do tipo 0"}));
        }
        // A stopped run keeps what it had converted so far, as the question put to the user says.
        QCOMPARE(readFile(dir_.filePath("stop.bin")),
                 stopped ? QByteArray("\x11") : QByteArray("\x11\x22"));
        // Focus is checked only for a window still open. It must be back on btnOpen, since btnStop
        // is disabled once the run ends.
        QCOMPARE(window_->isVisible(), !closed);
        if (!closed)
            QCOMPARE(QApplication::focusWidget(), child<QPushButton>("btnOpen"));
    }

    // Tab leaves the log and walks the documented order, past the disabled Cancelar;
    // every stop has a name a screen reader can say.
    void tabWalk() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        log()->setFocus(Qt::TabFocusReason);
        QStringList walked;
        // Four stops and the return to the log make five names. Each is noted before Tab is
        // pressed, so the first is the log itself.
        for (int i = 0; i < 5; ++i) {
            QWidget* at = QApplication::focusWidget();
            walked << at->objectName();
            QVERIFY2(!QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name).isEmpty(),
                     qPrintable(at->objectName()));
            QTest::keyClick(at, Qt::Key_Tab);
        }
        QCOMPARE(walked, (QStringList{"memoLog", "btnOpen", "btnQuit", "cbxDebug", "memoLog"}));
    }

    // Out of a run Escape does nothing, Ctrl+O opens the dialog in the folder of the last
    // file opened, and Ctrl+Q quits without asking.
    void keysWhenIdle() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(window_->isVisible());
        QVERIFY(log()->lines().isEmpty());
        // No name is queued, so this dialog is cancelled and leaves no folder to remember.
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        QCOMPARE(dialogs_.fileRequests[0].directory, QString());
        QDir(dir_.path()).mkdir("sub");
        open(hexFile("sub/one.hex", {HexRecordLine(1, 0)}));
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        // The three requests are the cancelled Ctrl+O, the one made by open() and this last one,
        // so index 2 is the one that must start in "sub".
        QCOMPARE(dialogs_.fileRequests.size(), 3);
        QCOMPARE(dialogs_.fileRequests[2].directory, dir_.filePath("sub"));
        QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window_->isVisible());
        QVERIFY(dialogs_.questions().isEmpty());
    }

    // A .hex file dropped on the window converts as one chosen in the dialog; other
    // files are refused at the border.
    void dropHexFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("hex") << "dropped.hex" << true;
        QTest::newRow("upper case") << "DROPPED.HEX" << true;
        QTest::newRow("other") << "dropped.txt" << false;
    }
    void dropHexFile() {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        const QString path = hexFile(name, {HexRecordLine(0, 1, "\x5A"), HexRecordLine(1, 0)});
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The events are built by hand and sent straight to the window, so no real drag is needed.
        // The QMimeData is passed by pointer and has to outlive both of them.
        QDragEnterEvent enter(QPoint(100, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window_.get(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        // A drag refused on entering is never followed by a drop, so there is nothing more to
        // send.
        if (!taken)
            return;
        QDropEvent drop(QPointF(100, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window_.get(), &drop);
        // Polled, so the run may finish after the drop event has returned. The image keeps the
        // case of the base name, "DROPPED.bin" for "DROPPED.HEX", and holds one zero before the
        // byte at offset 1.
        QTRY_COMPARE(
            readFile(QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".bin"),
            QByteArray("\x00\x5A", 2));
        QCOMPARE(log()->lines().first(), "Abrindo arquivo hex " + path);
        QVERIFY(dialogs_.fileRequests.isEmpty());
    }

    // The input does not exist, so the run fails after its opening line. By the time the error
    // shows, the buttons and the cursor must be back to normal, and no image may have been
    // created.
    void fileErrorAfterCleanUp() {
        const QString path = dir_.filePath("missing.hex");
        open(path);
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors()[0].contains("missing.hex: "), qPrintable(dialogs_.errors()[0]));
        QVERIFY(dialogs_.idleAtError);
        QVERIFY(!dialogs_.busyAtError);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(log()->lines(), QStringList{"Abrindo arquivo hex " + path});
        QVERIFY(!QFile::exists(dir_.filePath("missing.bin")));
    }

    // The bar follows the lines done, within a block too; it fills at the end of a run
    // that ends by itself and keeps its place when the run is stopped.
    void progress_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("whole run") << false;
        QTest::newRow("stopped") << true;
    }
    void progress() {
        QFETCH(bool, stop);
        // The first line is most of the file: the first message step comes right after it.
        QList<QByteArray> lines{HexRecordLine(0, 0, QByteArray(255, 'x'))};
        // As Intel HEX text the first record is 1 + 2 * 260 = 521 characters and each of these
        // only 13, so the bar stands well along, but short of full, at the first message step.
        for (int i = 0; i < 8; ++i)
            lines << HexRecordLine(0, 255 + i, "\x01");
        const QString path = hexFile("progress.hex", lines);
        auto* bar = child<QProgressBar>("barProgress");
        // Not a value the bar is expected to show, so the comparison below fails if the timer
        // never fired during the run.
        int progressSeen = -1;
        QTimer::singleShot(0, this, [&] {
            progressSeen = bar->value();
            if (stop)
                QTest::mouseClick(child<QPushButton>("btnStop"), Qt::LeftButton);
        });
        open(path);
        // The share of the file's bytes read so far, scaled to the bar and rounded down by integer
        // division. The 2 is the line ending, which size() leaves out.
        QCOMPARE(progressSeen,
                 int((lines[0].size() + 2) * bar->maximum() / QFileInfo(path).size()));
        QCOMPARE(bar->value(), stop ? progressSeen : bar->maximum());
    }
};

// The class is declared in a .cpp, so the code moc generates for it is included after it, where
// the full declaration is known.
QTEST_MAIN(TestConvertWindow)
#include "test_convertwindow.moc"
