/*
 * Paints the errors of several fitted models as curves over temperature and puts the same result
 * into words for a screen reader. setSeries replaces the data, asks for a repaint and then
 * announces the new text; paintEvent and accessibleValue both work from series_, so nothing
 * derived is kept between calls. Each paint finds the range of the data, rounds it out to whole
 * grid steps with niceStep, and maps the points into the area left by labels and legend.
 */
#include "ntcerrorplot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QColor kFrame(0xb0, 0xb0, 0xb0);
const QColor kGrid(0xe6, 0xe6, 0xe6);
const QColor kAxis(0x40, 0x40, 0x40);

// A round step that splits span into about `parts` intervals: 1, 2 or 5 times a power of 10.
double niceStep(double span, int parts) {
    // span must be above 0, or log10 has no finite result. For -40 to 125 in 6 parts raw is 27.5
    // and power 10; 10 and 20 are too small, so the step is 50.
    const double raw = span / parts;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

QString tickText(double value, double step) {
    // 1e-9 keeps an exact power of ten from falling one decade lower through rounding. A step of
    // 0.05 gives 2 decimals, one of 50 gives 0.
    const int decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
    // A sum of steps can miss zero by a hair, which would print as "-0.00".
    return QString::number(std::fabs(value) < step / 1e6 ? 0 : value, 'f', decimals);
}

} // namespace

NtcErrorPlot::NtcErrorPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgNtcErrors"));
    setMinimumSize(320, 180);
    setAccessibleName(QStringLiteral("Error of each model"));
}

void NtcErrorPlot::setSeries(QVector<Series> series) {
    series_ = std::move(series);
    update();
    NotifyValueChanged(this);
}

QString NtcErrorPlot::accessibleValue() const {
    QStringList parts;
    for (const Series& s : series_) {
        if (s.points.isEmpty())
            continue;
        // The comparison ignores the sign but the text keeps it: -0.12 wins over 0.08 and is
        // reported as -0.12.
        const auto worst = std::max_element(
            s.points.begin(), s.points.end(),
            [](const QPointF& a, const QPointF& b) { return std::fabs(a.y()) < std::fabs(b.y()); });
        parts << QStringLiteral("%1: largest error %2 °C at %3 °C")
                     .arg(s.name, QString::number(worst->y(), 'g', 3),
                          QString::number(worst->x(), 'g', 4));
    }
    return parts.isEmpty() ? QStringLiteral("No fit yet") : parts.join(QStringLiteral("; "));
}

void NtcErrorPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kFrame);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    double tLow = INFINITY, tHigh = -INFINITY, eMax = 0;
    for (const Series& s : series_) {
        for (const QPointF& pt : s.points) {
            tLow = std::min(tLow, pt.x());
            tHigh = std::max(tHigh, pt.x());
            eMax = std::max(eMax, std::fabs(pt.y()));
        }
    }
    const QFontMetrics fm(font());
    p.setPen(kAxis);
    // Also true without points, where the limits are still infinite, and with a single
    // temperature, which would leave niceStep a span of 0.
    if (!(tHigh > tLow)) {
        p.drawText(rect(), Qt::AlignCenter, tr("Fit a table to see each model's error"));
        return;
    }
    const double eStep = niceStep(eMax > 0 ? 2 * eMax : 0.02, 4);
    // eTop is a whole number of steps, so a line falls on zero: an eMax of 0.03 gives steps of
    // 0.02 and a top of 0.04.
    const double eTop = std::max(eStep, std::ceil(eMax / eStep) * eStep);
    const double tStep = niceStep(tHigh - tLow, 6);
    const double tFirst = std::floor(tLow / tStep) * tStep;
    const double tLast = std::ceil(tHigh / tStep) * tStep;

    const int left = fm.horizontalAdvance(tickText(-eTop, eStep)) + 14;
    const int legend = fm.height() + 8;
    const QRectF area(left, legend + 6, width() - left - 12,
                      height() - legend - 6 - 2 * fm.height() - 10);
    const auto x = [&](double t) {
        return area.left() + (t - tFirst) / (tLast - tFirst) * area.width();
    };
    const auto y = [&](double e) { return area.center().y() - e / eTop * area.height() / 2; };

    // Half a step of slack keeps rounding in the sum from losing the top line.
    for (double e = -eTop; e <= eTop + eStep / 2; e += eStep) {
        p.setPen(std::fabs(e) < eStep / 2 ? kAxis : kGrid);
        p.drawLine(QPointF(area.left(), y(e)), QPointF(area.right(), y(e)));
        p.setPen(kAxis);
        p.drawText(QRectF(0, y(e) - fm.height() / 2.0, left - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, tickText(e, eStep));
    }
    for (double t = tFirst; t <= tLast + tStep / 2; t += tStep) {
        p.setPen(kGrid);
        p.drawLine(QPointF(x(t), area.top()), QPointF(x(t), area.bottom()));
        p.setPen(kAxis);
        p.drawText(QRectF(x(t) - 30, area.bottom() + 3, 60, fm.height()), Qt::AlignCenter,
                   tickText(t, tStep));
    }
    p.drawText(QRectF(area.left(), area.bottom() + 3 + fm.height(), area.width(), fm.height()),
               Qt::AlignCenter, tr("temperature (°C); error (°C) upwards"));

    double legendX = area.left();
    for (const Series& s : series_) {
        QPainterPath path;
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            const QPointF at(x(s.points[i].x()), y(s.points[i].y()));
            i == 0 ? path.moveTo(at) : path.lineTo(at);
        }
        p.setPen(QPen(s.colour, 1.6));
        // Without this the path would be filled with the brush left from the previous series'
        // dots.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(s.colour);
        for (const QPointF& pt : s.points)
            p.drawEllipse(QPointF(x(pt.x()), y(pt.y())), 2.5, 2.5);
        p.drawLine(QPointF(legendX, legend / 2.0 + 3), QPointF(legendX + 18, legend / 2.0 + 3));
        p.setPen(kAxis);
        p.drawText(QPointF(legendX + 24, legend / 2.0 + 3 + fm.ascent() / 2.0 - 1), s.name);
        legendX += 24 + fm.horizontalAdvance(s.name) + 20;
    }
}
