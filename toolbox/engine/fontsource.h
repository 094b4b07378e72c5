#pragma once

// The C text of the two display-font formats, from glyphs already stored.

#include <string>

struct DisplayFont;
struct DisplayFontOptions;

std::string LvglFontText(const DisplayFont& font, const DisplayFontOptions& options);
std::string GfxFontText(const DisplayFont& font, const DisplayFontOptions& options);
