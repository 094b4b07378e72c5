#pragma once

#include "paintedaccessible.h"

#include <QImage>
#include <QWidget>

// A picture as it is (1:1) and, beside it, magnified to whole pixels, over a checkerboard
// that shows what is transparent; one too large for the box is shown scaled to fit.
class PixelView : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit PixelView(const QString& name, QWidget* parent = nullptr);
    // The picture's size and how large it is shown, for a screen reader.
    QString accessibleValue() const override;

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // How many times the magnified copy is drawn larger, 0 when there is none.
    int magnification() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Placement {
        int factor = 0;
        QRect rect;
    };
    QRect area() const;
    Placement placement() const;

    QImage image_;
};
