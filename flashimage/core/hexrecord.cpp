#include "hexrecord.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int8_t, 256> kDigitValue = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[c] = int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] = int8_t(c - 'A' + 10);
        table[c + ('a' - 'A')] = int8_t(c - 'A' + 10);
    }
    return table;
}();

// The field of up to `width` characters at 0-based `pos`, cut at the end of the line;
// -1 when nothing is left there or a character is not a hexadecimal digit.
int32_t parseField(std::string_view line, size_t pos, size_t width) {
    if (pos >= line.size())
        return -1;
    const size_t end = std::min(line.size(), pos + width);
    int32_t value = 0;
    for (size_t i = pos; i < end; ++i) {
        const int digit = kDigitValue[static_cast<unsigned char>(line[i])];
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

uint8_t DecodeHexRecord(std::string_view line, int32_t& byteCount, int32_t& address,
                        uint8_t* data) {
    if (line.empty() || line[0] != ':')
        return hrNoStartCode;

    // Every pair to the end of the line counts, whatever the byte count says.
    unsigned sum = 0;
    for (size_t pos = 1; pos < line.size(); pos += 2) {
        const int32_t value = parseField(line, pos, 2);
        if (value < 0)
            return hrBadContent;
        sum += unsigned(value);
    }
    if ((sum & 0xFF) != 0)
        return hrBadChecksum;

    byteCount = parseField(line, 1, 2);
    address = parseField(line, 3, 4);
    if (byteCount < 0 || address < 0)
        return hrBadContent;
    for (int32_t i = 0; i < byteCount; ++i) {
        const int32_t value = parseField(line, 9 + 2 * size_t(i), 2);
        if (value < 0)
            return hrBadContent;
        data[i] = uint8_t(value);
    }
    const int32_t type = parseField(line, 7, 2);
    return type < 0 ? hrBadContent : uint8_t(type);
}
