/*
 * Builds a page that converts both ways between typed schedule fields and one packed integer. The
 * left panel holds the start, the duration and the check boxes, the right panel the word with its
 * hexadecimal form and three times, and a table of hours in minutes lies below. Nothing converts
 * while the user types: btConv1Click packs left to right, btConv2Click unpacks right to left, and
 * each also refreshes the hexadecimal label and the times. The packing itself is done by
 * PackWorkTime and UnpackWorkTime; the page only moves values between them and the widgets.
 */
#include "worktimetab.h"

#include "common/error.h"
#include "common/qtnumbertext.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "toolbox/core/worktime.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 110;
constexpr int kPanelWidth = 290;
constexpr int kSpacing = 16;
constexpr int kPanelMargin = 14;
constexpr int kButtonWidth = 130;
// Two panels, the button column and the two gaps between them: 2 * 290 + 130 + 2 * 16 = 742, so
// the hour table ends flush with the row above it.
constexpr int kPageWidth = 2 * kPanelWidth + kButtonWidth + 2 * kSpacing;

// The font is derived from the parent's font at the time of the call, so a heading does not pick
// up a family set on the parent later.
QLabel* newHeading(const QString& name, const QString& caption, QWidget* parent,
                   QWidget* buddy = nullptr) {
    QLabel* heading = newLabel(name, caption, parent, buddy);
    heading->setFont(pixelFont(parent->font(), 13, true));
    return heading;
}

// The pickers only show times; nothing reads them.
QTimeEdit* newTimeDisplay(const QString& name, QWidget* parent) {
    auto* picker = new QTimeEdit(QTime(0, 0), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setReadOnly(true);
    picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
    picker->setAlignment(Qt::AlignCenter);
    picker->setFixedWidth(kFieldWidth);
    return picker;
}

// The minutes of every whole hour, to help typing times in minutes.
QFrame* newHourTable(QWidget* parent) {
    QFrame* panel = newPanel(parent);
    auto* grid = new QGridLayout(panel);
    panel->setFixedWidth(kPageWidth);
    // The columns start where the two panels above start their text.
    grid->setContentsMargins(kPanelMargin, 12, kPanelMargin, 12);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    // The second column starts 290 + 130 + 2 * 16 = 452 pixels after the first, which is the
    // distance between the left edges of the entry and word panels. The horizontal spacing is 0
    // because any gap would be added to this.
    grid->setColumnMinimumWidth(0, kPanelWidth + kButtonWidth + 2 * kSpacing);
    grid->setColumnStretch(1, 1);
    for (int hour = 0; hour < 24; ++hour) {
        const QString caption =
            QStringLiteral("%1 %2 = %3 minutos")
                .arg(hour)
                .arg(hour < 2 ? QStringLiteral("hora") : QStringLiteral("horas"))
                .arg(hour * 60);
        // Twelve rows, filled downwards: hour 13 goes to row 1 of column 1 and reads "13 horas =
        // 780 minutos".
        grid->addWidget(newLabel(QStringLiteral("lblHour%1").arg(hour), caption, panel), hour % 12,
                        hour / 12);
    }
    return panel;
}

} // namespace

