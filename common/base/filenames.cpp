/*
 * Swaps a file name's extension by plain text search, without asking the file system.
 */
#include "filenames.h"

std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          LeadingDot leadingDot) {
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\:");
#else
    const size_t slash = path.rfind('/');
#endif
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // With ".txt", "a.b/c" has its dot before the name, so the result is "a.b/c.txt".
    if (dot == std::string_view::npos || dot < nameStart ||
        (dot == nameStart && leadingDot == LeadingDot::PartOfName))
        dot = path.size();
    return std::string(path.substr(0, dot)).append(extension);
}
