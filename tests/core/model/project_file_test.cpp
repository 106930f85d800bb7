/*
 * Drives project saving and loading through memory buffers: animations are built in code, written
 * to bytes, read back and compared, while files of older versions are laid out by hand. The byte
 * offsets used throughout rest on one layout: a 36-byte header, 88 bytes per object, then per
 * frame a 16-byte record with 12 bytes per placement, and last the object bodies. Damaged input is
 * made by changing or cutting a good file, and must leave the animation empty. The last tests save
 * to real files in a temporary folder, where a save also has to pass the reader's checks before it
 * may replace what is there.
 */
#include "model/project_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/byte_stream.h"
#include "base/resource_ids.h"
#include "document/animotra_doc.h"
#include "model/text_shape.h"
#include "model_fixtures.h"

namespace animotra {
namespace {

using test::Bytes;
using test::Get32;
using test::ImageObject;
using test::NewFrame;
using test::Place;

// The sink form of WriteProject does not test whether the result can be reopened, so this also
// yields bytes that the reader refuses. A failed write is recorded as a test failure, but whatever
// reached the sink is still returned.
std::vector<uint8_t> Write(const CAnimation& a) {
    MemorySink sink;
    EXPECT_TRUE(a.WriteProject(sink, nullptr));
    return sink.Data();
}

bool Read(CAnimation& a, const std::vector<uint8_t>& bytes, LoadFlags* flags = nullptr) {
    MemorySource src(bytes);
    return a.ReadProject(src, nullptr, flags);
}

TEST(ProjectFile, EmptyProjectIsHeaderAndOneFrameRecord) {
    CAnimation a;
    a.m_nWidth = 7;
    a.m_nHeight = 9;
    a.m_clrBackground = 0x00AABBCC;
    NewFrame(a, 33);
    std::vector<uint8_t> d = Write(a);
    ASSERT_EQ(d.size(), 36u + 16u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 8), "AMT 2003");
    EXPECT_EQ(Get32(d, 8), 0x00AABBCCu);
    EXPECT_EQ(Get32(d, 20), 7u);
    EXPECT_EQ(Get32(d, 28), 1u);
    EXPECT_EQ(Get32(d, 32), 0u);
    // The frame record starts at 36 and its delay is the second 16-bit field, hence bytes 38 and
    // 39, low byte first.
    EXPECT_EQ(d[38] | d[39] << 8, 33);
    CAnimation b;
    LoadFlags flags;
    ASSERT_TRUE(Read(b, d, &flags));
    EXPECT_TRUE(flags.loadedFromProject);
    EXPECT_EQ(Write(b), d);
    EXPECT_EQ(b.m_nGifVersion, 0);
}

// A small shape of every kind but the plain image, each with geometry that draws something.
CShape* NewShape(int kind) {
    // The shape comes back with no holder, so the caller must put it in a RefPtr. Text and symbol
    // share the default branch because both are a CTextShape and differ here in their characters
    // alone.
    switch (kind) {
        case kObjEllipse: {
            auto* e = new CEllipseShape;
            e->m_dRadiusX = 3;
            e->m_dRadiusY = 2;
            return e;
        }
        case kObjRectangle: {
            auto* r = new CRectShape;
            r->m_dWidth = 5;
            r->m_dHeight = 3;
            r->SetAngle(30);
            return r;
        }
        case kObjPolygon: {
            auto* p = new CPolygonShape;
            const DPoint points[] = {{0, 0}, {6, 1}, {2, 4}};
            p->SetPoints(points, 3);
            return p;
        }
        case kObjTransformableImage: {
            auto* i = new CImageShape;
            i->SetSource(CreateSolidDIB(3, 2, RGB(0, 90, 200), 150));
            i->m_dScaleX = 2;
            return i;
        }
        default: {
            auto* t = new CTextShape;
            CTextRunArray runs(1);
            runs[0].SetText(kind == kObjText ? u"Ab" : u"%");
            runs[0].m_strFace = "DejaVu Sans";
            runs[0].m_nSize = 200;
            t->SetRuns(runs);
            return t;
        }
    }
}

// An animation with every object kind, shadows, several frames and per-frame flags.
void BuildRich(CAnimation& a) {
    a.m_nWidth = 20;
    a.m_nHeight = 10;
    a.m_nSourceTransparentIndex = 3;
    a.m_bLoopForever = false;  // not stored: reopens as the default
    // Not stored either: it reopens as 256.
    a.m_nColorCount = 8;
    // The plain image goes in first and kinds 1 to 6 follow, so an object's index equals its kind.
    // The tests below look objects up that way.
    std::vector<RefPtr<CFrameObject>> objects;
    // Sixty characters overflow the 48-byte name field, so this object also exercises the cut.
    objects.push_back(ImageObject(3, 2, RGB(10, 20, 30), 200, std::string(60, 'n')));
    for (int kind = kObjEllipse; kind <= kObjSymbol; ++kind) {
        RefPtr<CShape> shape(NewShape(kind));
        RefPtr<CFrameObject> o(new CFrameObject(kind));
        o->SetShape(shape.get());
        // A shape's body holds its geometry, and the reader draws the picture again from it.
        // Rendering here gives the round trip something exact to compare with.
        o->SetImage(shape->Render());
        o->m_strName = "kind " + std::to_string(kind);
        // Gives 11 to 16. The symbol's 16 must still open, while the damaged-file test shows that
        // 17 is refused.
        o->m_nResamplingFilter = kind + 10;
        objects.push_back(o);
    }
    // This is the one object given a shadow, and its negative skew shows that the sign survives.
    // Type and skew are set before UpdateShadow so that the shadow is built from them.
    objects[1]->m_nShadowType = 9;
    objects[1]->m_nShadowSkew = -20;
    objects[1]->UpdateShadow();
    for (auto& o : objects) a.AddObject(o.get(), false);
    for (int f = 0; f < 3; ++f) {
        CAnimFrame* frame = NewFrame(a, uint16_t(5 + f));
        frame->m_nSpare = 0xDEAD0000u + uint32_t(f);
        frame->SetDisposalMethod(f);
        frame->m_nIDFlags = f == 1 ? 0x40 : 0x80;
        // Each frame needs one placement for each object, in object order; a count that differs
        // from the object count is refused on reading. The values vary with k and f, so mixed-up
        // frames or placements would show: the first two lefts are negative, visibility alternates
        // and shifts by one per frame, and the locked object moves from 0 to 1 to 2. The largest
        // transparency is 6 * 30 = 180, which fits its byte.
        for (size_t k = 0; k < objects.size(); ++k) {
            CObjectInstance* i =
                Place(*frame, objects[k].get(), int(k) - 2, f, (k + f) % 2 == 0, uint8_t(k * 30));
            i->m_bLocked = k == size_t(f);
        }
    }
}

TEST(ProjectFile, RoundTripKeepsTheModelAndSavesTheSameBytes) {
    CAnimation a;
    BuildRich(a);
    std::vector<uint8_t> d = Write(a);
    // Entry k sits at 36 + 88k, and its body offset points past the tables.
    uint32_t tablesEnd = 36 + 88 * 7 + 3 * (16 + 7 * 12);
    // Seven objects and three frames give 36 + 616 + 300 = 952, where the first body starts. The
    // next body follows directly, at 952 plus the size held four bytes into the first entry.
    EXPECT_EQ(Get32(d, 36), tablesEnd);
    EXPECT_EQ(Get32(d, 36 + 88), tablesEnd + Get32(d, 36 + 4));
    EXPECT_EQ(Get32(d, 36 + 88 * 6 + 8), 6u);  // kind
    // A name of 48 characters or more is cut without terminator.
    EXPECT_EQ(std::string(d.begin() + 36 + 16, d.begin() + 36 + 64), std::string(48, 'n'));
    EXPECT_EQ(d[36 + 64], 0x20);  // shadow colour follows directly

    CAnimation b;
    ASSERT_TRUE(Read(b, d));
    EXPECT_EQ(CheckCentralRule(b), "");
    ASSERT_EQ(b.m_objects.GetCount(), 7);
    EXPECT_EQ(b.m_objects.GetAt(0)->m_strName, std::string(48, 'n'));
    EXPECT_EQ(b.m_objects.GetAt(5)->m_nKind, 5);
    // Shapes come back as their own kind with their geometry, and render the same pictures.
    auto* rect = dynamic_cast<CRectShape*>(b.m_objects.GetAt(kObjRectangle)->GetShape());
    // A failed cast must stop the test here, since the next lines read through the pointer.
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->m_dWidth, 5);
    EXPECT_EQ(rect->GetAngle(), 30);
    EXPECT_TRUE(dynamic_cast<CImageShape*>(b.m_objects.GetAt(kObjTransformableImage)->GetShape()));
    EXPECT_TRUE(dynamic_cast<CTextShape*>(b.m_objects.GetAt(kObjText)->GetShape()));
    EXPECT_TRUE(dynamic_cast<CTextShape*>(b.m_objects.GetAt(kObjSymbol)->GetShape()));
    for (int k = 0; k < 7; ++k) {
        const Image* was = a.m_objects.GetAt(k)->GetImage();
        const Image* now = b.m_objects.GetAt(k)->GetImage();
        ASSERT_TRUE(was && now) << k;
        // Both sizes must match before the memcmp below, which takes its length from the first
        // picture and would otherwise read past a smaller second one.
        ASSERT_EQ(DibWidth(was), DibWidth(now)) << k;
        ASSERT_EQ(DibHeight(was), DibHeight(now)) << k;
        EXPECT_EQ(0, std::memcmp(DibGetBits(was), DibGetBits(now),
                                 size_t(DibStride(was)) * size_t(DibHeight(was))))
            << k;
    }
    EXPECT_EQ(b.m_objects.GetAt(6)->m_nResamplingFilter, 16);
    EXPECT_TRUE(b.m_objects.GetAt(1)->GetShadowImage());
    EXPECT_FALSE(b.m_objects.GetAt(2)->GetShadowImage());
    EXPECT_EQ(b.m_objects.GetAt(1)->m_nShadowSkew, -20);
    EXPECT_EQ(DibPixel32(b.m_objects.GetAt(0)->GetImage(), 2, 1)[3], 200);
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 7; ++k) {
            const CObjectInstance* x = a.GetFrame(f)->m_instances.GetAt(k);
            const CObjectInstance* y = b.GetFrame(f)->m_instances.GetAt(k);
            EXPECT_EQ(x->m_bVisible, y->m_bVisible);
            EXPECT_EQ(x->m_bLocked, y->m_bLocked);
            EXPECT_EQ(x->m_nLeft, y->m_nLeft);
            EXPECT_EQ(x->m_nTransparency, y->m_nTransparency);
        }
    EXPECT_EQ(b.GetFrame(2)->m_nSpare, 0xDEAD0002u);
    EXPECT_EQ(b.m_nSourceTransparentIndex, 3);
    // The source had false here and 8 colours below. Neither is in the file, so both come back as
    // defaults.
    EXPECT_TRUE(b.m_bLoopForever);
    EXPECT_EQ(b.m_nColorCount, 256);
    // Saving again must give the same bytes, which also covers stored fields not compared above.
    // The shortened name does no harm, because the first save had already cut it to the same 48
    // characters.
    EXPECT_EQ(Write(b), d);
}

