/*
 * Builds shapes with small known geometry, renders them to 32-bit images and checks size, coverage
 * and colour, mostly through the alpha byte of chosen pixels. A second group saves shapes to
 * memory, checks byte offsets and record sizes, then loads intact or damaged bytes back. The
 * damage tests rely on a target that already holds values, so a load that fails halfway would
 * show. Copying, scaled sizes and the transform action factory come last; that factory is shared
 * global state, so its test clears it again.
 */
#include "model/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/planar_bitmap.h"
#include "undo/undo_action.h"

namespace animotra {
namespace {

// Pixels are stored blue, green, red, alpha, so index 3 is the coverage.
uint8_t Alpha(const Image* img, int x, int y) {
    return DibPixel32(img, x, y)[3];
}

// The angle goes through SetAngle and is therefore folded like a user's value. Fill and stroke
// swap their red and blue amounts, so mixing up the two colours, or the two channels, changes the
// bytes a test reads.
CRectShape MakeRect(double w, double h, double lw, double angle = 0, double round = 0) {
    CRectShape r;
    r.m_dWidth = w;
    r.m_dHeight = h;
    r.m_dLineWidth = lw;
    r.m_dRoundness = round;
    r.SetAngle(angle);
    r.m_FillMode.crFill = RGB(200, 10, 10);
    r.m_FillMode.crStroke = RGB(10, 10, 200);
    return r;
}

// Positive full turns stay at 360 while negative ones become 0: 720 gives 360, -360 gives 0. Other
// values lose whole turns, so 725 gives 5 and -30 gives 330.
TEST(ShapeAngle, FoldsIntoZeroTo360) {
    const struct {
        double in, out;
    } cases[] = {{725, 5}, {-30, 330}, {360, 360},     {720, 360},
                 {0, 0},   {-360, 0},  {359.5, 359.5}, {1e6 + 10, std::fmod(1e6 + 10, 360)}};
    for (const auto& c : cases) {
        CRectShape r;
        r.SetAngle(c.in);
        EXPECT_DOUBLE_EQ(r.GetAngle(), c.out) << c.in;
        // fmod(-360, 360) is negative zero, which compares equal to 0 in the line above; the sign
        // bit is what tells them apart.
        EXPECT_FALSE(std::signbit(r.GetAngle())) << c.in;
    }
    CRectShape r;
    r.SetAngle(40);
    // Non-finite angles are ignored, leaving the 40 set before them.
    r.SetAngle(std::numeric_limits<double>::quiet_NaN());
    r.SetAngle(std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.GetAngle(), 40);
}

// Half the line lies outside the geometry on each side, so width 4 turns 100 x 50 into 104 x 54.
// Quarter and half turns must give exact sizes too: a rounding error in the rotated corners must
// not leave an extra row or column.
TEST(RectShape, CanvasAndTrimmedSizes) {
    const struct {
        double lw, angle;
        int w, h;
    } cases[] = {{0, 0, 100, 50}, {4, 0, 104, 54}, {0, 90, 50, 100}, {0, 180, 100, 50}};
    for (const auto& c : cases) {
        CRectShape r = MakeRect(100, 50, c.lw, c.angle);
        ImagePtr img = r.Render();
        ASSERT_TRUE(img) << c.lw << " " << c.angle;
        EXPECT_EQ(DibWidth(img.get()), c.w) << c.lw << " " << c.angle;
        EXPECT_EQ(DibHeight(img.get()), c.h) << c.lw << " " << c.angle;
    }
}

// With no line and no turn, the rectangle's edges fall on pixel borders, so even the four corner
// pixels are fully covered.
TEST(RectShape, AxisAlignedFillIsSolidToTheEdges) {
    CRectShape r = MakeRect(100, 50, 0);
    ImagePtr img = r.Render();
    ASSERT_TRUE(img);
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {99, 49}, {50, 25}}) {
        const uint8_t* p = DibPixel32(img.get(), x, y);
        EXPECT_EQ(p[3], 255);
        EXPECT_EQ(p[2], 200);  // red
        EXPECT_EQ(p[0], 10);   // blue
    }
    // The stored colours keep their empty top byte: only the renderer's copies are opaque.
    EXPECT_EQ(r.m_FillMode.crFill, RGB(200, 10, 10));
    EXPECT_EQ(r.m_FillMode.crStroke, RGB(10, 10, 200));
}

