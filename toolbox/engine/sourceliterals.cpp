/*
 * Scans C and C++ source text from left to right and adds the characters its string and character
 * literals stand for to a CharacterSet, each with its file and line. The scanner steps over
 * comments, numbers and identifiers, and hands each literal, with the strings joined to it, to a
 * reader that turns plain text and escapes into units. A finished group is then emitted: wide
 * units go in as code points, narrow ones are first decoded together as UTF-8. The methods share
 * one cursor and line count, so whatever moves the cursor past a newline must count it. A
 * malformed literal ends the scan with an error that names its place.
 */
#include "sourceliterals.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Bytes from 0x80 up count as identifier characters, which keeps names written in UTF-8 whole. The
// cast is needed because char may be signed.
bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           uint8_t(c) >= 0x80;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit; digits() relies on that to find the end of an
// escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One unit of a literal's value: a byte (narrow and u8) or a code point (u, U, L),
// with the line it came from.
struct Unit {
    uint32_t value;
    int line;
};

// Borrows the set, the text and the file name, so all three must outlive the scanner. Between
// methods i_ stays within 0 and s_.size(), which the substr calls depend on.
class Scanner {
public:
    Scanner(CharacterSet& set, std::string_view text, const std::string& file)
        : set_(set), s_(text), file_(file) {}

