/*
 * Tests a name against C's rules: one function checks its characters, the other whether the
 * language reserves it.
 */
#include "cnames.h"

#include <algorithm>
#include <cctype>
#include <string>

bool IsCIdentifier(std::string_view name) {
    // isalnum is undefined for negative values other than EOF, so each char is cast first.
    const auto word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), word);
}

bool IsCKeyword(std::string_view name) {
    // Blank-separated, with a blank at both ends, so " word " finds a whole word.
    static constexpr std::string_view keywords =
        " alignas alignof auto bool break case char const constexpr continue default do double"
        " else enum extern false float for goto if inline int long nullptr register restrict"
        " return short signed sizeof static static_assert struct switch thread_local true"
        " typedef typeof typeof_unqual union unsigned void volatile while ";
    // "str" is looked up as " str " and so does not match inside "struct"; an empty name becomes
    // two blanks and is not found.
    return keywords.find(' ' + std::string(name) + ' ') != std::string_view::npos;
}
