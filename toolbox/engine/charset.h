#pragma once

// The characters a display font is asked to hold, and where each was first asked for.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Where a character was first asked for: a source file and line, or nothing for
// --range and --symbols.
struct CharacterOrigin {
    std::string file;
    int line = 0;
};

// Code point -> first use, in code point order. Control characters (below U+0020 and
// U+007F to U+009F) never enter: they are not glyphs.
using CharacterSet = std::map<char32_t, CharacterOrigin>;

// A text fit for messages: U+00B0 '°'.
std::string CodePointName(char32_t code);

// The UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t code);

// Adds "0x20-0x7E,0xB0,0x400-0x45F" (decimal or 0x hex, ranges with '-'); throws the
// user's text for a malformed list or a value beyond U+10FFFF.
void AddRanges(CharacterSet& set, std::string_view list);

// Adds every code point of UTF-8 text; throws for text that is not UTF-8.
void AddSymbols(CharacterSet& set, std::string_view utf8);

// Adds one code point unless it is a control character or already there (the first
// use stays).
void AddCharacter(CharacterSet& set, char32_t code, const CharacterOrigin& origin);

// Decodes UTF-8 bytes into `out`; false at the first invalid sequence, with `badAt` its
// byte offset.
bool DecodeUtf8(std::string_view bytes, std::u32string& out, size_t& badAt);
