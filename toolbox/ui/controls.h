#pragma once

#include <QFont>
#include <QString>
#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QKeySequence;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The builders every tab makes its controls with: each control gets its documented
// objectName here, so no tab writes its own.
QFont pixelFont(const QFont& base, int pixels, bool bold);
// A label naming a field is its buddy: a screen reader reads it as the field's name.
QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent,
                 QWidget* buddy = nullptr);
// A width above 0 fixes the box's width.
QLineEdit* newEdit(const QString& name, const QString& text, QWidget* parent, int width = 0);
// Its text centred, the way the calculators show their numbers.
QLineEdit* newCentredEdit(const QString& name, const QString& text, QWidget* parent, int width = 0);
// Read-only: a result to read or copy.
QLineEdit* newResultEdit(const QString& name, QWidget* parent);
QRadioButton* newRadio(const QString& name, const QString& caption, QWidget* parent,
                       QButtonGroup* group = nullptr);
QPushButton* newButton(const QString& name, const QString& caption, QWidget* parent);
QCheckBox* newCheck(const QString& name, const QString& caption, QWidget* parent);
// A shortcut that clicks a button which takes no focus, from any control of the window
// while the button is shown, that is while its page is; the tooltip tells the keys.
void addButtonShortcut(QAbstractButton* button, const QKeySequence& keys);
// A raised panel, as the calculators frame their groups.
QFrame* newPanel(QWidget* parent);
// Tab walks the controls in this order, for pages whose reading order is not the order
// their controls are built in.
void setTabChain(std::initializer_list<QWidget*> controls);
