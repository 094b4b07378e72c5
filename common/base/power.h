#pragma once

// e ^ (exponent * ln base) in extended precision; base must be positive. Throws the
// platform's floating-point error text otherwise.
long double RaiseToPower(long double base, long double exponent);