WorkTimeTab::WorkTimeTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    // The entry: start, duration, days and the enable flag.
    QFrame* entry = newPanel(this);
    entry->setFixedWidth(kPanelWidth);
    edtH_ = newCentredEdit(QStringLiteral("edtH"), QStringLiteral("360"), entry, kFieldWidth);
    edtD_ = newCentredEdit(QStringLiteral("edtD"), QStringLiteral("240"), entry, kFieldWidth);
    auto* numbers = new QGridLayout;
    numbers->addWidget(
        newHeading(QStringLiteral("lblStartTime"), QStringLiteral("Start Time"), entry, edtH_), 0,
        0);
    numbers->addWidget(edtH_, 0, 1);
    numbers->addWidget(
        newHeading(QStringLiteral("lblDuration"), QStringLiteral("Duration"), entry, edtD_), 1, 0);
    numbers->addWidget(edtD_, 1, 1);

    auto* days = new QGroupBox(QStringLiteral("Day of the week"), entry);
    days->setObjectName(QStringLiteral("grpDays"));
    auto* dayList = new QVBoxLayout(days);
    // The position in this table becomes the index in flags_ and, through the click handlers, in
    // the flags that are packed and unpacked. Reordering the rows would therefore change which
    // flag a box stands for, not just where it appears.
    const std::array<std::pair<const char*, const char*>, 8> boxes = {{
        {"cbxDomingo", "Sunday"},
        {"cbxSegunda", "Monday"},
        {"cbxTerca", "Tuesday"},
        {"cbxQuarta", "Wednesday"},
        {"cbxQuinta", "Thursday"},
        {"cbxSexta", "Friday"},
        {"cbxSabado", "Saturday"},
        {"cbxEn", "Enable"},
    }};
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(QLatin1String(boxes[i].second), entry);
        box->setObjectName(QLatin1String(boxes[i].first));
        box->setChecked(true);
        flags_[i] = box;
        // Adding a day box to dayList also moves it from entry into the group box. The eighth box
        // stays a child of entry and is placed below the group, since it is not a day.
        if (i < 7)
            dayList->addWidget(box);
    }

    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(kPanelMargin, 12, kPanelMargin, 12);
    entryLayout->setSpacing(10);
    entryLayout->addLayout(numbers);
    entryLayout->addWidget(days);
    entryLayout->addWidget(flags_[7]);

    // The buttons between the entry and the word.
    auto* btConv1 = new QPushButton(QStringLiteral("Convert >>"), this);
    btConv1->setObjectName(QStringLiteral("btConv1"));
    auto* btConv2 = new QPushButton(QStringLiteral("<< Convert"), this);
    btConv2->setObjectName(QStringLiteral("btConv2"));
    auto* buttons = new QVBoxLayout;
    // Equal stretches above and below keep the two buttons at mid-height beside the taller panels.
    buttons->addStretch(1);
    for (QPushButton* b : {btConv1, btConv2}) {
        b->setFixedSize(kButtonWidth, 34);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    // The word in decimal and hexadecimal, and the times it holds.
    QFrame* word = newPanel(this);
    word->setFixedWidth(kPanelWidth);
    edtResTime_ =
        newCentredEdit(QStringLiteral("edtResTime"), QStringLiteral("0"), word, kFieldWidth);
    // Replaces the width given at creation with 220 pixels, which still fits the 290 - 2 * 14 =
    // 262 between the panel's margins.
    edtResTime_->setFixedWidth(2 * kFieldWidth);
    lblHex_ = newLabel(QStringLiteral("lblHex"), QStringLiteral("0x0"), word);
    lblHex_->setFont(pixelFont(font(), 16, true));
    lblHex_->setAlignment(Qt::AlignCenter);
    dtpInit_ = newTimeDisplay(QStringLiteral("dtpInit"), word);
    dtpDuration_ = newTimeDisplay(QStringLiteral("dtpDuration"), word);
    dtpAll_ = newTimeDisplay(QStringLiteral("dtpAll"), word);

    auto* times = new QGridLayout;
    times->setVerticalSpacing(8);
    const std::array<std::pair<const char*, const char*>, 3> timeHeadings = {{
        {"lblInitTime", "Start Time"},
        {"lblDurationTime", "Duration"},
        {"lblEndTime", "End Time"},
    }};
    // Matched with timeHeadings by index, so both lists need the same order.
    const std::array<QTimeEdit*, 3> pickers = {dtpInit_, dtpDuration_, dtpAll_};
    for (int i = 0; i < 3; ++i) {
        times->addWidget(newHeading(QLatin1String(timeHeadings[i].first),
                                    QLatin1String(timeHeadings[i].second), word, pickers[i]),
                         i, 0);
        times->addWidget(pickers[i], i, 1);
    }

    auto* wordLayout = new QVBoxLayout(word);
    wordLayout->setContentsMargins(kPanelMargin, 12, kPanelMargin, 12);
    wordLayout->setSpacing(8);
    wordLayout->addWidget(newHeading(QStringLiteral("lblDecimal"), QStringLiteral("Decimal Value"),
                                     word, edtResTime_),
                          0, Qt::AlignHCenter);
    wordLayout->addWidget(edtResTime_, 0, Qt::AlignHCenter);
    wordLayout->addWidget(lblHex_);
    wordLayout->addSpacing(12);
    wordLayout->addLayout(times);
    wordLayout->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(entry);
    top->addLayout(buttons);
    top->addWidget(word);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, kSpacing, 8, 8);
    page->setSpacing(kSpacing);
    page->addLayout(top);
    // Takes effect only for a layout the page already holds, so it has to follow addLayout.
    page->setAlignment(top, Qt::AlignHCenter);
    page->addWidget(newHourTable(this), 0, Qt::AlignHCenter);
    page->addStretch(1);

    connect(btConv1, &QPushButton::clicked, this, &WorkTimeTab::btConv1Click);
    connect(btConv2, &QPushButton::clicked, this, &WorkTimeTab::btConv2Click);
}

