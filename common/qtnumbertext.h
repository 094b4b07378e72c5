#pragma once

#include "common/base/power.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The one integer-text rule (intparse.h) for text typed into the windows.
std::optional<int32_t> ParseInt32(QStringView text);
int32_t StrToIntDef(QStringView text, int32_t fallback);

// A real number typed with the locale's decimal separator (no group separators).
std::optional<double> ParseDecimal(QStringView text, QChar decimalSeparator);
double StrToFloatDef(QStringView text, QChar decimalSeparator, double fallback);

// Replaces the first "." (or, when there is none, the first ",") by the separator.
QString NormalizeDecimalSeparator(QString text, QChar decimalSeparator);

// Binary digits of value, padded with "0" to `digits`; 0 and negative values give all "0".
QString IntToBin(int32_t value, int digits);
