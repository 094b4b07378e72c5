/*
 * Paints two fixed pictures with QPainter: a chart of two sensor curves, and the Steinhart-Hart
 * formula set as a fraction. Neither takes calibration data, and nothing is kept between paints:
 * each repaint works out its layout again from the widget's size and the font metrics. The chart
 * maps degrees and relative resistance into a plot rectangle through two lambdas that grid, curves
 * and marks share. The formula is split into styled runs, which are measured first to centre the
 * whole and then drawn with the same fonts.
 */
#include "steinhartdrawings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kFrame(0xb0, 0xb0, 0xb0);
const QColor kGrid(0xe6, 0xe6, 0xe6);
const QColor kAxis(0x40, 0x40, 0x40);
const QColor kNtc(0x15, 0x65, 0xc0);
const QColor kRtd(0xd8, 0x43, 0x15);
const QColor kMark(0x2e, 0x7d, 0x32);

// Range of the temperature axis. The curve shapes and the chart's x mapping both start from it, so
// changing it moves the curves as well as the scale.
constexpr double kFirstDegree = -50;
constexpr double kLastDegree = 150;

// Shapes only: the chart shows how the two sensors behave, not one part's values
// (resistance on a relative scale from 0 to 1).
double ntcShape(double celsius) {
    // An exponential fall: 0.96 at -50 degrees, about 0.49 at -20 and about 0.04 at 150. The added
    // 0.03 keeps the curve off the axis.
    return 0.93 * std::exp(-(celsius - kFirstDegree) / 42) + 0.03;
}

double rtdShape(double celsius) {
    // A straight rise from 0.12 at -50 degrees through 0.43 at 50 to 0.74 at 150.
    return 0.12 + (celsius - kFirstDegree) / (kLastDegree - kFirstDegree) * 0.62;
}

void drawFrame(QPainter& p, const QRect& r) {
    p.setPen(kFrame);
    p.setBrush(Qt::white);
    // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp under
    // antialiasing and inside the widget.
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

// One piece of the formula's text and how it is set.
struct Run {
    // Flags left out of an initialiser stay false, so upright text on the baseline needs only its
    // string.
    QString text;
    bool italic = false;
    bool superscript = false;
};

QFont runFont(const QFont& base, const Run& run) {
    QFont f = base;
    f.setItalic(run.italic);
    // Needs a base font sized in pixels, as pixelSize() is -1 for one sized in points. The
    // division is in integers: 19 gives 38 / 3 = 12.
    if (run.superscript)
        f.setPixelSize(base.pixelSize() * 2 / 3);
    return f;
}

// Measures with the same runFont as drawRuns, so the width found here is the distance drawRuns
// advances; the centring relies on that.
double runsWidth(const QFont& base, const QList<Run>& runs) {
    double width = 0;
    for (const Run& run : runs)
        width += QFontMetricsF(runFont(base, run)).horizontalAdvance(run.text);
    return width;
}

// Draws the runs from x along the baseline; exponents sit raised by half the x-height.
double drawRuns(QPainter& p, const QFont& base, const QList<Run>& runs, double x, double baseline) {
    const double raise = QFontMetricsF(base).xHeight() * 0.9;
    for (const Run& run : runs) {
        const QFont f = runFont(base, run);
        p.setFont(f);
        p.drawText(QPointF(x, run.superscript ? baseline - raise : baseline), run.text);
        x += QFontMetricsF(f).horizontalAdvance(run.text);
    }
    // The end position lets the caller continue where this text stopped.
    return x;
}

} // namespace

ThermistorChart::ThermistorChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgThermistorChart"));
    // A virtual call in a constructor resolves to this class's own sizeHint, here 400 by 270.
    setMinimumSize(sizeHint());
    setAccessibleName(QStringLiteral("Thermistor chart"));
}

QString ThermistorChart::accessibleValue() const {
    return QStringLiteral("Resistance from -50 to 150 °C: the NTC thermistor's falls, the RTD's "
                          "rises; T1, T2 and T3 mark the three calibration points");
}

void ThermistorChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawFrame(p, rect());

    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    const QFontMetricsF fm(small);
    const double lineHeight = fm.height();
    // The margins hold the labels: on the left R1 to R3 and the rotated title, below two text
    // lines for the degrees and the axis title. At a width of 400 the plot is 332 wide, and 50
    // degrees falls at 50 + 100 / 200 * 332 = 216.
    const QRectF plot(50, 14, width() - 50 - 18, height() - 14 - 2 * lineHeight - 14);
    const auto x = [&](double celsius) {
        return plot.left() + (celsius - kFirstDegree) / (kLastDegree - kFirstDegree) * plot.width();
    };
    // Screen y grows downwards, so relative 0 lies at the bottom of the plot and 1 at its top.
    const auto y = [&](double relative) { return plot.bottom() - relative * plot.height(); };

    // Grid, axes and the degree scale.
    p.setPen(QPen(kGrid, 1));
    for (double t = kFirstDegree; t <= kLastDegree; t += 25)
        p.drawLine(QPointF(x(t), plot.top()), QPointF(x(t), plot.bottom()));
    // Gives 0.25, 0.5 and 0.75. These steps are exact in binary, so the loop stops at 1 without a
    // rounding error adding a line.
    for (double r = 0.25; r < 1; r += 0.25)
        p.drawLine(QPointF(plot.left(), y(r)), QPointF(plot.right(), y(r)));
    p.setPen(QPen(kAxis, 1.2));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    for (double t = kFirstDegree; t <= kLastDegree; t += 25) {
        p.drawLine(QPointF(x(t), plot.bottom()), QPointF(x(t), plot.bottom() + 4));
        p.drawText(QRectF(x(t) - 20, plot.bottom() + 5, 40, lineHeight), Qt::AlignCenter,
                   QString::number(t));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 5 + lineHeight, plot.width(), lineHeight),
               Qt::AlignCenter, QString::fromUtf8("Temperature (°C)"));
    // The origin moves to the title's centre before the turn, so the rectangle is centred on it
    // and its width runs along the plot's height. Without the restore, all that follows would be
    // rotated too.
    p.save();
    p.translate(12, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -lineHeight / 2, plot.height(), lineHeight),
               Qt::AlignCenter, QString::fromUtf8("Resistance (Ω)"));
    p.restore();

    // The two sensors.
    QPainterPath ntc;
    // Sampled every 2 degrees, which makes 100 short segments. The RTD shape is straight and needs
    // only its two ends.
    ntc.moveTo(x(kFirstDegree), y(ntcShape(kFirstDegree)));
    for (double t = kFirstDegree + 2; t <= kLastDegree; t += 2)
        ntc.lineTo(x(t), y(ntcShape(t)));
    // drawFrame left a white brush set, which would fill the area between the curve and the line
    // joining its ends.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kNtc, 2.2));
    p.drawPath(ntc);
    p.setPen(QPen(kRtd, 2.2));
    p.drawLine(QPointF(x(kFirstDegree), y(rtdShape(kFirstDegree))),
               QPointF(x(kLastDegree), y(rtdShape(kLastDegree))));

    // The calibration points: the two ends of the working range and the middle.
    const struct {
        const char* temperature;
        const char* resistance;
        double celsius;
    } marks[] = {{"T1", "R1", -20}, {"T2", "R2", 12.5}, {"T3", "R3", 45}};
    // Each mark takes its height from ntcShape, so it sits on the curve at every widget size. T2
    // is the midpoint: (-20 + 45) / 2 = 12.5.
    for (const auto& mark : marks) {
        const QPointF at(x(mark.celsius), y(ntcShape(mark.celsius)));
        p.setPen(QPen(kMark, 1, Qt::DashLine));
        p.drawLine(at, QPointF(at.x(), plot.bottom()));
        p.drawLine(at, QPointF(plot.left(), at.y()));
        p.setPen(kMark);
        p.setBrush(kMark);
        p.drawEllipse(at, 3.5, 3.5);
        p.drawText(QPointF(at.x() + 6, at.y() - 5), QLatin1String(mark.temperature));
        p.drawText(QRectF(plot.left() - 30, at.y() - lineHeight / 2, 26, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QLatin1String(mark.resistance));
    }

    // Legend in the upper right, clear of both lines.
    const struct {
        const char* caption;
        QColor colour;
    } legend[] = {{"NTC thermistor", kNtc}, {"RTD", kRtd}};
    // Counted from the right edge, so the legend stays in its corner when the widget grows wider.
    const double legendLeft = plot.right() - 118;
    double legendY = plot.top() + 12;
    for (const auto& entry : legend) {
        p.setPen(QPen(entry.colour, 2.2));
        p.drawLine(QPointF(legendLeft, legendY), QPointF(legendLeft + 22, legendY));
        p.setPen(kAxis);
        // Sets the text baseline about half the ascent below the sample line, so that the caption
        // looks centred on it.
        p.drawText(QPointF(legendLeft + 28, legendY + fm.ascent() / 2 - 1),
                   QLatin1String(entry.caption));
        legendY += lineHeight + 2;
    }
}