TEST(ProjectFile, VisibleOrLockedByteCountsOnlyWhenExactlyOne) {
    CAnimation a;
    RefPtr<CFrameObject> o = ImageObject(1, 1, 0);
    a.AddObject(o.get(), false);
    Place(*NewFrame(a), o.get(), 0, 0, true)->m_bLocked = true;
    std::vector<uint8_t> d = Write(a);
    // With one object and one frame the placement starts at 36 + 88 + 16 = 140. Left and top take
    // eight bytes, then come the visible and locked bytes. Both were saved as true, so a reader
    // that took any nonzero byte for true would fail here.
    const size_t placement = 36 + 88 + 16;
    d[placement + 8] = 2;
    d[placement + 9] = 2;
    CAnimation b;
    ASSERT_TRUE(Read(b, d));
    EXPECT_FALSE(b.GetFrame(0)->m_instances.GetAt(0)->m_bVisible);
    EXPECT_FALSE(b.GetFrame(0)->m_instances.GetAt(0)->m_bLocked);
}

TEST(ProjectFile, ShapeThatRendersNothingReadsAsOneTransparentPixel) {
    CAnimation a;
    RefPtr<CFrameObject> o(new CFrameObject(3));
    RefPtr<CShape> s(new CPolygonShape);  // no points: nothing to render
    o->SetShape(s.get());
    o->SetImage(CreateTransparentDIB(1, 1));
    a.AddObject(o.get(), false);
    Place(*NewFrame(a), o.get(), 0, 0, true);
    CAnimation b;
    // The reader has to draw the polygon from its empty point list. It puts one pixel of alpha 0
    // in place of the missing picture instead of refusing the file, so the object still has an
    // image.
    ASSERT_TRUE(Read(b, Write(a)));
    ASSERT_TRUE(b.m_objects.GetAt(0)->GetImage());
    EXPECT_EQ(DibWidth(b.m_objects.GetAt(0)->GetImage()), 1);
    EXPECT_EQ(DibPixel32(b.m_objects.GetAt(0)->GetImage(), 0, 0)[3], 0);
}

