/*
 * Builds the frames of a text banner: an optional enter run brings the text to its place and an
 * optional exit run takes it away. GenerateBannerFrames checks the settings, compares
 * EstimateBannerBytes with the memory budget, then asks Strategies for the animator of each run.
 * Prepare must run before the first GetState of a run, since it builds the layers and clears the
 * caches that the steps use. Steps count from 1 to n, and Step shifts them for an exit without an
 * enter run. The estimate repeats the animators' step, scale and count formulas, so a change to
 * one side must be made on the other.
 */
#include "effects/banner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "model/text_shape.h"
#include "raster/compositing.h"

namespace animotra {

// Listed in the order of the effect kinds that Strategies::For switches on, so a kind serves as
// the index of its name.
const char* const kBannerEffectNames[kBannerEffectCount] = {
    "Scroll left",
    "Scroll Right",
    "Scroll Top",
    "Scroll Bottom",
    "Fade",
    "Still",
    "Flash",
    "Type",
    "Merge Vertically",
    "Merge Horizontally",
    "Zoom In",
    "Zoom Out",
    "Zoom In (Rotate)",
    "Zoom Out (Rotate)",
};

void CBannerFrame::Reset() {
    m_pBackground = nullptr;
    m_layers = {};
}

// Layers are drawn in index order over the background, so layer 1 covers layer 0 where they
// overlap. Empty layers are skipped.
void CBannerFrame::Draw(Image* dib, Point origin, int zoom) const {
    if (m_pBackground) m_pBackground->DrawWithShadowAt(dib, origin, zoom, nullptr, {});
    for (const BannerLayer& layer : m_layers)
        if (layer.object)
            DrawObjectAt(dib, origin, zoom, *layer.object, {layer.x, layer.y}, layer.transparency);
}

namespace {

// The object's image rectangle at pos joined with its shadow's.
Rect ObjectRect(const CFrameObject& object, Point pos) {
    return UnionRects({pos.x, pos.y, pos.x + object.m_nWidth, pos.y + object.m_nHeight},
                      object.GetShadowRect(pos));
}

// The flattened cut of the object at pos to the rectangle cut (inside the object's rectangle);
// null when the picture cannot be made.
RefPtr<CFrameObject> FlattenCut(const CFrameObject& object, Point pos, int transparency,
                                const Rect& cut) {
    ImagePtr img = CreateTransparentDIB(cut.Width(), cut.Height());
    if (!img) return {};
    // With the cut's corner as the picture's origin, the object and its shadow keep their canvas
    // coordinates: a cut starting at x = 40 puts canvas column 40 in column 0. The shadow goes in
    // first so that the image covers it.
    const Point origin{cut.left, cut.top};
    if (const Image* shadow = object.GetShadowImage())
        CompositeDIBOver(img.get(), origin, shadow,
                         {pos.x + object.m_nShadowX, pos.y + object.m_nShadowY},
                         object.GetShadowTransparency(transparency));
    if (const Image* image = object.GetImage())
        CompositeDIBOver(img.get(), origin, image, pos, std::clamp(transparency, 0, 255));
    RefPtr<CFrameObject> flat(new CFrameObject(kObjImage));
    flat->SetImage(std::move(img));
    // The shadow is already part of the pixels, so the flattened object must not carry one of its
    // own.
    flat->m_nShadowType = kShadowNone;
    return flat;
}

// Crops of one object cached by their cut margins, so that steps which cut it alike share one
// picture.
struct CropCache {
    // Margins are what was cut from the left, top, right and bottom. They say nothing about which
    // object was cut, so a cache must serve a single object; the merge animator keeps one for each
    // half.
    struct Entry {
        std::array<int, 4> margins;
        RefPtr<CFrameObject> object;
    };
    std::vector<Entry> entries;
    RefPtr<CFrameObject> Find(const std::array<int, 4>& margins) const {
        for (const Entry& e : entries)
            if (e.margins == margins) return e.object;
        return {};
    }
};

}  // namespace

bool ClipBannerObject(const CFrameObject& object, Point pos, int transparency, const Rect& area,
                      CBannerFrame& frame) {
    const Rect cut = IntersectRects(ObjectRect(object, pos), area);
    // False means the object lies wholly outside the area, and the frame is left untouched. When
    // it overlaps but no picture can be made, layer 0 is emptied and the result is still true. The
    // transparency goes into the pixels, so the layer's own stays 0.
    if (cut.IsEmpty()) return false;
    BannerLayer& layer = frame.m_layers[0];
    layer = {FlattenCut(object, pos, transparency, cut), cut.left, cut.top, 0};
    if (!layer.object) layer = {};
    return true;
}

namespace {

// What every strategy reads of the settings, with the area normalised.
class CBannerObjectAnimator {
public:
    // The area may be given with swapped corners, so it is ordered before the comparison with the
    // canvas. Settings are held by reference and the text by a plain pointer: the settings object
    // must outlive the animator.
    explicit CBannerObjectAnimator(const CBannerSettings& s) : m_s(s) {
        const Rect& a = s.area;
        m_area = {std::min(a.left, a.right), std::min(a.top, a.bottom), std::max(a.left, a.right),
                  std::max(a.top, a.bottom)};
        m_full = m_area == Rect{0, 0, s.nCanvasWidth, s.nCanvasHeight};
        m_text = s.textObject.get();
        m_shape = m_text ? dynamic_cast<CTextShape*>(m_text->GetShape()) : nullptr;
    }
    virtual ~CBannerObjectAnimator() = default;
    virtual bool GetState(int i, int n, bool entering, int mode, CBannerFrame& out) {
        (void)i, (void)n, (void)entering, (void)mode, (void)out;
        return false;
    }
    virtual bool Prepare() { return true; }

protected:
    // The step an exit computes: without an enter run it starts one step earlier, so that its
    // first frame shows the text in place.
    std::pair<int, int> Step(int i, int n, bool entering) const {
        // With an enter run before it, an exit of 5 steps computes 1/5 to 5/5, since the text was
        // already seen in place. Without one it computes 0/4 to 4/4. A single step becomes 0/1,
        // which shows the text in place and avoids a zero divisor.
        if (entering || m_s.bEnterOn) return {i, n};
        return {i - 1, n == 1 ? 1 : n - 1};
    }
    // The object at pos as layer k: itself on the full canvas or when it lies wholly inside the
    // area, nothing when it lies wholly outside, else its cut (shared through the cache).
    void Place(CFrameObject* object, Point pos, CBannerFrame& out, int k, CropCache* cache) const {
        BannerLayer& layer = out.m_layers[size_t(k)];
        layer = {};
        if (!object) return;
        if (m_full) {
            layer = {object, pos.x, pos.y, 0};
            return;
        }
        const Rect r = ObjectRect(*object, pos);
        const Rect cut = IntersectRects(r, m_area);
        if (cut.IsEmpty()) return;
        if (cut == r) {
            layer = {object, pos.x, pos.y, 0};
            return;
        }
        // For an object spanning x from -30 to 70 in an area that starts at 0, the left margin is
        // 30. Any step that cuts the same margins needs the same pixels, wherever the object
        // stands, so the picture can be reused.
        const std::array<int, 4> margins{cut.left - r.left, cut.top - r.top, r.right - cut.right,
                                         r.bottom - cut.bottom};
        RefPtr<CFrameObject> piece = cache ? cache->Find(margins) : RefPtr<CFrameObject>();
        if (!piece) {
            piece = FlattenCut(*object, pos, 0, cut);
            // A failed cut leaves the layer empty and is not cached, so a later step tries again.
            if (!piece) return;
            if (cache) cache->entries.push_back({margins, piece});
        }
        layer = {piece, cut.left, cut.top, 0};
    }
    // A new kind 5 object of a rendered copy of the text shape, with the text's shadow; null
    // when the copy renders nothing.
    RefPtr<CFrameObject> MakeTextPiece(std::unique_ptr<CTextShape> shape) const {
        ImagePtr img = shape->Render();
        if (!img) return {};
        RefPtr<CFrameObject> piece(new CFrameObject(kObjText));
        piece->SetImage(std::move(img));
        // Ownership of the shape passes to the piece, after Render has used it. The shadow is
        // built last because it needs both the picture and the copied shadow settings.
        piece->SetShape(shape.release());
        piece->CopyShadowSettings(*m_text);
        if (m_text->HasShadow()) piece->UpdateShadow();
        return piece;
    }

