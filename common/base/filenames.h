#pragma once

#include <string>
#include <string_view>

// How a name that begins with its only dot (".hidden") is read.
enum class LeadingDot { StartsExtension, PartOfName };

// The path with the part of the file name from its last "." on replaced by
// `extension` (appended when the name has no "."); a dot in a folder name never
// counts. Paths are byte strings.
std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          LeadingDot leadingDot = LeadingDot::StartsExtension);
