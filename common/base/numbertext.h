#pragma once

#include <string>

// Numbers in the thermistor outputs (tables, headers, JSON), independent of the C locale:
// the shortest text that reads back to the same double, and a fixed number of decimals.
std::string ShortestText(double value);
std::string FixedText(double value, int decimals);
