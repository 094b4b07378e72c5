// The MOD page's memo filled with a long range, offscreen, two ways in one run:
//   block: the page's own "Calculate" (the table made and put in in steps of many
//          lines, the event loop turning between them), to its last step
//   naive: the same lines put into a memo of the same kind one append at a time
// Prints both times, the ratio, the longest the page's run held the event loop (the
// window's longest freeze), the page's peak memory (VmHWM, taken before the naive run)
// and whether both memos match. Runs offscreen unless QT_QPA_PLATFORM says else.
//   modtable_bench [LINES]   (default 1000000; the naive run takes minutes)
#include "support/peakmemory.h"
#include "support/scripteddialogs.h"
#include "toolbox/core/modtable.h"
#include "toolbox/ui/modtabletab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

namespace {

// A memo set up like the page's, shown at the page's size.
void prepare(QPlainTextEdit* memo) {
    memo->window()->resize(900, 700);
    memo->window()->show();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    constexpr int kModulus = 7;

    ScriptedDialogs dialogs;
    ModTableTab page(dialogs);
    auto* memo = page.findChild<QPlainTextEdit*>(QStringLiteral("memMOD"));
    page.edtModInit()->setText(QStringLiteral("0"));
    page.edtModFim()->setText(QString::number(lines - 1));
    page.edtMod()->setText(QString::number(kModulus));
    prepare(memo);
    auto* button = page.findChild<QPushButton*>(QStringLiteral("btnMod"));
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer turn;
    turn.start();
    page.btnModClick();
    qint64 freezeMs = turn.restart();
    while (!button->isEnabled()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        freezeMs = std::max(freezeMs, turn.restart());
    }
    QCoreApplication::processEvents(); // the first paint after the last step
    const qint64 blockMs = clock.elapsed();
    const long peak = peakKib();

    QPlainTextEdit naive;
    naive.setReadOnly(true);
    naive.setUndoRedoEnabled(false);
    naive.setLineWrapMode(QPlainTextEdit::NoWrap);
    naive.setFont(memo->font());
    prepare(&naive);
    clock.restart();
    for (const QString& line : BuildModTable(0, lines - 1, kModulus).split(u'\n'))
        naive.appendPlainText(line);
    QCoreApplication::processEvents();
    const qint64 naiveMs = clock.elapsed();

    const bool same = dialogs.messages.isEmpty() && memo->document()->blockCount() == lines &&
                      memo->toPlainText() == naive.toPlainText();
    std::printf(
        "lines=%d block_ms=%lld naive_ms=%lld ratio=%.1f freeze_ms=%lld peak_kib=%ld same=%d\n",
        lines, blockMs, naiveMs, double(naiveMs) / double(blockMs > 0 ? blockMs : 1), freezeMs,
        peak, same ? 1 : 0);
    return same ? 0 : 1;
}
