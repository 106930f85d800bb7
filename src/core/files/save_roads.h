// Saving the animation through the image library: what a Save As command hands the save
// dispatcher beside the path, and the adapter through which the library reports its progress
// to the status bar. The dispatcher itself is CAnimation::SaveToFile; the document's save
// routine is CAnimotraDoc::SaveWithProgress.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_names.h"
#include "base/resource_ids.h"
#include "imageio/image_io.h"
#include "raster/geometry.h"

namespace animotra {

class CAnimFrame;
class CProgressCallback;
struct AviSaveSettings;

// One cursor hot spot (x, y) per frame, in frame order.
using CHotSpotArray = std::vector<Point>;

// The hot spot of a cursor or animated cursor as one option word: y in the high 16 bits, x in
// the low 16 bits.
constexpr uint32_t MakeHotSpotWord(int x, int y) {
    return (uint32_t(y & 0xFFFF) << 16) | uint32_t(x & 0xFFFF);
}
constexpr Point HotSpotFromWord(uint32_t word) {
    return Point{int(word & 0xFFFF), int(word >> 16)};
}

// What the save dispatcher needs beside the path; each format reads its own field.
struct CSaveExtraData {
    uint32_t hotSpotWord = 0;              // ANI: one hot spot for every frame
    CHotSpotArray hotSpots;                // CUR: a hot spot per frame
    const CAnimFrame* frame = nullptr;     // PSD: the frame whose placements become the layers
    const AviSaveSettings* avi = nullptr;  // AVI: compression, fill colour and audio
    bool globalPalette = true;             // GIF: one colour table for all frames, else one each
};

// The image library's progress shown in the status bar with a caption. The library may begin
// it again while it is already shown; that only moves the bar back to 0, so the text the status
// bar restores at the end is the one it had before the save.
class CStatusImageIOProgress : public COrvImageIOProgress {
public:
    CStatusImageIOProgress(CProgressCallback* bar, std::string caption);
    ~CStatusImageIOProgress() override;
    void Begin() override;
    void SetRange(int from, int to) override;
    void SetPos(int pos) override;
    void End() override;

private:
    CProgressCallback* m_pBar;
    std::string m_strCaption;
    int m_nFrom = 0;
    int m_nTo = 100;
    bool m_bShown = false;
};

// A 1-bit mask of the size with every pixel opaque (no bit set); icons need one.
ImagePtr OpaqueMask(int width, int height);

// The white the icon and GIF roads blend partial transparency over.
constexpr COLORREF kSaveMatte = 0xFFFFFF;

}  // namespace animotra
