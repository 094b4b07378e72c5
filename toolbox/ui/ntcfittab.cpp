/*
 * Lets the user paste a thermistor's datasheet table, fits the Steinhart-Hart and Beta models to
 * it, shows constants and errors, and writes a lookup table to a file. The constructor builds the
 * page through helpers that also set the widget members. Fit parses the text and hands both fits
 * to showFits, which fills the boxes, the table, the plot and best_; the button for the best three
 * points sends best_ on by signal. Create table does not use those results: it parses the text
 * again and fits just the chosen model.
 */
#include "ntcfittab.h"

#include "common/error.h"
#include "common/format.h"
#include "common/logsink.h"
#include "common/qtnumbertext.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/readablecolour.h"
#include "controls.h"
#include "ntcerrorplot.h"
#include "toolbox/core/qtntcfit.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {

const QColor kShColour(0x15, 0x65, 0xc0);
const QColor kBetaColour(0xd8, 0x43, 0x15);

constexpr int kInputWidth = 80;

// Label and box pairs down a grid, the labels right-aligned.
void addRows(QGridLayout* grid, QWidget* parent,
             std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    int row = grid->count() == 0 ? 0 : grid->rowCount(); // an empty grid counts one row
    for (const auto& [caption, box] : rows) {
        QLabel* label = new QLabel(QString::fromUtf8(caption), parent);
        // The buddy gives the box its name for a screen reader, since the box itself carries no
        // caption.
        label->setBuddy(box);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(box, row++, 1);
    }
}

} // namespace

// The helpers must all run here: they assign the widget pointers, which have no initial value of
// their own. newTableGroup is called from within newResultsColumn.
NtcFitTab::NtcFitTab(Dialogs& dialogs, LogSink& log, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), log_(log) {
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(12);
    // Stretch 0 against 1: the points keep their fixed width and a wider window gives its extra
    // room to the results.
    page->addWidget(newPointsGroup(), 0);
    page->addWidget(newResultsColumn(), 1);
}

QWidget* NtcFitTab::newPointsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Datasheet points"), this);
    group->setObjectName(QStringLiteral("grpNtcPoints"));
    QLabel* hint =
        newLabel(QStringLiteral("lblNtcPointsHint"),
                 QStringLiteral("Paste the datasheet's table: per line a temperature in °C and "
                                "its resistance in ohms, separated by blanks, tabs, a comma or a "
                                "semicolon. \"#\" starts a comment; a header line is skipped."),
                 group);
    hint->setWordWrap(true);
    memNtcPoints_ = new QPlainTextEdit(group);
    memNtcPoints_->setObjectName(QStringLiteral("memNtcPoints"));
    memNtcPoints_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the box; pasted columns keep their tabs.
    memNtcPoints_->setTabChangesFocus(true);
    // Equal character widths keep pasted columns in line.
    memNtcPoints_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memNtcPoints_->setPlaceholderText(QStringLiteral("-40\t336098\n-30\t177000\n..."));
    auto* fit = new QPushButton(QStringLiteral("Fit"), group);
    fit->setObjectName(QStringLiteral("btnNtcFit"));
    connect(fit, &QPushButton::clicked, this, &NtcFitTab::btnNtcFitClick);

    // Starts without rows; showFits sets their number to that of the points. The column order here
    // must match the order of the cells there.
    stgNtcErrors_ = new QTableWidget(0, 4, group);
    stgNtcErrors_->setObjectName(QStringLiteral("stgNtcErrors"));
    stgNtcErrors_->setAccessibleName(QStringLiteral("Each point's error"));
    stgNtcErrors_->setHorizontalHeaderLabels({QStringLiteral("T (°C)"), QStringLiteral("R (ohm)"),
                                              QStringLiteral("SH error"),
                                              QStringLiteral("Beta error")});
    stgNtcErrors_->verticalHeader()->hide();
    stgNtcErrors_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stgNtcErrors_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next widget instead of walking through the cells.
    stgNtcErrors_->setTabKeyNavigation(false);
    stgNtcErrors_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    auto* column = new QVBoxLayout(group);
    column->addWidget(hint);
    column->addWidget(memNtcPoints_, 3);
    column->addWidget(fit, 0, Qt::AlignRight);
    column->addWidget(newLabel(QStringLiteral("lblNtcErrors"),
                               QStringLiteral("Each point's error in °C:"), group));
    column->addWidget(stgNtcErrors_, 2);
    group->setFixedWidth(330);
    return group;
}

