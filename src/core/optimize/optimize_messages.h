// Status-bar messages of the GIF optimiser and the save roads, by string-table id.
#pragma once

#include "base/resource_ids.h"

namespace animotra {

// Two of these texts are fixed in the program as they stand.
constexpr const char* kDisposalingFramesText = "Disposaling all frames...";
constexpr const char* kCollectingPaletteText = "Delecting palette infomation...";

}  // namespace animotra
