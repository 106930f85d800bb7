/*
 * Prepares the frames of an AVI for writing. RenderAll fills the list with 24-bit pictures; a
 * caller can then gather a shared palette with BuildExactPalette or BuildOctreePalette and index
 * the pictures on it with RemapAllToPalette. Both palette builders read three bytes per pixel
 * straight from the rows, so they need a successful RenderAll and must run before any remapping.
 * COctreePalette does the reduction: it grows a tree pixel by pixel and merges nodes whenever the
 * leaves exceed the limit.
 */
#include "files/avi_frame_list.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "base/progress.h"
#include "model/animation.h"
#include "raster/dib_convert.h"

namespace animotra {

namespace {

// An empty count is skipped because it would divide by zero. The division rounds down, so 3 of 8
// reports 37.
void Step(CProgressCallback* progress, size_t done, size_t count) {
    if (count) PumpProgressMessage(progress, int(done * 100 / count));
}

// Needs a 24-bit row: the three bytes of a pixel are blue, green, red, so x = 5 starts at byte 15.
COLORREF PixelAt(const uint8_t* row, int x) {
    const uint8_t* p = row + size_t(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

bool CAviFrame::Render(const CAnimation& animation, COLORREF fill) {
    ImagePtr canvas = CreateSolidDIB(animation.m_nWidth, animation.m_nHeight, fill, 255);
    if (!canvas) return false;
    frame->Draw(canvas.get(), Point{0, 0}, 1);
    image = Dib32BitTo24Bit(canvas.get());
    return image != nullptr;
}

// An index is one byte, hence the limit of 256, and a frame already at 8 bits is refused. The new
// picture is built apart and moved in last, so a failure leaves the old image in place.
bool CAviFrame::RemapToPalette(const AviPalette& palette) {
    if (!image || image->biBitCount != 24 || palette.empty() || palette.size() > 256) return false;
    const int w = DibWidth(image.get()), h = DibHeight(image.get());
    ImagePtr out = DibCreate(w, h, 8, int(palette.size()));
    if (!out) return false;
    RGBQUAD* pal = DibPalette(out.get());
    for (size_t i = 0; i < palette.size(); ++i)
        pal[i] = RGBQUAD{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
    // Pictures repeat their colours: each colour's nearest entry is looked up once.
    std::unordered_map<COLORREF, uint8_t> nearest;
    auto lookup = [&](COLORREF c) {
        auto it = nearest.find(c);
        if (it != nearest.end()) return it->second;
        int best = 0;
        int64_t bestDistance = INT64_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = int(GetRValue(c)) - GetRValue(palette[i]);
            const int dg = int(GetGValue(c)) - GetGValue(palette[i]);
            const int db = int(GetBValue(c)) - GetBValue(palette[i]);
            const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
            // The strict comparison gives a tie to the lower index: between black and (10, 0, 0),
            // the colour (5, 0, 0) measures 25 to both and takes the first.
            if (d < bestDistance) bestDistance = d, best = int(i);
        }
        return nearest.emplace(c, uint8_t(best)).first->second;
    };
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(image.get(), y);
        uint8_t* dst = DibRow(out.get(), y);
        for (int x = 0; x < w; ++x) dst[x] = lookup(PixelAt(src, x));
    }
    image = std::move(out);
    return true;
}

bool CAviFrameList::RenderAll(const CAnimation& animation, COLORREF fill,
                              CProgressCallback* progress) {
    // Pictures of an earlier run are dropped first. After a false return the frames from the
    // failed one on have null images, which the palette builders would dereference.
    frames.clear();
    frames.resize(size_t(animation.GetFrameCount()));
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].frame = animation.GetFrame(int(i));
        if (!frames[i].Render(animation, fill)) return false;
        Step(progress, i + 1, frames.size());
    }
    return true;
}

bool CAviFrameList::BuildExactPalette(AviPalette& palette, CProgressCallback* progress) const {
    palette.clear();
    std::unordered_map<COLORREF, int> seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image* img = frames[i].image.get();
        const int w = DibWidth(img), h = DibHeight(img);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = DibRow(img, y);
            for (int x = 0; x < w; ++x) {
                const COLORREF c = PixelAt(row, x);
                // The size test runs just for a colour not met before: the 257th distinct one
                // fails, while repeats of the first 256 still pass.
                if (seen.emplace(c, int(palette.size())).second) {
                    if (palette.size() == 256) return false;
                    palette.push_back(c);
                }
            }
        }
        Step(progress, i + 1, frames.size());
    }
    return !palette.empty();
}

