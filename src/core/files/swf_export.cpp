/*
 * Turns the frames of an animation into a Flash movie by running passes over one vector of
 * elements. The frames are rendered to pictures and masks, cropped, compared with their
 * predecessors, cut down to the changed part where that is smaller, and at last written as tags
 * into a movie in memory. The order matters, because the passes hand results on through the
 * elements' pictures, positions and flags. One picture writer serves both for measuring candidates
 * and for the final tags, so the sizes compared belong to the format saved.
 */
#include "files/swf_export.h"

#include <algorithm>
#include <limits>

#include "base/byte_stream.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "files/status_pass.h"
#include "model/animation.h"
#include "optimize/frame_pieces.h"
#include "raster/dib_convert.h"

namespace animotra {

namespace {

constexpr int kMaxCharacterId = 0xFFFF;

// A picture shown where a frame has nothing opaque: the whole stage in white.
ImagePtr WhiteStage(int width, int height) {
    ImagePtr white = DibCreate(width, height, 24, 0);
    if (!white) return nullptr;
    for (int y = 0; y < height; ++y) std::fill_n(DibRow(white.get(), y), size_t(width) * 3, 0xFF);
    return white;
}

// The stored size of a picture by the writer; a failed estimate is larger than any other, so
// a piece that cannot be stored never wins over one that can.
int64_t StoredSize(const CSwfWriter& writer, const Image* image, const Image* mask) {
    ImagePtr stored = SwfStoredPicture(image);
    const int64_t size = stored ? writer.EstimateBitmap(stored.get(), mask) : -1;
    return size < 0 ? std::numeric_limits<int64_t>::max() : size;
}

}  // namespace

ImagePtr SwfStoredPicture(const Image* image) {
    if (!image) return nullptr;
    if (image->biBitCount == 24)
        if (ImagePtr palette = DibReduceToPalette(image)) return palette;
    return DibCopy(image);
}

// Gives the elements their starting state: one per frame in frame order, each a whole-stage
// picture at (0, 0). After a false return the vector is only partly filled.
bool BuildSwfElements(const CAnimation& animation, std::vector<SwfFrameElement>& elements,
                      CProgressCallback* progress) {
    (void)progress;
    elements.clear();
    const int count = animation.GetFrameCount();
    elements.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        SwfFrameElement& e = elements[size_t(i)];
        e.frame = animation.GetFrame(i);
        // Partly transparent pixels are blended over white; fully transparent ones take the
        // background colour and are marked in the mask.
        if (!e.frame->RenderToRgbAndMask(animation.m_nWidth, animation.m_nHeight, 0xFFFFFF,
                                         animation.m_clrBackground, e.image, e.mask, nullptr))
            return false;
    }
    return true;
}

bool CropSwfElements(const CAnimation& animation, std::vector<SwfFrameElement>& elements,
                     CProgressCallback* progress) {
    CStatusPass pass(progress, IDS_CROPPING_TRANSPARENT);
    const int64_t count = int64_t(elements.size());
    for (int64_t i = 0; i < count; ++i) {
        SwfFrameElement& e = elements[size_t(i)];
        if (!e.image) {
            e.image = WhiteStage(animation.m_nWidth, animation.m_nHeight);
            e.mask.reset();
            e.x = e.y = 0;
            if (!e.image) return false;
        } else if (e.mask) {
            // A frame without a mask is opaque everywhere and keeps its whole picture.
            const int w = DibWidth(e.image.get()), h = DibHeight(e.image.get());
            int left = 0, top = 0, right = 0, bottom = 0;
            // The four results are margins counted inwards from the edges, not coordinates. On a
            // 100 x 80 picture, margins of 10, 5, 20 and 15 give the rectangle (10, 5)-(80, 65),
            // so a 70 x 60 picture remains and its position becomes (10, 5).
            CaclOpaqueBoundary(e.mask.get(), left, top, right, bottom);
            // A left margin as wide as the picture means that no pixel is opaque; cropping would
            // leave nothing to store.
            if (left >= w) {
                e.image = WhiteStage(animation.m_nWidth, animation.m_nHeight);
                e.mask.reset();
                e.x = e.y = 0;
                if (!e.image) return false;
            } else if (left || top || right || bottom) {
                ImagePtr image, mask;
                if (!CropFrame(e.image.get(), e.mask.get(), Rect{left, top, w - right, h - bottom},
                               image, mask))
                    return false;
                e.image = std::move(image);
                e.mask = std::move(mask);
                e.x += left;
                e.y += top;
            }
        }
        pass.Step(i + 1, count);
    }
    return true;
}

