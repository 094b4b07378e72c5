#pragma once

// Which font file a FONT argument names: the file itself, or the regular face of an
// installed family (found through fontconfig, as the desktop finds it).

#include <filesystem>
#include <string>

// Throws "FONT: reason" for a file that is not a regular one, or a family that is not
// installed (naming the nearest one).
std::filesystem::path FontFileOf(const std::string& font);
