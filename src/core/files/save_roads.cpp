/*
 * Saves a whole animation to one file and holds helpers that single-frame saving uses too.
 * CAnimation::SaveToFile chooses by extension: AVI goes to SaveAvi, while the other formats fill a
 * COrvImageInfoPack that SaveImage then writes. BuildIconPack stores one block per frame,
 * BuildPsdLayers one layer per placed object of a single frame. When either fails after work has
 * begun, it empties the pack itself through FailPack. CStatusImageIOProgress carries the library's
 * progress over to the status bar.
 */
#include "files/save_roads.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "base/message_text.h"
#include "base/progress.h"
#include "model/animation.h"
#include "optimize/gif_export.h"
#include "optimize/optimize_messages.h"
#include "raster/compositing.h"
#include "raster/dib_convert.h"
#include "raster/dib_trim.h"

namespace animotra {

CStatusImageIOProgress::CStatusImageIOProgress(CProgressCallback* bar, std::string caption)
    : m_pBar(bar), m_strCaption(std::move(caption)) {}

// Takes the bar down on an early return as well. After an explicit End this does nothing, because
// m_bShown is already false.
CStatusImageIOProgress::~CStatusImageIOProgress() {
    End();
}

void CStatusImageIOProgress::Begin() {
    m_nPos = 0;
    if (!m_pBar) return;
    // A second Begin while the bar is up only rewinds it, so that one End is still enough to close
    // it.
    if (m_bShown) {
        m_pBar->SetPos(0);
        return;
    }
    m_pBar->Begin(m_strCaption, 100, 0);
    m_bShown = true;
}

void CStatusImageIOProgress::SetRange(int from, int to) {
    m_nFrom = from;
    m_nTo = to;
}

void CStatusImageIOProgress::SetPos(int pos) {
    m_nPos = pos;
    // An empty or reversed range would divide by zero or run backwards, so the bar then stays
    // where it is; the position itself is still recorded.
    if (!m_pBar || m_nTo <= m_nFrom) return;
    // The status bar keeps its 0..100 range; the library's range is mapped onto it.
    const int64_t scaled = (int64_t(pos) - m_nFrom) * 100 / (int64_t(m_nTo) - m_nFrom);
    // With a range of 50 to 250, position 100 gives 50 * 100 / 200 = 25. Positions outside the
    // range stop at 0 or 100.
    m_pBar->SetPos(int(std::clamp<int64_t>(scaled, 0, 100)));
}

void CStatusImageIOProgress::End() {
    if (m_pBar && m_bShown) m_pBar->End();
    m_bShown = false;
}

// Only the palette is written here, black at index 0 and white at 1; the pixels stay as DibCreate
// made them.
ImagePtr OpaqueMask(int width, int height) {
    ImagePtr mask = DibCreate(width, height, 1, 2);
    if (!mask) return nullptr;
    RGBQUAD* pal = DibPalette(mask.get());
    pal[0] = RGBQUAD{0, 0, 0, 0};
    pal[1] = RGBQUAD{255, 255, 255, 0};
    return mask;
}

namespace {

// Releases the pictures and blocks gathered so far and returns false, so that a builder can clean
// up and leave in one statement.
bool FailPack(COrvImageInfoPack& pack) {
    pack.DestroyAllDibs();
    pack.DestroyBlocks();
    return false;
}

}  // namespace

bool CAnimation::BuildIconPack(COrvImageInfoPack& pack, const CSaveExtraData& extra,
                               COLORREF matte) const {
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        const CAnimFrame* frame = GetFrame(i);
        ImagePtr image, mask;
        if (!frame->RenderPalettized(m_nWidth, m_nHeight, matte, 0, image, mask, nullptr))
            return FailPack(pack);
        if (image->biBitCount > 8) {
            image = DibTo8Bit(image.get(), 256, nullptr, 0);
            if (!image) return FailPack(pack);
        }
        if (!mask) {
            mask = OpaqueMask(m_nWidth, m_nHeight);
            if (!mask) return FailPack(pack);
        }
        // The pack is itself the first block, so frame 0 goes straight into it and only later
        // frames append one. Appending for frame 0 as well would leave the pack's own picture
        // empty.
        COrvSubImageBlock* block = &pack;
        if (i > 0) block = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        block->image = std::move(image);
        block->mask = std::move(mask);
        if (pack.format == kFormatCUR) {
            // A hot-spot list shorter than the frames leaves the rest at the corner.
            const Point hot =
                size_t(i) < extra.hotSpots.size() ? extra.hotSpots[size_t(i)] : Point{};
            block->left = hot.x, block->top = hot.y;
        } else if (pack.format == kFormatANI) {
            // All frames of an animated cursor share the one hot spot from the word, while CUR
            // takes one per frame from the list.
            const Point hot = HotSpotFromWord(extra.hotSpotWord);
            block->left = hot.x, block->top = hot.y;
            block->delay = frame->m_nDelay;
        }
        block->hotSpot = Point{block->left, block->top};
    }
    return true;
}