    const CBannerSettings& m_s;
    Rect m_area;
    bool m_full = false;
    CFrameObject* m_text = nullptr;
    CTextShape* m_shape = nullptr;
};

// Position formulas: integer products divided in floating point, the whole expression then
// truncated towards zero.
int Trunc(double v) {
    // Negative positions move towards zero: -2.5 becomes -2, where rounding down would give -3.
    return int(std::trunc(v));
}
double Frac(int64_t product, int divisor) {
    return double(product) / double(divisor);
}

// Moves the unchanged text along one axis on a straight line between its place and a position just
// outside the area. Modes 0 to 3 are the scroll kinds themselves: left, right, top and bottom. The
// products are formed in 64 bits, so large coordinates times a step number do not overflow.
class CBannerScrollAnimator : public CBannerObjectAnimator {
public:
    using CBannerObjectAnimator::CBannerObjectAnimator;
    bool GetState(int i, int n, bool entering, int mode, CBannerFrame& out) override {
        out.m_pBackground = m_s.pBackground;
        const auto [si, sn] = Step(i, n, entering);
        const int64_t W = m_s.nCanvasWidth, H = m_s.nCanvasHeight;
        const int64_t x = m_s.textPos.x, y = m_s.textPos.y, w = m_text->m_nWidth,
                      h = m_text->m_nHeight;
        const int64_t L = m_area.left, T = m_area.top, R = m_area.right, B = m_area.bottom;
        int64_t px = x, py = y;
        if (m_full) {
            // The text arrives from the edge opposite to its movement. With W = 400, x = 100 and n
            // = 4, mode 0 gives 325, 250, 175 and 100. An exit ends with the text just past the
            // edge: in mode 0 the last step puts it at -w.
            if (entering) {
                if (mode == 0) px = Trunc(W - Frac((W - x) * i, n));
                if (mode == 1) px = Trunc(Frac((x + w) * i, n) - w);
                if (mode == 2) py = Trunc(H - Frac((H - y) * i, n));
                if (mode == 3) py = Trunc(Frac((y + h) * i, n) - h);
            } else {
                if (mode == 0) px = Trunc(x - Frac((w + x) * si, sn));
                if (mode == 1) px = Trunc(x + Frac((W - x) * si, sn));
                if (mode == 2) py = Trunc(y - Frac((y + h) * si, sn));
                if (mode == 3) py = Trunc(y + Frac((H - y) * si, sn));
            }
        } else if (entering) {
            // The same paths, measured from the edges of the area instead of the canvas. Modes 1
            // and 3 count back from the final place, so the last step subtracts nothing and lands
            // exactly on x or y.
            if (mode == 0) px = Trunc(R - Frac((R - x) * i, n));
            if (mode == 1) px = Trunc(x - Frac((x - L + w) * (n - i), n));
            if (mode == 2) py = Trunc(B - Frac((B - y) * i, n));
            if (mode == 3) py = Trunc(y - Frac((y - T + h) * (n - i), n));
        } else {
            if (mode == 0) px = Trunc(x - Frac(si * (w + x - L), sn));
            if (mode == 1) px = Trunc(x + Frac((R - x) * si, sn));
            if (mode == 2) py = Trunc(y - Frac(si * (y + h - T), sn));
            if (mode == 3) py = Trunc(y + Frac((B - y) * si, sn));
        }
        // The cache outlives a single run, so an exit scroll can reuse cuts made by an enter
        // scroll of the same text.
        Place(m_text, {int(px), int(py)}, out, 0, &m_cache);
        return true;
    }

private:
    CropCache m_cache;
};

// Fade, Still and Flash show one prepared layer.
class CBannerLayerAnimator : public CBannerObjectAnimator {
public:
    using CBannerObjectAnimator::CBannerObjectAnimator;
    // The text stands still in these effects, so it is cut once per run and the steps share the
    // picture. Text wholly outside the area leaves the layer empty, and Show then gives the
    // background alone.
    bool Prepare() override {
        CBannerFrame scratch;
        Place(m_text, m_s.textPos, scratch, 0, nullptr);
        m_layer = scratch.m_layers[0];
        return true;
    }

protected:
    void Show(CBannerFrame& out, bool shown, int transparency) const {
        out.m_pBackground = m_s.pBackground;
        if (!shown || !m_layer.object) return;
        out.m_layers[0] = m_layer;
        out.m_layers[0].transparency = transparency;
    }
    BannerLayer m_layer;
};

class CBannerFadeAnimator : public CBannerLayerAnimator {
public:
    using CBannerLayerAnimator::CBannerLayerAnimator;
    bool GetState(int i, int n, bool entering, int, CBannerFrame& out) override {
        const auto [si, sn] = Step(i, n, entering);
        // Entering ends at 0, fully visible: 5 steps give 204, 153, 102, 51 and 0. An exit of 5
        // steps after an enter run gives 51 to 255; on its own it gives 0, 63, 127, 191 and 255.
        Show(out, true, entering ? (n - i) * 255 / n : si * 255 / sn);
        return true;
    }
};

class CBannerStillAnimator : public CBannerLayerAnimator {
public:
    using CBannerLayerAnimator::CBannerLayerAnimator;
    bool GetState(int, int, bool, int, CBannerFrame& out) override {
        Show(out, true, 0);
        return true;
    }
};

class CBannerFlashAnimator : public CBannerLayerAnimator {
public:
    using CBannerLayerAnimator::CBannerLayerAnimator;
    bool GetState(int i, int n, bool entering, int, CBannerFrame& out) override {
        // The parity is chosen by the neighbouring frames. An enter run of 5 shows the text on
        // steps 1, 3 and 5, one of 4 on steps 2 and 4. An exit after it starts hidden, so the
        // blinking carries on, while an exit alone starts with the text shown.
        bool shown;
        if (entering)
            shown = n % 2 == 1 ? i % 2 == 1 : i % 2 == 0;  // the last enter frame shows the text
        else
            shown = m_s.bEnterOn ? i % 2 == 0 : i % 2 == 1;
        Show(out, shown, 0);
        return true;
    }
};

// Strategies that make a new picture of the text per step; on a banner area smaller than the
// canvas the step is cut to it.
class CBannerTransformAnimator : public CBannerObjectAnimator {
public:
    using CBannerObjectAnimator::CBannerObjectAnimator;
    bool GetState(int i, int n, bool entering, int mode, CBannerFrame& out) override {
        // On the full canvas the computed layer is used as it is. Otherwise it is computed in a
        // scratch frame and cut from there, without a crop cache, because the cache's margins
        // cannot tell one step's picture from another's.
        if (m_full) return ComputeState(i, n, entering, mode, out);
        CBannerFrame scratch;
        ComputeState(i, n, entering, mode, scratch);
        out.m_pBackground = scratch.m_pBackground;
        const BannerLayer& l = scratch.m_layers[0];
        Place(l.object.get(), {l.x, l.y}, out, 0, nullptr);
        return true;
    }
    virtual bool ComputeState(int i, int n, bool entering, int mode, CBannerFrame& out) = 0;
};

class CBannerTypeAnimator : public CBannerTransformAnimator {
public:
    using CBannerTransformAnimator::CBannerTransformAnimator;
    bool Prepare() override {
        if (m_nTotal == 0 && m_shape)
            for (const CTextRun& run : m_shape->m_Runs) m_nTotal += run.Length();
        m_cache.clear();
        // The complete text is entered under its own length, so steps that show all characters use
        // the original object and render nothing. The other pieces are dropped at the start of
        // each run.
        m_cache[m_nTotal] = m_text;
        return true;
    }
    // The characters shown at a step.
    static int Count(int total, int i, int n, bool entering, std::pair<int, int> step) {
        const auto [si, sn] = step;
        // Rounds to the nearest count, halves upwards: 10 characters over 4 enter steps show 3, 5,
        // 8 and 10. An exit after an enter run shows 8, 5, 3 and 0.
        return entering ? int(std::floor(double(i) * total / n + 0.5))
                        : int(std::floor(double(total) * (sn - si) / sn + 0.5));
    }
    bool ComputeState(int i, int n, bool entering, int, CBannerFrame& out) override {
        out.m_pBackground = m_s.pBackground;
        const int count = Count(m_nTotal, i, n, entering, Step(i, n, entering));
        if (count <= 0 || !m_shape) return true;
        // Steps with the same count share one piece. The lookup inserts an empty entry for a new
        // count, which is erased again below if rendering fails; the reference must not be used
        // after that.
        RefPtr<CFrameObject>& piece = m_cache[count];
        if (!piece) {
            auto shape = std::make_unique<CTextShape>(*m_shape);
            shape->TruncateText(count);
            piece = MakeTextPiece(std::move(shape));
        }
        if (!piece) {
            m_cache.erase(count);
            return true;
        }
        // The piece keeps its place in the whole text: the margins its own render trimmed
        // differ from the whole text's by what the left-out characters took.
        const auto* pieceShape = static_cast<const CTextShape*>(piece->GetShape());
        const int* pm = pieceShape ? pieceShape->m_nMargins : m_shape->m_nMargins;
        const int* tm = m_shape->m_nMargins;
        int px = m_s.textPos.x;
        // Vertical text is lined up by its right edge: a piece 30 wide in a text 100 wide starts
        // 70 further right, before the margins are applied.
        if (m_s.bVertical) px += m_text->m_nWidth - piece->m_nWidth;
        // Entries 0 and 1 are the left and top margins. If the piece trimmed 6 on the left and the
        // whole text 4, the piece moves 2 to the right.
        out.m_layers[0] = {piece, px + pm[0] - tm[0], m_s.textPos.y + pm[1] - tm[1], 0};
        return true;
    }

private:
    int m_nTotal = 0;
    std::map<int, RefPtr<CFrameObject>> m_cache;
};

class CBannerMergeAnimator : public CBannerObjectAnimator {
public:
    using CBannerObjectAnimator::CBannerObjectAnimator;
    bool Prepare() override {
        // The halves are rebuilt for each run, so cuts of the previous ones are dropped with them.
        m_caches[0].entries.clear();
        m_caches[1].entries.clear();
        for (int k = 0; k < 2; ++k) {
            m_halves[size_t(k)] = {};
            if (!m_shape) continue;
            int margins[4] = {0, 0, 0, 0};
            // The two calls render complementary sets of characters: half 0 is asked for with 1
            // and half 1 with 0. A half that renders nothing stays empty, and the other still
            // moves.
            ImagePtr img = m_shape->RenderAlternateChars(k == 0 ? 1 : 0, margins);
            if (!img) continue;
            RefPtr<CFrameObject> half(new CFrameObject(kObjImage));
            half->SetImage(std::move(img));
            half->CopyShadowSettings(*m_text);
            if (m_text->HasShadow()) half->UpdateShadow();
            // Each half is trimmed to its own characters: placed by the difference of its
            // margins from the whole text's, its characters stand where the whole text has
            // them, so the two halves meet without a character's shift.
            const int* tm = m_shape->m_nMargins;
            m_halves[size_t(k)] = {half, m_s.textPos.x + margins[0] - tm[0],
                                   m_s.textPos.y + margins[1] - tm[1], 0};
        }
        return true;
    }
    bool GetState(int i, int n, bool entering, int mode, CBannerFrame& out) override {
        out.m_pBackground = m_s.pBackground;
        // The last enter step places the original text instead of two halves, so it ends as one
        // object.
        if (entering && i == n) {
            Place(m_text, m_s.textPos, out, 0, nullptr);
            return true;
        }
        const auto [si, sn] = Step(i, n, entering);
        // k counts how far the halves are from meeting: 0 is in place, divisor is fully apart. An
        // enter run of 4 uses 3, 2 and 1 before its last step; an exit counts up from Step's
        // value.
        const int64_t k = entering ? n - i : si;
        const int divisor = entering ? n : sn;
        const BannerLayer& a = m_halves[0];
        const BannerLayer& b = m_halves[1];
        int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        const int64_t aw = a.object ? a.object->m_nWidth : 0;
        const int64_t ah = a.object ? a.object->m_nHeight : 0;
        // Mode 0 sends the first half out to the left and the second to the right; mode 1 uses the
        // top and bottom. At k = divisor the first half ends exactly at the near edge and the
        // second starts at the far one, so both are just outside the area.
        if (mode == 0) {
            ax = Trunc(ax - Frac((aw + ax - m_area.left) * k, divisor));
            bx = Trunc(bx + Frac((m_area.right - bx) * k, divisor));
        } else {
            ay = Trunc(ay - Frac((ah + ay - m_area.top) * k, divisor));
            by = Trunc(by + Frac((m_area.bottom - by) * k, divisor));
        }
        Place(a.object.get(), {int(ax), int(ay)}, out, 0, &m_caches[0]);
        Place(b.object.get(), {int(bx), int(by)}, out, 1, &m_caches[1]);
        return true;
    }

private:
    std::array<BannerLayer, 2> m_halves;
    CropCache m_caches[2];
};

// The scale of a zoom step, or a negative value for a step without the text.
double ZoomScale(double F, int i, int n, bool entering, int mode, std::pair<int, int> step) {
    // Mode 1 grows the text: 4 enter steps give 0.25, 0.5, 0.75 and 1, and the exit goes on from 1
    // towards F. Mode 0 shrinks it: entering starts at F, and an exit of 4 after an enter run
    // gives 0.75, 0.5 and 0.25. Its last step would be scale 0, so -1 tells the callers to leave
    // the text out.
    const auto [si, sn] = step;
    if (mode == 1) return entering ? double(i) / n : (F - 1) * si / sn + 1;
    if (entering) return double(n - i + 1) * (F - 1) / n + 1;
    return si == sn ? -1 : double(sn - si) / sn;
}

double ZoomFactor(const CBannerSettings& s, int w, int h) {
    if (w <= 0 || h <= 0) return 1.608;
    // The mean of the two ratios of canvas to text: a 400 x 100 canvas with a 100 x 50 text gives
    // (4 + 2) / 2 = 3. A mean below 1 would turn enlarging into shrinking, so the fixed factor
    // replaces it.
    const double F = (double(s.nCanvasWidth) / w + double(s.nCanvasHeight) / h) / 2;
    return F < 1 ? 1.608 : F;
}

// The turn of a zoom-and-rotate step, in degrees.
double ZoomTurn(int i, int n, bool entering, std::pair<int, int> step) {
    // Five enter steps turn by 0, 90, 180, 270 and 360 degrees, so the last one stands at the
    // text's own angle again. A single step does not turn, which also avoids dividing by n - 1 =
    // 0.
    if (entering) return n == 1 ? 0 : double(i - 1) * 360 / (n - 1);
    return double(step.first) * 360 / step.second;
}

class CBannerZoomAnimator : public CBannerTransformAnimator {
public:
    CBannerZoomAnimator(const CBannerSettings& s, bool rotate)
        : CBannerTransformAnimator(s), m_bRotate(rotate) {}
    bool ComputeState(int i, int n, bool entering, int mode, CBannerFrame& out) override {
        out.m_pBackground = m_s.pBackground;
        if (!m_shape) return true;
        const auto step = Step(i, n, entering);
        const double F = ZoomFactor(m_s, m_text->m_nWidth, m_text->m_nHeight);
        const double scale = ZoomScale(F, i, n, entering, mode, step);
        if (scale < 0) return true;
        auto shape = std::make_unique<CTextShape>(*m_shape);
        // Scales a copy of the shape and renders it anew instead of stretching pixels. The factor
        // multiplies the text's own scale, so a text already scaled by 2 is rendered at 1 for a
        // step of 0.5.
        shape->m_dScaleX *= scale;
        shape->m_dScaleY *= scale;
        if (m_bRotate) shape->SetAngle(shape->GetAngle() - ZoomTurn(i, n, entering, step));
        RefPtr<CFrameObject> piece = MakeTextPiece(std::move(shape));
        if (!piece) return true;
        // Keeps the centre in place: a piece 160 wide from a text 100 wide starts 30 further left.
        const int x = m_s.textPos.x + (m_text->m_nWidth - piece->m_nWidth) / 2;
        const int y = m_s.textPos.y + (m_text->m_nHeight - piece->m_nHeight) / 2;
        out.m_layers[0] = {piece, x, y, 0};
        return true;
    }

private:
    bool m_bRotate;
};

// Holds one animator per effect family for the whole generation. Enter and exit runs of the same
// family share an instance, which is why state tied to a run has to be reset in Prepare.
struct Strategies {
    explicit Strategies(const CBannerSettings& s)
        : scroll(s),
          fade(s),
          still(s),
          flash(s),
          type(s),
          merge(s),
          zoom(s, false),
          zoomRotate(s, true) {}
    // The strategy and mode of a kind; none above 13.
    std::pair<CBannerObjectAnimator*, int> For(int kind) {
        switch (kind) {
            case kBannerScrollLeft:
            case kBannerScrollRight:
            case kBannerScrollTop:
            case kBannerScrollBottom:
                // The kind is passed on as the mode, so the four scroll kinds must keep the values
                // 0 to 3.
                return {&scroll, kind};
            case kBannerFade:
                return {&fade, 0};
            case kBannerStill:
                return {&still, 0};
            case kBannerFlash:
                return {&flash, 0};
            case kBannerType:
                return {&type, 0};
            case kBannerMergeVertically:
                return {&merge, 1};
            case kBannerMergeHorizontally:
                return {&merge, 0};
            case kBannerZoomIn:
                return {&zoom, 1};
            case kBannerZoomOut:
                return {&zoom, 0};
            case kBannerZoomInRotate:
                return {&zoomRotate, 1};
            case kBannerZoomOutRotate:
                return {&zoomRotate, 0};
            default:
                return {nullptr, 0};
        }
    }
    CBannerScrollAnimator scroll;
    CBannerFadeAnimator fade;
    CBannerStillAnimator still;
    CBannerFlashAnimator flash;
    CBannerTypeAnimator type;
    CBannerMergeAnimator merge;
    CBannerZoomAnimator zoom;
    CBannerZoomAnimator zoomRotate;
};

// Used by both the estimate and the generation so that they count the same steps. A count of 0 or
// less becomes 1, which keeps n a valid divisor.
int ClampFrames(int n) {
    return std::clamp(n, 1, kBannerMaxFrames);
}

// Generation depends on this check: the animators read the size of the text object without testing
// it for null.
bool HasText(const CBannerSettings& s) {
    const CFrameObject* text = s.textObject.get();
    const auto* shape = text ? dynamic_cast<const CTextShape*>(text->GetShape()) : nullptr;
    return shape && !shape->m_Runs.empty() && text->GetImage();
}

// Four bytes per pixel, widened to 64 bits before multiplying; 100 x 50 gives 20000. An empty size
// costs nothing.
uint64_t PictureBytes(int w, int h) {
    return w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) * 4 : 0;
}

// A new text picture of the copied shape: its canvas and, when the text has a shadow, the
// shadow of that canvas.
uint64_t TextPieceBytes(const CFrameObject& text, const CTextShape& shape) {
    const RenderCost cost = shape.EstimateRender();
    // The largest value means the cost cannot be stated. A quarter of it is returned so that
    // adding a crop and the running total cannot wrap round to a small sum.
    if (cost.bytes == UINT64_MAX) return UINT64_MAX / 4;
    uint64_t bytes = PictureBytes(cost.width, cost.height);
    if (text.HasShadow()) {
        const RenderCost shadow = text.EstimateShadow(cost.width, cost.height);
        bytes += PictureBytes(shadow.width, shadow.height);
    }
    return bytes;
}

}  // namespace

