#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small builders the tabs share.
QFont pixelFont(const QFont& base, int pixels, bool bold);
QLabel* newLabel(const QString& name, const QString& caption, QWidget* parent);
