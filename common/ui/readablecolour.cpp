#include "readablecolour.h"

#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor& from, const QColor& to, double share) {
    const auto at = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(at(from.redF(), to.redF())),
                            float(at(from.greenF(), to.greenF())),
                            float(at(from.blueF(), to.blueF())));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background) {
    const QColor end = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step <= 10; ++step) {
        const QColor candidate = mix(text, end, step / 10.0);
        if (ContrastRatio(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return end;
}

void KeepReadable(QLabel* label, const QColor& text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (ContrastRatio(text, palette.color(QPalette::Window)) < kReadableContrast) {
        palette.setColor(QPalette::Window, Qt::white);
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 2, 4, 2);
    }
    label->setPalette(palette);
}
