/*
 * Converts one typed temperature into the other two scales: the text is parsed once, both results
 * are computed in long double, and rounding is left to the final formatting.
 */
#include "temperature.h"

#include "common/format.h"
#include "common/qtnumbertext.h"

namespace {

// Held in extended precision so 0.25 °C comes out as 32.5 °F after the formatter's
// cut to 18 digits; 32 is exact anyway.
constexpr long double kFactor = 1.8L;
// 273.15 has no exact binary form; without the L suffix the error of a double would enter the
// sums.
constexpr long double kZeroCelsius = 273.15L;
constexpr long double kFreezingFahrenheit = 32;

} // namespace

std::array<QString, 2> ConvertTemperature(TemperatureScale source, QStringView text,
                                          TemperatureDecimals decimals, QChar decimalSeparator) {
    // Text that is no number counts as 0, so from Celsius it gives 32.00 and 273.15 with two
    // decimals.
    const long double v = StrToFloatDef(text, decimalSeparator, 0);
    long double first = 0;
    long double second = 0;
    switch (source) {
    case TemperatureScale::Celsius:
        first = v * kFactor + kFreezingFahrenheit;
        second = v + kZeroCelsius;
        break;
    case TemperatureScale::Fahrenheit:
        first = (v - kFreezingFahrenheit) / kFactor;
        // 212 °F: 180 / 1.8 = 100 °C, then 373.15 K.
        second = (v - kFreezingFahrenheit) / kFactor + kZeroCelsius;
        break;
    case TemperatureScale::Kelvin:
        first = v - kZeroCelsius;
        second = (v - kZeroCelsius) * kFactor + kFreezingFahrenheit;
        break;
    }
    const QStringView format = decimals == TemperatureDecimals::One ? u"%0.1f" : u"%0.2f";
    return {Format(format, {first}, decimalSeparator), Format(format, {second}, decimalSeparator)};
}