QWidget* NtcFitTab::newResultsColumn() {
    auto* column = new QWidget(this);

    auto* sh =
        new QGroupBox(QStringLiteral("Steinhart-Hart: 1/T = A + B ln R + C (ln R)³"), column);
    sh->setObjectName(QStringLiteral("grpNtcSh"));
    edtNtcA_ = newResultEdit(QStringLiteral("edtNtcA"), sh);
    edtNtcB_ = newResultEdit(QStringLiteral("edtNtcB"), sh);
    edtNtcC_ = newResultEdit(QStringLiteral("edtNtcC"), sh);
    edtNtcShMax_ = newResultEdit(QStringLiteral("edtNtcShMax"), sh);
    auto* shGrid = new QGridLayout(sh);
    addRows(
        shGrid, sh,
        {{"A", edtNtcA_}, {"B", edtNtcB_}, {"C", edtNtcC_}, {"Largest error (°C)", edtNtcShMax_}});

    auto* beta = new QGroupBox(QStringLiteral("Beta: R = R25 exp(B (1/T − 1/298.15))"), column);
    beta->setObjectName(QStringLiteral("grpNtcBeta"));
    edtNtcBeta_ = newResultEdit(QStringLiteral("edtNtcBeta"), beta);
    edtNtcR25_ = newResultEdit(QStringLiteral("edtNtcR25"), beta);
    edtNtcBetaMax_ = newResultEdit(QStringLiteral("edtNtcBetaMax"), beta);
    auto* betaGrid = new QGridLayout(beta);
    addRows(betaGrid, beta,
            {{"B (K)", edtNtcBeta_},
             {"R25 (ohm)", edtNtcR25_},
             {"Largest error (°C)", edtNtcBetaMax_}});
    // rowCount is 3 here, so the stretch goes to the empty row below the last box. It holds the
    // three rows together at the top, beside the four of the other group.
    betaGrid->setRowStretch(betaGrid->rowCount(), 1);

    auto* models = new QHBoxLayout;
    models->addWidget(sh, 1);
    models->addWidget(beta, 1);

    lblNtcNotes_ = newLabel(QStringLiteral("lblNtcNotes"), {}, column);
    lblNtcNotes_->setWordWrap(true);

    auto* bestGroup =
        new QGroupBox(QStringLiteral("Best three points for the Steinhart-Hart page"), column);
    bestGroup->setObjectName(QStringLiteral("grpNtcBest3"));
    edtNtcBest3_ = newResultEdit(QStringLiteral("edtNtcBest3"), bestGroup);
    btnNtcUseBest_ = new QPushButton(QStringLiteral("Use in Steinhart-Hart"), bestGroup);
    btnNtcUseBest_->setObjectName(QStringLiteral("btnNtcUseBest"));
    // Stays off until showFits has stored three points in best_.
    btnNtcUseBest_->setEnabled(false);
    connect(btnNtcUseBest_, &QPushButton::clicked, this, &NtcFitTab::btnNtcUseBestClick);
    auto* best = new QVBoxLayout(bestGroup);
    best->addWidget(edtNtcBest3_);
    best->addWidget(btnNtcUseBest_, 0, Qt::AlignRight);

    plot_ = new NtcErrorPlot(column);

    auto* layout = new QVBoxLayout(column);
    // The window's Exit button stands in the page's bottom-right corner.
    layout->setContentsMargins(0, 0, 0, 80);
    layout->addLayout(models);
    layout->addWidget(lblNtcNotes_);
    layout->addWidget(bestGroup);
    layout->addWidget(plot_, 1);
    // The group is made with the page as its parent; adding it to this layout moves it under
    // column.
    layout->addWidget(newTableGroup());
    return column;
}

