/*
 * Builds a page that solves the Steinhart-Hart constants from three temperature and resistance
 * pairs and then converts a test resistance into a temperature with them. The first button parses
 * the six boxes and stores the solution in constants_; the second refuses to work until constants_
 * is calculated, and uses those stored numbers, not the texts shown for A, B and C. Both handlers
 * run inside RunGuarded and normalise the decimal separator before they parse. A flag, switched on
 * when the test resistance changes and off by a finished test, decides whether Enter runs the
 * test.
 */
#include "steinharttab.h"

#include "common/format.h"
#include "common/logsink.h"
#include "common/qtnumbertext.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/readablecolour.h"
#include "controls.h"
#include "picturebutton.h"
#include "steinhartdrawings.h"
#include "toolboxpictures.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kInvalidValues =
    QString::fromUtf8("Há valores na temperatura ou resistecia que é inválido");
const QString kNotCalculated =
    QString::fromUtf8("Ainda não foi calculado os valores das constantes");
const QString kInvalidResistance =
    QString::fromUtf8("Valor da resistencia do termistor é inválido");

// What a box that holds no number reads as; each is refused like such a box.
constexpr double kNoTemperature = 10000;
// Zero could not serve as a resistance anyway, since the formula takes its logarithm.
constexpr double kNoResistance = 0;
constexpr double kNoTestResistance = -1;

constexpr int kInstructionPixels = 13;

QLabel* newWrappedLabel(const QString& name, const QString& caption, QWidget* parent) {
    QLabel* label = newLabel(name, caption, parent);
    label->setFont(pixelFont(parent->font(), kInstructionPixels, false));
    // Without wrapping, the long instruction sentences would force the page as wide as their full
    // text.
    label->setWordWrap(true);
    return label;
}

} // namespace

SteinhartTab::SteinhartTab(Dialogs& dialogs, LogSink& log, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), log_(log) {
    // The panels have to be built before the connections at the end, as newTestPanel creates the
    // btnCalcSteinhart_ and edtRes_ they use.
    auto* work = new QVBoxLayout;
    work->setSpacing(10);
    work->addWidget(newConstantsPanel());
    work->addWidget(newTestPanel());
    work->addStretch(1);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(12);
    // The work column has the stretch and takes the spare width. Adding a layout here also gives
    // it its owner, as both columns are created without a parent.
    page->addLayout(work, 1);
    page->addLayout(newPicturesColumn());

    connect(btnCalcSteinhart_, &QPushButton::clicked, this, &SteinhartTab::btnCalcSteinhartClick);
    // textChanged, unlike textEdited, also fires when code sets the text, which
    // btnCalcSteinhartClick has to allow for.
    connect(edtRes_, &QLineEdit::textChanged, this, &SteinhartTab::edtResChange);
    connect(edtRes_, &QLineEdit::returnPressed, this, &SteinhartTab::edtResReturnPressed);
}