TEST(RectShape, FortyFiveDegreesIsADiamond) {
    CRectShape r = MakeRect(100, 50, 0, 45);
    ImagePtr img = r.Render();
    ASSERT_TRUE(img);
    const int w = DibWidth(img.get()), h = DibHeight(img.get());
    // (100 + 50) / sqrt 2 = 106.07 both ways.
    EXPECT_NEAR(w, 106, 1);
    EXPECT_NEAR(h, 106, 1);
    // The diamond touches the middle of each canvas side, which leaves the canvas corners empty.
    EXPECT_EQ(Alpha(img.get(), 0, 0), 0);
    EXPECT_EQ(Alpha(img.get(), w - 1, h - 1), 0);
    EXPECT_EQ(Alpha(img.get(), w / 2, h / 2), 255);
}

// The radius is the roundness as a percentage of the shorter side: 50% of 40 is 20. Pixel (3, 3)
// has its centre about 23.3 from the arc's centre at (20, 20), hence outside; (20, 1) is about
// 18.5 away, hence inside.
TEST(RectShape, RoundnessRoundsTheCorners) {
    CRectShape square = MakeRect(100, 40, 0, 0, 0);
    CRectShape round = MakeRect(100, 40, 0, 0, 50);  // corner radius 20
    ImagePtr a = square.Render(), b = round.Render();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Alpha(a.get(), 0, 0), 255);
    EXPECT_EQ(Alpha(b.get(), 0, 0), 0);
    EXPECT_EQ(Alpha(b.get(), 3, 3), 0);  // inside the square corner, outside a radius-20 arc
    EXPECT_EQ(Alpha(b.get(), 20, 1), 255);
    EXPECT_EQ(Alpha(b.get(), 50, 20), 255);
}

TEST(EllipseShape, SizeSymmetryAndCentre) {
    CEllipseShape e;
    e.m_dRadiusX = 10;
    e.m_dRadiusY = 5;
    EXPECT_EQ(e.GetSize(), (DSize{20, 10}));

    e.m_dRadiusX = 40;
    e.m_dRadiusY = 25;
    e.m_dLineWidth = 0;
    e.m_FillMode.crFill = RGB(0, 128, 255);
    ImagePtr img = e.Render();
    ASSERT_TRUE(img);
    const int w = DibWidth(img.get()), h = DibHeight(img.get());
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 50);
    const uint8_t* c = DibPixel32(img.get(), w / 2, h / 2);
    // RGB(0, 128, 255) reads back as 255, 128, 0 because blue comes first in memory.
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[1], 128);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 255);
    bool partial = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = Alpha(img.get(), x, y);
            // The arc is flattened into segments, so mirrored edge pixels may differ slightly.
            ASSERT_NEAR(a, Alpha(img.get(), w - 1 - x, y), 3) << x << "," << y;
            ASSERT_NEAR(a, Alpha(img.get(), x, h - 1 - y), 3) << x << "," << y;
            // Symmetry alone would also hold for a hard-edged ellipse, so the loop records whether
            // some pixel is partly covered.
            partial |= a > 0 && a < 255;
        }
    EXPECT_TRUE(partial) << "edges are anti-aliased";
    EXPECT_EQ(Alpha(img.get(), 0, 0), 0);
}

// Three separate reasons for a null image: neither fill nor line, a zero side even though the line
// has width 4, and zero radii.
TEST(VectorShape, NothingToDrawRendersNull) {
    CRectShape r = MakeRect(100, 50, 0);
    r.m_bFilled = false;
    EXPECT_FALSE(r.Render());
    CRectShape zero = MakeRect(0, 50, 4);
    EXPECT_FALSE(zero.Render());
    CEllipseShape e;  // radii 0
    EXPECT_FALSE(e.Render());
}

