#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one integer-text rule: leading blanks, an optional sign, then decimal digits in
// the signed 32-bit range, or up to eight hex digits after "$", "x" or "0x" read as
// 32-bit two's complement; nothing may follow.
std::optional<int32_t> ParseInt32(std::string_view text);

// The value of a hexadecimal digit in either case, or -1.
int HexDigitValue(char c);