bool CAnimation::BuildPsdLayers(COrvImageInfoPack& pack, const CAnimFrame* frame) const {
    // Nothing is in the pack yet, so there is nothing to release.
    if (!frame) return false;
    ImagePtr merged = frame->RenderToDib(m_nWidth, m_nHeight);
    if (!merged) return FailPack(pack);
    if (IsOpaqueDIB(merged.get())) {
        merged = Dib32BitTo24Bit(merged.get());
        if (!merged) return FailPack(pack);
    }
    // The pack's own picture is the merged view of the frame; the layers follow as blocks in the
    // order of m_instances.
    pack.image = std::move(merged);
    for (const CObjectInstance* inst : frame->m_instances) {
        const CFrameObject* object = inst->GetObject();
        // A placement without a picture has nothing a layer could hold.
        if (!object || !object->GetImage()) continue;
        const Point pos{inst->m_nLeft, inst->m_nTop};
        ImagePtr layer;
        Point layerPos = pos;
        uint8_t transparency = inst->m_nTransparency;
        // A shadow is composed with its picture into a single layer. That layer can start at
        // another point than the object, so layerPos is passed along to take the new corner.
        if (const Image* shadow = object->GetShadowImage()) {
            const Rect sr = object->GetShadowRect(pos);
            if (!ComposeDIBs(shadow, Point{sr.left, sr.top},
                             object->GetShadowTransparency(inst->m_nTransparency),
                             object->GetImage(), pos, inst->m_nTransparency, layer, layerPos))
                return FailPack(pack);
            // The placement's transparency is already in the composed pixels.
            transparency = 0;
        } else {
            // The object keeps its own picture, and the pack needs one that it can destroy after
            // saving.
            layer = DibCopy(object->GetImage());
            if (!layer) return FailPack(pack);
        }
        auto block = std::make_unique<COrvPsdSubImgBlock>();
        const int w = DibWidth(layer.get()), h = DibHeight(layer.get());
        block->left = layerPos.x, block->top = layerPos.y;
        // Right and bottom are exclusive: a 40 by 30 layer at (10, 5) gets the rectangle 10, 5,
        // 50, 35.
        block->layerRect = Rect{layerPos.x, layerPos.y, layerPos.x + w, layerPos.y + h};
        block->transparency = transparency;
        // Hidden placements are still written as layers, marked as not visible.
        block->visible = inst->m_bVisible ? 1 : 0;
        const std::string name = object->GetName();
        block->SetLayerName(name.data(), name.size());
        block->image = std::move(layer);
        pack.AppendBlock(std::move(block));
    }
    return true;
}

bool CAnimation::SaveToFile(const std::filesystem::path& path, const CSaveExtraData& extra,
                            CProgressCallback* progress) const {
    const std::string ext = UpperExtension(path);
    // Video is written by its own road.
    if (ext == "AVI") return extra.avi && SaveAvi(path, *extra.avi, progress);

    COrvImageInfoPack pack;
    // Declared beside the pack because the pack keeps only a pointer to it, which SaveImage still
    // needs.
    COrvGifExportData gifData;
    gifData.isAnimation = 1;
    pack.path = path;
    pack.frameCount = GetFrameCount();
    if (progress) progress->End();

    bool built = false;
    if (ext == "GIF") {
        pack.format = kFormatGIF;
        CGifBuildOptions options;
        options.globalPalette = extra.globalPalette;
        built = BuildGifExportData(*this, pack, gifData, progress, options);
        pack.gifExportData = &gifData;
    } else if (ext == "ICO" || ext == "CUR" || ext == "ANI") {
        pack.format = ext == "ICO" ? kFormatICO : ext == "CUR" ? kFormatCUR : kFormatANI;
        built = BuildIconPack(pack, extra, kSaveMatte);
    } else if (ext == "PSD") {
        pack.format = kFormatPSD;
        built = BuildPsdLayers(pack, extra.frame);
    } else {
        // Formats that hold a single picture, such as PNG, end here; CAnimFrame::SaveToFile writes
        // those.
        return false;
    }
    if (!built) return false;

    const std::string fileName = path.filename().string();
    // The fixed text and the final null take 16 characters, so 32 spare ones fit a file name of
    // any length uncut.
    std::vector<char> caption(fileName.size() + 32);
    std::snprintf(caption.data(), caption.size(), "Saving to file %s", fileName.c_str());
    CStatusImageIOProgress io(progress, caption.data());
    io.Begin();
    const bool saved = SaveImage(&pack, &io) == ORV_OK;
    pack.DestroyAllDibs();
    io.End();
    return saved;
}

}  // namespace animotra
