/*
 * Shows two timer calculators on one page. The upper panel works out a prescaler and count from
 * whole hertz and milliseconds when its button is clicked; the lower one lists Timer0, Timer1 and
 * Timer2 settings and recalculates as its boxes are edited. The button also copies the upper
 * inputs into the lower boxes, so both panels then answer the same question. The table's rows are
 * indexes into timers_, so the two must change together, and the selected row decides the code
 * shown.
 */
#include "avrtab.h"

#include "common/format.h"
#include "common/qtnumbertext.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "toolbox/core/prescaler.h"
#include "toolpanel.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 130;

// A value that is only shown, framed like a read-only box.
QLabel* newValue(const QString& name, QWidget* parent) {
    QLabel* value = newLabel(name, {}, parent);
    value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    value->setAlignment(Qt::AlignCenter);
    // Takes its height from a throwaway line edit, so a shown value lines up with the edit boxes
    // in the rows above it.
    value->setFixedSize(kFieldWidth, QLineEdit().sizeHint().height());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return value;
}

void addRow(QGridLayout* grid, int row, QLabel* heading, QWidget* field) {
    // The buddy ties the heading to its field, so a mnemonic in the heading moves the focus there
    // and screen readers can name the field.
    heading->setBuddy(field);
    grid->addWidget(heading, row, 0);
    grid->addWidget(field, row, 1);
}

// Shared by both panels, so their edges line up when centred on the page.
constexpr int kPanelWidth = 720;

// Shown at the start and again whenever the clock or period box is blank.
const QString kTimersHint =
    QStringLiteral("\"Calculate >>\" lists here every Timer0, Timer1 and Timer2 setting for the "
                   "period.");

} // namespace

// Builds the upper panel, has buildTimerPanel make the lower one, and connects the button after
// that, when the widgets its handler writes to exist. The widgets belong to their Qt parents; the
// member pointers only refer to them.
AvrTab::AvrTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    auto* panel =
        new ToolPanel(QStringLiteral("lblSystimeHeading"),
                      QStringLiteral("Calculating the Prescaler Value for SYSTIME"), this);
    panel->setObjectName(QStringLiteral("pnlSystime"));
    panel->setFixedWidth(kPanelWidth);

    // What the timer is asked for.
    edtF_CPU_ =
        newCentredEdit(QStringLiteral("edtF_CPU"), QStringLiteral("8000000"), panel, kFieldWidth);
    edtMS_ = newCentredEdit(QStringLiteral("edtMS"), QStringLiteral("1"), panel, kFieldWidth);
    auto* rdgCont = new QGroupBox(QStringLiteral("  Counrter  "), panel);
    rdgCont->setObjectName(QStringLiteral("rdgCont"));
    counter8_ = new QRadioButton(QStringLiteral("8 bits"), rdgCont);
    counter8_->setObjectName(QStringLiteral("rdgCont8"));
    auto* counter16 = new QRadioButton(QStringLiteral("16 bits"), rdgCont);
    counter16->setObjectName(QStringLiteral("rdgCont16"));
    auto* group = new QButtonGroup(rdgCont);
    group->addButton(counter8_);
    group->addButton(counter16);
    // With one button checked from the start and the group exclusive, exactly one stays checked.
    // The click handler relies on this: it asks the 8-bit button alone and takes "no" as 16 bits.
    counter8_->setChecked(true);
    auto* counterColumns = new QHBoxLayout(rdgCont);
    counterColumns->addWidget(counter8_);
    counterColumns->addWidget(counter16);

    auto* inputs = new QGridLayout;
    inputs->setVerticalSpacing(10);
    addRow(inputs, 0, newLabel(QStringLiteral("lblF_CPU"), QStringLiteral("F_CPU"), panel),
           edtF_CPU_);
    addRow(inputs, 1, newLabel(QStringLiteral("lblMS"), QStringLiteral("Time em ms"), panel),
           edtMS_);
    inputs->addWidget(rdgCont, 2, 0, 1, 2);
    // The empty row 3 takes the spare height, so the inputs stay at the top beside the taller
    // column of results.
    inputs->setRowStretch(3, 1);

    auto* btnCalcTimer = new QPushButton(QStringLiteral("Calculate >>"), panel);
    btnCalcTimer->setObjectName(QStringLiteral("btnCalcTimer"));
    btnCalcTimer->setMinimumSize(120, 34);

    // What it takes, and what that really gives.
    edtPrescaler_ = newCentredEdit(QStringLiteral("edtPrescaler"), {}, panel, kFieldWidth);
    edtComp_ = newCentredEdit(QStringLiteral("edtComp"), {}, panel, kFieldWidth);
    edtRegPrescaler_ = newCentredEdit(QStringLiteral("edtRegPrescaler"), {}, panel, kFieldWidth);
    // Read-only rather than disabled, so the results can still be selected and copied.
    for (QLineEdit* result : {edtPrescaler_, edtComp_, edtRegPrescaler_})
        result->setReadOnly(true);
    lblRealPeriod_ = newValue(QStringLiteral("lblRealPeriod"), panel);
    lblPeriodError_ = newValue(QStringLiteral("lblPeriodError"), panel);
    auto* results = new QGridLayout;
    results->setVerticalSpacing(10);
    addRow(results, 0,
           newLabel(QStringLiteral("lblPrescaler"), QStringLiteral("Value Prescaler"), panel),
           edtPrescaler_);
    addRow(results, 1, newLabel(QStringLiteral("lblComp"), QStringLiteral("Counter"), panel),
           edtComp_);
    addRow(results, 2,
           newLabel(QStringLiteral("lblRegPrescaler"), QStringLiteral("SYSTIME_PRESCALER"), panel),
           edtRegPrescaler_);
    // Row 3 stays empty as a gap between the values to set and the period they really give.
    results->setRowMinimumHeight(3, 8);
    addRow(results, 4,
           newLabel(QStringLiteral("lblRealPeriodHeading"), QStringLiteral("Real Period"), panel),
           lblRealPeriod_);
    addRow(results, 5,
           newLabel(QStringLiteral("lblPeriodErrorHeading"), QStringLiteral("Period Error"), panel),
           lblPeriodError_);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addLayout(inputs);
    columns->addWidget(btnCalcTimer, 0, Qt::AlignVCenter);
    columns->addLayout(results);
    panel->body()->addLayout(columns);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 16, 8, 8);
    page->addWidget(panel, 0, Qt::AlignHCenter);
    page->addSpacing(16);
    page->addWidget(buildTimerPanel(), 0, Qt::AlignHCenter);
    // The stretch takes the leftover height, so the panels keep to the top of a tall window.
    page->addStretch(1);

    connect(btnCalcTimer, &QPushButton::clicked, this, &AvrTab::btnCalcTimerClick);
}

