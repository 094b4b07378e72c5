/*
 * Builds a page that lists a MOD table for a range of integers in a read-only memo. A click on
 * "Calculate" reads the three edits, checks them and queues the table; appendStep then moves it
 * into the memo a block at a time, returning to the event loop between blocks. The queue pending_
 * ties the methods together: its first entry records how far the output has got, and the button
 * stays disabled while entries remain. "Clean" or a double click on the memo empties both queue
 * and memo.
 */
#include "modtabletab.h"

#include "common/qtnumbertext.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "toolbox/core/modtable.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

ModTableTab::ModTableTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlModRange"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFixedWidth(200);

    edtModInit_ = newCentredEdit(QStringLiteral("edtModInit"), QStringLiteral("0"), panel);
    edtModFim_ = newCentredEdit(QStringLiteral("edtModFim"), QStringLiteral("100"), panel);
    edtMod_ = newCentredEdit(QStringLiteral("edtMod"), QStringLiteral("1"), panel);
    auto* range = new QFormLayout;
    range->setVerticalSpacing(10);
    range->addRow(
        newLabel(QStringLiteral("lblModInit"), QStringLiteral("Start"), panel, edtModInit_),
        edtModInit_);
    range->addRow(newLabel(QStringLiteral("lblModFim"), QStringLiteral("Fim"), panel, edtModFim_),
                  edtModFim_);
    range->addRow(newLabel(QStringLiteral("lblMod"), QStringLiteral("MOD"), panel, edtMod_),
                  edtMod_);

    btnMod_ = new QPushButton(QStringLiteral("Calculate"), panel);
    btnMod_->setObjectName(QStringLiteral("btnMod"));
    auto* button3 = new QPushButton(QStringLiteral("Clean"), panel);
    button3->setObjectName(QStringLiteral("Button3"));

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    panelLayout->setSpacing(10);
    panelLayout->addLayout(range);
    panelLayout->addSpacing(6);
    for (QPushButton* b : {btnMod_, button3}) {
        b->setMinimumHeight(34);
        panelLayout->addWidget(b);
    }

    memMOD_ = new QPlainTextEdit(this);
    memMOD_->setObjectName(QStringLiteral("memMOD"));
    memMOD_->setAccessibleName(QStringLiteral("MOD table"));
    memMOD_->setReadOnly(true);
    // Nothing to undo in a read-only memo; without the history big tables go in faster.
    memMOD_->setUndoRedoEnabled(false);
    memMOD_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMOD_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMOD_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed pitch, so the right-aligned numbers line up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    memMOD_->setFont(fixed);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the memo itself would
    // miss the double click.
    memMOD_->viewport()->installEventFilter(this);

    memMOD_->setFixedWidth(480);

    // The memo ends above the window's "Exit" button.
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(8, 16, 8, 96);
    page->setSpacing(16);
    page->addStretch(1);
    page->addWidget(panel, 0, Qt::AlignTop);
    page->addWidget(memMOD_);
    page->addStretch(1);

    connect(btnMod_, &QPushButton::clicked, this, &ModTableTab::btnModClick);
    connect(button3, &QPushButton::clicked, this, &ModTableTab::memMODDblClick);
}

void ModTableTab::btnModClick() {
    RunGuarded(dialogs_, [this] {
        // Text that is no number falls back to 0, 20 and 10, not to the 0, 100 and 1 the edits
        // start with.
        const int32_t start = StrToIntDef(edtModInit_->text(), 0);
        const int32_t end = StrToIntDef(edtModFim_->text(), 20);
        const int32_t modulus = StrToIntDef(edtMod_->text(), 10);
        CheckModRange(start, end, modulus);
        if (end < start)
            return;
        // Many lines per insert: a layout pass per line would freeze the window on long
        // ranges. A table asked for while one is still going in follows it.
        pending_.append({start, end, modulus});
        // With more than one entry queued, a step is already scheduled and will reach this table
        // in turn.
        if (pending_.size() == 1)
            appendStep();
    });
}

void ModTableTab::appendStep() {
    if (pending_.isEmpty())
        return; // emptied by "Clean" since
    PendingTable& table = pending_.first();
    // Both ends count: from 0 a step covers 0 to kStepLines - 1, and the last step is cut at the
    // table's end.
    const int64_t last = std::min<int64_t>(table.end, table.next + kStepLines - 1);
    memMOD_->appendPlainText(BuildModTable(int32_t(table.next), int32_t(last), table.modulus));
    // Added in 64 bits, since an end of 2147483647 plus one would overflow 32.
    table.next = last + 1;
    // Removing the entry leaves the reference table dangling, so nothing below may use it.
    if (table.next > table.end)
        pending_.removeFirst();
    btnMod_->setEnabled(pending_.isEmpty());
    // A zero timer lets painting and clicks, "Clean" among them, in between two blocks.
    if (!pending_.isEmpty())
        QTimer::singleShot(0, this, &ModTableTab::appendStep);
}

void ModTableTab::memMODDblClick() {
    pending_.clear();
    // A step still scheduled returns early on the empty queue, before its own setEnabled, so the
    // button is enabled here.
    btnMod_->setEnabled(true);
    memMOD_->clear();
}

bool ModTableTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memMOD_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        memMODDblClick();
        // Consumed, so the memo doesn't also select the word under the pointer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
