#pragma once

#include "paintedaccessible.h"

#include <QVector>
#include <QWidget>

// Each model's temperature error at every point against the point's temperature, with
// a zero line, so a fit's bias at the ends of the range shows at a glance.
class NtcErrorPlot : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QColor colour;
        QVector<QPointF> points; // (temperature, error), both in degrees Celsius
    };

    explicit NtcErrorPlot(QWidget* parent = nullptr);
    void setSeries(QVector<Series> series);
    QSize sizeHint() const override { return {420, 220}; }
    // Each model's largest error and where it lies.
    QString accessibleValue() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<Series> series_;
};
