#pragma once

#include "toolbox/engine/steinhartsolver.h"

#include <QChar>
#include <QString>

// Shortest text of at most 15 significant digits: plain while 0.00001 <= |value| and at
// most 15 digits stand before the separator, else mantissa, "E" and exponent ("1E15",
// "8.3E-8").
QString GeneralText(double value, QChar decimalSeparator);
