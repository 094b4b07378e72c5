// Measures the flashimage window on a HEX file, offscreen:
//   flashimage_bench window FILE.hex [--debug]   one run through the window
//   flashimage_bench naive FILE.hex              the debug lines put into a plain log
//                                                the naive way: one cursor insert per
//                                                line, painted once at the end
// Prints "key=value" figures for bench/hex2bin_bench.sh.
#include "common/qtbytes.h"
#include "common/ui/reportlog.h"
#include "flashimage/core/hexconversion.h"
#include "flashimage/core/imagefile.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/ui/convertwindow.h"
#include "support/peakmemory.h"
#include "support/recordinglog.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>

namespace {

// The lines a debug run logs, from the engine alone.
RecordingLog debugLines(const QString& hexPath) {
    QFile input(hexPath);
    if (!input.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(hexPath));
    QtByteSource source(input);
    HexLineReader lines(source);
    ImageFile image(hexPath + QStringLiteral(".engine.bin"));
    RecordingLog log;
    ConvertHexLines(lines, image, log, {[] { return true; }, [] { return true; }, [](qint64) {}});
    image.close();
    QFile::remove(hexPath + QStringLiteral(".engine.bin"));
    return log;
}

int window(const QString& hexPath, bool debug) {
    ScriptedDialogs dialogs;
    dialogs.fileNames.enqueue(hexPath);
    TfrmMain window(dialogs);
    window.show();
    window.findChild<QCheckBox*>(QStringLiteral("cbxDebug"))->setChecked(debug);
    QCoreApplication::processEvents();

    // The longest time the event loop did not run is the longest frozen moment.
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestFreeze = 0;
    QTimer turn;
    turn.setInterval(1);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longestFreeze = std::max(longestFreeze, clock.elapsed() - lastTurn);
        lastTurn = clock.elapsed();
    });
    turn.start();
    clock.start();
    window.btnOpenClick();
    const qint64 ms = clock.elapsed();
    longestFreeze = std::max(longestFreeze, ms - lastTurn);
    const long peak = peakKib();

    auto* log = window.findChild<ReportLog*>(QStringLiteral("memoLog"));
    const QStringList lines = log->lines();
    bool same = dialogs.messages.isEmpty();
    if (debug) {
        // Every line in order with its colour, as the engine logs them.
        const RecordingLog expected = debugLines(hexPath);
        const QList<LogColor> colours = log->lineColours();
        same = same && lines.size() == expected.lines.size() + 8; // opening line and summary
        for (qsizetype i = 0; same && i < expected.lines.size(); ++i) {
            same = lines[i + 1] == expected.lines[i].text &&
                   colours[i + 1] == expected.lines[i].colour;
        }
    }
    std::printf("ms=%lld lines=%lld freeze_ms=%lld peak_kib=%ld log_ok=%d\n", ms,
                (long long)lines.size(), longestFreeze, peak, same ? 1 : 0);
    return same ? 0 : 1;
}

int naive(const QString& hexPath) {
    const RecordingLog log = debugLines(hexPath);
    QPlainTextEdit edit;
    edit.resize(869, 678);
    edit.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (const RecordingLog::Line& line : log.lines) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat format;
        format.setForeground(QColor::fromRgb(QRgb(line.colour)));
        if (!edit.document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line.text, format);
    }
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    edit.viewport()->repaint();
    std::printf("ms=%lld lines=%lld\n", clock.elapsed(), (long long)log.lines.size());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("window"))
        return window(args[2], args.contains(QStringLiteral("--debug")));
    if (args.size() == 3 && args[1] == QLatin1String("naive"))
        return naive(args[2]);
    std::fprintf(stderr, "usage: flashimage_bench window FILE.hex [--debug] | naive FILE.hex\n");
    return 2;
}
