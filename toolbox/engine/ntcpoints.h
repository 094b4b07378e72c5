#pragma once

#include "steinhartsolver.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A fault in a list of points; line() is its 1-based line, 0 when no one line is to blame.
class PointsError : public std::runtime_error {
public:
    PointsError(int line, const std::string& text) : std::runtime_error(text), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// A datasheet table as typed or pasted: per line (ended by LF, CR LF or CR) a temperature
// in degrees Celsius and a resistance in ohms, separated by blanks, tabs, a comma or a
// semicolon. "#" starts a comment, a first line that is not two numbers is a header, and
// a decimal comma is taken where the separator is a semicolon or white space. A bad line
// is quoted by its first 60 bytes.
std::vector<CalibrationPoint> ParsePoints(std::string_view text);