// Older versions: header, then entries of 64, 84 or 88 bytes with width and height, then
// frames, then four headerless PackBits planes per object.
Bytes OldProject(int version, uint32_t placements = 1) {
    Bytes b;
    b.str("AMT ").str(std::to_string(version)).u32(0x112233).u32(5).u32(0).u32(2).u32(1);
    b.u32(1).u32(1);  // frames, objects
    const size_t entry = b.size();
    // The first value is the body offset, unknown until the tables are laid out; put32 fills it in
    // below. Width 2 and height 1 follow the zero after it.
    b.u32(0).u32(0).u32(2).u32(1);
    std::string name = "old";
    b.str(name).zeros(48 - name.size());
    // Version 2000 ends its entry here at 16 + 48 = 64 bytes. The block adds 20 bytes for 84, and
    // the two 16-bit values of 2002 bring it to 88.
    if (version >= 2001) {
        b.u32(0x0000FF).u8(5).u8(10).u8(100).u8(0).u32(1).u32(1);
        if (version >= 2002) b.u16(15).u16(50);
        b.u32(0);
    }
    b.u16(0).u16(12).u32(9).u8(0).u8(8).u8(0x80).u8(0).u32(placements);
    // The count is a parameter so that a test can ask for two placements against the single
    // object, which must be refused. The left value -3 is written as FD FF FF FF to check that it
    // is read as signed.
    for (uint32_t k = 0; k < placements; ++k) b.u32(uint32_t(-3)).u32(4).u8(1).u8(0).u8(7).u8(0);
    b.put32(entry, uint32_t(b.size()));
    // Planes red, green, blue, alpha of a 2 x 1 image, one row each.
    b.u8(0xFF).u8(200);          // red: run of 2
    b.u8(0x01).u8(1).u8(2);      // green: literal 1, 2
    b.u8(0xFF).u8(0);            // blue
    b.u8(0x01).u8(255).u8(128);  // alpha
    return b;
}

