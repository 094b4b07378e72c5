/*
 * Pulls the bytes out of the first brace list that follows an '=' in C source text. ReadArrayText
 * moves one Scanner through the text, first token by token up to that list, then value by value
 * until '}'. The helpers that take the Scanner consume what they read and leave it just after
 * their own text, where the next step goes on. Faults are thrown as ArrayTextError with a line the
 * Scanner has counted. The declared size comes from a separate search of the whole text that does
 * not touch the Scanner.
 */
#include "arraytext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The text between single quotes, for a message. Appended piece by piece: gcc 12 warns of
// an overlap that cannot happen in a chain of + on a character (its bug 105329).
std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

// Holds a view, not a copy, so the text must outlive it. Position and line move together in
// advance() alone, which keeps the line in a message right.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    // Past the end this is '\0', so looking ahead needs no bounds check. A NUL byte in the text
    // looks the same, hence the extra atEnd() in loops that may run to the end.
    char peek(size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }
    int line() const { return line_; }
    void advance(size_t n = 1) {
        for (; n > 0 && !atEnd(); --n, ++at_)
            if (text_[at_] == '\n')
                ++line_;
    }
    [[noreturn]] void fail(const std::string& text) const { throw ArrayTextError(line_, text); }

    // Blanks, line ends and comments.
    void skipSpace() {
        for (;;) {
            if (std::isspace(static_cast<unsigned char>(peek()))) {
                advance();
            } else if (peek() == '/' && peek(1) == '/') {
                while (!atEnd() && peek() != '\n')
                    advance();
            } else if (peek() == '/' && peek(1) == '*') {
                const int start = line_;
                // Both opening characters go before the search, or an opening followed directly by
                // a slash would count as closed.
                advance(2);
                while (!atEnd() && !(peek() == '*' && peek(1) == '/'))
                    advance();
                if (atEnd())
                    throw ArrayTextError(start, "a comment is not closed");
                advance(2);
            } else {
                return;
            }
        }
    }

    // A string or character literal, escapes included, without reading its value.
    void skipQuoted() {
        const char quote = peek();
        advance();
        // A backslash takes the next character with it, so an escaped quote does not end the text.
        // A bare line end does, and is reported as unclosed.
        while (!atEnd() && peek() != quote && peek() != '\n')
            advance(peek() == '\\' ? 2 : 1);
        if (peek() != quote)
            fail("a quoted text is not closed");
        advance();
    }

    // A word of letters, digits, '_' and '\'' (digit separators), or one other character.
    std::string_view token() {
        // On a character that cannot start a word the result is empty and nothing is consumed, so
        // the caller has to step over it or fail. A quote counts only after the first character:
        // 1'000 is one word.
        const size_t start = at_;
        while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_' ||
               (peek() == '\'' && at_ > start))
            advance();
        return text_.substr(start, at_ - start);
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
};

// Expects the backslash to be consumed already and leaves the scanner after the last character of
// the escape. The result is 0 to 255.
int escapeValue(Scanner& s) {
    const char c = s.peek();
    s.advance();
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'v':
        return '\v';
    case '\\':
    case '\'':
    case '"':
    case '?':
        return c;
    case 'x': {
        int value = 0, digits = 0;
        while (std::isxdigit(static_cast<unsigned char>(s.peek()))) {
            const char d = char(std::tolower(s.peek()));
            value = value * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
            s.advance();
            if (++digits > 2)
                s.fail("the escape '\\x...' is more than a byte");
        }
        if (digits == 0)
            s.fail("'\\x' needs hexadecimal digits");
        return value;
    }
    default:
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            // Up to three octal digits, the first already taken: '\101' gives 65, while '\400'
            // gives 256 and is refused below.
            for (int n = 1; n < 3 && s.peek() >= '0' && s.peek() <= '7'; ++n, s.advance())
                value = value * 8 + (s.peek() - '0');
            if (value > 255)
                s.fail("the escape '\\" + std::to_string(value) + "' is more than a byte");
            return value;
        }
        s.fail("unknown escape " + quoted(std::string("\\") + c));
    }
}