// The inputs made here are read back by tableOptions, except for the model choice, which
// btnNtcTableClick reads itself.
QWidget* NtcFitTab::newTableGroup() {
    auto* group = new QGroupBox(QStringLiteral("ADC lookup table"), this);
    group->setObjectName(QStringLiteral("grpNtcTable"));
    edtNtcRp_ = newEdit(QStringLiteral("edtNtcRp"), QStringLiteral("4700"), group, kInputWidth);
    spiNtcBits_ = new QSpinBox(group);
    spiNtcBits_->setObjectName(QStringLiteral("spiNtcBits"));
    spiNtcBits_->setRange(kMinAdcBits, kMaxAdcBits);
    spiNtcBits_->setValue(12);
    spiNtcBits_->setFixedWidth(80);
    edtNtcFrom_ = newEdit(QStringLiteral("edtNtcFrom"), QStringLiteral("-40"), group, kInputWidth);
    edtNtcTo_ = newEdit(QStringLiteral("edtNtcTo"), QStringLiteral("125"), group, kInputWidth);
    edtNtcStep_ = newEdit(QStringLiteral("edtNtcStep"), QStringLiteral("5"), group, kInputWidth);
    edtNtcMaxError_ =
        newEdit(QStringLiteral("edtNtcMaxError"), QStringLiteral("0.1"), group, kInputWidth);

    // The radio buttons here share one parent, so Qt would treat them as a single exclusive set.
    // Three button groups keep wiring, spacing and model as separate choices.
    auto* sides = new QButtonGroup(group);
    rdbNtcLow_ =
        newRadio(QStringLiteral("rdbNtcLow"), QStringLiteral("Thermistor to ground"), group, sides);
    rdbNtcHigh_ =
        newRadio(QStringLiteral("rdbNtcHigh"), QStringLiteral("Thermistor to Vref"), group, sides);
    rdbNtcLow_->setChecked(true);
    auto* spacing = new QButtonGroup(group);
    rdbNtcStep_ =
        newRadio(QStringLiteral("rdbNtcStep"), QStringLiteral("Step (°C)"), group, spacing);
    rdbNtcMaxError_ = newRadio(QStringLiteral("rdbNtcMaxError"),
                               QStringLiteral("Fewest entries, error (°C)"), group, spacing);
    rdbNtcMaxError_->setChecked(true);
    auto* models = new QButtonGroup(group);
    rdbNtcSh_ =
        newRadio(QStringLiteral("rdbNtcSh"), QStringLiteral("Steinhart-Hart"), group, models);
    rdbNtcBeta_ = newRadio(QStringLiteral("rdbNtcBeta"), QStringLiteral("Beta"), group, models);
    rdbNtcSh_->setChecked(true);

    auto* create = new QPushButton(QStringLiteral("Create table"), group);
    create->setObjectName(QStringLiteral("btnNtcTable"));
    connect(create, &QPushButton::clicked, this, &NtcFitTab::btnNtcTableClick);

    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    // Must come before the other cells: addRows starts at row 0 just when the grid is still empty.
    // It fills columns 0 and 1 of rows 0 and 1, and the rest is placed by hand around them.
    addRows(grid, group, {{"Rp (ohm)", edtNtcRp_}, {"From (°C)", edtNtcFrom_}});
    grid->addWidget(newLabel({}, QStringLiteral("ADC bits"), group, spiNtcBits_), 0, 2,
                    Qt::AlignRight);
    grid->addWidget(spiNtcBits_, 0, 3);
    grid->addWidget(newLabel({}, QStringLiteral("To (°C)"), group, edtNtcTo_), 1, 2,
                    Qt::AlignRight);
    grid->addWidget(edtNtcTo_, 1, 3);
    grid->addWidget(rdbNtcLow_, 0, 4);
    grid->addWidget(rdbNtcHigh_, 1, 4);
    // Spans columns 0 to 2, which puts the box it belongs to in column 3, under the spin box and
    // the last temperature.
    grid->addWidget(rdbNtcMaxError_, 2, 0, 1, 3);
    grid->addWidget(edtNtcMaxError_, 2, 3);
    grid->addWidget(rdbNtcStep_, 3, 0, 1, 3);
    grid->addWidget(edtNtcStep_, 3, 3);
    grid->addWidget(rdbNtcSh_, 2, 4);
    grid->addWidget(rdbNtcBeta_, 3, 4);
    // Qt's own tab order follows creation, which runs through the boxes before the radio buttons;
    // this chain goes along the grid row by row, left to right.
    setTabChain({edtNtcRp_, spiNtcBits_, rdbNtcLow_, edtNtcFrom_, edtNtcTo_, rdbNtcHigh_,
                 rdbNtcMaxError_, edtNtcMaxError_, rdbNtcSh_, rdbNtcStep_, edtNtcStep_, rdbNtcBeta_,
                 create});
    grid->addWidget(create, 3, 5, Qt::AlignRight);
    // Column 5 takes the spare width, which keeps the inputs packed at the left and the button at
    // the right edge.
    grid->setColumnStretch(5, 1);
    return group;
}