TEST(ProjectFile, OlderVersionsReadFromHandMadeBytes) {
    for (int version : {2000, 2001, 2002}) {
        CAnimation a;
        // The hand-made header holds 5, so a preset of 42 tells a field that was read from one
        // that was left alone.
        a.m_nSourceTransparentIndex = 42;
        LoadFlags flags;
        ASSERT_TRUE(Read(a, OldProject(version).v, &flags)) << version;
        EXPECT_TRUE(flags.loadedFromProject);
        EXPECT_EQ(a.m_nSourceTransparentIndex, version == 2000 ? 42 : 5);  // 2000 skips it
        ASSERT_EQ(a.m_objects.GetCount(), 1);
        const CFrameObject* o = a.m_objects.GetAt(0);
        EXPECT_EQ(o->m_nKind, 0);
        EXPECT_EQ(o->m_strName, "old");
        // Pixels lie in memory as blue, green, red, alpha, although the file's planes start with
        // red. The right pixel should thus have 200 at index 2, 2 at index 1 and 128 at index 3.
        const uint8_t* p1 = DibPixel32(o->GetImage(), 1, 0);
        EXPECT_EQ(p1[2], 200);
        EXPECT_EQ(p1[1], 2);
        EXPECT_EQ(p1[3], 128);
        if (version >= 2001) {
            EXPECT_EQ(o->m_nShadowType, 5);
        }
        // Only the 2002 layout built here carries a skew, 15; the two older ones must keep the
        // default of 30.
        EXPECT_EQ(o->m_nShadowSkew, version >= 2002 ? 15 : 30);
        const CObjectInstance* i = a.GetFrame(0)->m_instances.GetAt(0);
        EXPECT_EQ(i->m_nLeft, -3);
        EXPECT_EQ(i->m_nTransparency, 7);
        EXPECT_EQ(a.GetFrame(0)->m_nDelay, 12);
    }
}

