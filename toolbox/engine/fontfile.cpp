/*
 * Resolves a font argument to a file path, trying the file system first and fontconfig second.
 * FontFileOf returns an existing regular file at once, rejects what can only be meant as a path,
 * and matches the rest as a family name in regular weight, upright and of normal width. The match
 * runs against a configuration that is loaded once and shared by later calls.
 */
#include "fontfile.h"

#include "common/base/bytefiles.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <strings.h>

namespace {

bool looksLikeFontFile(const std::filesystem::path& file) {
    std::string suffix = file.extension().string();
    for (char& c : suffix)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return suffix == ".ttf" || suffix == ".otf" || suffix == ".ttc" || suffix == ".otc";
}

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct ConfigFree {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// A configuration of our own, loaded on first use and freed at exit; fontconfig's
// shared one stays the window toolkit's.
FcConfig* configuration() {
    // If loading fails, the null pointer is kept for the rest of the run, so the caller has to
    // check what it gets.
    static const std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
    return config.get();
}

} // namespace

std::filesystem::path FontFileOf(const std::string& font) {
    const std::filesystem::path path = font;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return path;
    if (std::filesystem::exists(path, error))
        Fail(font + ": not a regular file");
    // Without this a mistyped path would be looked up as a family and reported as one.
    if (looksLikeFontFile(path) || font.find('/') != std::string::npos)
        Fail(font + ": No such file");
    FcConfig* config = configuration();
    if (!config)
        Fail(font + ": the font configuration cannot be read");
    const Pattern wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(font.c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(wanted.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    // FcFontMatch needs both substitutions done on the pattern first.
    FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(config, wanted.get(), &result));
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch)
        Fail(font + ": no such font family");
    const std::string foundFamily = reinterpret_cast<const char*>(family);
    // fontconfig always answers with some font; a different family is not the one asked.
    if (strcasecmp(foundFamily.c_str(), font.c_str()) != 0)
        Fail(font + ": no such font family (the nearest is \"" + foundFamily + "\")");
    // The string belongs to the found pattern, so it is copied into the returned path before that
    // pattern is destroyed.
    return reinterpret_cast<const char*>(file);
}
