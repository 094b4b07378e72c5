#pragma once

// Reading bytes back out of C source: the first array initializer, in any of C's
// integer and character literal forms.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A fault in the text; line() is its 1-based line.
class ArrayTextError : public std::runtime_error {
public:
    ArrayTextError(int line, const std::string& text) : std::runtime_error(text), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

struct ArrayText {
    std::vector<uint8_t> bytes;
    // The size the text declares ("#define NAME_width 16" and "_height", or an LVGL
    // header's ".header.w" and ".header.h"), when it declares one.
    std::optional<std::pair<int, int>> size;
};

// Comments, strings and preprocessor lines before the initializer are skipped; each
// value must be a byte (0 to 255), the list flat.
ArrayText ReadArrayText(std::string_view text);

// Whether bytes read as a C source rather than as raw pixels: text only, with a brace.
bool LooksLikeSource(std::string_view bytes);