// Predicts the bytes of new pictures without rendering any, counting each run separately. Pictures
// that steps share are counted once where that is easy to tell, otherwise once per step, so
// scrolls and merges lean towards too much.
uint64_t EstimateBannerBytes(const CBannerSettings& s) {
    if (!HasText(s)) return 0;
    const CFrameObject& text = *s.textObject;
    const auto& shape = *static_cast<const CTextShape*>(text.GetShape());
    const Rect full{0, 0, s.nCanvasWidth, s.nCanvasHeight};
    const Rect& a = s.area;
    const Rect area{std::min(a.left, a.right), std::min(a.top, a.bottom), std::max(a.left, a.right),
                    std::max(a.top, a.bottom)};
    const bool cropped = !(area == full);
    const Rect r = ObjectRect(text, s.textPos);
    // A crop is never larger than the area or than the text with its shadow.
    const uint64_t crop = cropped ? std::min(PictureBytes(r.Width(), r.Height()),
                                             PictureBytes(area.Width(), area.Height()))
                                  : 0;
    uint64_t total = 0;
    // Saturates at half the range, which leaves room for the next addition.
    auto add = [&](uint64_t b) { total = std::min(total + b, UINT64_MAX / 2); };
    int textLength = 0;
    for (const CTextRun& run : shape.m_Runs) textLength += run.Length();
    for (int pass = 0; pass < 2; ++pass) {
        const bool entering = pass == 0;
        if (entering ? !s.bEnterOn : !s.bExitOn) continue;
        const int kind = entering ? s.nEnterEffect : s.nExitEffect;
        const int n = ClampFrames(entering ? s.nEnterFrames : s.nExitFrames);
        // Must give the same pairs as CBannerObjectAnimator::Step.
        auto step = [&](int i) -> std::pair<int, int> {
            if (entering || s.bEnterOn) return {i, n};
            return {i - 1, n == 1 ? 1 : n - 1};
        };
        if (kind <= kBannerScrollBottom) {
            // Counts a cut for every step, although steps with equal margins share one. On the
            // full canvas crop is 0, since the text object itself is placed.
            add(crop * uint64_t(n));
        } else if (kind <= kBannerFlash) {
            add(crop);
        } else if (kind == kBannerType) {
            // Mirrors the piece cache: a repeated count costs nothing, nor does the complete text.
            // It starts empty for each run, as the cache does.
            std::map<int, bool> seen;
            for (int i = 1; i <= n; ++i) {
                const int count = CBannerTypeAnimator::Count(textLength, i, n, entering, step(i));
                if (count <= 0 || count == textLength || seen[count]) continue;
                seen[count] = true;
                CTextShape piece(shape);
                piece.TruncateText(count);
                add(TextPieceBytes(text, piece) + crop);
            }
        } else if (kind <= kBannerMergeHorizontally) {
            // Each half is charged at the size of the whole text and its shadow, then up to two
            // cuts per step are added.
            add(2 * (PictureBytes(text.m_nWidth, text.m_nHeight) +
                     (text.GetShadowImage() ? PictureBytes(DibWidth(text.GetShadowImage()),
                                                           DibHeight(text.GetShadowImage()))
                                            : 0)));
            add(2 * crop * uint64_t(n));
        } else if (kind <= kBannerZoomOutRotate) {
            // Depends on the two zoom-in kinds being even and the zoom-out kinds odd, to match the
            // modes given by Strategies::For.
            const int mode = kind % 2 == 0 ? 1 : 0;
            const double F = ZoomFactor(s, text.m_nWidth, text.m_nHeight);
            for (int i = 1; i <= n; ++i) {
                const double scale = ZoomScale(F, i, n, entering, mode, step(i));
                if (scale < 0) continue;
                CTextShape piece(shape);
                piece.m_dScaleX *= scale;
                piece.m_dScaleY *= scale;
                if (kind >= kBannerZoomInRotate)
                    piece.SetAngle(piece.GetAngle() - ZoomTurn(i, n, entering, step(i)));
                add(TextPieceBytes(text, piece) + crop);
            }
        }
    }
    return total;
}