// Reads the fields on the left, packs them and shows the result on the right. A start or duration
// that is no number counts as 0 without a message, unlike in btConv2Click. The times come from the
// typed minutes, not from the finished word: the initial 360 and 240 stand for 06:00 and a length
// of 04:00, ending at minute 600, which is 10:00.
void WorkTimeTab::btConv1Click() {
    RunGuarded(dialogs_, [this] {
        const int32_t duration = StrToIntDef(edtD_->text(), 0);
        const int32_t start = StrToIntDef(edtH_->text(), 0);
        WorkTimeFlags flags;
        for (size_t i = 0; i < flags_.size(); ++i)
            flags[i] = flags_[i]->isChecked();
        // Packed before the first write to the page, so an exception from here leaves the old
        // results standing.
        const int32_t value = PackWorkTime(start, duration, flags);
        edtResTime_->setText(QString::number(value));
        lblHex_->setText(WorkTimeHex(value));
        dtpInit_->setTime(MinutesToTime(start));
        dtpDuration_->setTime(MinutesToTime(duration));
        // Widened before adding, because two large typed values could overflow a 32-bit sum, as
        // 2147483647 + 1 would.
        dtpAll_->setTime(MinutesToTime(int64_t(start) + duration));
    });
}

// Decodes the word on the right into the fields on the left and the times. The text is parsed
// twice: once with 0 as the fallback, to fill the fields, and once strictly, to decide whether to
// report it.
void WorkTimeTab::btConv2Click() {
    RunGuarded(dialogs_, [this] {
        const QString text = edtResTime_->text();
        const WorkTime word = UnpackWorkTime(StrToIntDef(text, 0));
        edtD_->setText(QString::number(word.duration));
        dtpDuration_->setTime(MinutesToTime(word.duration));
        edtH_->setText(QString::number(word.start));
        dtpInit_->setTime(MinutesToTime(word.start));
        dtpAll_->setTime(MinutesToTime(int64_t(word.start) + word.duration));
        for (size_t i = 0; i < flags_.size(); ++i)
            flags_[i]->setChecked(word.flags[i]);
        // Text that is no number decodes as 0 above and is still reported; the decimal
        // box keeps what was typed, hexadecimal included.
        const std::optional<int32_t> value = ParseInt32(text);
        // Checked last, so the fields already show the decoded 0 when the error is raised, while
        // lblHex_ keeps its previous text. The dereference below relies on ThrowError not
        // returning.
        if (!value)
            ThrowError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        lblHex_->setText(WorkTimeHex(*value));
    });
}