// The three points, the button that solves them and the constants it gives.
QFrame* SteinhartTab::newConstantsPanel() {
    // Sets the boxes and labels that btnSteinhartClick, showFitNotes and setCalibrationPoints use,
    // so it has to run before any of them.
    QFrame* constantsPanel = newPanel(this);
    constantsPanel->setObjectName(QStringLiteral("Panel1"));
    auto* group = new QGroupBox(constantsPanel);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* points = new QGridLayout(group);
    points->setHorizontalSpacing(8);
    points->setVerticalSpacing(6);
    const QFont heading = pixelFont(font(), 12, true);
    QLabel* celsiusHeading =
        newLabel(QStringLiteral("lblCelsiusHeading"), QStringLiteral("Graus Celcius"), group);
    QLabel* ohmsHeading =
        newLabel(QStringLiteral("lblOhmsHeading"), QStringLiteral("Resistencia em ohms"), group);
    celsiusHeading->setFont(heading);
    ohmsHeading->setFont(heading);
    points->addWidget(celsiusHeading, 0, 1);
    points->addWidget(ohmsHeading, 0, 4);
    // Starting values, with T2 halfway between T1 and T3. They mix a point in 12.5 with a comma in
    // 41316,1, and btnSteinhartClick passes every box through NormalizeDecimalSeparator before
    // parsing it.
    const char* designT[] = {"-20", "12.5", "45"};
    const char* designR[] = {"1103073", "183079", "41316,1"};
    for (int i = 0; i < 3; ++i) {
        // Names count from 1 and grid row 0 holds the headings, so i = 0 gives edtT1 and edtR1 in
        // row 1.
        const QString t = QStringLiteral("T%1").arg(i + 1);
        const QString r = QStringLiteral("R%1").arg(i + 1);
        edtT_[size_t(i)] = newEdit(QStringLiteral("edt") + t, QLatin1String(designT[i]), group, 90);
        edtR_[size_t(i)] =
            newEdit(QStringLiteral("edt") + r, QLatin1String(designR[i]), group, 130);
        points->addWidget(newLabel(QStringLiteral("lbl") + t, t, group, edtT_[size_t(i)]), i + 1,
                          0);
        points->addWidget(edtT_[size_t(i)], i + 1, 1);
        points->addWidget(newLabel(QStringLiteral("lbl") + r, r, group, edtR_[size_t(i)]), i + 1,
                          3);
        points->addWidget(edtR_[size_t(i)], i + 1, 4);
    }
    // Column 2 holds no widget and only separates temperatures from resistances. Column 5 takes
    // the spare width, so the boxes stay together on the left.
    points->setColumnMinimumWidth(2, 24);
    points->setColumnStretch(5, 1);

    // A local variable is enough for this button, as it is not needed again once its click is
    // connected below.
    auto* btnSteinhart = new PictureButton(
        QStringLiteral("Calculate Constants"),
        toolboxPicture(ToolboxPicture::Thermistor, devicePixelRatioF()), constantsPanel);
    btnSteinhart->setObjectName(QStringLiteral("btnSteinhart"));
    btnSteinhart->setFixedSize(130, 80);
    auto* results = new QGridLayout;
    results->setVerticalSpacing(6);
    edtA_ = newEdit(QStringLiteral("edtA"), {}, constantsPanel, 220);
    edtB_ = newEdit(QStringLiteral("edtB"), {}, constantsPanel, 220);
    edtC_ = newEdit(QStringLiteral("edtC"), {}, constantsPanel, 220);
    const std::pair<const char*, QLineEdit*> constantBoxes[] = {
        {"A", edtA_}, {"B", edtB_}, {"C", edtC_}};
    int row = 0;
    // The label uses the row as it stands and the box then advances it, so the label has to be
    // added first.
    for (const auto& [name, edit] : constantBoxes) {
        results->addWidget(newLabel(QStringLiteral("lbl") + QLatin1String(name),
                                    QLatin1String(name), constantsPanel, edit),
                           row, 0);
        results->addWidget(edit, row++, 1);
    }
    auto* calculate = new QHBoxLayout;
    calculate->setSpacing(16);
    calculate->addWidget(btnSteinhart, 0, Qt::AlignVCenter);
    calculate->addLayout(results);
    calculate->addStretch(1);

    lblBeta_ = newLabel(QStringLiteral("lblBeta"), {}, constantsPanel);
    lblBeta_->setFont(pixelFont(font(), 12, true));
    lblFitWarning_ = newWrappedLabel(QStringLiteral("lblFitWarning"), {}, constantsPanel);
    QPalette warning = lblFitWarning_->palette();
    // The red is passed through ReadableOn together with the label's window colour, so the shade
    // used depends on the background it stands on.
    warning.setColor(QPalette::WindowText,
                     ReadableOn(QColor(0xc6, 0x28, 0x28), warning.color(QPalette::Window)));
    lblFitWarning_->setPalette(warning);

    auto* constantsBody = new QVBoxLayout(constantsPanel);
    constantsBody->setContentsMargins(12, 12, 12, 12);
    constantsBody->setSpacing(8);
    constantsBody->addWidget(newWrappedLabel(
        QStringLiteral("lblStep1"),
        QStringLiteral(
            "1 - Select the temperature extremes (T1 and T3) of the thermistor working range."),
        constantsPanel));
    constantsBody->addWidget(newWrappedLabel(
        QStringLiteral("lblStep2"),
        QStringLiteral(
            "2 - Then choose the equidistant temperature point (T2) between (T1 and T3)."),
        constantsPanel));
    constantsBody->addWidget(newWrappedLabel(
        QStringLiteral("lblStep3"),
        QStringLiteral("3 - Refer to the thermistor datasheet and take the resistance values "
                       "for the three temperature points that we will calculate."),
        constantsPanel));
    constantsBody->addWidget(group);
    constantsBody->addLayout(calculate);
    constantsBody->addWidget(lblBeta_);
    constantsBody->addWidget(lblFitWarning_);

    connect(btnSteinhart, &QPushButton::clicked, this, &SteinhartTab::btnSteinhartClick);
    return constantsPanel;
}

