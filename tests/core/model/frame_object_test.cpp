/*
 * Checks that a frame object keeps its picture, shape and shadow in step. Objects are built from a
 * solid picture or a rendered shape, their public settings are changed, and UpdateShadow is called
 * before the shadow's size, position and pixels are read. Cast shadows are also held against the
 * quad that ComputeCastShadowGeometry returns for the same settings. Copies are compared with
 * their source through saved shape records, sizes and shared pictures. The remaining tests cover
 * kind changes, default names, pixel reads, the centre and selection.
 */
#include "model/frame_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "model/name_counters.h"
#include "model/text_shape.h"
#include "raster/shadow.h"

namespace animotra {
namespace {

// An opaque green picture with no shape. The shadow settings keep their defaults, and the caller
// has to run UpdateShadow before it looks at a shadow.
RefPtr<CFrameObject> ImageObject(int w, int h) {
    RefPtr<CFrameObject> o(new CFrameObject());
    o->SetImage(CreateSolidDIB(w, h, RGB(0, 200, 0), 255));
    return o;
}

TEST(FrameObjectShadow, ImageSizesAndPositions) {
    // The default shadow has a margin of 5 on all sides, so 100 by 50 becomes 110 by 60. The
    // position is the offset less that margin: 5 - 5 = 0 for type 4 and -5 - 5 = -10 for type 1.
    // Type 9 is 100 + 34.64 + 10 wide, cut to 144, and starts at 50 - 5 = 45.
    const struct {
        int type, w, h, x, y;
    } cases[] = {
        {4, 110, 60, 0, 0},      // default: 5 right and below
        {1, 110, 60, -10, -10},  // up-left
        {2, 110, 60, 0, -10},   {3, 110, 60, -10, 0}, {5, 110, 60, -5, -5},  // centred
        {9, 144, 30, -5, 45},  // cast forward right, skew 30, perspective 80
    };
    for (const auto& c : cases) {
        RefPtr<CFrameObject> o = ImageObject(100, 50);
        o->m_nShadowType = c.type;
        o->UpdateShadow();
        ASSERT_TRUE(o->HasShadow()) << c.type;
        EXPECT_EQ(DibWidth(o->GetShadowImage()), c.w) << c.type;
        EXPECT_EQ(DibHeight(o->GetShadowImage()), c.h) << c.type;
        EXPECT_EQ(o->m_nShadowX, c.x) << c.type;
        EXPECT_EQ(o->m_nShadowY, c.y) << c.type;
        // The rectangle is the object's position plus the shadow's offset and size. Type 1 at (10,
        // 20) gives left 0, top 10, right 110, bottom 70.
        EXPECT_EQ(o->GetShadowRect({10, 20}),
                  (Rect{10 + c.x, 20 + c.y, 10 + c.x + c.w, 20 + c.y + c.h}));
    }
}

// A damaged project can carry any 32-bit offset: the position stays in range, held to the
// largest picture side, instead of overflowing.
TEST(FrameObjectShadow, ExtremeOffsetsAreHeldToThePictureSideLimit) {
    // dx and dy are the stored settings, x and y the expected position. Types that cast left or up
    // subtract the offset, so it has to be limited before the sign changes: negating INT32_MIN
    // would overflow. Limited first, it becomes -32767, and type 3 ends at -5 + 32767.
    const struct {
        int type, dx, dy, x, y;
    } cases[] = {
        {4, INT32_MAX, INT32_MIN, -5 + 32767, -5 - 32767},
        {1, INT32_MAX, INT32_MIN, -5 - 32767, -5 + 32767},
        {2, INT32_MIN, INT32_MAX, -5 - 32767, -5 - 32767},
        {3, INT32_MIN, INT32_MAX, -5 + 32767, -5 + 32767},
        {4, 32767, -32767, -5 + 32767, -5 - 32767},  // the limit itself is kept
    };
    for (const auto& c : cases) {
        RefPtr<CFrameObject> o = ImageObject(100, 50);
        o->m_nShadowType = c.type;
        o->m_nShadowOffsetX = c.dx;
        o->m_nShadowOffsetY = c.dy;
        o->UpdateShadow();
        ASSERT_TRUE(o->HasShadow()) << c.type;
        EXPECT_EQ(o->m_nShadowX, c.x) << c.type;
        EXPECT_EQ(o->m_nShadowY, c.y) << c.type;
        EXPECT_EQ(o->m_nShadowOffsetX, c.dx) << "the stored setting is left as read";
    }
}

TEST(FrameObjectShadow, NoShadowTypesLeaveNone) {
    // The values just outside the range 1 to 9, and a negative one.
    for (int type : {0, 10, -1}) {
        RefPtr<CFrameObject> o = ImageObject(10, 10);
        o->UpdateShadow();
        // A shadow has to exist first; otherwise the check below would pass without showing that
        // UpdateShadow removes an old one.
        ASSERT_TRUE(o->HasShadow());
        o->m_nShadowType = type;
        o->UpdateShadow();
        EXPECT_FALSE(o->HasShadow()) << type;
    }
    // An object without a picture has nothing to cast a shadow from, and the call must still
    // return normally.
    CFrameObject empty;
    empty.UpdateShadow();
    EXPECT_FALSE(empty.HasShadow());
}

TEST(FrameObjectShadow, BlurZeroDropShadowIsTheExactSilhouette) {
    RefPtr<CFrameObject> o = ImageObject(20, 10);
    // A hole in the picture that has to show up in the shadow. With blur 0 there is no margin, so
    // the same coordinates apply to both pictures.
    DibPixel32(o->WritableImage(), 3, 4)[3] = 0;
    o->m_nShadowBlur = 0;
    o->UpdateShadow();
    const Image* s = o->GetShadowImage();
    ASSERT_TRUE(s);
    ASSERT_EQ(DibWidth(s), 20);
    EXPECT_EQ(DibPixel32(s, 3, 4)[3], 0);
    EXPECT_EQ(DibPixel32(s, 4, 4)[3], 255);
    // The blue byte of the default shadow colour.
    EXPECT_EQ(DibPixel32(s, 0, 0)[0], 0x20);
}

TEST(CastShadow, QuadCornersOfTheForwardRightType) {
    CastShadowGeometry g;
    ASSERT_TRUE(ComputeCastShadowGeometry(100, 50, 9, 1.0, 5, 30, 80, g));
    // For height 50, skew 30 and perspective 80 these equal 50 * 0.8 * cos 30 = 34.64 and 50 * 0.8
    // * sin 30 = 20.
    const double C = 34.641016151377549, V = 20.0;
    EXPECT_NEAR(g.C, C, 1e-9);
    EXPECT_NEAR(g.V, V, 1e-9);
    // Four x, y pairs: the far edge first, moved by C and V, then the base from right to left. The
    // 5 in each value is the margin.
    const double expect[8] = {5 + C, 5 + V, 100 + 5 + C, 5 + V, 105, 5, 5, 5};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(g.quad[i], expect[i], 1e-9) << i;
    EXPECT_EQ(g.shiftX, 0);
}

TEST(CastShadow, EveryTypeAndSizeKeepsTheWholeQuadAndItsBase) {
    for (int type = 6; type <= 9; ++type)
        for (int size : {50, 100, 200}) {
            RefPtr<CFrameObject> o = ImageObject(100, 50);
            o->m_nShadowType = type;
            o->m_nShadowSize = uint8_t(size);
            o->UpdateShadow();
            const Image* s = o->GetShadowImage();
            ASSERT_TRUE(s) << type << " " << size;
            CastShadowGeometry g;
            // The arguments 5, 30 and 80 repeat the object's default blur, skew and perspective;
            // if those defaults change, this call has to follow. The size is a percentage, hence
            // the 0.01.
            ASSERT_TRUE(ComputeCastShadowGeometry(100, 50, type, size * 0.01, 5, 30, 80, g));
            double minX = 1e9;
            for (int i = 0; i < 4; ++i) {
                minX = std::min(minX, g.quad[2 * i]);
                EXPECT_LE(g.quad[2 * i], DibWidth(s)) << type << " " << size;
                EXPECT_LE(g.quad[2 * i + 1], DibHeight(s)) << type << " " << size;
            }
            // The leftmost corner keeps the margin of 5 and wastes less than one further pixel.
            EXPECT_GE(minX, 5.0) << type << " " << size;
            EXPECT_LT(minX, 6.0) << type << " " << size;
            // The base (the silhouette's bottom edge) keeps the width and sits under the object.
            EXPECT_NEAR(g.quad[4] - g.quad[6], 100, 1e-9);
            // Picture position plus base corner must land on the object's left edge, and on its
            // bottom edge below. Type 9 at full size gives -5 + 5 = 0 and 45 + 5 = 50.
            EXPECT_NEAR(o->m_nShadowX + g.quad[6], 0, 1.0) << type << " " << size;
            const double baseY = o->m_nShadowY + g.quad[7];
            EXPECT_NEAR(baseY, 50, 1.0) << type << " " << size;
            // Something was drawn near the base's middle.
            const int bx = int(g.quad[6] + 50),
                      by = int(std::min(g.quad[7], double(DibHeight(s) - 1)));
            // The base can fall on either side of a row border, so the rows before and after it
            // are added together. The clamps keep both reads inside the picture, as the base may
            // lie exactly at its height.
            EXPECT_GT(DibPixel32(s, bx, std::max(0, by - 1))[3] +
                          DibPixel32(s, bx, std::min(by, DibHeight(s) - 1))[3],
                      0)
                << type << " " << size;
        }
}

// Perspective 0 flattens the quad to no height. The shadow still exists, made of its two margins
// (5 + 5 = 10 rows), and its base stays on the object's bottom edge.
TEST(CastShadow, FlatPerspectiveGivesATransparentShadow) {
    for (int type = 6; type <= 9; ++type) {
        RefPtr<CFrameObject> o = ImageObject(40, 30);
        o->m_nShadowType = type;
        o->m_nShadowPerspective = 0;
        o->UpdateShadow();
        const Image* s = o->GetShadowImage();
        ASSERT_TRUE(s);
        EXPECT_EQ(DibHeight(s), 10);
        // ASSERT stops at the first wrong pixel, where EXPECT would report hundreds of them.
        for (int y = 0; y < DibHeight(s); ++y)
            for (int x = 0; x < DibWidth(s); ++x) ASSERT_EQ(DibPixel32(s, x, y)[3], 0);
        EXPECT_EQ(o->m_nShadowY, 30 - 5);
    }
}

TEST(FrameObject, ShadowTransparencyCombines) {
    CFrameObject o;
    EXPECT_EQ(o.GetShadowTransparency(0), 64);
    EXPECT_EQ(o.GetShadowTransparency(255), 255);
    // The two opacities multiply. The default transparency of 64 leaves 191, and 191 * 127 / 255
    // rounds down to 95, so the result is 160.
    EXPECT_EQ(o.GetShadowTransparency(128), 255 - 191 * 127 / 255);
}

TEST(FrameObject, KindChanges) {
    RefPtr<CFrameObject> o = ImageObject(20, 10);
    // False means nothing was changed, as the object is a plain image already. The second
    // MakeTransformable below returns false for the same reason.
    EXPECT_FALSE(o->MakePlainImage());
    EXPECT_EQ(o->m_nKind, kObjImage);
    // Set before the conversion to see that the new shape takes over the object's filter.
    o->m_nResamplingFilter = 11;
    ASSERT_TRUE(o->MakeTransformable());
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    auto* shape = dynamic_cast<CImageShape*>(o->GetShape());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->m_nFilter, 11);
    // The object holds the one reference. The raw pointer in shape must therefore not be used
    // after MakePlainImage drops it.
    EXPECT_EQ(shape->GetRefCount(), 1);
    EXPECT_FALSE(o->MakeTransformable());
    ASSERT_TRUE(o->MakePlainImage());
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(o->m_nWidth, 20);
}

TEST(FrameObject, RenderShapeTransformsAPlainImageAndRebuildsTheShadow) {
    RefPtr<CFrameObject> o = ImageObject(20, 10);
    // Builds a shadow for the old width, so that the last check can tell a rebuilt one from a
    // stale one.
    o->UpdateShadow();
    // Scales the width by 2 and the height by 1 with no turn, so 20 by 10 becomes 40 by 10. A
    // plain image is made transformable on the way.
    ASSERT_TRUE(o->RenderShape(2, 1, 0));
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->m_nWidth, 40);
    EXPECT_EQ(o->GetSize(), (DSize{40, 10}));
    // 40 plus two margins of 5, without a further call to UpdateShadow.
    EXPECT_EQ(DibWidth(o->GetShadowImage()), 50);