// A polygon's scaling is written into its points, and the factor then returns to 1; if it stayed
// at 2, the next render would scale the points again.
TEST(PolygonShape, BoundsAndScalingAboutTheBoxCorner) {
    CPolygonShape p;
    const Point pts[] = {{0, 0}, {10, 0}, {0, 20}};
    p.SetPoints(pts, 3);
    EXPECT_EQ(p.GetBounds(), (DSize{10, 20}));
    ASSERT_TRUE(p.RenderScaled(2, 0.5, 0));
    DPoint out[3];
    ASSERT_EQ(p.GetPoints(out, 3), 3);
    EXPECT_EQ(out[0], (DPoint{0, 0}));
    EXPECT_EQ(out[1], (DPoint{20, 0}));
    EXPECT_EQ(out[2], (DPoint{0, 10}));
    EXPECT_EQ(p.m_dScaleX, 1.0);

    // Scaling is about the box's top-left even when it is not at the origin.
    CPolygonShape q;
    const DPoint off[] = {{5, 5}, {15, 5}, {5, 25}};
    q.SetPoints(off, 3);
    ASSERT_TRUE(q.RenderScaled(2, 2, 0));
    // The box corner (5, 5) stays fixed: x becomes 5 + (15 - 5) * 2 = 25, and y of the last point
    // 5 + (25 - 5) * 2 = 45.
    EXPECT_EQ(q.Points()[1], (DPoint{25, 5}));
    EXPECT_EQ(q.Points()[2], (DPoint{5, 45}));
}

// The points span 20 x 0, so there is no area to draw. RenderScaled must then leave points, angle
// and margins as they were; the margin of 7 is a marker that either failed call would disturb by
// storing its own.
TEST(PolygonShape, CollinearPointsRenderNullAndAFailedScaleChangesNothing) {
    CPolygonShape p;
    const Point pts[] = {{0, 0}, {10, 0}, {20, 0}};
    p.SetPoints(pts, 3);
    p.SetAngle(30);
    p.m_nMargins[0] = 7;
    EXPECT_FALSE(p.Render());
    EXPECT_FALSE(p.RenderScaled(3, 3, 90));
    EXPECT_EQ(p.Points()[2], (DPoint{20, 0}));
    EXPECT_EQ(p.GetAngle(), 30);
    EXPECT_EQ(p.m_nMargins[0], 7);
}

TEST(PolygonShape, StoresTrimmedMargins) {
    CPolygonShape p;
    const Point tri[] = {{0, 0}, {40, 0}, {0, 40}};
    p.SetPoints(tri, 3);
    p.m_dLineWidth = 0;
    p.SetAngle(45);
    ImagePtr img = p.Render();
    ASSERT_TRUE(img);
    // The sum is tested because which side holds the empty strip depends on the direction of the
    // turn.
    const int sum = p.m_nMargins[0] + p.m_nMargins[1] + p.m_nMargins[2] + p.m_nMargins[3];
    EXPECT_GT(sum, 0);  // a turned triangle leaves an empty strip of its square canvas
}

