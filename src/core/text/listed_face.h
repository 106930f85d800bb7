// Face names as font lists show them. A list that holds one family from several foundries tells
// them apart by a suffix ("C059 [UKWN]"); fontconfig knows the family and the foundry as two
// properties, so a listed name is split before it is matched, or the match falls back to
// another family altogether.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace animotra {

struct ListedFace {
    std::string family;
    std::string foundry;  // as fontconfig spells it; empty: any foundry
};

// The family and foundry a listed name (UTF-8) stands for in a configuration (null: the
// library's current one). A name that is itself a family is taken whole.
ListedFace ResolveListedFace(const std::string& name, FcConfig* config = nullptr);

// Adds the family and, when the name carries one, the foundry to a pattern.
void AddListedFace(FcPattern* pattern, const std::string& name, FcConfig* config = nullptr);

// Whether the font fontconfig gives for the listed name is of that family and has every
// character from first to last, leaving out the control codes 0x7F to 0x9F and the soft hyphen.
bool ListedFaceCovers(const std::string& name, char32_t first, char32_t last,
                      FcConfig* config = nullptr);

}  // namespace animotra