// A resistance turned back into a temperature with the constants.
QFrame* SteinhartTab::newTestPanel() {
    QFrame* testPanel = newPanel(this);
    testPanel->setObjectName(QStringLiteral("Panel2"));
    // This box is the input of the test; the two after it receive the results.
    edtRes_ = newEdit(QStringLiteral("edtRes"), {}, testPanel, 110);
    edtTempK_ = newEdit(QStringLiteral("edtTempK"), {}, testPanel, 110);
    edtTempC_ = newEdit(QStringLiteral("edtTempC"), {}, testPanel, 110);
    // The results are padded to ten characters: a fixed font keeps them aligned.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    edtTempK_->setFont(fixed);
    edtTempC_->setFont(fixed);
    btnCalcSteinhart_ = new PictureButton(
        QStringLiteral("Testing"), toolboxPicture(ToolboxPicture::Thermometer, devicePixelRatioF()),
        testPanel);
    btnCalcSteinhart_->setObjectName(QStringLiteral("btnCalcSteinhart"));
    btnCalcSteinhart_->setFixedSize(130, 80);
    auto* test = new QGridLayout;
    test->setVerticalSpacing(6);
    test->setHorizontalSpacing(10);
    const std::tuple<const char*, const char*, QLineEdit*> testRows[] = {
        {"lblRes", "Resistive value in ohms", edtRes_},
        {"lblTempK", "Temperature in degrees Kelvin", edtTempK_},
        {"lblTempC", "Temperature in degrees Celsius", edtTempC_}};
    int row = 0;
    for (const auto& [name, caption, edit] : testRows) {
        test->addWidget(newLabel(QLatin1String(name), QLatin1String(caption), testPanel, edit), row,
                        0);
        test->addWidget(edit, row++, 1);
    }
    // Placed in the third column and spanning all three rows, so the button is centred beside the
    // boxes.
    test->addWidget(btnCalcSteinhart_, 0, 2, 3, 1, Qt::AlignVCenter);
    // Tab leads from the resistance straight to the button and only then to the results, although
    // both result boxes were created before the button.
    setTabChain({edtRes_, btnCalcSteinhart_, edtTempK_, edtTempC_});
    test->setColumnStretch(3, 1);

    auto* testBody = new QVBoxLayout(testPanel);
    testBody->setContentsMargins(12, 12, 12, 12);
    testBody->setSpacing(10);
    testBody->addWidget(
        newWrappedLabel(QStringLiteral("lblTestHint"),
                        QStringLiteral("To test, refer to the thermistor resistance values and "
                                       "apply the test, and verify that the temperature value "
                                       "calculated by the software corresponds to the datasheet"),
                        testPanel));
    testBody->addLayout(test);
    return testPanel;
}

// The chart, the formula and where the model comes from.
QVBoxLayout* SteinhartTab::newPicturesColumn() {
    QLabel* reference = newWrappedLabel(
        QStringLiteral("lblReference"),
        QStringLiteral("J. S. Steinhart and S. R. Hart, \"Calibration curves for thermistors\", "
                       "Deep-Sea Research and Oceanographic Abstracts, vol. 15, no. 4, "
                       "pp. 497-503, 1968."),
        this);
    // Lets the reader mark the citation and copy it.
    reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Has no parent yet; the constructor takes it over when it adds it to the page. The widgets in
    // it are created as children of the tab.
    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(6);
    pictures->addWidget(new ThermistorChart(this));
    pictures->addSpacing(6);
    pictures->addWidget(new SteinhartFormula(this));
    pictures->addWidget(newWrappedLabel(
        QStringLiteral("lblTMeaning"), QStringLiteral("T = Temperature in degrees Celsius"), this));
    pictures->addWidget(newWrappedLabel(QStringLiteral("lblRMeaning"),
                                        QStringLiteral("R = Thermistor resistance in ohms"), this));
    pictures->addSpacing(10);
    pictures->addWidget(newWrappedLabel(QStringLiteral("lblMoreInfo"),
                                        QStringLiteral("For more information see the document:"),
                                        this));
    pictures->addWidget(reference);
    pictures->addStretch(1);
    return pictures;
}

// Stores nothing until all three points have passed the check: after a refusal, constants_ and the
// boxes for A, B and C still hold the previous solution.
void SteinhartTab::btnSteinhartClick() {
    RunGuarded(dialogs_, [this] {
        const QChar separator = log_.decimalSeparator();
        CalibrationPoints points;
        // The braces copy the two arrays, but their elements are pointers, so the text changes in
        // the real boxes and the user sees exactly what is parsed next.
        for (const auto& boxes : {edtT_, edtR_}) {
            for (QLineEdit* edit : boxes)
                edit->setText(NormalizeDecimalSeparator(edit->text(), separator));
        }
        for (size_t i = 0; i < 3; ++i) {
            // A box that cannot be read yields its fallback: "abc" gives 10000 as a temperature
            // and 0 as a resistance.
            points[i] = {StrToFloatDef(edtT_[i]->text(), separator, kNoTemperature),
                         StrToFloatDef(edtR_[i]->text(), separator, kNoResistance)};
        }
        // Logged before they are checked, so a box that holds no number shows its fallback.
        for (size_t i = 0; i < 3; ++i) {
            const int n = int(i) + 1;
            LogFmt(log_, clBlue, u"T%d = %f  >>  R%d = %f",
                   {n, points[i].celsius, n, points[i].ohms});
        }
        for (const CalibrationPoint& p : points) {
            // Comparing doubles exactly works here because a fallback comes back unchanged and not
            // from a computation. One bad box is enough to refuse the whole set.
            if (p.celsius == kNoTemperature || p.ohms == kNoResistance) {
                dialogs_.error(kInvalidValues);
                LogMsg(log_, clRed, kInvalidValues);
                return;
            }
        }

        // Kept as numbers for the later test; the texts set below are only for display, so
        // rounding in them does not reach the test result.
        constants_ = SolveSteinhartHart(points);
        edtA_->setText(GeneralText(constants_.A, separator));
        edtB_->setText(GeneralText(constants_.B, separator));
        edtC_->setText(GeneralText(constants_.C, separator));
        // Has to follow the solving, as showFitNotes judges the constants just stored in
        // constants_.
        showFitNotes(points);
    });
}

