#include "power.h"

#include "bytefiles.h"

#include <cmath>

long double RaiseToPower(long double base, long double exponent) {
    if (base == 0)
        Fail("Floating point division by zero");
    if (base < 0)
        Fail("Invalid floating point operation");
    return std::exp(exponent * std::log(base));
}
