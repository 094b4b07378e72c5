#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>

enum class TemperatureScale { Celsius, Fahrenheit, Kelvin };

enum class TemperatureDecimals { One, Two };

// The other two scales of the value typed on `source`, in the order they are written:
// from Celsius: Fahrenheit, Kelvin; from Fahrenheit: Celsius, Kelvin; from Kelvin:
// Celsius, Fahrenheit. `text` is read as a decimal number with the locale's separator
// (0 when it is not one); the results use the same separator.
std::array<QString, 2> ConvertTemperature(TemperatureScale source, QStringView text,
                                          TemperatureDecimals decimals, QChar decimalSeparator);