// Writes both labels anew on every call, so a warning from an earlier fit disappears when the new
// one has nothing to report.
void SteinhartTab::showFitNotes(const CalibrationPoints& points) {
    // Uses only the end points T1 and T3. Without a value the label says so instead of showing a
    // number.
    const std::optional<double> beta = BetaValue(points);
    lblBeta_->setText(beta ? Format(u"Beta (T1 to T3) = %0.1f K", {*beta}, log_.decimalSeparator())
                           : QStringLiteral("Beta (T1 to T3): undefined, T1 equals T3"));
    // Tested ahead of monotonicity because it deserves its own message: with B = C = 0 the formula
    // is left with 1 / A, the same temperature for every resistance.
    if (constants_.flat())
        lblFitWarning_->setText(
            QStringLiteral("The fit is flat (B = C = 0): these constants cannot be used"));
    else if (!FitIsMonotonic(constants_, points))
        lblFitWarning_->setText(
            QStringLiteral("Warning: the fitted curve is not monotonic between the "
                           "calibration points; check the three temperatures and resistances."));
    else
        lblFitWarning_->clear();
}

// Only fills the six boxes. The constants, the fit notes and the test results stay as they are
// until btnSteinhartClick runs.
void SteinhartTab::setCalibrationPoints(const CalibrationPoints& points) {
    // The shortest plain text that reads back as the same double.
    const QChar separator = log_.decimalSeparator();
    for (size_t i = 0; i < 3; ++i) {
        edtT_[i]->setText(ShortestPlainText(points[i].celsius, separator));
        edtR_[i]->setText(ShortestPlainText(points[i].ohms, separator));
    }
}

void SteinhartTab::btnCalcSteinhartClick() {
    RunGuarded(dialogs_, [this] {
        // Checked first, so that without constants the resistance box is neither rewritten nor
        // parsed.
        if (!constants_.calculated()) {
            dialogs_.error(kNotCalculated);
            return;
        }
        const QChar separator = log_.decimalSeparator();
        // Can change the text and so fire edtResChange, which switches the flag on. The call that
        // switches it off must therefore come later, or Enter would stay active after the test.
        edtRes_->setText(NormalizeDecimalSeparator(edtRes_->text(), separator));
        const double ohms = StrToFloatDef(edtRes_->text(), separator, kNoTestResistance);
        if (ohms == kNoTestResistance) {
            dialogs_.error(kInvalidResistance);
            return;
        }
        const double kelvin = SteinhartHartKelvin(constants_, ohms);
        const double celsius = KelvinToCelsius(kelvin);
        LogFmt(log_, clRed, u"res = %f temp K = %f temp C = %f", {ohms, kelvin, celsius});
        // Ten characters wide with two decimals: 298.15 gets four leading spaces, so the points of
        // both results line up.
        edtTempK_->setText(Format(u"%10.2f", {kelvin}, separator));
        edtTempC_->setText(Format(u"%10.2f", {celsius}, separator));
        // The refusals above return before this line, so only a finished test switches the flag
        // off.
        setTestIsDefault(false);
        // Brings the cursor back for the next value, also when the test was started from the
        // button.
        edtRes_->setFocus();
    });
}

// Any change of the text makes the shown result out of date, so Enter is made to run the test
// again.
void SteinhartTab::edtResChange() {
    setTestIsDefault(true);
}

// After typing 10000, the first Enter runs the test and a second one does nothing, because the
// finished test has cleared the flag. Changing the text makes Enter work again.
void SteinhartTab::edtResReturnPressed() {
    if (testIsDefault_)
        btnCalcSteinhartClick();
}

// The button shows the state the way a default button looks.
void SteinhartTab::setTestIsDefault(bool isDefault) {
    // The flag and the button's property change only together, here. edtResReturnPressed reads the
    // flag alone, so setting the property elsewhere would show a state that Enter does not follow.
    testIsDefault_ = isDefault;
    btnCalcSteinhart_->setDefault(isDefault);
}