// Version 1000: a 32-byte header, then per frame an 18-byte record and a packed bitmap.
Bytes V1000(int frames, bool mask, uint32_t declaredFrames = 0) {
    // Passing 0 for declaredFrames announces the real number of frames; another value makes the
    // header disagree with the content.
    Bytes b;
    b.str("AMT 1000")
        .u32(0xFFFFFF)
        .u32(1)
        .u32(0)
        .u32(4)
        .u32(2)
        .u32(declaredFrames ? declaredFrames : uint32_t(frames));
    for (int f = 0; f < frames; ++f) {
        // Left 1, top 2 and delay 25 are among these fields, and the last byte says whether a mask
        // follows the pixels.
        b.u16(1).u16(2).u16(0).u16(0).u16(25).u32(0).u8(3).u8(4).u8(0).u8(mask ? 1 : 0);
        // A standard bitmap header is 40 bytes, but the size field says 44, so a reader that
        // ignores it would take the four extra bytes for the first palette entry.
        b.u32(44).u32(2).u32(2).u16(1).u16(8).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
        b.zeros(4);                                   // extra header bytes, skipped
        b.u8(0).u8(0).u8(255).u8(0);                  // palette 0: red
        b.u8(255).u8(0).u8(0).u8(0);                  // palette 1: blue
        // Rows are stored from the bottom up, one palette index per pixel, padded to four bytes.
        // The mask uses one bit per pixel with the same padding, and its top row starts with byte
        // 0x80, whose highest bit is the leftmost pixel.
        b.u8(0).u8(1).u8(0).u8(0);                    // bottom row: red, blue
        b.u8(1).u8(0).u8(0).u8(0);                    // top row: blue, red
        if (mask) b.u32(0x00000000).u32(0x00000080);  // top row, first pixel transparent
    }
    return b;
}

TEST(ProjectFile, Version1000WithPaletteAndOptionalMask) {
    for (bool mask : {false, true}) {
        CAnimation a;
        LoadFlags flags;
        ASSERT_TRUE(Read(a, V1000(2, mask).v, &flags));
        EXPECT_FALSE(flags.loadedFromProject);  // fresh names and spreading follow
        ASSERT_EQ(a.m_objects.GetCount(), 2);
        const Image* img = a.m_objects.GetAt(0)->GetImage();
        EXPECT_EQ(DibPixel32(img, 0, 0)[0], 255);  // top-left: blue
        EXPECT_EQ(DibPixel32(img, 0, 1)[2], 255);  // bottom-left: red
        EXPECT_EQ(DibPixel32(img, 0, 0)[3], mask ? 0 : 255);
        EXPECT_EQ(DibPixel32(img, 1, 0)[3], 255);
        // Every bitmap becomes an object of its own, and each frame gets a placement for both.
        // This one is the first frame's picture within the second frame, so it must be hidden.
        const CObjectInstance* i = a.GetFrame(1)->m_instances.GetAt(0);
        EXPECT_FALSE(i->m_bVisible);
        EXPECT_EQ(i->m_nLeft, 1);
        // No byte of the 18-byte record equals 0x80, so the reader supplies this value itself.
        EXPECT_EQ(a.GetFrame(1)->m_nIDFlags, 0x80);
        EXPECT_EQ(a.GetFrame(1)->m_nDelay, 25);
    }
}

