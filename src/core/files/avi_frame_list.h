// The frames of an AVI being written: every frame rendered over the fill colour, then either
// kept in 24 bits or put on one palette shared by all frames, either the exact colours (at most
// 256 in all frames together) or an octree palette of at most 256 colours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/dib.h"

namespace animotra {

class CAnimation;
class CAnimFrame;
class CProgressCallback;

// A palette as 0x00BBGGRR colour values.
using AviPalette = std::vector<COLORREF>;

struct CAviFrame {
    const CAnimFrame* frame = nullptr;
    ImagePtr image;  // 24 bits after rendering, 8 bits after remapping

    bool Render(const CAnimation& animation, COLORREF fill);
    // Replaces the image by an 8-bit one on the palette, each pixel the nearest entry.
    bool RemapToPalette(const AviPalette& palette);
};

class CAviFrameList {
public:
    std::vector<CAviFrame> frames;

    // Every frame as a canvas-sized 24-bit picture: the fill colour, the frame drawn over it
    // (partly transparent pixels blended). False when a picture cannot be made.
    bool RenderAll(const CAnimation& animation, COLORREF fill, CProgressCallback* progress);
    // The colours of all frames in order of first appearance (frames in order, rows from the
    // top, left to right); false when there are more than 256.
    bool BuildExactPalette(AviPalette& palette, CProgressCallback* progress) const;
    // At most 256 colours chosen by an octree over every pixel of every frame.
    bool BuildOctreePalette(AviPalette& palette, CProgressCallback* progress) const;
    bool RemapAllToPalette(const AviPalette& palette, CProgressCallback* progress);
    bool ConvertAllTo24Bit(CProgressCallback* progress);
    void FreeAll() { frames.clear(); }
};

// Octree colour reduction: eight levels under the root, a leaf at the eighth; while there are
// more leaves than allowed, the newest reducible node of the deepest level is merged into a
// leaf holding the sums of its children.
class COctreePalette {
public:
    explicit COctreePalette(int maxColors = 256);
    ~COctreePalette();
    COctreePalette(const COctreePalette&) = delete;
    COctreePalette& operator=(const COctreePalette&) = delete;

    void AddColor(uint8_t r, uint8_t g, uint8_t b);
    // The leaves in tree order (children 0 to 7, depth first), each the mean of its pixels.
    AviPalette Palette() const;
    int LeafCount() const { return leaves_; }

private:
    struct Node;
    void Insert(std::unique_ptr<Node>& slot, uint8_t r, uint8_t g, uint8_t b, int level);
    void MergeDeepest();

    std::unique_ptr<Node> root_;
    std::vector<Node*> reducible_[8];  // newest last
    int leaves_ = 0;
    int max_;
};

}  // namespace animotra