// One value of the list: an integer literal of any base with its suffixes, or a
// character literal.
int literalValue(Scanner& s) {
    if (s.peek() == '\'') {
        s.advance();
        if (s.peek() == '\'' || s.peek() == '\n' || s.atEnd())
            s.fail("an empty or unclosed character literal");
        // Through unsigned char, so a byte from 0x80 up counts as 128 to 255 and not as a negative
        // number.
        int value = static_cast<unsigned char>(s.peek());
        if (s.peek() == '\\') {
            s.advance();
            value = escapeValue(s);
        } else {
            s.advance();
        }
        if (s.peek() != '\'')
            s.fail("a character literal holds one character");
        s.advance();
        return value;
    }
    const std::string_view word = s.token();
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0])))
        s.fail(word.empty() ? quoted(std::string(1, s.peek())) + " where a byte value was expected"
                            : quoted(word) + " is not a number");
    std::string digits;
    std::copy_if(word.begin(), word.end(), std::back_inserter(digits),
                 [](char c) { return c != '\''; });
    while (!digits.empty() && std::strchr("uUlL", digits.back()))
        digits.pop_back();
    int base = 10;
    std::string_view body = digits;
    // The length test keeps a lone 0 decimal. A bare 0x leaves an empty body, refused below; 0b101
    // gives 5 and 017 gives 15.
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
        base = 16, body.remove_prefix(2);
    else if (body.size() > 1 && body[0] == '0' && (body[1] == 'b' || body[1] == 'B'))
        base = 2, body.remove_prefix(2);
    else if (body.size() > 1 && body[0] == '0')
        base = 8, body.remove_prefix(1);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    // from_chars stops without an error at the first character outside the base, so 018 is caught
    // only by comparing end.
    if (body.empty() || ec == std::errc::invalid_argument || end != body.data() + body.size())
        s.fail(quoted(word) + " is not a number");
    // On overflow value stays 0, so the error code has to be tested as well as the range.
    if (ec == std::errc::result_out_of_range || value > 255)
        s.fail(quoted(word) + " is more than a byte");
    return int(value);
}

// The number after `key` and blanks (and `separator`, when given), if there is one.
std::optional<int> numberAfter(std::string_view text, std::string_view key, char separator) {
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        size_t i = at + key.size();
        const auto blanks = [&] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
        };
        // "_width" must end the name: "_widths" is another.
        if (i < text.size() &&
            (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            continue;
        blanks();
        if (separator && (i >= text.size() || text[i++] != separator))
            continue;
        blanks();
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (ec == std::errc() && end != text.data() + i)
            return value;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> declaredSize(std::string_view text) {
    // Both numbers must come from the same style: a _width without a _height falls through to the
    // header fields, and half a size counts as none.
    if (const auto w = numberAfter(text, "_width", 0), h = numberAfter(text, "_height", 0); w && h)
        return std::pair(*w, *h);
    if (const auto w = numberAfter(text, ".header.w", '='), h = numberAfter(text, ".header.h", '=');
        w && h)
        return std::pair(*w, *h);
    return std::nullopt;
}

} // namespace

ArrayText ReadArrayText(std::string_view text) {
    Scanner s(text);
    // Up to the first "=" followed by "{".
    bool afterEquals = false;
    for (;;) {
        s.skipSpace();
        if (s.atEnd())
            s.fail("no array initializer ('= {') in the text");
        const char c = s.peek();
        if (c == '{' && afterEquals)
            break;
        // Set anew for each token, so only blanks and comments may stand between '=' and '{'. In
        // "struct s {" the brace follows a word and is passed over.
        afterEquals = c == '=';
        if (c == '"' || c == '\'')
            s.skipQuoted();
        else if (c == '#')
            while (!s.atEnd() && s.peek() != '\n')
                s.advance(s.peek() == '\\' ? 2 : 1);
        else if (s.token().empty())
            s.advance();
    }
    s.advance();

    ArrayText out;
    for (;;) {
        s.skipSpace();
        // Tested before a value is read, so an empty list and a comma after the last value are
        // both accepted.
        if (s.peek() == '}')
            break;
        if (s.peek() == '{')
            s.fail("a nested list: the bytes must be one flat list");
        out.bytes.push_back(uint8_t(literalValue(s)));
        s.skipSpace();
        if (s.peek() == ',')
            s.advance();
        else if (s.peek() != '}')
            s.fail(s.atEnd() ? std::string("the list is not closed with '}'")
                             : quoted(std::string(1, s.peek())) + " after a value, not ',' or '}'");
    }
    // Searches from the start of the text, so the size may stand before or after the list.
    out.size = declaredSize(text);
    return out;
}

// One byte outside printable ASCII, tab, CR and LF makes this false, even inside a comment; so
// does empty input, which has no brace.
bool LooksLikeSource(std::string_view bytes) {
    return bytes.find('{') != std::string_view::npos &&
           std::all_of(bytes.begin(), bytes.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return (u >= 0x20 && u < 0x7F) || c == '\t' || c == '\r' || c == '\n';
           });
}
