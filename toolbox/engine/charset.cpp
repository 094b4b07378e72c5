/*
 * Fills a character set from code point ranges and from UTF-8 text, and converts code points to
 * and from UTF-8. AddRanges and AddSymbols each parse their own kind of input and pass the code
 * points to AddCharacter, which drops control characters, so neither has to filter them. Both call
 * Fail on input they cannot read. AppendUtf8 and DecodeUtf8 are not exact mirrors: only the
 * decoder checks its values.
 */
#include "charset.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool isSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// One value of a range list: decimal, or hexadecimal after 0x.
std::optional<char32_t> rangeValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be used up: 12z parses as 12 but leaves end short of the text's end.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value > kLastCodePoint)
        return std::nullopt;
    return char32_t(value);
}

} // namespace

// Gives U+0041 'A' for 0x41; a control character, a surrogate or a value past the last code point
// gets the number alone.
std::string CodePointName(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
    std::string name = hex;
    if (!isControl(code) && !isSurrogate(code) && code <= kLastCodePoint) {
        name += " '";
        AppendUtf8(name, code);
        name += "'";
    }
    return name;
}

// Does not check c, so the caller must keep out surrogates and values past U+10FFFF. U+00E9
// becomes 0xC3 0xA9: the top bits, 3, under 0xC0 and the low six, 0x29, under 0x80.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Appends to out, which on failure keeps the characters decoded before the bad one. badAt is the
// 0-based index of the bad sequence's first byte and is set only on failure.
bool DecodeUtf8(std::string_view bytes, std::u32string& out, size_t& badAt) {
    for (size_t i = 0; i < bytes.size();) {
        const auto b = uint8_t(bytes[i]);
        int more = 0;
        char32_t code = 0;
        // The smallest value that needs this many bytes. 0xE0 0x80 0x80 decodes to 0, below 0x800,
        // and is refused as overlong.
        char32_t least = 0;
        if (b < 0x80) {
            code = b;
        } else if (b >= 0xC2 && b < 0xE0) {
            more = 1, code = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b < 0xF0) {
            more = 2, code = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b < 0xF5) {
            more = 3, code = b & 0x07, least = 0x10000;
        } else {
            badAt = i;
            return false;
        }
        if (i + size_t(more) >= bytes.size() && more > 0) {
            badAt = i;
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const auto next = uint8_t(bytes[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                badAt = i;
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (code < least || isSurrogate(code) || code > kLastCodePoint) {
            badAt = i;
            return false;
        }
        out += code;
        i += size_t(more) + 1;
    }
    return true;
}

void AddCharacter(CharacterSet& set, char32_t code, const CharacterOrigin& origin) {
    if (!isControl(code))
        set.emplace(code, origin);
}

void AddRanges(CharacterSet& set, std::string_view list) {
    const std::string whole(list);
    size_t start = 0;
    // With <=, an empty list or a trailing comma yields an empty item, which fails. After the last
    // item start is size + 1 and the loop ends.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        const size_t dash = item.find('-');
        const std::optional<char32_t> first = rangeValue(item.substr(0, dash));
        const std::optional<char32_t> last =
            dash == std::string_view::npos ? first : rangeValue(item.substr(dash + 1));
        if (!first || !last || *last < *first)
            Fail("--range: '" + std::string(item) + "' in '" + whole +
                 "' is not a code point or a range FIRST-LAST such as 0x20-0x7E");
        for (char32_t c = *first; c <= *last; ++c)
            AddCharacter(set, c, {});
        start = comma + 1;
    }
}

void AddSymbols(CharacterSet& set, std::string_view utf8) {
    std::u32string codes;
    size_t badAt = 0;
    // The whole text is decoded before the first insertion, so bad UTF-8 adds nothing to the set.
    // The message counts bytes from 1.
    if (!DecodeUtf8(utf8, codes, badAt))
        Fail("--symbols: not UTF-8 at byte " + std::to_string(badAt + 1));
    for (const char32_t c : codes)
        AddCharacter(set, c, {});
}