SteinhartFormula::SteinhartFormula(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgSteinhartFormula"));
    setMinimumSize(sizeHint());
    setAccessibleName(QStringLiteral("Steinhart-Hart formula"));
}

QString SteinhartFormula::accessibleValue() const {
    // The painted formula in plain characters; a change to the runs in paintEvent has to be made
    // here as well.
    return QString::fromUtf8("T = 1 / (A + B·ln(R) + C·ln(R)³) − 273.15");
}

void SteinhartFormula::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawFrame(p, rect());

    QFont base(QStringLiteral("serif"));
    base.setStyleHint(QFont::Serif);
    base.setPixelSize(19);
    const QFontMetricsF fm(base);

    const QChar dot(0x00B7);
    const QList<Run> left = {{QStringLiteral("T"), true}, {QStringLiteral(" = ")}};
    const QList<Run> numerator = {{QStringLiteral("1")}};
    const QList<Run> denominator = {
        {QStringLiteral("A"), true},       {QStringLiteral(" + ")},
        {QStringLiteral("B"), true},       {dot + QStringLiteral("ln(")},
        {QStringLiteral("R"), true},       {QStringLiteral(") + ")},
        {QStringLiteral("C"), true},       {dot + QStringLiteral("ln(")},
        {QStringLiteral("R"), true},       {QStringLiteral(")")},
        {QStringLiteral("3"), false, true}};
    const QList<Run> right = {{QStringLiteral(" ") + QChar(0x2212) + QStringLiteral(" 273.15")}};

    // The bar reaches 4 pixels past the denominator on both sides, hence 8 here and an offset of 4
    // where the denominator is drawn.
    const double barWidth = runsWidth(base, denominator) + 8;
    const double total = runsWidth(base, left) + barWidth + runsWidth(base, right);
    const double axis = height() / 2.0; // the fraction bar, and the middle of "="
    const double baseline = axis + fm.xHeight() / 2;
    double xPos = (width() - total) / 2;

    p.setPen(Qt::black);
    // From here xPos is the left end of the bar, from which the numerator, the denominator and the
    // text on the right are all placed.
    xPos = drawRuns(p, base, left, xPos, baseline);
    // Allowing for the descent keeps the numerator 5 pixels above the bar; the ascent does the
    // same for the denominator, 6 pixels below it.
    drawRuns(p, base, numerator, xPos + (barWidth - runsWidth(base, numerator)) / 2,
             axis - 5 - fm.descent());
    drawRuns(p, base, denominator, xPos + 4, axis + 6 + fm.ascent());
    p.setPen(QPen(Qt::black, 1.3));
    p.drawLine(QPointF(xPos, axis), QPointF(xPos + barWidth, axis));
    p.setPen(Qt::black);
    drawRuns(p, base, right, xPos + barWidth, baseline);
}