// The image keeps its scale after the call, so GetSize reports 20 * 2 by 10 * 1. Without a source
// the call fails and the factor stays at 1.
TEST(ImageShape, ScaledRenderSize) {
    CImageShape s;
    s.SetSource(CreateSolidDIB(20, 10, RGB(1, 2, 3), 255));
    ImagePtr img = s.RenderScaled(2, 1, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(s.GetSize(), (DSize{40, 10}));
    EXPECT_EQ(DibWidth(img.get()), 40);
    EXPECT_EQ(DibHeight(img.get()), 10);
    EXPECT_EQ(DibPixel32(img.get(), 20, 5)[3], 255);

    CImageShape empty;
    EXPECT_EQ(empty.GetSize(), (DSize{0, 0}));
    EXPECT_FALSE(empty.Render());
    EXPECT_FALSE(empty.RenderScaled(2, 2, 0));
    EXPECT_EQ(empty.m_dScaleX, 1.0);
}

TEST(ImageShape, TurnsTheSameWayAsVectorShapes) {
    // A wide bar turned by +30 degrees: the vector rectangle and the image must cover the same
    // pixels, or the transform tracker would disagree with one of them.
    CRectShape r = MakeRect(60, 10, 0, 30);
    CImageShape s;
    s.SetSource(CreateSolidDIB(60, 10, 0, 255));
    s.SetAngle(30);
    ImagePtr a = r.Render(), b = s.Render();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(DibWidth(a.get()), DibWidth(b.get()));
    ASSERT_EQ(DibHeight(a.get()), DibHeight(b.get()));
    const int w = DibWidth(a.get()), h = DibHeight(a.get());
    int differ = 0;
    // Only alpha is compared, since the two fills differ in colour. A pixel counts when the
    // coverages differ by more than half, which tolerates different edge smoothing but not a bar
    // turned the other way.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differ += std::abs(Alpha(a.get(), x, y) - Alpha(b.get(), x, y)) > 128;
    EXPECT_LT(differ, w + h);  // edges only
    // Turned by minus the angle with y down: the top-right quadrant holds the bar's right end.
    EXPECT_GT(Alpha(a.get(), w - 4, 4) + Alpha(a.get(), w - 6, 6), 0);
    // An opposite turn would put the bar's right end here, in the bottom-right corner.
    EXPECT_EQ(Alpha(a.get(), w - 4, h - 4), 0);
}

// ----- records -----

std::vector<uint8_t> SaveBytes(const CShape& s, uint64_t* n = nullptr) {
    MemorySink sink;
    LEWriter w(sink);
    // Save's own byte count is handed back separately, so a caller can compare it with what
    // reached the sink.
    const uint64_t k = s.Save(w);
    EXPECT_TRUE(w.Ok());
    if (n) *n = k;
    return sink.Data();
}

// Comparing saved bytes instead of fields lets one helper serve every kind that has a default
// constructor. Remaining() must be 0, or the next record in a stream would start at the wrong
// place.
template <class T>
void ExpectRoundTrip(const T& shape, size_t expectedSize) {
    uint64_t n = 0;
    const std::vector<uint8_t> a = SaveBytes(shape, &n);
    EXPECT_EQ(a.size(), expectedSize);
    EXPECT_EQ(n, expectedSize);
    T back;
    MemorySource src(a);
    LEReader r(src);
    ASSERT_TRUE(back.Load(r));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(SaveBytes(back), a);
}

// Vector records share 32 bytes. A rectangle adds three doubles, giving 56; a polygon adds a
// 4-byte count and 16 bytes per point, so four points take 100.
TEST(ShapeRecords, SaveLoadSaveIsIdenticalForEveryKind) {
    CEllipseShape e;
    e.m_dRadiusX = 12.5;
    e.m_dRadiusY = 7;
    e.m_dStartAngle = 10;
    e.m_dSweep = 270;
    e.m_bArc = 0;
    e.SetAngle(33);
    e.m_FillMode = {RGB(1, 2, 3), RGB(4, 5, 6), 3, 0};
    ExpectRoundTrip(e, 68);

    ExpectRoundTrip(MakeRect(100, 50, 4, 12, 25), 56);

    CPolygonShape p;
    const Point pts[] = {{0, 0}, {10, 3}, {4, 20}, {1, 9}};
    p.SetPoints(pts, 4);
    ExpectRoundTrip(p, 36 + 16 * 4);
    ExpectRoundTrip(CPolygonShape(), 36);

    CImageShape img;
    ImagePtr src = CreateSolidDIB(6, 4, RGB(9, 8, 7), 200);
    // One transparent pixel among those with alpha 200 makes the alpha channel uneven, so losing
    // it would alter the second save.
    DibPixel32(src.get(), 2, 1)[3] = 0;
    img.SetSource(std::move(src));
    img.m_nFilter = 11;
    img.m_dScaleX = 1.5;
    img.SetAngle(80);
    // The bitmap part is measured by writing it alone, since its length is not fixed here; 28
    // bytes of image fields precede it.
    MemorySink bm;
    LEWriter bw(bm);
    WritePlanarDIB(bw, img.GetSource());
    ExpectRoundTrip(img, 28 + bm.Data().size());
}

TEST(ShapeRecords, CommonRecordLayout) {
    CRectShape r = MakeRect(3, 4, 2.5, 90, 0);
    r.m_bFilled = true;
    r.m_FillMode = {0x00112233, 0x00445566, 2, 0};
    const std::vector<uint8_t> b = SaveBytes(r);
    ASSERT_EQ(b.size(), 56u);
    double d;
    // memcpy avoids a misaligned read, as the double at offset 12 is not on an 8-byte boundary. It
    // takes the bytes in the host's order, so the layout checks need a little-endian host.
    std::memcpy(&d, &b[0], 8);
    EXPECT_EQ(d, 90.0);
    EXPECT_EQ(b[8], 1);
    std::memcpy(&d, &b[12], 8);
    EXPECT_EQ(d, 2.5);
    uint32_t u;
    std::memcpy(&u, &b[20], 4);
    EXPECT_EQ(u, 0x00112233u);
    std::memcpy(&u, &b[24], 4);
    EXPECT_EQ(u, 0x00445566u);
    EXPECT_EQ(b[28], 2);
    std::memcpy(&d, &b[32], 8);
    EXPECT_EQ(d, 0.0);  // roundness
    std::memcpy(&d, &b[40], 8);
    EXPECT_EQ(d, 3.0);
}

TEST(ShapeRecords, OldOpaqueTopBytesAreMasked) {
    CRectShape r = MakeRect(3, 4, 0);
    std::vector<uint8_t> b = SaveBytes(r);
    // The colours lie at offsets 20 and 24, lowest byte first, which makes 23 and 27 their top
    // bytes.
    b[23] = 0xFF;
    b[27] = 0xFF;
    CRectShape back;
    MemorySource src(b);
    LEReader rd(src);
    ASSERT_TRUE(back.Load(rd));
    EXPECT_EQ(back.m_FillMode.crStroke, RGB(10, 10, 200));
    EXPECT_EQ(back.m_FillMode.crFill, RGB(200, 10, 10));
}

// Load must read and check the whole record before assigning. Cutting the 68 bytes at 60 leaves
// the X radius readable and only the last double missing, so early assignment would replace the
// target's 42 with 5.
TEST(ShapeRecords, DamagedRecordsFailAndChangeNothing) {
    CEllipseShape e;
    e.m_dRadiusX = 5;
    const std::vector<uint8_t> good = SaveBytes(e);
    auto patchDouble = [&](size_t at, double v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 8);
        return b;
    };
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(good.begin(), good.begin() + 60),  // truncated
        std::vector<uint8_t>(good.begin(), good.begin() + 10),
        patchDouble(0, std::numeric_limits<double>::quiet_NaN()),  // angle
        patchDouble(12, std::numeric_limits<double>::infinity()),  // line width
        patchDouble(52, 1e12),                                     // huge radius
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        CEllipseShape target;
        target.m_dRadiusX = 42;
        MemorySource src(bad[i]);
        LEReader rd(src);
        EXPECT_FALSE(target.Load(rd)) << i;
        EXPECT_EQ(target.m_dRadiusX, 42) << i;
    }

    CPolygonShape p;
    std::vector<uint8_t> pb = SaveBytes(p);
    // The count sits at offset 32 with no points after it. Even a count of 1 asks for 16 bytes
    // that are not there, and the target must keep its single point.
    for (int32_t count : {-1, 1000000, 1}) {
        std::memcpy(&pb[32], &count, 4);
        CPolygonShape t;
        const Point one[] = {{1, 1}};
        t.SetPoints(one, 1);
        MemorySource src(pb);
        LEReader rd(src);
        EXPECT_FALSE(t.Load(rd)) << count;
        EXPECT_EQ(t.GetPointCount(), 1) << count;
    }
}

