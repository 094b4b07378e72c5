#include "numbertext.h"

#include <charconv>

std::string ShortestText(double value) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string FixedText(double value, int decimals) {
    char buf[400]; // the largest double has 309 digits before the point
    return std::string(
        buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr);
}