// Flags a frame that equals its direct predecessor in position, picture and mask. The first frame
// is never flagged, so each run of equal frames starts with one that keeps its picture: A, A, A, B
// gives no, yes, yes, no.
void MarkSwfDuplicates(std::vector<SwfFrameElement>& elements, CProgressCallback* progress) {
    CStatusPass pass(progress, IDS_COMPARING_FRAMES);
    const size_t count = elements.size();
    // Every pair is compared before any picture is let go, so runs of equal frames chain.
    for (size_t i = 0; i + 1 < count; ++i) {
        const SwfFrameElement& a = elements[i];
        SwfFrameElement& b = elements[i + 1];
        b.duplicate = a.x == b.x && a.y == b.y &&
                      CompareFrame(a.image.get(), a.mask.get(), b.image.get(), b.mask.get());
        pass.Step(int64_t(i) + 1, int64_t(count) - 1);
    }
    if (count == 1) pass.Step(1, 1);
    for (SwfFrameElement& e : elements)
        if (e.duplicate) {
            // From here on a flagged element has no picture, so later passes must test the flag
            // before they use it.
            e.image.reset();
            e.mask.reset();
        }
}

// Replaces a frame's picture by an overlay where the writer stores that in fewer bytes. Frame 0
// has nothing beneath it and stays full, which WriteSwfMovie depends on.
void SplitSwfElements(std::vector<SwfFrameElement>& elements, const CSwfWriter& writer,
                      CProgressCallback* progress) {
    const int64_t count = int64_t(elements.size());
    if (count <= 1) return;
    CStatusPass pass(progress, IDS_DISPOSALING_FRAMES);
    int64_t i = count - 1;
    while (i > 0) {
        SwfFrameElement& e = elements[size_t(i)];
        // Only duplicates at the very end of the animation get here; the search for the earlier
        // frame below jumps over the others.
        if (e.duplicate) {
            --i;
            continue;
        }
        // The stage before this frame shows the nearest earlier frame that is no duplicate;
        // that one is still whole, since the walk goes backwards.
        int64_t j = i - 1;
        while (j > 0 && elements[size_t(j)].duplicate) --j;
        const SwfFrameElement& before = elements[size_t(j)];
        CSpiltEmbededDIB split;
        split.Reset(before.image.get(), before.mask.get(), Point{before.x, before.y}, e.image.get(),
                    e.mask.get(), Point{e.x, e.y});
        ImagePtr piece, pieceMask;
        Point piecePos;
        bool transparencySplit = false;
        if (split.IsCanSpilt() &&
            split.SplitOpacity(piece, pieceMask, piecePos, transparencySplit)) {
            // A candidate has to be strictly smaller to win. With the whole picture at 5000 bytes,
            // the first piece at 4200 and the second at 3900, the second is taken; at 4200 or more
            // the first would stay.
            int64_t best = StoredSize(writer, e.image.get(), e.mask.get());
            bool pieceWins = false;
            const int64_t pieceSize = StoredSize(writer, piece.get(), pieceMask.get());
            if (pieceSize < best) {
                best = pieceSize;
                pieceWins = true;
            }
            ImagePtr second, secondMask;
            Point secondPos;
            if (transparencySplit && split.SplitTransparency(second, secondMask, secondPos) &&
                StoredSize(writer, second.get(), secondMask.get()) < best) {
                piece = std::move(second);
                pieceMask = std::move(secondMask);
                piecePos = secondPos;
                pieceWins = true;
            }
            if (pieceWins) {
                e.image = std::move(piece);
                e.mask = std::move(pieceMask);
                e.x = piecePos.x;
                e.y = piecePos.y;
                e.full = false;
            }
        }
        pass.Step(count - j, count - 1);
        i = j;
    }
}

