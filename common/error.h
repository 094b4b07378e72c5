#pragma once

#include <QString>
#include <stdexcept>

// Every failure that reaches the user travels as an exception carrying its text (UTF-8).
[[noreturn]] inline void ThrowError(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

inline QString ErrorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