// An error thrown while parsing or fitting skips showFits, so the earlier results and best_ stay
// as they were.
void NtcFitTab::btnNtcFitClick() {
    RunGuarded(dialogs_, [this] {
        const std::vector<CalibrationPoint> p = ParseNtcPoints(memNtcPoints_->toPlainText());
        showFits(p, FitNtcModels(p, NtcModels::Both, true));
    });
}

// fits must hold both models; best may be missing. The errors of each fit are indexed like p, so
// row i of the table, p[i] and errors[i] belong together.
void NtcFitTab::showFits(const std::vector<CalibrationPoint>& p, const NtcFits& fits) {
    const SteinhartHartFit& sh = *fits.sh;
    const BetaFit& beta = *fits.beta;
    const std::optional<BestThree>& best = fits.best;
    const QChar separator = log_.decimalSeparator();
    const auto fixed = [separator](const char16_t* format, double value) {
        return Format(format, {value}, separator);
    };
    edtNtcA_->setText(GeneralText(sh.constants.A, separator));
    edtNtcB_->setText(GeneralText(sh.constants.B, separator));
    edtNtcC_->setText(GeneralText(sh.constants.C, separator));
    edtNtcShMax_->setText(fixed(u"%0.2f", sh.fit.maxError));
    edtNtcBeta_->setText(fixed(u"%0.2f", beta.beta));
    edtNtcR25_->setText(fixed(u"%0.2f", beta.r25));
    edtNtcBetaMax_->setText(fixed(u"%0.2f", beta.fit.maxError));

    QStringList notes;
    notes << QStringLiteral("RMS error: Steinhart-Hart %1 °C, Beta %2 °C.")
                 .arg(fixed(u"%0.3f", sh.fit.rmsError), fixed(u"%0.3f", beta.fit.rmsError));
    if (const std::optional<double> span = BetaOfSpan(p))
        notes << QStringLiteral("Beta between the coldest and the hottest point: %1 K.")
                     .arg(fixed(u"%0.1f", *span));
    const QStringList warnings = NtcWarnings(fits);
    notes << warnings;
    lblNtcNotes_->setText(notes.join(QLatin1Char(' ')));
    QPalette palette = lblNtcNotes_->palette();
    // The colour is set on every fit, so a warning's red goes away with the next fit that has
    // none. this-> is needed because the local palette hides the method.
    palette.setColor(QPalette::WindowText,
                     warnings.isEmpty() ? this->palette().color(QPalette::WindowText)
                                        : ReadableOn(QColor(0xc6, 0x28, 0x28),
                                                     this->palette().color(QPalette::Window)));
    lblNtcNotes_->setPalette(palette);

    // Sorts indexes, not the points, because errors[i] belongs to p[i]. Temperatures 25, -40 and
    // 85 give the order 1, 0, 2; equal ones keep their order.
    std::vector<size_t> order(p.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return p[a].celsius < p[b].celsius; });
    stgNtcErrors_->setRowCount(int(p.size()));
    NtcErrorPlot::Series shSeries{QStringLiteral("Steinhart-Hart"), kShColour, {}};
    NtcErrorPlot::Series betaSeries{QStringLiteral("Beta"), kBetaColour, {}};
    for (size_t i = 0; i < p.size(); ++i) {
        const QString cells[] = {
            GeneralText(p[i].celsius, separator), GeneralText(p[i].ohms, separator),
            fixed(u"%0.3f", sh.fit.errors[i]), fixed(u"%0.3f", beta.fit.errors[i])};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one a new item replaces.
            stgNtcErrors_->setItem(int(i), c, item);
        }
    }
    // The plot joins points in the order it gets them, so they go in by rising temperature, while
    // the table above keeps the order of p.
    for (size_t i : order) {
        shSeries.points.append({p[i].celsius, sh.fit.errors[i]});
        betaSeries.points.append({p[i].celsius, beta.fit.errors[i]});
    }
    plot_->setSeries({shSeries, betaSeries});

    // Cleared first, so that a fit without a best three leaves no points of an earlier one for the
    // button to send.
    best_.reset();
    edtNtcBest3_->clear();
    if (best) {
        // best->points holds indexes into p. The points themselves are stored, as p is gone once
        // the click has been handled.
        CalibrationPoints three{p[best->points[0]], p[best->points[1]], p[best->points[2]]};
        QStringList shown;
        for (const CalibrationPoint& q : three)
            shown << QStringLiteral("%1 °C, %2 ohm")
                         .arg(GeneralText(q.celsius, separator), GeneralText(q.ohms, separator));
        edtNtcBest3_->setText(
            QStringLiteral("%1; largest error %2 °C")
                .arg(shown.join(QStringLiteral("; ")), fixed(u"%0.2f", best->maxError)));
        // setText leaves the cursor at the end, which would scroll a long text past its first
        // point.
        edtNtcBest3_->setCursorPosition(0);
        best_ = three;
    }
    btnNtcUseBest_->setEnabled(best_.has_value());
}