TEST(ProjectFile, DamagedFilesAreRefusedAndLeaveNothingBehind) {
    CAnimation rich;
    BuildRich(rich);
    const std::vector<uint8_t> good = Write(rich);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    // Truncated at every record boundary and inside the bodies.
    std::vector<size_t> cuts = {0,
                                4,
                                7,
                                8,
                                35,
                                36,
                                36 + 88,
                                36 + 88 * 7,
                                36 + 88 * 7 + 16,
                                36 + 88 * 7 + 16 + 12,
                                36 + 88 * 7 + 3 * 100,
                                good.size() - 1};
    for (size_t cut : cuts)
        cases.push_back({"cut " + std::to_string(cut), {good.begin(), good.begin() + long(cut)}});
    // Changes one little-endian field in a fresh copy of the good file, so that each case has a
    // single fault. Offsets below 36 are header fields, and 36 + 88 * k is the entry of object k.
    auto patched = [&](const std::string& what, size_t at, uint32_t v) {
        std::vector<uint8_t> d = good;
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
        cases.push_back({what, d});
    };
    patched("huge frame count", 28, 0xFFFFFFFF);
    patched("zero frames", 28, 0);
    patched("huge object count", 32, 0x7FFFFFFF);
    patched("negative width", 20, 0xFFFFFFFE);
    // The body would begin exactly at the end of the file, leaving no bytes for it.
    patched("body past the end", 36, uint32_t(good.size()));
    patched("body far past the end", 36 + 88, 0xFFFFFF00);
    // Kinds run from 0 to 6, so 7 is the first value past the range. The next case is negative
    // when read as a signed number.
    patched("kind 7", 36 + 8, 7);
    patched("kind huge", 36 + 88 + 8, 0x80000000);
    patched("filter 17", 36 + 12, 17);
    const size_t frame0 = 36 + 88 * 7;
    // There are seven objects; eight and six are both refused, so the count must match exactly.
    patched("more placements than objects", frame0 + 12, 8);
    patched("fewer placements than objects", frame0 + 12, 6);
    patched("placement count huge", frame0 + 12, 0xFFFFFFFF);
    // These bytes spell "BMT " in place of "AMT ".
    patched("bad signature", 0, 0x20544D42);
    patched("unknown version", 4, 0x34303032);  // "2004"
    {
        Bytes b = OldProject(2002);
        b.put32(36 + 8, 0xFFFFFFFF);  // image width
        cases.push_back({"old huge width", b.v});
        Bytes c = OldProject(2001);
        // The last three bytes are the whole alpha plane, so three planes decode and the fourth is
        // missing.
        c.v.resize(c.size() - 3);
        cases.push_back({"old truncated plane", c.v});
        cases.push_back({"old placements above objects", OldProject(2000, 2).v});
    }
    cases.push_back({"v1000 fewer frames than announced", V1000(1, true, 2).v});
    cases.push_back({"v1000 no frames", V1000(0, false).v});
    {
        Bytes b = V1000(1, false);
        // The bitmap header follows the 32-byte file header and the 18-byte frame record, at 50.
        // The cases below add the field's place within it: 4 for width, 8 for height, 14 for bit
        // count and 32 for colours used.
        b.put32(32 + 18, 20);  // header size below 40
        cases.push_back({"v1000 short header size", b.v});
        Bytes c = V1000(1, false);
        c.put32(32 + 18, 0xFFFFFFF0);
        cases.push_back({"v1000 huge header size", c.v});
        Bytes d = V1000(1, false);
        d.put32(32 + 18 + 4, 0x7FFFFFFF);  // width
        cases.push_back({"v1000 huge width", d.v});
        Bytes e = V1000(1, false);
        e.put32(32 + 18 + 8, 0xFFFFFFFF);  // height -1
        cases.push_back({"v1000 negative height", e.v});
        Bytes f = V1000(1, false);
        f.v[32 + 18 + 14] = 7;  // bit count
        cases.push_back({"v1000 bit count 7", f.v});
        Bytes g = V1000(1, false);
        g.put32(32 + 18 + 32, 300);  // colours used above 256
        cases.push_back({"v1000 palette too large", g.v});
    }
    for (const auto& [what, bytes] : cases) {
        // A new animation and new flags for each case keep one result from hiding another. Some
        // cases fail late, after objects or frames could already have been read, and these must
        // not remain.
        CAnimation a;
        LoadFlags flags;
        EXPECT_FALSE(Read(a, bytes, &flags)) << what;
        EXPECT_EQ(a.GetFrameCount(), 0) << what;
        EXPECT_EQ(a.m_objects.GetCount(), 0) << what;
        EXPECT_FALSE(flags.loadedFromProject) << what;
    }
}

