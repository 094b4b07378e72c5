#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

// One argument of the formatter: an integer, a real or a text. The kind decides
// which directives accept it ("%d %u %x", "%f", "%s").
class FormatArg {
public:
    enum class Kind { Int32, Int64, Real, Text };

    FormatArg(int v) : kind_(Kind::Int32), int_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Int32), int_(static_cast<int32_t>(v)) {}
    FormatArg(long v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(long long v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
    FormatArg(long double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(const QString& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(QStringView v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const char16_t* v) : kind_(Kind::Text), text_(v) {}

    Kind kind() const { return kind_; }
    int64_t integer() const { return int_; }
    long double real() const { return real_; }
    QStringView text() const { return text_; }

private:
    Kind kind_;
    int64_t int_ = 0;
    long double real_ = 0;
    QStringView text_;
};

// Raised for a directive without an argument, of the wrong kind, or unknown.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The programs' one formatter. Directives: %[-][width][.precision](d|u|x|s|f) and %%.
// Hex digits are upper case without leading zeros; %u and %x of a negative 32-bit
// value give its 32-bit two's complement; %f has two decimals unless a precision is
// given and rounds half away from zero after cutting the value to 18 significant
// digits. The output never depends on the C library's locale.
QString Format(QStringView format, std::initializer_list<FormatArg> args = {},
               QChar decimalSeparator = u'.');

// Fixed-point text of a real by the formatter's rules ("%.<decimals>f").
QString FormatReal(long double value, int decimals, QChar decimalSeparator = u'.');
