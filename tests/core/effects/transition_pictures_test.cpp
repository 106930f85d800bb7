// What every one of the 21 effects must do whatever its picture looks like: pieces stay inside
// the object's box at the source's size, the last entry piece is (nearly) the source and the
// last exit piece is nothing, more progress never covers less, equal inputs give equal bytes,
// every parameter shows in the picture, and no two effects draw the same piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect_fixtures.h"
#include "effects/transitions.h"
#include "raster/compositing.h"

namespace animotra {
namespace {

constexpr int kW = 64, kH = 48;

// The piece composed into the object's own box (transparency applied), so pieces that moved or
// shrank compare with the source pixel by pixel.
ImagePtr InBox(const CObjectInstance* piece, const CObjectInstance& base) {
    ImagePtr box = CreateTransparentDIB(kW, kH);
    if (piece && piece->GetObject())
        CopyDIBWithTransparency(box.get(), {base.m_nLeft, base.m_nTop},
                                piece->GetObject()->GetImage(), {piece->m_nLeft, piece->m_nTop},
                                piece->m_nTransparency);
    return box;
}

double Coverage(const Image* img) {
    double sum = 0;
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x) sum += DibPixel32(img, x, y)[3];
    return sum / (255.0 * DibWidth(img) * DibHeight(img));
}

// The share of pixels that differ by more than a fine texture's step in any byte: a picture
// that moved by a pixel or turned by a degree is still the same picture.
double FarOff(const Image* a, const Image* b) {
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(DibPixel32(a, x, y)[c] - DibPixel32(b, x, y)[c]) > 48) {
                    ++off;
                    break;
                }
    return double(off) / (kW * kH);
}

// Mean absolute difference of the four bytes, over 255.
double Difference(const Image* a, const Image* b) {
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 4; ++c)
                sum += std::abs(DibPixel32(a, x, y)[c] - DibPixel32(b, x, y)[c]);
    return sum / (255.0 * 4 * kW * kH);
}

bool SameBytes(const Image* a, const Image* b) {
    if (!a || !b) return a == b;
    return DibWidth(a) == DibWidth(b) && DibHeight(a) == DibHeight(b) &&
           std::memcmp(DibGetBits(a), DibGetBits(b), DibStride(a) * DibHeight(a)) == 0;
}

struct EffectsTest : ::testing::Test {
    CTransitionEffectSet effects;
    RefPtr<CObjectInstance> base = test::PhotoInstance(kW, kH, 7, 5);

    // Move Slider is measured sliding inside its own box; everything else in the defaults.
    CTransitionEffect* Effect(int k, bool entry) {
        CTransitionEffect* e = effects.At(k);
        e->Set(TF_ENTRY, entry);
        e->Set(TF_APPLY_TO_OBJECT, k == 1);
        return e;
    }
    ImagePtr Piece(CTransitionEffect* e, int i, int n) {
        RefPtr<CObjectInstance> piece = e->MakeFrame(*base, i, n);
        return InBox(piece.get(), *base);
    }
};

TEST_F(EffectsTest, PiecesKeepTheirSizeAndBoxAndEndOnTheSourceOrNothing) {
    const Image* source = base->GetObject()->GetImage();
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = Effect(k, true);
        SCOPED_TRACE(e->GetName());
        for (int i : {0, 3, 6}) {
            RefPtr<CObjectInstance> piece = e->MakeFrame(*base, i, 8);
            if (!piece) continue;
            const CFrameObject* obj = piece->GetObject();
            ASSERT_NE(obj, nullptr);
            EXPECT_NE(obj, base->GetObject()) << "a piece shares the user's object";
            EXPECT_EQ(obj->GetImage()->biBitCount, 32);
            if (k != 15 && k != 1) {  // Slide Roll is as long as the part reached
                EXPECT_EQ(obj->m_nWidth, kW);
                EXPECT_EQ(obj->m_nHeight, kH);
            }
            EXPECT_GE(piece->m_nLeft, base->m_nLeft);
            EXPECT_GE(piece->m_nTop, base->m_nTop);
            EXPECT_LE(piece->m_nLeft + obj->m_nWidth, base->m_nLeft + kW);
            EXPECT_LE(piece->m_nTop + obj->m_nHeight, base->m_nTop + kH);
        }
        ImagePtr last = Piece(e, 99, 100);
        EXPECT_LT(FarOff(last.get(), source), 0.05);
        e = Effect(k, false);
        EXPECT_EQ(Coverage(Piece(e, 49, 50).get()), 0.0);
        EXPECT_GT(Coverage(Piece(e, 0, 50).get()), 0.9);
    }
}

TEST_F(EffectsTest, MoreProgressNeverCoversLessAndEqualInputsGiveEqualBytes) {
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = Effect(k, true);
        SCOPED_TRACE(e->GetName());
        constexpr int n = 12;
        std::vector<double> cover;
        for (int i = 0; i < n; ++i) cover.push_back(Coverage(Piece(e, i, n).get()));
        for (int i = 1; i < n; ++i) EXPECT_GE(cover[i] + 0.004, cover[i - 1]) << "piece " << i;
        EXPECT_GT(cover[n - 1], cover[0] + 0.5);
        RefPtr<CObjectInstance> a = e->MakeFrame(*base, 5, n), b = e->MakeFrame(*base, 5, n);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(SameBytes(a->GetObject()->GetImage(), b->GetObject()->GetImage()));
        EXPECT_EQ(a->m_nLeft, b->m_nLeft);
        EXPECT_EQ(a->m_nTransparency, b->m_nTransparency);
    }
}

TEST_F(EffectsTest, EveryParameterShowsInThePicture) {
    int checked = 0;
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = Effect(k, true);
        for (const EffectParam& param : e->Params()) {
            SCOPED_TRACE(e->GetName() + " " + param.name);
            ImagePtr before = Piece(e, 4, 10);
            int old = 0;
            if (param.value) {
                old = *param.value;
                const int mid = (param.min + param.max) / 2;
                *param.value = mid != old ? mid : param.max;
            } else if (param.byteValue) {
                old = *param.byteValue;
                *param.byteValue = uint8_t(!old);
            } else {
                old = e->Has(param.flagBit);
                e->Set(param.flagBit, !old);
            }
            ImagePtr after = Piece(e, 4, 10);
            EXPECT_GT(Difference(before.get(), after.get()), 0.002);
            if (param.value)
                *param.value = old;
            else if (param.byteValue)
                *param.byteValue = uint8_t(old);
            else
                e->Set(param.flagBit, old != 0);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 25);  // the parameters of the sixteen effects with option pages
}

TEST_F(EffectsTest, NoTwoEffectsDrawTheSamePiece) {
    std::vector<ImagePtr> pieces;
    for (int k = 0; k < kTransitionEffectCount; ++k) pieces.push_back(Piece(Effect(k, true), 3, 8));
    for (int a = 0; a < kTransitionEffectCount; ++a)
        for (int b = a + 1; b < kTransitionEffectCount; ++b)
            EXPECT_GT(Difference(pieces[a].get(), pieces[b].get()), 0.01)
                << effects.At(a)->GetName() << " and " << effects.At(b)->GetName();
}

}  // namespace
}  // namespace animotra