TEST(ProjectFile, FailedSaveKeepsTheUsersFile) {
    auto dir = std::filesystem::temp_directory_path() /
               ("amt_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    CAnimation a;
    NewFrame(a);
    // The folder "missing" does not exist, so the save must report failure and not create it.
    EXPECT_FALSE(a.WriteProject(dir / "missing" / "x.amt", nullptr));
    const auto target = dir / "x.amt";
    ASSERT_TRUE(a.WriteProject(target, nullptr));
    EXPECT_EQ(std::filesystem::file_size(target), 52u);
    std::filesystem::remove_all(dir);
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    // Reads raw bytes without skipping white space. A file that cannot be opened gives an empty
    // vector.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A model the writer writes but the reader would refuse never replaces the user's file: the
// save checks what it wrote, says why, and leaves no temporary file behind.
TEST(ProjectFile, SaveRefusesWhatTheReaderWouldRefuse) {
    auto dir = std::filesystem::temp_directory_path() /
               ("amt_check_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto target = dir / "x.amt";
    CAnimation good;
    good.m_nWidth = good.m_nHeight = 20;
    Place(*NewFrame(good), ImageObject(3, 2, RGB(1, 2, 3)).get(), 0, 0, true);
    // The temporary RefPtr above ended with its statement, so the placement's reference has kept
    // the object alive until the animation takes it here.
    good.AddObject(good.GetFrame(0)->m_instances.GetAt(0)->GetObject(), false);
    ASSERT_TRUE(good.WriteProject(target, nullptr));
    const std::vector<uint8_t> old = FileBytes(target);

    // Adds the object with one placement in each frame, which keeps the counts equal. A case built
    // with it is then refused for its intended fault and not for a missing placement.
    const auto placeEverywhere = [](CAnimation& a, CFrameObject* o) {
        a.AddObject(o, false);
        for (CAnimFrame* f : a.Frames()) Place(*f, o, 1, 1, true);
    };
    // The 2 x 2 picture need not match the shape, because the file stores the geometry and the
    // reader draws from that. The same helper therefore gives two different refusals: a line width
    // of 500 is out of range, while a side of kMaxShapeCanvasSide with a line of 4 is too large to
    // open.
    const auto rectangle = [&](CAnimation& a, double width, double lineWidth) {
        RefPtr<CRectShape> s(new CRectShape);
        s->m_dWidth = width;
        s->m_dHeight = 10;
        s->m_dLineWidth = lineWidth;
        RefPtr<CFrameObject> o(new CFrameObject(kObjRectangle));
        o->SetShape(s.get());
        o->SetImage(CreateSolidDIB(2, 2, 0, 255));
        placeEverywhere(a, o.get());
    };
    const struct {
        const char* what;
        std::function<void(CAnimation&)> spoil;
        int reason;
    } cases[] = {
        {"a text object that lost its text",
         [&](CAnimation& a) {
             RefPtr<CFrameObject> o(new CFrameObject(kObjText));
             o->SetImage(CreateSolidDIB(4, 4, 0, 255));
             placeEverywhere(a, o.get());
         },
         IDS_SAVE_WOULD_NOT_REOPEN},
        {"a frame short of a placement",
         [&](CAnimation& a) {
             placeEverywhere(a, ImageObject(2, 2, 0).get());
             // This second object gets no placement, so the frame has one for two objects.
             a.AddObject(ImageObject(2, 2, 0).get(), false);
         },
         IDS_SAVE_WOULD_NOT_REOPEN},
        {"no frame", [](CAnimation& a) { a.RemoveFrameAt(0); }, IDS_SAVE_WOULD_NOT_REOPEN},
        {"a canvas over the picture cap", [](CAnimation& a) { a.m_nWidth = kMaxImageSide + 1; },
         IDS_SAVE_WOULD_NOT_REOPEN},
        {"a stroke wider than any bar makes", [&](CAnimation& a) { rectangle(a, 10, 500); },
         IDS_SAVE_WOULD_NOT_REOPEN},
        {"a rectangle wider than any canvas",
         [&](CAnimation& a) { rectangle(a, kMaxShapeCanvasSide, 4); }, IDS_FILE_TOO_LARGE_TO_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAnimation a;
        a.m_nWidth = a.m_nHeight = 20;
        NewFrame(a);
        c.spoil(a);
        // The writer writes it; the reader refuses it.
        const std::vector<uint8_t> written = Write(a);
        CAnimation back;
        ASSERT_FALSE(Read(back, written));
        EXPECT_EQ(CheckProjectBytes(written), c.reason);
        // Starts at a value that is no valid reason, so a save that forgets to set it is noticed.
        int why = -1;
        EXPECT_FALSE(a.WriteProject(target, nullptr, &why));
        EXPECT_EQ(why, c.reason);
        // A refused save must leave the earlier file byte for byte, and the target must be the one
        // entry in the folder.
        EXPECT_TRUE(FileBytes(target) == old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    }
    int why = -1;
    // After all the refusals the good model still saves over the same file, and success sets the
    // reason to 0.
    EXPECT_TRUE(good.WriteProject(target, nullptr, &why));
    EXPECT_EQ(why, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace animotra
