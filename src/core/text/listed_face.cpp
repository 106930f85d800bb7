/*
 * Turns a listed name into the family and foundry to match on, judged by what fontconfig has
 * installed. ResolveListedFace does the split, AddListedFace writes its result into a pattern, and
 * ListedFaceCovers matches such a pattern and checks the font that comes back. Nothing is cached,
 * so each call queries the configuration again. Patterns, object sets and font sets made here are
 * destroyed in the function that made them.
 */
#include "text/listed_face.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace animotra {
namespace {

const FcChar8* U8(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The foundries of the installed fonts of a family, one entry a font; empty when the family
// is not installed.
std::vector<std::string> FoundriesOf(FcConfig* config, const std::string& family) {
    std::vector<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FOUNDRY, nullptr);
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, U8(family));
        if (FcFontSet* set = FcFontList(config, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* foundry = nullptr;
                // A font without a foundry still adds an empty entry, because ResolveListedFace
                // takes an empty list to mean that the family is not installed.
                out.emplace_back(FcPatternGetString(set->fonts[i], FC_FOUNDRY, 0, &foundry) ==
                                         FcResultMatch
                                     ? reinterpret_cast<const char*>(foundry)
                                     : "");
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return out;
}

// Lists spell a foundry in their own case and without the blanks some fonts pad it with.
std::string Folded(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (!std::isspace(c)) out += char(std::tolower(c));
    return out;
}

}  // namespace

ListedFace ResolveListedFace(const std::string& name, FcConfig* config) {
    // For "C059 [UKWN]" (11 characters) open is 4, so the family is the first 4 characters and the
    // foundry is the 11 - 4 - 3 = 4 characters from index 6. The closing bracket at the end
    // guarantees that this length is not negative. An installed family whose own name ends in
    // brackets is caught by the FoundriesOf test and kept whole.
    const size_t open = name.rfind(" [");
    if (name.empty() || name.back() != ']' || open == std::string::npos || open == 0 ||
        !FoundriesOf(config, name).empty())
        return {name, {}};
    const std::string family = name.substr(0, open);
    const std::string wanted = Folded(name.substr(open + 2, name.size() - open - 3));
    // The comparison is folded, but the foundry returned is the installed spelling, which is what
    // goes into the pattern.
    for (const std::string& foundry : FoundriesOf(config, family))
        if (Folded(foundry) == wanted) return {family, foundry};
    // A foundry no longer installed: the family from another.
    return {family, {}};
}

void AddListedFace(FcPattern* pattern, const std::string& name, FcConfig* config) {
    const ListedFace face = ResolveListedFace(name, config);
    FcPatternAddString(pattern, FC_FAMILY, U8(face.family));
    if (!face.foundry.empty()) FcPatternAddString(pattern, FC_FOUNDRY, U8(face.foundry));
}

bool ListedFaceCovers(const std::string& name, char32_t first, char32_t last, FcConfig* config) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    AddListedFace(pattern, name, config);
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    const std::string family = ResolveListedFace(name, config).family;
    FcChar8* got = nullptr;
    FcCharSet* chars = nullptr;
    // FcFontMatch gives the nearest font even when the family is missing, so comparing the family
    // names is what exposes a fallback. The strings and the character set read here belong to
    // match, which must therefore outlive the loop below.
    bool covers = FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
                  Folded(reinterpret_cast<const char*>(got)) == Folded(family) &&
                  FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch;
    // The loop ends at the first missing character. An empty range (first above last) leaves the
    // answer to the family check alone.
    for (char32_t c = first; covers && c <= last; ++c)
        if ((c < 0x7F || c > 0x9F) && c != 0xAD) covers = FcCharSetHasChar(chars, FcChar32(c));
    FcPatternDestroy(match);
    return covers;
}

}  // namespace animotra