// A missing source is still recorded, with 8 bytes in place of the bitmap, giving 36. Loading it
// clears the source the target had. The rectangle read afterwards proves the position: one byte
// too many or too few would garble its 7 and 8.
TEST(ShapeRecords, ImageShapeWithoutSourceKeepsTheStreamInStep) {
    CImageShape none;
    MemorySink sink;
    LEWriter w(sink);
    EXPECT_EQ(none.Save(w), 36u);
    CRectShape r = MakeRect(7, 8, 1);
    r.Save(w);
    MemorySource src(sink.Data());
    LEReader rd(src);
    CImageShape a;
    a.SetSource(CreateSolidDIB(2, 2, 0, 255));
    ASSERT_TRUE(a.Load(rd));
    EXPECT_EQ(a.GetSource(), nullptr);
    CRectShape b;
    ASSERT_TRUE(b.Load(rd));
    EXPECT_EQ(b.m_dWidth, 7);
    EXPECT_EQ(b.m_dHeight, 8);
}

TEST(ShapeRecords, ImageShapeRefusesDamage) {
    CImageShape s;
    s.SetSource(CreateSolidDIB(3, 3, 0, 255));
    std::vector<uint8_t> good = SaveBytes(s);
    // The cuts fall after the filter, one byte short of the 28 bytes of fields, and one byte short
    // of the bitmap's end.
    for (size_t cut : {size_t(4), size_t(27), good.size() - 1}) {
        CImageShape t;
        std::vector<uint8_t> b(good.begin(), good.begin() + cut);
        MemorySource src(b);
        LEReader rd(src);
        EXPECT_FALSE(t.Load(rd)) << cut;
    }
    std::vector<uint8_t> b = good;
    // The filter is range-checked: 99 is refused, whereas 11 passes in the round-trip test.
    const int32_t filter = 99;
    std::memcpy(&b[0], &filter, 4);
    MemorySource src(b);
    LEReader rd(src);
    CImageShape t;
    EXPECT_FALSE(t.Load(rd));
}