bool WriteSwfMovie(const CAnimation& animation, const std::vector<SwfFrameElement>& elements,
                   const CSwfWriter& writer, int frameRate, CSwfMovie& movie,
                   CProgressCallback* progress) {
    CStatusPass pass(progress, IDS_SAVING_PROJECT);
    const int64_t count = int64_t(elements.size());
    movie.WriteHeader(Rect{0, 0, animation.m_nWidth, animation.m_nHeight}, frameRate, int(count));
    int id = 1;
    int depth = 0;
    for (int64_t i = 0; i < count; ++i) {
        const SwfFrameElement& e = elements[size_t(i)];
        if (!e.duplicate) {
            // A picture takes two 16-bit ids, id for the bitmap and id + 1 for its shape. Counting
            // from 1, at most 32767 pictures fit, fewer if duplicates use up ids.
            if (id + 1 > kMaxCharacterId) return false;
            ImagePtr stored = SwfStoredPicture(e.image.get());
            if (!stored || !writer.WriteBitmap(movie, stored.get(), e.mask.get(), id)) return false;
            const Rect shown{e.x, e.y, e.x + DibWidth(stored.get()), e.y + DibHeight(stored.get())};
            movie.DefineShape3(id + 1, id, shown);
            if (e.full) {
                // Depth 0 holds the full picture and overlays stack on 1, 2 and so on. After full,
                // overlay, overlay, the next full frame removes depths 2 and 1 and then replaces
                // the character at 0; left in place, the old overlays would cover it.
                for (; depth > 0; --depth) movie.RemoveObject2(depth);
                // Frame 0 is full, so from the second frame on depth 0 is taken and the placement
                // has to be a replacement.
                movie.PlaceObject2(0, id + 1, i > 0);
            } else {
                movie.PlaceObject2(++depth, id + 1, false);
            }
            id += 2;
        } else {
            id += writer.DuplicateIdStep();
        }
        movie.ShowFrame();
        pass.Step(i + 1, count);
    }
    movie.Finish();
    return true;
}

bool BuildSwfMovie(const CAnimation& animation, const SwfExportOptions& options, CSwfMovie& movie,
                   CProgressCallback* progress) {
    if (animation.GetFrameCount() <= 0) return false;
    const CSwfLosslessWriter lossless;
    const CSwfJpegWriter jpeg(std::clamp(options.jpegQuality, 1, 100));
    const CSwfWriter& writer = options.lossless ? static_cast<const CSwfWriter&>(lossless) : jpeg;
    std::vector<SwfFrameElement> elements;
    if (!BuildSwfElements(animation, elements, progress)) return false;
    if (!CropSwfElements(animation, elements, progress)) return false;
    // Has to come before the split, which overwrites pictures with pieces that no longer tell
    // whether two whole frames are equal.
    MarkSwfDuplicates(elements, progress);
    SplitSwfElements(elements, writer, progress);
    return WriteSwfMovie(animation, elements, writer, options.frameRate, movie, progress);
}

bool CAnimation::SaveSwf(const std::filesystem::path& path, bool lossless, int jpegQuality,
                         int frameRate, CProgressCallback* progress) const {
    CSwfMovie movie;
    if (!BuildSwfMovie(*this, SwfExportOptions{lossless, jpegQuality, frameRate}, movie, progress))
        return false;
    // The output is opened only after the whole movie has been built, so a failure in the passes
    // does not touch the path.
    AtomicFileWriter out(path);
    if (!out.IsOpen() || !out.Sink().Write(movie.Data().data(), movie.Size())) return false;
    return out.Commit();
}

}  // namespace animotra