    // Each branch moves i_ forward, so the loop ends. The order of the tests matters: literals
    // come before identifiers, or a prefix such as u8 or L would be consumed as a name, and
    // numbers come before identifiers because digits are identifier characters too.
    void run() {
        while (skipToNextToken() < s_.size()) {
            const char c = s_[i_];
            if (c == '#' && lineStart_) {
                directive();
            } else if (literalAhead()) {
                literalGroup();
                lineStart_ = false;
            } else if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
                skipNumber();
                lineStart_ = false;
            } else if (isIdentifierChar(c)) {
                while (i_ < s_.size() && isIdentifierChar(s_[i_]))
                    ++i_;
                lineStart_ = false;
            } else {
                ++i_;
                lineStart_ = false;
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& reason) const {
        Fail(file_ + ":" + std::to_string(line) + ": " + reason);
    }

    bool startsWith(std::string_view what) const { return s_.substr(i_, what.size()) == what; }

    // The next character, over backslash-newline splices.
    void spliceLines() {
        // Takes several splices in a row. A splice is 2 characters long with \n and 3 with \r\n,
        // and each one raises line_, which readLiteral() uses to tell a splice from an escape.
        while (i_ + 1 < s_.size() && s_[i_] == '\\' &&
               (s_[i_ + 1] == '\n' ||
                (s_[i_ + 1] == '\r' && i_ + 2 < s_.size() && s_[i_ + 2] == '\n'))) {
            i_ += s_[i_ + 1] == '\n' ? 2 : 3;
            ++line_;
        }
    }

    // Stops in front of the newline, leaving skipToNextToken() to count it and mark the line
    // start. A backslash at the end of the line carries the comment on to the next one.
    void skipLineComment() {
        while (i_ < s_.size() && s_[i_] != '\n') {
            ++i_;
            spliceLines();
        }
    }

    void skipBlockComment() {
        const size_t end = s_.find("*/", i_ + 2);
        const size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
        // Newlines in here raise line_ but leave lineStart_ alone, since a comment stands for a
        // space and a # after it starts a directive only if one could have stood before it.
        for (; i_ < stop; ++i_)
            line_ += s_[i_] == '\n';
    }

    // #include "name" and #include <name> hold a header name, no literal.
    void directive() {
        size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t'))
            ++j;
        size_t k = j;
        while (k < s_.size() && isIdentifierChar(s_[k]))
            ++k;
        const std::string_view word = s_.substr(j, k - j);
        // For other directives the cursor stops after the name, so literals in the rest of the
        // line, as in a #define, are still scanned.
        i_ = k;
        lineStart_ = false;
        if (word == "include" || word == "include_next" || word == "import") {
            // Stopping ahead of a comment lets skipToNextToken() handle it, including the lines a
            // block comment spans.
            while (i_ < s_.size() && s_[i_] != '\n' && !startsWith("//") && !startsWith("/*"))
                ++i_;
        }
    }

    // pp-numbers, so that 1'000'000 holds no character literal.
    void skipNumber() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            // A sign belongs to the number only right after an exponent letter, as in 1e-5 or
            // 0x1p+3.
            if ((c == '+' || c == '-') && i_ > 0 &&
                (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E' || s_[i_ - 1] == 'p' ||
                 s_[i_ - 1] == 'P')) {
                // The quote counts as a digit separator only with an identifier character behind
                // it; the two are taken together.
                ++i_;
            } else if (c == '\'' && i_ + 1 < s_.size() && isIdentifierChar(s_[i_ + 1])) {
                i_ += 2;
            } else if (isIdentifierChar(c) || c == '.') {
                ++i_;
            } else {
                break;
            }
        }
    }

    // Utf8 is read and emitted just as Narrow is; only Wide changes how units are made.
    enum class Kind { Narrow, Utf8, Wide };

    struct Prefix {
        size_t length = 0; // characters before the quote (R included)
        Kind kind = Kind::Narrow;
        bool raw = false;
    };

    // A literal's prefix and quote at i_, if one starts there.
    std::optional<Prefix> prefixAt(size_t at) const {
        if (at > 0 && isIdentifierChar(s_[at - 1]))
            return std::nullopt;
        static const struct {
            std::string_view text;
            Kind kind;
        } prefixes[] = {{"u8", Kind::Utf8},
                        {"u", Kind::Wide},
                        {"U", Kind::Wide},
                        {"L", Kind::Wide},
                        {"", Kind::Narrow}};
        // A prefix counts only if a quote, or R and a double quote, follows at once, so a name
        // such as us matches nothing here. The empty prefix covers plain literals and R"(...)". An
        // R before a single quote is no literal.
        for (const auto& p : prefixes) {
            if (s_.substr(at, p.text.size()) != p.text)
                continue;
            size_t j = at + p.text.size();
            bool raw = false;
            if (j < s_.size() && s_[j] == 'R') {
                raw = true;
                ++j;
            }
            if (j < s_.size() && (s_[j] == '"' || (s_[j] == '\'' && !raw)))
                return Prefix{j - at, p.kind, raw};
        }
        return std::nullopt;
    }

    bool literalAhead() const { return prefixAt(i_).has_value(); }

    // Whitespace and comments up to the next token, which may continue a joined literal.
    size_t skipToNextToken() {
        // Also returns at the end of the text, where i_ equals s_.size(), so callers must test
        // before they read a character.
        for (;;) {
            if (i_ >= s_.size())
                return i_;
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                lineStart_ = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (startsWith("//")) {
                skipLineComment();
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else {
                return i_;
            }
        }
    }

    // A string literal and those joined to it, or one character literal. The joined
    // literal is wide when one of its parts is; its narrow parts then read as wide too.
    void literalGroup() {
        const size_t start = i_;
        const int startLine = line_;
        std::vector<Unit> units;
        // The first pass finds out whether any part is wide, which may show only in the last one,
        // as in "a" L"b". If so, the cursor and line go back and all parts are read again as code
        // points, since the units of the narrow parts were bytes.
        const Kind kind = readGroup(units, std::nullopt);
        if (kind == Kind::Wide) {
            i_ = start;
            line_ = startLine;
            units.clear();
            readGroup(units, kind);
        }
        emit(units, kind);
    }

    // Reads the group, each part as its own prefix says or all as `as`; gives the
    // joined literal's kind.
    Kind readGroup(std::vector<Unit>& units, std::optional<Kind> as) {
        Kind joined = Kind::Narrow;
        for (bool first = true;; first = false) {
            const std::optional<Prefix> prefix = prefixAt(i_);
            // A character literal never joins a string before it; it is left for the next round of
            // run().
            if (!prefix || (!first && s_[i_ + prefix->length] == '\''))
                break;
            i_ += prefix->length;
            const bool character = s_[i_] == '\'';
            // Follows the part's own prefix rather than `as`, so both passes report the same kind.
            if (prefix->kind == Kind::Wide)
                joined = Kind::Wide;
            readLiteral(*prefix, units, as.value_or(prefix->kind) == Kind::Wide);
            lineStart_ = false;
            // One character literal is a whole group, even with another literal right behind it.
            if (character)
                return prefix->kind;
            skipToNextToken();
            if (i_ < s_.size() && s_[i_] == '#' && lineStart_)
                break;
        }
        return joined;
    }

    // The units of one literal, from its opening quote (at i_) past its closing one.
    void readLiteral(const Prefix& prefix, std::vector<Unit>& units, bool wide) {
        const char quote = s_[i_];
        if (prefix.raw) {
            const size_t open = s_.find('(', i_);
            if (open == std::string_view::npos)
                fail(line_, "a raw string literal without its '('");
            // The closing mark repeats the delimiter between the quote and the parenthesis:
            // R"x(a)x" ends at )x" and a plain )" inside it would be text.
            const std::string close = ")" + std::string(s_.substr(i_ + 1, open - i_ - 1)) + "\"";
            const size_t end = s_.find(close, open);
            if (end == std::string_view::npos)
                fail(line_, "a raw string literal that is not closed");
            const std::string_view body = s_.substr(open + 1, end - open - 1);
            // Must come before line_ is raised, because sourceText() starts counting from line_
            // when it is given no line. Backslashes and newlines in the body are plain text.
            sourceText(body, wide, units);
            line_ += int(std::count(body.begin(), body.end(), '\n'));
            i_ = end + close.size();
            skipSuffix();
            return;
        }
        ++i_;
        // Characters without a backslash are gathered as a run and passed on at the next backslash
        // or the closing quote. A run holds no newline, so one line number serves all of it.
        size_t plainStart = i_;
        int plainLine = line_;
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\n')
                fail(line_, std::string("a ") + (quote == '"' ? "string" : "character") +
                                " literal that is not closed");
            const char c = s_[i_];
            if (c == quote) {
                sourceText(s_.substr(plainStart, i_ - plainStart), wide, units, plainLine);
                ++i_;
                break;
            }
            if (c == '\\') {
                sourceText(s_.substr(plainStart, i_ - plainStart), wide, units, plainLine);
                const int before = line_;
                spliceLines();
                // An unchanged line_ means the backslash began no splice, so it begins an escape.
                // A splice adds no unit, and the run starts afresh behind it.
                if (line_ == before)
                    escape(wide, units);
                plainStart = i_;
                plainLine = line_;
                continue;
            }
            ++i_;
        }
        // Without this a suffix would end the group, and a string after it would no longer be
        // joined.
        skipSuffix();
    }

    // A user-defined literal's suffix ("text"_s) is code.
    void skipSuffix() {
        while (i_ < s_.size() && isIdentifierChar(s_[i_]))
            ++i_;
    }

    // Characters written as they are: bytes, or (in a wide literal) the code points of
    // the source's UTF-8.
    void sourceText(std::string_view text, bool wide, std::vector<Unit>& units, int line = -1) {
        int at = line < 0 ? line_ : line;
        // Bytes are not checked as UTF-8 here, because a character may be made up of several
        // escapes or parts; emit() decodes the whole group.
        if (!wide) {
            for (const char c : text) {
                units.push_back({uint8_t(c), at});
                at += c == '\n';
            }
            return;
        }
        std::u32string codes;
        size_t badAt = 0;
        if (!DecodeUtf8(text, codes, badAt)) {
            // Counts the newlines ahead of the bad byte, so that an error inside a raw string
            // names the line it is on.
            for (size_t k = 0; k < badAt; ++k)
                at += text[k] == '\n';
            fail(at, "invalid UTF-8 in a literal");
        }
        for (const char32_t c : codes) {
            units.push_back({uint32_t(c), at});
            at += c == U'\n';
        }
    }

    // Value digits of \x, \u, \U, \o and their braced forms.
    uint64_t digits(int base, size_t least, size_t most) {
        const bool braced = i_ < s_.size() && s_[i_] == '{';
        if (braced) {
            ++i_;
            least = 1;
            most = SIZE_MAX;
        }
        uint64_t value = 0;
        size_t count = 0;
        while (i_ < s_.size() && count < most) {
            const int d = hexDigit(s_[i_]);
            // A digit too large for the base ends the number, so \o{18} stops at the 8 and then
            // fails for want of its brace.
            if (d < 0 || d >= base)
                break;
            value = value * uint64_t(base) + uint64_t(d);
            // Tested after each digit, so value is at most 32 bits before the next multiplication
            // and cannot overflow 64. Leading zeros do no harm.
            if (value > 0xFFFFFFFF)
                fail(line_, "an escape beyond 32 bits");
            ++i_;
            ++count;
        }
        if (count < least)
            fail(line_, "an escape without its digits");
        if (braced) {
            if (i_ >= s_.size() || s_[i_] != '}')
                fail(line_, "an escape without its closing '}'");
            ++i_;
        }
        return value;
    }

    void escape(bool wide, std::vector<Unit>& units) {
        ++i_; // the backslash
        if (i_ >= s_.size())
            fail(line_, "a literal that is not closed");
        const char c = s_[i_++];
        uint64_t value = 0;
        bool codePoint = false; // \u and \U name a character in every literal
        switch (c) {
        case 'n':
            value = '\n';
            break;
        case 't':
            value = '\t';
            break;
        case 'r':
            value = '\r';
            break;
        case 'a':
            value = '\a';
            break;
        case 'b':
            value = '\b';
            break;
        case 'f':
            value = '\f';
            break;
        case 'v':
            value = '\v';
            break;
        case 'e':
            value = 0x1B;
            break;
        case 'x':
            // Takes as many hex digits as follow, so "\x41B" is 0x41B and not an A and a B; a
            // narrow literal then refuses it.
            value = digits(16, 1, SIZE_MAX);
            break;
        case 'o':
            value = digits(8, 1, SIZE_MAX);
            break;
        case 'u':
            value = digits(16, 4, 4);
            codePoint = true;
            break;
        case 'U':
            value = digits(16, 8, 8);
            codePoint = true;
            break;
        default:
            if (c >= '0' && c <= '7') {
                // Steps back so that digits() reads the first octal digit as well. At most three
                // are taken: \1018 is 65, the letter A, followed by a plain 8.
                --i_;
                value = digits(8, 1, 3);
            } else {
                value = uint8_t(c); // \\ \' \" \? and what compilers take as itself
            }
        }
        if (codePoint) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                fail(line_, "\\" + std::string(1, c) + " names no character");
            if (!wide) {
                std::string bytes;
                AppendUtf8(bytes, char32_t(value));
                for (const char b : bytes)
                    units.push_back({uint8_t(b), line_});
                return;
            }
        } else if (!wide && value > 0xFF) {
            // Keeps each narrow unit within a byte, which emit() needs when it casts units to
            // char.
            fail(line_, "an escape beyond a byte in a narrow literal");
        }
        units.push_back({uint32_t(value), line_});
    }

    void emit(const std::vector<Unit>& units, Kind kind) {
        if (kind == Kind::Wide) {
            // A wide \x escape can hold up to 32 bits; values above 0x10FFFF are no code points
            // and are dropped without an error.
            for (const Unit& u : units)
                if (u.value <= 0x10FFFF)
                    AddCharacter(set_, char32_t(u.value), {file_, u.line});
            return;
        }
        // One byte per unit keeps the offsets in bytes and units equal, so badAt and at can look
        // up the line. "\xC3" "\xA9" decodes to the single character U+00E9 even though its bytes
        // come from two parts.
        std::string bytes;
        for (const Unit& u : units)
            bytes += char(u.value);
        std::u32string codes;
        size_t badAt = 0;
        if (!DecodeUtf8(bytes, codes, badAt))
            fail(units[badAt].line, "invalid UTF-8 in a literal");
        size_t at = 0;
        for (const char32_t c : codes) {
            AddCharacter(set_, c, {file_, units[at].line});
            // Moves on by the character's length in UTF-8, to the unit of the next one's first
            // byte: U+00E9 is below 0x800 and takes 2.
            at += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        }
    }

    CharacterSet& set_;
    std::string_view s_;
    const std::string& file_;
    size_t i_ = 0;
    int line_ = 1;
    // Starts as true so that a # on the first line is taken as a directive.
    bool lineStart_ = true;
};

} // namespace

void AddSourceLiterals(CharacterSet& set, std::string_view text, const std::string& file) {
    Scanner(set, text, file).run();
}