// Builds the lower panel and its connections: an edit refills the table, a selection fills the
// code box, and the code box switches the copy button. The caller places the returned panel in the
// page.
QWidget* AvrTab::buildTimerPanel() {
    auto* panel = new ToolPanel(QStringLiteral("lblAvrTimersHeading"),
                                QStringLiteral("ATmega328P Timers in CTC Mode"), this);
    panel->setObjectName(QStringLiteral("pnlAvrTimers"));
    panel->setFixedWidth(kPanelWidth);

    // Whole-number hertz and milliseconds above; here 7.3728 MHz and 250 us can be asked for.
    edtAvrClock_ = newCentredEdit(QStringLiteral("edtAvrClock"), {}, panel, kFieldWidth);
    edtAvrClock_->setPlaceholderText(QStringLiteral("7.3728 MHz"));
    edtAvrClock_->setToolTip(QStringLiteral("The clock in Hz, kHz or MHz; a bare number is Hz"));
    edtAvrPeriod_ = newCentredEdit(QStringLiteral("edtAvrPeriod"), {}, panel, kFieldWidth);
    edtAvrPeriod_->setPlaceholderText(QStringLiteral("250 us"));
    edtAvrPeriod_->setToolTip(QStringLiteral("The period in ns, us, ms or s; a bare number is ms"));
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    inputRow->addWidget(
        newLabel(QStringLiteral("lblAvrClock"), QStringLiteral("Clock"), panel, edtAvrClock_));
    inputRow->addWidget(edtAvrClock_);
    inputRow->addSpacing(16);
    inputRow->addWidget(
        newLabel(QStringLiteral("lblAvrPeriod"), QStringLiteral("Period"), panel, edtAvrPeriod_));
    inputRow->addWidget(edtAvrPeriod_);
    inputRow->addStretch(1);

    // One label does three jobs: the hint, the reason there is no table, and the caption above a
    // filled one.
    lblAvrTimers_ = newLabel(QStringLiteral("lblAvrTimers"), kTimersHint, panel);
    lblAvrTimers_->setWordWrap(true);

    const QStringList headings = {QStringLiteral("Timer"), QStringLiteral("Prescaler"),
                                  QStringLiteral("OCR"), QStringLiteral("Real Period"),
                                  QStringLiteral("Error")};
    grdAvrTimers_ = new QTableWidget(0, int(headings.size()), panel);
    grdAvrTimers_->setObjectName(QStringLiteral("grdAvrTimers"));
    grdAvrTimers_->setAccessibleName(QStringLiteral("ATmega328P timers in CTC mode"));
    grdAvrTimers_->setHorizontalHeaderLabels(headings);
    grdAvrTimers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAvrTimers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since the code box holds the set-up of a single choice.
    grdAvrTimers_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows walk the rows; Tab goes on to the next control.
    grdAvrTimers_->setTabKeyNavigation(false);
    grdAvrTimers_->verticalHeader()->hide();
    // Rows are sized from the font, so the fixed height set below shows whole rows at whatever
    // font size is in use.
    const int rowHeight = fontMetrics().height() + 8;
    grdAvrTimers_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grdAvrTimers_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Nine whole rows; the longest table, seventeen, scrolls.
    grdAvrTimers_->setFixedHeight(grdAvrTimers_->horizontalHeader()->sizeHint().height() +
                                  9 * rowHeight + 2 * grdAvrTimers_->frameWidth());

    memAvrCode_ = new QPlainTextEdit(panel);
    memAvrCode_->setAccessibleName(QStringLiteral("Timer setup code"));
    memAvrCode_->setObjectName(QStringLiteral("memAvrCode"));
    memAvrCode_->setReadOnly(true);
    // Without wrapping, a long line of code stays one line and scrolls sideways.
    memAvrCode_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memAvrCode_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memAvrCode_->setFixedHeight(112);
    auto* btnCopyAvrCode = new QPushButton(QStringLiteral("Copy"), panel);
    btnCopyAvrCode->setObjectName(QStringLiteral("btnCopyAvrCode"));
    btnCopyAvrCode->setToolTip(QStringLiteral("Put the register set-up on the clipboard"));

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(memAvrCode_, 1);
    codeRow->addWidget(btnCopyAvrCode, 0, Qt::AlignTop);
    panel->body()->setSpacing(8);
    panel->body()->addLayout(inputRow);
    panel->body()->addWidget(lblAvrTimers_);
    panel->body()->addWidget(grdAvrTimers_);
    panel->body()->addLayout(codeRow);

    // Both boxes call the same slot, which reads the two texts afresh, so it does not matter which
    // one changed.
    for (QLineEdit* input : {edtAvrClock_, edtAvrPeriod_})
        connect(input, &QLineEdit::textChanged, this, &AvrTab::showTimerChoices);
    connect(grdAvrTimers_, &QTableWidget::itemSelectionChanged, this, &AvrTab::grdAvrTimersSelect);
    connect(btnCopyAvrCode, &QPushButton::clicked, this, &AvrTab::btnCopyAvrCodeClick);
    // Set by hand once, because the code box starts empty and has sent no change signal yet. From
    // then on the connection below keeps the button in step with the text.
    btnCopyAvrCode->setEnabled(false);
    // The button is the connection's context object, so the lambda is dropped when the button is
    // destroyed.
    connect(memAvrCode_, &QPlainTextEdit::textChanged, btnCopyAvrCode, [this, btnCopyAvrCode] {
        btnCopyAvrCode->setEnabled(!memAvrCode_->document()->isEmpty());
    });
    return panel;
}