bool CAviFrameList::BuildOctreePalette(AviPalette& palette, CProgressCallback* progress) const {
    COctreePalette tree(256);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image* img = frames[i].image.get();
        const int w = DibWidth(img), h = DibHeight(img);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = DibRow(img, y);
            for (int x = 0; x < w; ++x, p += 3) tree.AddColor(p[2], p[1], p[0]);
        }
        Step(progress, i + 1, frames.size());
    }
    palette = tree.Palette();
    return !palette.empty();
}

bool CAviFrameList::RemapAllToPalette(const AviPalette& palette, CProgressCallback* progress) {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].RemapToPalette(palette)) return false;
        Step(progress, i + 1, frames.size());
    }
    return true;
}

bool CAviFrameList::ConvertAllTo24Bit(CProgressCallback* progress) {
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frames at 24 bits are left alone, so a list that a failed remapping left half at 8 bits
        // can be passed here.
        if (frames[i].image->biBitCount != 24) {
            frames[i].image = DibTo24Bit(frames[i].image.get());
            if (!frames[i].image) return false;
        }
        Step(progress, i + 1, frames.size());
    }
    return true;
}

// The sums are 64-bit because one leaf may take in the pixels of many frames. They stay zero in an
// inner node until a merge makes it a leaf.
struct COctreePalette::Node {
    uint64_t r = 0, g = 0, b = 0;
    uint64_t count = 0;
    bool leaf = false;
    std::unique_ptr<Node> children[8];
};

// With a limit below 1 the loop in AddColor would not end, since a tree with any colour keeps at
// least one leaf.
COctreePalette::COctreePalette(int maxColors) : max_(std::clamp(maxColors, 1, 256)) {}

COctreePalette::~COctreePalette() = default;

void COctreePalette::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    Insert(root_, r, g, b, 0);
    while (leaves_ > max_) MergeDeepest();
}

void COctreePalette::Insert(std::unique_ptr<Node>& slot, uint8_t r, uint8_t g, uint8_t b,
                            int level) {
    constexpr int kLeafLevel = 8;
    if (!slot) {
        slot = std::make_unique<Node>();
        if (level == kLeafLevel) {
            slot->leaf = true;
            ++leaves_;
        } else {
            // These raw pointers stay valid because a node is destroyed only as a merged leaf,
            // after it has left its list.
            reducible_[level].push_back(slot.get());
        }
    }
    Node& node = *slot;
    // A merged node ends the descent early, so later colours beneath it join its sums and the
    // branch does not grow back.
    if (node.leaf) {
        node.r += r, node.g += g, node.b += b;
        ++node.count;
        return;
    }
    // Level 0 takes the top bit of each channel, level 7 the lowest. At level 0 the colour (200,
    // 100, 50) gives the bits 1, 0, 0 and so child 4.
    const int shift = 7 - level;
    const int child = ((r >> shift) & 1) << 2 | ((g >> shift) & 1) << 1 | ((b >> shift) & 1);
    Insert(node.children[child], r, g, b, level + 1);
}

void COctreePalette::MergeDeepest() {
    // Searching from the deepest level up guarantees that the children of the chosen node are
    // leaves. Merging higher up first would discard pixels summed further down.
    int level = 7;
    while (level > 0 && reducible_[level].empty()) --level;
    if (reducible_[level].empty()) return;
    Node* node = reducible_[level].back();
    reducible_[level].pop_back();
    int merged = 0;
    for (auto& child : node->children) {
        if (!child) continue;
        node->r += child->r, node->g += child->g, node->b += child->b;
        node->count += child->count;
        child.reset();
        ++merged;
    }
    node->leaf = true;
    // Four merged children become one leaf and lower the count by three; a single child lowers it
    // by nothing, which is why AddColor loops.
    leaves_ += 1 - merged;
}

AviPalette COctreePalette::Palette() const {
    AviPalette palette;
    auto walk = [&](auto&& self, const Node* node) -> void {
        if (!node) return;
        if (node->leaf) {
            if (node->count)
                palette.push_back(RGB(uint8_t(node->r / node->count),
                                      uint8_t(node->g / node->count),
                                      uint8_t(node->b / node->count)));
            return;
        }
        for (const auto& child : node->children) self(self, child.get());
    };
    walk(walk, root_.get());
    return palette;
}

}  // namespace animotra
