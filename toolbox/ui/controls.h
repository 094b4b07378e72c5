#pragma once

#include <QFont>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The builders every tab makes its controls with: each control gets its documented
// objectName here, so no tab writes its own.
QFont pixelFont(const QFont& base, int pixels, bool bold);
QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent);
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
// A raised panel, as the calculators frame their groups.
QFrame* newPanel(QWidget* parent);