BannerResult GenerateBannerFrames(const CBannerSettings& s, CBannerFrameArray& frames,
                                  CProgressCallback* progress) {
    if (progress) progress->Begin(MessageText(IDS_CREATING_FRAMES), 100, 0);
    // Every return after Begin goes through here, so the progress display is also closed when the
    // settings are refused.
    auto finish = [&](BannerResult r) {
        if (progress) progress->End();
        return r;
    };
    if (!HasText(s)) return finish(kBannerNoText);
    if (!s.bEnterOn && !s.bExitOn) return finish(kBannerNoEvent);
    // Checked before anything is drawn: a long text zoomed over hundreds of steps would
    // otherwise take all the memory there is, one picture at a time.
    if (EstimateBannerBytes(s) > s.memoryBudget) return finish(kBannerTooLarge);

    const int enterFrames = s.bEnterOn ? ClampFrames(s.nEnterFrames) : 0;
    const int exitFrames = s.bExitOn ? ClampFrames(s.nExitFrames) : 0;
    const int total = enterFrames + exitFrames;
    Strategies strategies(s);
    // New frames are appended to those already in the array; a refused call adds none.
    frames.reserve(frames.size() + size_t(total));
    auto run = [&](bool entering, int kind, int n) {
        auto [strategy, mode] = strategies.For(kind);
        // A kind without a strategy still produces its n frames, showing only the background.
        if (strategy) strategy->Prepare();
        for (int i = 1; i <= n; ++i) {
            CBannerFrame working;
            if (strategy) strategy->GetState(i, n, entering, mode, working);
            working.m_pBackground = s.pBackground;
            frames.push_back(std::move(working));
            // The exit run continues the bar from where the enter run left it, so the bar
            // ends at 100 whichever runs are on.
            const int done = (entering ? 0 : enterFrames) + i;
            // With 10 enter and 5 exit frames, the first exit frame reports 100 * 11 / 15 = 73.
            // The total is at least 1, because a run that is on has at least one frame.
            PumpProgressMessage(progress, 100 * done / total);
        }
    };
    if (s.bEnterOn) run(true, s.nEnterEffect, enterFrames);
    if (s.bExitOn) run(false, s.nExitEffect, exitFrames);
    return finish(kBannerDone);
}

}  // namespace animotra
