// The document's Save As and Export Frames commands without their dialogs. The window side
// checks the canvas (IconCanvasFits) before it shows a dialog, then hands the dialog's result
// to the command; every command checks again, so a direct call is as safe.
#pragma once

#include <filesystem>
#include <string>

#include "base/resource_ids.h"
#include "files/save_roads.h"
#include "imageio/image_io.h"

namespace animotra {

class CAnimation;
class CAnimotraDoc;
struct AviSaveSettings;

// Whether a Save As or Export Frames command is enabled: only while the animation has frames,
// except the PCX frame export, which stays enabled.
bool SaveCommandEnabled(const CAnimotraDoc& doc, int commandId);

// Icons and cursors hold at most 255 pixels a side. False, after showing the format's
// message, when the canvas is larger; true for every other format.
bool IconCanvasFits(CAnimotraDoc& doc, ImageIOFormat format);

// The initial name of an export dialog: the default export name with the extension (".gif"),
// or empty when the document has no path.
std::filesystem::path DefaultExportFileName(const CAnimotraDoc& doc, const std::string& extension);
// The export dialogs start on "selected frames" when the frames list has a selection.
bool DefaultSelectedOnly(const CAnimotraDoc& doc);

struct GifSaveChoice {
    std::filesystem::path path;
    bool globalPalette = true;
};
struct AniSaveChoice {
    std::filesystem::path path;
    int hotX = 0;
    int hotY = 0;
};
struct CurSaveChoice {
    std::filesystem::path path;
    CHotSpotArray hotSpots;  // one per frame
};
struct FramesExportChoice {
    std::filesystem::path path;
    bool selectedOnly = false;
    int jpegQuality = 85;  // JPEG only
    int hotX = 0;          // CUR and ANI only
    int hotY = 0;
};

// Each returns whether the file was written (failures have been told to the user).
bool OnSaveAsGif(CAnimotraDoc& doc, const GifSaveChoice& choice);
// The layers are the placements of the frame the canvas shows (the first frame without one).
bool OnSaveAsPsd(CAnimotraDoc& doc, const std::filesystem::path& path);
bool OnSaveAsAni(CAnimotraDoc& doc, const AniSaveChoice& choice);
bool OnSaveAsCur(CAnimotraDoc& doc, const CurSaveChoice& choice);
bool OnSaveAsIco(CAnimotraDoc& doc, const std::filesystem::path& path);

// Save As AVI: the fill colour is kept as DefaultBackgroundColor. An audio file without audio
// that an AVI can hold is told (61463 with its path) before anything is written.
bool OnSaveAsAvi(CAnimotraDoc& doc, const std::filesystem::path& path,
                 const AviSaveSettings& settings);

struct SwfSaveChoice {
    std::filesystem::path path;
    bool jpeg = false;   // JPEG bitmaps instead of lossless ones
    int quality = 85;    // JPEG only, 1..100
    int frameRate = 12;  // 1..30
};
// Save As SWF: keeps the encoding as FlashEncode and, with JPEG, the quality as FlashJPGQuality.
bool OnSaveAsSwf(CAnimotraDoc& doc, const SwfSaveChoice& choice);

// Export Frames in the format of a CurrentFilter code (1 GIF .. 11 ANI): stores the code (and
// a JPEG quality in JPGQuality) and writes one file per frame.
bool OnExportFrames(CAnimotraDoc& doc, int formatCode, const FramesExportChoice& choice);

// The frame rate the SWF dialog proposes: the animation's mean frame rate rounded, held to
// 1..30; 1 when the animation has no frames or no delay.
int ProposedSwfFrameRate(const CAnimation& animation);

}  // namespace animotra