// A public slot can be called while the button is disabled, hence the test.
void NtcFitTab::btnNtcUseBestClick() {
    if (best_)
        emit bestThreeChosen(*best_);
}

// Writes the normalised text back into the box, so the user sees what was read. what names the box
// in the error.
double NtcFitTab::decimalBox(QLineEdit* edit, const QString& what) {
    const QChar separator = log_.decimalSeparator();
    edit->setText(NormalizeDecimalSeparator(edit->text(), separator));
    const std::optional<double> value = ParseDecimal(edit->text(), separator);
    if (!value)
        ThrowError(QStringLiteral("%1 is not a number: \"%2\"").arg(what, edit->text()));
    return *value;
}

AdcTableOptions NtcFitTab::tableOptions() {
    AdcTableOptions o;
    o.pullup = decimalBox(edtNtcRp_, QStringLiteral("The fixed resistor"));
    o.bits = spiNtcBits_->value();
    o.ntcHigh = rdbNtcHigh_->isChecked();
    o.from = decimalBox(edtNtcFrom_, QStringLiteral("The first temperature"));
    o.to = decimalBox(edtNtcTo_, QStringLiteral("The last temperature"));
    // Just the chosen spacing is read, so a bad number in the other box does not stop the table.
    // The field not read stays as AdcTableOptions sets it up.
    if (rdbNtcStep_->isChecked())
        o.step = decimalBox(edtNtcStep_, QStringLiteral("The step"));
    else
        o.maxError = decimalBox(edtNtcMaxError_, QStringLiteral("The largest error"));
    // Negated so that NaN is turned away too, as it fails both comparisons.
    if (!(o.step > 0 || o.maxError > 0))
        ThrowError(QStringLiteral("The step or the largest error must be above 0"));
    return o;
}

void NtcFitTab::btnNtcTableClick() {
    RunGuarded(dialogs_, [this] {
        const AdcTableOptions options = tableOptions();
        const std::vector<CalibrationPoint> p = ParseNtcPoints(memNtcPoints_->toPlainText());
        const NtcModels chosen =
            rdbNtcBeta_->isChecked() ? NtcModels::Beta : NtcModels::SteinhartHart;
        const ThermistorModel model = FitNtcModels(p, chosen, false).tableModel();
        // Built before the file dialog opens, so bad input shows up before the user is asked for a
        // name.
        const AdcTable table = BuildAdcTable(model, options);

        FileDialogRequest request;
        request.title = QStringLiteral("Save the ADC table");
        request.filter = QStringLiteral("C header (*.h);;CSV (*.csv)");
        request.defaultSuffix = QStringLiteral("h");
        request.presetName = AdcTableFileName(options);
        const QString path = dialogs_.saveFileName(request);
        // An empty path means the dialog was cancelled; nothing has been written or logged by
        // then.
        if (path.isEmpty())
            return;
        WriteAdcTable(path, table, model, options);
        LogFmt(log_, clBlue, u"NTC table: %d entries, largest error %0.3f °C, in %s",
               {int(table.entries.size()), StatedError(table), path});
    });
}
