/*
 * Makes fonts, labels and edits with the settings that callers would otherwise repeat; the parent
 * passed in owns each new widget.
 */
#include "controls.h"

#include <QLabel>
#include <QLineEdit>

QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    // Replaces the base font's size, whether that was in points or pixels.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* newCentredEdit(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}