    // With neither picture nor shape there is nothing to render, and the call reports false.
    CFrameObject none;
    EXPECT_FALSE(none.RenderShape(2, 2, 0));
}

TEST(FrameObject, CopyClonesTheShapeAndTakesSizesFromTheImageSet) {
    RefPtr<CFrameObject> src(new CFrameObject(kObjRectangle));
    RefPtr<CRectShape> r(new CRectShape());
    r->m_dWidth = 30;
    r->m_dHeight = 20;
    src->SetShape(r.get());
    src->SetImage(r->Render());
    src->SetName("Rectangle - 1");
    src->m_nShadowType = 5;
    src->UpdateShadow();
    src->m_nWidth = 999;  // a stale field must not leak into the copy

    RefPtr<CFrameObject> copy(new CFrameObject(*src));
    // The name is not copied; a copy starts unnamed.
    EXPECT_EQ(copy->GetName(), "");
    EXPECT_EQ(copy->m_nKind, kObjRectangle);
    ASSERT_TRUE(copy->GetShape());
    // The copy needs a shape of its own, or editing one object would change the other.
    EXPECT_NE(copy->GetShape(), src->GetShape());
    EXPECT_EQ(copy->m_nWidth, 30);
    EXPECT_EQ(copy->m_nHeight, 20);
    ASSERT_TRUE(copy->HasShadow());
    EXPECT_EQ(copy->m_nShadowX, -5);

    RefPtr<CFrameObject> plain = ImageObject(7, 3);
    CFrameObject pc(*plain);
    EXPECT_EQ(pc.m_nWidth, 7);
    // The copy shows the source's very picture until one of the two is painted on.
    EXPECT_EQ(pc.GetImage(), plain->GetImage());
    // WritableImage gives the copy its own picture before handing it out, so the write does not
    // reach the source. The checks below show that the painted pixel differs and its neighbour
    // does not.
    DibPixel32(pc.WritableImage(), 0, 0)[0] = 1;
    EXPECT_NE(pc.GetImage(), plain->GetImage());
    EXPECT_NE(pc.GetPixel(0, 0), plain->GetPixel(0, 0));
    EXPECT_EQ(pc.GetPixel(1, 0), plain->GetPixel(1, 0));
    EXPECT_FALSE(pc.HasShadow());
}

