#pragma once

#include <string_view>

// A C identifier: a letter or underscore, then letters, digits and underscores.
bool IsCIdentifier(std::string_view name);
// One of C23's keywords, which no generated declaration may be called.
bool IsCKeyword(std::string_view name);