// Rebuilds the table from the two boxes. Each early return leaves the table and the code box empty
// and the label saying why. timers_ may then still hold older choices, but without rows there is
// no selection to look them up by.
void AvrTab::showTimerChoices() {
    // Read on each call, so the numbers follow the widget's current locale.
    const QChar separator = DecimalSeparator(locale());
    // Emptied first, so that selecting the new first row always shows its code.
    grdAvrTimers_->setRowCount(0);
    memAvrCode_->clear();
    const QString clockText = edtAvrClock_->text();
    const QString periodText = edtAvrPeriod_->text();
    if (clockText.trimmed().isEmpty() || periodText.trimmed().isEmpty()) {
        lblAvrTimers_->setText(kTimersHint);
        return;
    }
    // The last argument is the power of ten for a bare number, matching the tooltips: 0 reads
    // 8000000 as hertz, and -3 reads 250 as milliseconds.
    const auto clock = ParseQuantity(clockText.toStdString(), kFrequencyUnits, 0);
    const auto period = ParseQuantity(periodText.toStdString(), kPeriodUnits, -3);
    // The box keeps what was typed, to be mended.
    if (!clock) {
        lblAvrTimers_->setText(
            Format(u"No timer table: cannot read the clock \"%s\"; write a number and Hz, "
                   u"kHz or MHz, such as 7.3728 MHz.",
                   {clockText}));
        return;
    }
    if (!period) {
        lblAvrTimers_->setText(
            Format(u"No timer table: cannot read the period \"%s\"; write a number and ns, "
                   u"us, ms or s, such as 250 us.",
                   {periodText}));
        return;
    }
    // Stored before rows are added or selected, because grdAvrTimersSelect uses the row number as
    // an index into it.
    timers_ = AvrTimerChoices(*clock, *period, separator);
    grdAvrTimers_->setRowCount(int(timers_.choices.size()));
    for (int row = 0; row < grdAvrTimers_->rowCount(); ++row) {
        const AvrTimerChoice& c = timers_.choices[size_t(row)];
        const QStringList cells = {QStringLiteral("Timer%1").arg(c.timer),
                                   QString::number(c.prescaler), QString::number(c.ocr),
                                   TickPeriodText(c.seconds, separator),
                                   TickErrorText(c.error, separator)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item, and setRowCount(0) on the next call deletes
            // it.
            grdAvrTimers_->setItem(row, column, item);
        }
    }
    // When there are no choices, the reason that came with them stands in for the caption.
    lblAvrTimers_->setText(timers_.choices.empty()
                               ? timers_.reason
                               : QStringLiteral("Closest to the period first; select a row for "
                                                "its register set-up."));
    // Selecting the row triggers grdAvrTimersSelect, so the code for the closest setting appears
    // without a click.
    if (!timers_.choices.empty())
        grdAvrTimers_->selectRow(0);
}

