#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Small builders the tabs share.
QFont pixelFont(const QFont& base, int pixels, bool bold);
QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent);
// A line edit with its text centred, the way the calculators show their numbers.
QLineEdit* newCentredEdit(const QString& name, const QString& text, QWidget* parent);
