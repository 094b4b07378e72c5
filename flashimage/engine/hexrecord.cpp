#include "hexrecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

// The value of every two-character pair, indexed by the pair read as one native 16-bit
// word, -1 where either character is not a digit: one load and one look-up per byte.
// Built by the compiler, so a run starts without computing or touching it.
struct PairTable {
    int16_t value[65536];
};
constexpr PairTable kPairValue = [] {
    PairTable table{};
    constexpr bool little = std::endian::native == std::endian::little;
    for (int word = 0; word < 65536; ++word) {
        const int hi = kDigitValue[size_t(little ? word & 0xFF : word >> 8)];
        const int lo = kDigitValue[size_t(little ? word >> 8 : word & 0xFF)];
        table.value[word] = int16_t(hi < 0 || lo < 0 ? -1 : hi * 16 + lo);
    }
    return table;
}();

inline int pairValue(const unsigned char* p) {
    uint16_t word;
    std::memcpy(&word, p, 2);
    return kPairValue.value[word];
}

} // namespace

uint8_t DecodeHexRecord(std::string_view line, int32_t& byteCount, int32_t& address,
                        uint8_t* data) {
    if (line.empty() || line[0] != ':')
        return hrNoStartCode;
    const auto* chars = reinterpret_cast<const unsigned char*>(line.data());
    const size_t size = line.size();

    // Every pair to the end of the line counts, whatever the byte count says; a final
    // single character counts as one digit. The values of the pairs a record can use
    // (count, address, type, data) are kept, so the data needs no second look-up.
    uint8_t kept[4 + kMaxRecordBytes];
    const size_t keep = std::min((size - 1) / 2, sizeof kept);
    unsigned sum = 0;
    int bad = 0;
    size_t pos = 1;
    for (size_t pair = 0; pair < keep; ++pair, pos += 2) {
        const int value = pairValue(chars + pos);
        bad |= value;
        sum += unsigned(value);
        kept[pair] = uint8_t(value);
    }
    for (; pos + 1 < size; pos += 2) {
        const int value = pairValue(chars + pos);
        bad |= value;
        sum += unsigned(value);
    }
    if (pos < size) {
        const int digit = kDigitValue[chars[pos]];
        bad |= digit;
        sum += unsigned(digit);
    }
    if (bad < 0)
        return hrBadContent;
    if ((sum & 0xFF) != 0)
        return hrBadChecksum;

    // From here every character is a digit: a field can only be cut short by the end.
    // A line that holds the whole header has its fields among the kept pairs.
    const bool header = size >= 9;
    byteCount = header ? kept[0] : parseField(line, 1, 2);
    address = header ? kept[1] << 8 | kept[2] : parseField(line, 3, 4);
    if (byteCount < 0 || address < 0)
        return hrBadContent;
    const size_t wholePairs = size > 9 ? (size - 9) / 2 : 0;
    const size_t whole = std::min(size_t(byteCount), wholePairs);
    std::memcpy(data, kept + 4, whole);
    if (whole < size_t(byteCount)) {
        const size_t cut = 9 + 2 * whole;
        if (cut >= size)
            return hrBadContent;
        data[whole] = uint8_t(kDigitValue[chars[cut]]);
        if (whole + 1 < size_t(byteCount))
            return hrBadContent; // nothing is left for the next byte
    }
    const int32_t type = header ? kept[3] : parseField(line, 7, 2);
    return type < 0 ? hrBadContent : uint8_t(type);
}

void HexLineTail::add(std::string_view chars) {
    empty_ = empty_ && chars.empty();
    for (const char c : chars) {
        const int digit = kDigitValue[static_cast<unsigned char>(c)];
        if (digit < 0) {
            bad_ = true;
        } else if (pendingDigit_ < 0) {
            pendingDigit_ = digit;
        } else {
            sum_ += unsigned(pendingDigit_ * 16 + digit);
            pendingDigit_ = -1;
        }
    }
}

std::string HexLineTail::text() const {
    if (empty_)
        return {};
    if (bad_)
        return "?";
    const unsigned value = (sum_ + unsigned(std::max(pendingDigit_, 0))) & 0xFF;
    const char* digits = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0xF]};
}
