#pragma once

// The characters a firmware's C and C++ sources show on a display: those inside their
// string and character literals.

#include "charset.h"

#include <string>
#include <string_view>

// Adds every code point inside the string and character literals of `text` (nothing
// from comments, header names or code), each with `file` and the line of its first
// use. Adjacent string literals are joined as C joins them. In narrow and u8 literals
// escapes give bytes and the bytes are read as UTF-8; in u, U and L literals escapes
// give code points. Throws "FILE:LINE: reason" for invalid UTF-8 or a bad escape.
void AddSourceLiterals(CharacterSet& set, std::string_view text, const std::string& file);
