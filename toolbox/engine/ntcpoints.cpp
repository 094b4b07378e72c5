#include "ntcpoints.h"

#include "common/base/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A finite number in C notation; with decimalComma a single "," may stand for the point.
std::optional<double> number(std::string_view text, bool decimalComma) {
    std::string s(trimmed(text));
    if (decimalComma && s.find('.') == std::string::npos && s.find(',') == s.rfind(','))
        std::replace(s.begin(), s.end(), ',', '.');
    const char* first = s.data();
    if (!s.empty() && s[0] == '+' && s.size() > 1 && s[1] != '-')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || first == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<CalibrationPoint> pair(std::string_view a, std::string_view b, bool decimalComma) {
    const std::optional<double> t = number(a, decimalComma);
    const std::optional<double> r = number(b, decimalComma);
    if (!t || !r)
        return std::nullopt;
    return CalibrationPoint{*t, *r};
}

std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> fields;
    for (size_t pos = 0;;) {
        const size_t next = s.find_first_of(separators, pos);
        fields.push_back(s.substr(pos, next - pos));
        if (next == std::string_view::npos)
            return fields;
        pos = next + 1;
    }
}

// Two numbers, or none when the line is something else. A comma is the separator when
// it leaves exactly two numbers with decimal points ("25,10000"); otherwise it may be a
// decimal comma between blanks ("12,5 18307,9").
std::optional<CalibrationPoint> twoNumbers(std::string_view line) {
    if (line.find(';') != std::string_view::npos) {
        const auto fields = split(line, ";");
        return fields.size() == 2 ? pair(fields[0], fields[1], true) : std::nullopt;
    }
    if (line.find(',') != std::string_view::npos) {
        const auto fields = split(line, ",");
        if (fields.size() == 2) {
            if (auto p = pair(fields[0], fields[1], false))
                return p;
        }
    }
    std::vector<std::string_view> words;
    for (std::string_view w : split(line, kBlanks)) {
        if (!w.empty())
            words.push_back(w);
    }
    return words.size() == 2 ? pair(words[0], words[1], true) : std::nullopt;
}

// Lines ended by LF, CR LF or a lone CR, as editors on every system save them.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    for (size_t pos = 0;;) {
        const size_t end = text.find_first_of("\r\n", pos);
        result.push_back(text.substr(pos, end - pos));
        if (end == std::string_view::npos)
            return result;
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// A line as a message quotes it: its start where it is long (a file that is one huge
// line would otherwise fill the screen), cut between UTF-8 characters.
std::string quoted(std::string_view line) {
    constexpr size_t kShown = 60;
    if (line.size() <= kShown)
        return "'" + std::string(line) + "'";
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return "'" + std::string(line.substr(0, cut)) + "...' (" + std::to_string(line.size()) +
           " bytes)";
}

} // namespace

std::vector<CalibrationPoint> ParsePoints(std::string_view text) {
    std::vector<CalibrationPoint> points;
    bool first = true;
    int number = 0;
    for (std::string_view raw : lines(text)) {
        ++number;
        const std::string_view line = trimmed(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const std::optional<CalibrationPoint> p = twoNumbers(line);
        const bool header = first;
        first = false;
        if (!p) {
            if (header)
                continue;
            throw PointsError(number,
                              "expected a temperature and a resistance, found " + quoted(line));
        }
        if (!(p->celsius > -273.15))
            throw PointsError(number, "the temperature " + ShortestText(p->celsius) +
                                          " °C is not above absolute zero (-273.15 °C)");
        if (!(p->ohms > 0))
            throw PointsError(number,
                              "the resistance " + ShortestText(p->ohms) + " ohm is not above 0");
        points.push_back(*p);
    }
    return points;
}
