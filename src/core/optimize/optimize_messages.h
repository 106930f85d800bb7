// Status-bar messages of the GIF optimiser and the save roads, by string-table id.
#pragma once

namespace animotra {

constexpr int IDS_INITIALISING = 130;
constexpr int IDS_COMPUTING_FILE_SIZE = 141;
constexpr int IDS_SAVE_FAILED = 61461;
constexpr int IDS_DISPOSALING_FRAMES = 61516;
constexpr int IDS_CONVERTING_TO_GIF = 61517;
constexpr int IDS_COLLECTING_PALETTE = 61521;
constexpr int IDS_COMPARING_FRAMES = 61522;

// Two of these texts are fixed in the program as they stand.
constexpr const char* kDisposalingFramesText = "Disposaling all frames...";
constexpr const char* kCollectingPaletteText = "Delecting palette infomation...";

}  // namespace animotra