void AvrTab::grdAvrTimersSelect() {
    // A selected row returns one item per column, and they share the row number, so the first is
    // enough. Nothing is selected after the rows have been removed, and then the code box is
    // cleared.
    const QList<QTableWidgetItem*> selected = grdAvrTimers_->selectedItems();
    if (selected.isEmpty())
        memAvrCode_->clear();
    else
        memAvrCode_->setPlainText(AvrTimerCode(timers_.choices[size_t(selected.first()->row())]));
}

void AvrTab::btnCopyAvrCodeClick() {
    QGuiApplication::clipboard()->setText(memAvrCode_->toPlainText());
}

// Runs inside RunGuarded, as the calculation may throw. The order matters: old results go first,
// then the inputs are settled, the lower table is filled, and the upper results come last.
void AvrTab::btnCalcTimerClick() {
    RunGuarded(dialogs_, [this] {
        // No result stays beside inputs it was not computed from.
        for (QLineEdit* e : {edtPrescaler_, edtComp_, edtRegPrescaler_})
            e->clear();
        lblRealPeriod_->clear();
        lblPeriodError_->clear();
        // Text that is not a whole number becomes 8000000, or 1 for the period below. The value is
        // written back, so the box shows what was really used.
        const int32_t fCpu = StrToIntDef(edtF_CPU_->text(), 8000000);
        edtF_CPU_->setText(QString::number(fCpu));
        const int32_t periodMs = StrToIntDef(edtMS_->text(), 1);
        edtMS_->setText(QString::number(periodMs));
        // The number of counts a timer of that width has: 2 to the power of 8 or 16.
        const int32_t limit = counter8_->isChecked() ? 256 : 65536;
        // Before the documented result, which may fail where the table only comes out empty.
        {
            // Unblocked, the first setText would build a table from the new clock and the old
            // period, and the second would build it again. The blockers end with this scope, so
            // later typing is noticed.
            const QSignalBlocker quietClock(edtAvrClock_), quietPeriod(edtAvrPeriod_);
            // The unit is written out, so the reader sees it and the result does not hang on how a
            // bare number is read.
            edtAvrClock_->setText(QString::number(fCpu) + QStringLiteral(" Hz"));
            edtAvrPeriod_->setText(QString::number(periodMs) + QStringLiteral(" ms"));
        }
        // Called directly, since the blocked boxes sent no signal.
        showTimerChoices();

        // If this throws, the upper result fields stay blank from the clearing above, while the
        // table is already up to date.
        const SystimePrescaler result = CalcSystimePrescaler(fCpu, periodMs, limit);
        edtPrescaler_->setText(QString::number(result.prescaler));
        edtComp_->setText(QString::number(result.count));
        edtRegPrescaler_->setText(QString::number(result.code));
        // Without a real period to show, the two labels stay cleared.
        if (const auto real = RealTickPeriod(fCpu, periodMs, result)) {
            const QChar separator = DecimalSeparator(locale());
            lblRealPeriod_->setText(TickPeriodText(real->seconds, separator));
            lblPeriodError_->setText(TickErrorText(real->error, separator));
        }
    });
}
