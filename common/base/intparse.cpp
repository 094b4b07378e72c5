/*
 * Turns text into integers by hand, in one pass over the characters, with an empty result for text
 * that breaks the rule; the hex branch gets its digits from HexDigitValue.
 */
#include "intparse.h"

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= n)
        return std::nullopt;

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    if (hex) {
        // Leading zeros do not count against the eight digits.
        while (i + 1 < n && text[i] == '0')
            ++i;
        // Eight digits fill 32 bits exactly, so v cannot overflow.
        if (n - i > 8)
            return std::nullopt;
        uint32_t v = 0;
        for (; i < n; ++i) {
            const int d = HexDigitValue(text[i]);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + uint32_t(d);
        }
        // "$FFFFFFFF" gives -1 and "-$10" gives -16; the negation is done unsigned, where wrapping
        // is defined.
        return int32_t(negative ? 0u - v : v);
    }

    int64_t v = 0;
    for (; i < n; ++i) {
        const char u = text[i];
        if (u < '0' || u > '9')
            return std::nullopt;
        v = v * 10 + (u - '0');
        // One past INT32_MAX is let through for "-2147483648"; the check after the loop refuses it
        // without the minus. Stopping here also keeps long text from overflowing v.
        if (v > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return int32_t(v);
}
