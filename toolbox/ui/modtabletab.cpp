#include "modtabletab.h"

#include "common/numbertext.h"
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
    range->addRow(newLabel(QStringLiteral("lblModInit"), QStringLiteral("Start"), panel),
                  edtModInit_);
    range->addRow(newLabel(QStringLiteral("lblModFim"), QStringLiteral("Fim"), panel), edtModFim_);
    range->addRow(newLabel(QStringLiteral("lblMod"), QStringLiteral("MOD"), panel), edtMod_);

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
        const QString table =
            BuildModTable(StrToIntDef(edtModInit_->text(), 0), StrToIntDef(edtModFim_->text(), 20),
                          StrToIntDef(edtMod_->text(), 10));
        if (table.isEmpty())
            return;
        // Many lines per insert: a layout pass per line would freeze the window on long
        // ranges. A table asked for while one is still going in follows it.
        if (!pending_.isEmpty()) {
            pending_ += u'\n' + table;
            return;
        }
        pending_ = table;
        pendingFrom_ = 0;
        appendStep();
    });
}

void ModTableTab::appendStep() {
    if (pending_.isEmpty())
        return; // emptied by "Clean" since
    qsizetype cut = pendingFrom_;
    for (int line = 0; line < kStepLines && cut >= 0; ++line) {
        cut = pending_.indexOf(u'\n', cut);
        if (cut >= 0)
            ++cut;
    }
    if (cut < 0) { // the rest is the last step
        memMOD_->appendPlainText(QStringView(pending_).mid(pendingFrom_).toString());
        pending_.clear();
        btnMod_->setEnabled(true);
        return;
    }
    memMOD_->appendPlainText(
        QStringView(pending_).mid(pendingFrom_, cut - 1 - pendingFrom_).toString());
    pendingFrom_ = cut;
    btnMod_->setEnabled(false);
    QTimer::singleShot(0, this, &ModTableTab::appendStep);
}

void ModTableTab::memMODDblClick() {
    pending_.clear();
    btnMod_->setEnabled(true);
    memMOD_->clear();
}

bool ModTableTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memMOD_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        memMODDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