// Turns a shape into the bytes that Save writes, so one comparison covers the saved fields
// together. A field that Save leaves out would go unnoticed.
std::vector<uint8_t> ShapeRecord(const CShape& s) {
    MemorySink sink;
    LEWriter out(sink);
    s.Save(out);
    return sink.Data();
}

// Every shaped kind copies with a shape of its own type holding the same record, so duplicates,
// effect pieces and pastes save the record the reader expects for the kind.
TEST(FrameObject, CopyOfEveryShapedKindKeepsItsShapeRecord) {
    const auto text = [](const char16_t* chars, uint8_t charset) {
        auto* t = new CTextShape;
        CTextRunArray runs(1);
        runs[0].m_strFace = "DejaVu Sans";
        runs[0].m_nSize = 400;
        runs[0].m_nCharSet = charset;
        runs[0].SetText(std::u16string_view(chars));
        t->SetRuns(runs);
        // A value other than the plain scale, so that a copy falling back to defaults gives a
        // different record. The turn of 30 in the image shape does the same.
        t->m_dScaleX = 1.5;
        return t;
    };
    const auto image = [] {
        auto* s = new CImageShape;
        s->SetSource(CreateSolidDIB(9, 5, RGB(1, 2, 3), 255));
        s->SetAngle(30);
        return s;
    };
    auto* ellipse = new CEllipseShape;
    ellipse->m_dRadiusX = 8;
    ellipse->m_dRadiusY = 5;
    auto* rect = new CRectShape;
    rect->m_dWidth = 12;
    rect->m_dHeight = 7;
    auto* poly = new CPolygonShape;
    const Point pts[] = {{0, 0}, {20, 3}, {6, 14}};
    poly->SetPoints(pts, 3);
    const struct {
        int kind;
        CShape* shape;
    } cases[] = {{kObjEllipse, ellipse},        {kObjRectangle, rect},
                 {kObjPolygon, poly},           {kObjTransformableImage, image()},
                 {kObjText, text(u"Hello", 1)}, {kObjSymbol, text(u"\uF041", 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RefPtr<CFrameObject> src(new CFrameObject(c.kind));
        src->SetShape(c.shape);
        src->SetImage(c.shape->Render());
        ASSERT_TRUE(src->GetImage());
        RefPtr<CFrameObject> copy(new CFrameObject(*src));
        ASSERT_TRUE(copy->GetShape());
        EXPECT_NE(copy->GetShape(), src->GetShape());
        // typeid on the dereferenced pointer gives the type of the actual object, so a copy cut
        // down to a base class fails here.
        EXPECT_EQ(typeid(*copy->GetShape()), typeid(*src->GetShape()));
        EXPECT_EQ(ShapeRecord(*copy->GetShape()), ShapeRecord(*src->GetShape()));
        ASSERT_TRUE(copy->GetImage());
        EXPECT_EQ(copy->m_nWidth, src->m_nWidth);
        EXPECT_EQ(copy->m_nHeight, src->m_nHeight);
    }
}

TEST(FrameObject, DefaultNamesByKind) {
    // The counters are shared by the whole program, so they are reset to keep names given by other
    // tests out of this one.
    AppNameCounters().ResetForNewDocument();
    const struct {
        int kind;
        const char* prefix;
    } cases[] = {{0, "Obj - "},     {4, "Obj - "},  {1, "Ellipse - "}, {2, "Rectangle - "},
                 {3, "Polygon - "}, {5, "Text - "}, {6, "Symbol - "},  {9, ""}};
    for (const auto& c : cases) {
        CFrameObject o(c.kind);
        // A name is set first to show that SetDefaultName replaces it, and that a kind with no
        // prefix, such as 9, ends up with an empty name.
        o.SetName("x");
        o.SetDefaultName();
        // rfind with position 0 tests whether the name starts with the prefix. An empty prefix
        // matches any name, hence the separate check below.
        EXPECT_EQ(o.GetName().rfind(c.prefix, 0), 0u) << c.kind << " " << o.GetName();
        if (!*c.prefix) {
            EXPECT_EQ(o.GetName(), "");
        }
    }
}

TEST(FrameObject, PixelsAndCentre) {
    RefPtr<CFrameObject> o = ImageObject(4, 2);
    // Alpha, red, green, blue from the top byte down: 200 is C8 in the green place.
    EXPECT_EQ(o->GetPixel(0, 0), 0xFF00C800u);
    // The picture is 4 wide, so x = 4 is the first column outside. Reads outside the picture, or
    // from a shadow that was not made, give 0.
    EXPECT_EQ(o->GetPixel(4, 0), 0u);
    EXPECT_EQ(o->GetPixel(-1, 0), 0u);
    EXPECT_EQ(o->GetShadowPixel(0, 0), 0u);
    EXPECT_EQ(o->GetCenter(), (DPoint{2, 1}));

    RefPtr<CFrameObject> p(new CFrameObject(kObjPolygon));
    RefPtr<CPolygonShape> shape(new CPolygonShape());
    shape->m_nMargins[0] = 2;
    shape->m_nMargins[2] = 6;
    shape->m_nMargins[1] = 4;
    p->SetShape(shape.get());
    p->SetImage(CreateSolidDIB(10, 10, 0, 255));
    // Margins shift the centre away from the picture's middle at (5, 5): x is 5 + (6 - 2) / 2 = 7
    // and y is 5 - 4 / 2 = 3.
    EXPECT_EQ(p->GetCenter(), (DPoint{7, 3}));
}

// Stands in for a selection: IsInSelection accepts it because it offers IsRectInSelection. The
// rectangle must lie wholly inside the area, and touching edges count as inside.
struct FakeSelection {
    Rect area;
    bool IsRectInSelection(const Rect& r) const {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
               r.bottom <= area.bottom;
    }
};

TEST(FrameObject, IsInSelectionUsesTheComputedShadowRect) {
    RefPtr<CFrameObject> o = ImageObject(10, 10);
    o->UpdateShadow();  // 20 x 20 at (0, 0)
    // The 10 by 10 picture fits into 15 by 15, but its 20 by 20 shadow does not, so the flag that
    // includes the shadow changes the answer. An area of exactly 20 by 20 holds both.
    FakeSelection sel{{0, 0, 15, 15}};
    EXPECT_TRUE(o->IsInSelection(sel, false, {0, 0}));
    EXPECT_FALSE(o->IsInSelection(sel, true, {0, 0}));
    FakeSelection big{{0, 0, 20, 20}};
    EXPECT_TRUE(o->IsInSelection(big, true, {0, 0}));
}

}  // namespace
}  // namespace animotra