TEST(ShapeCopies, VectorCopiesResetScaleImageCopiesKeepIt) {
    CEllipseShape e;
    e.m_dRadiusX = 3;
    e.m_dScaleX = 2;
    e.SetAngle(10);
    CEllipseShape ec(e);
    EXPECT_EQ(ec.m_dScaleX, 1.0);
    EXPECT_EQ(ec.m_dRadiusX, 3);
    EXPECT_EQ(ec.GetAngle(), 10);
    // A copy starts with its own count of zero and does not take over holders of the original.
    EXPECT_EQ(ec.GetRefCount(), 0);

    CImageShape s;
    s.SetSource(CreateSolidDIB(4, 4, 0, 255));
    s.m_dScaleX = 2;
    CImageShape sc(s);
    EXPECT_EQ(sc.m_dScaleX, 2);
    ASSERT_TRUE(sc.GetSource());
    // The copy owns a separate bitmap, so editing one shape's pixels leaves the other's alone.
    EXPECT_NE(sc.GetSource(), s.GetSource());
}

TEST(ShapeTransformAction, ComesFromTheRegisteredFactory) {
    CRectShape r;
    SetTransformActionFactory(nullptr);
    EXPECT_EQ(r.CreateTransformAction(), nullptr);
    // Static because a lambda that captures nothing can still reach it; a capturing one would not
    // convert to a plain function pointer.
    static CShape* seen = nullptr;
    SetTransformActionFactory([](CShape& s) -> CUndoAction* {
        seen = &s;
        return new CUndoAction();
    });
    // The caller owns the returned action, so unique_ptr deletes it.
    std::unique_ptr<CUndoAction> a(r.CreateTransformAction());
    EXPECT_TRUE(a);
    EXPECT_EQ(seen, &r);
    CImageShape img;
    // The factory is still registered here, so the null comes from the image shape itself.
    EXPECT_EQ(img.CreateTransformAction(), nullptr);
    // Cleared so that later tests in the same process do not call a lambda left over from this
    // one.
    SetTransformActionFactory(nullptr);
}

// The scaled content size each kind reports, which the transform tool and the property bars
// read back; the scale factors multiply the geometry of every kind alike.
TEST(ShapeSize, EveryKindScalesItsGeometry) {
    CEllipseShape e;
    e.m_dRadiusX = 10;
    e.m_dRadiusY = 5;
    CRectShape r = MakeRect(100, 50, 4);
    CPolygonShape p;
    const Point pts[] = {{0, 0}, {10, 0}, {0, 20}};
    p.SetPoints(pts, 3);
    CImageShape img;
    img.SetSource(CreateSolidDIB(20, 10, 0, 255));
    CPolygonShape none;
    const struct {
        const char* what;
        CShape* shape;
        DSize want;
    } cases[] = {
        {"ellipse", &e, {60, 2.5}},      // twice the radii
        {"rectangle", &r, {300, 12.5}},  // the line width does not count
        {"polygon", &p, {30, 5}},        // bounds 10 x 20
        {"image", &img, {60, 2.5}},      // source 20 x 10
        {"polygon without points", &none, {0, 0}},
    };
    // No render happens: GetSize must work from the current factors. 3 and 0.25 are exact in
    // binary, so equality can be tested without a tolerance.
    for (const auto& c : cases) {
        c.shape->m_dScaleX = 3;
        c.shape->m_dScaleY = 0.25;
        EXPECT_EQ(c.shape->GetSize(), c.want) << c.what;
    }
}

// The angle is in radians here, unlike SetAngle's degrees. Around (5, 2) the corners lie at ±5,
// ±2; a quarter turn makes that ±2, ±5, hence 4 x 10. The tolerance is needed because the cosine
// of the rounded angle is not exactly 0.
TEST(RotatedBoundingSize, QuarterTurnSwapsSides) {
    const DPoint c[4] = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
    DSize s = RotatedBoundingSize(c, 4, {5, 2}, std::acos(-1.0) / 2);
    EXPECT_NEAR(s.cx, 4, 1e-9);
    EXPECT_NEAR(s.cy, 10, 1e-9);
    // With a count of 0 the null pointer must not be read, and the size is zero.
    EXPECT_EQ(RotatedBoundingSize(nullptr, 0, {}, 1), (DSize{0, 0}));
}

}  // namespace
}  // namespace animotra
