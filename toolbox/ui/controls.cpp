/*
 * Makes the plain Qt widgets of the pages and adds two keyboard helpers, one for the tab order and
 * one for button shortcuts. The centred and the read-only edits are built on newEdit, so a change
 * there reaches them too. Widgets come back as raw pointers owned by the given parent; with a null
 * parent the caller has to see to their deletion.
 */
#include "controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

// Works on a copy, so the base font stays as it was; the pixel size replaces any point size it
// had.
QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* newEdit(const QString& name, const QString& text, QWidget* parent, int width) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QLineEdit* newCentredEdit(const QString& name, const QString& text, QWidget* parent, int width) {
    QLineEdit* edit = newEdit(name, text, parent, width);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QLineEdit* newResultEdit(const QString& name, QWidget* parent) {
    QLineEdit* edit = newEdit(name, {}, parent);
    edit->setReadOnly(true);
    return edit;
}

QRadioButton* newRadio(const QString& name, const QString& caption, QWidget* parent,
                       QButtonGroup* group) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    // Without an id of its own the button gets a negative one from the group.
    if (group)
        group->addButton(button);
    return button;
}

QPushButton* newButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* newCheck(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QFrame* newPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

// Links neighbours from the front: {A, B, C} puts B after A, then C after B. A list of one or none
// changes nothing.
void setTabChain(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void addButtonShortcut(QAbstractButton* button, const QKeySequence& keys) {
    // Parented to the button, the shortcut is live only while the button is visible.
    auto* shortcut = new QShortcut(keys, button);
    // click() does nothing on a disabled button, so the keys obey the same state as the mouse.
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    const QString text = keys.toString(QKeySequence::NativeText);
    // The keys are appended to the tooltip present now, so a tooltip must be set before this call:
    // "Save" with Ctrl+S becomes "Save (Ctrl+S)".
    button->setToolTip(button->toolTip().isEmpty()
                           ? text
                           : button->toolTip() + QStringLiteral(" (") + text + QLatin1Char(')'));
}
