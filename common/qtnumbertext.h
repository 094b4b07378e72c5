#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The number text of common/base/numbertext.h for the windows: QString in and out, the
// decimal separator as the user's locale has it.

// The separator of the user's locale, the one the windows read and write reals with.
QChar DecimalSeparator(const QLocale& locale);

// The one integer-text rule (intparse.h) for text typed into the windows.
std::optional<int32_t> ParseInt32(QStringView text);
int32_t StrToIntDef(QStringView text, int32_t fallback);

// A real number typed with the locale's decimal separator (no group separators).
std::optional<double> ParseDecimal(QStringView text, QChar decimalSeparator);
double StrToFloatDef(QStringView text, QChar decimalSeparator, double fallback);

// Replaces the first "." (or, when there is none, the first ",") by the separator.
QString NormalizeDecimalSeparator(QString text, QChar decimalSeparator);

QString IntToBin(int32_t value, int digits);
QString GeneralText(double value, QChar decimalSeparator);
QString ShortestPlainText(double value, QChar decimalSeparator);
