/*
 * Checks that objects survive the trip through clipboard bytes and that malformed bytes are turned
 * down. CopyOf clips an object to a selection and serialises it; Paste reads the bytes back,
 * taking new names from the counters it is given. A fully selected object stays editable, while a
 * partly selected one becomes a plain picture. Hand-built records are then damaged one field at a
 * time, and packed bitmaps are checked against the size of their block.
 */
#include "model/clipboard_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/name_counters.h"
#include "model/planar_bitmap.h"
#include "model/text_shape.h"
#include "model_fixtures.h"
#include "raster/selection.h"

namespace animotra {
namespace {

using test::Bytes;
using test::ImageObject;

std::vector<uint8_t> CopyOf(CFrameObject* object, Point at, int transparency,
                            const COrvObjSelection* selection) {
    std::vector<std::unique_ptr<CObjectCopyRecord>> records;
    records.push_back(std::make_unique<CObjectCopyRecord>(object, at, transparency));
    // Clipping has to come before writing, because the bytes hold only what the selection leaves
    // of the object.
    EXPECT_TRUE(records.back()->ClipToSelection(selection));
    return WriteClipboardObjects(records);
}

// expectOk concerns the data as a whole: success with no records means that the entries were
// skipped. Reusing the counters across calls continues their numbering.
std::vector<CObjectPasteRecord> Paste(const std::vector<uint8_t>& data, CNameCounters& counters,
                                      bool expectOk = true) {
    std::vector<CObjectPasteRecord> records;
    EXPECT_EQ(ReadClipboardObjects(data.data(), data.size(), counters, records), expectOk);
    return records;
}

RefPtr<CFrameObject> TextObject() {
    auto* shape = new CTextShape;
    CTextRunArray runs(2);
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 400;
    runs[0].SetText(u"Hi");
    // Ends the first line, so "Hi" stands above "there"; the round trip has to keep this flag as
    // well as the text.
    runs[0].m_bLineEnd = true;
    runs[1].m_strFace = "DejaVu Sans";
    runs[1].m_nSize = 300;
    runs[1].m_bBold = true;
    runs[1].SetText(u"there");
    shape->SetRuns(runs);
    RefPtr<CFrameObject> o(new CFrameObject(kObjText));
    o->SetShape(shape);
    o->SetImage(shape->Render());
    o->SetName("Text - 7");
    return o;
}

TEST(ClipboardRecords, AWholeTextObjectComesBackEditableWithItsRuns) {
    RefPtr<CFrameObject> text = TextObject();
    ASSERT_NE(text->GetImage(), nullptr);
    text->m_nShadowType = kShadowUpLeft;
    text->m_nShadowBlur = 3;
    text->UpdateShadow();
    COrvObjSelection around;
    // Encloses the whole object, so clipping leaves the text editable instead of turning it into a
    // picture.
    around.CreateRectanleSelection(-50, -50, 400, 400, 0);
    const std::vector<uint8_t> data = CopyOf(text.get(), {4, 6}, 30, &around);
    // The header takes 12 bytes, the 8-byte signature and a 4-byte count, and the single entry 52.
    ASSERT_GE(data.size(), 12u + 52u);
    EXPECT_EQ(std::memcmp(data.data(), "AMT 2005", 8), 0);

    // Fresh counters give "Text - 1", which shows that the copied name "Text - 7" is not carried
    // over.
    CNameCounters counters;
    auto pasted = Paste(data, counters);
    ASSERT_EQ(pasted.size(), 1u);
    const CFrameObject& back = *pasted[0].object;
    EXPECT_EQ(back.m_nKind, kObjText);
    EXPECT_EQ(back.GetName(), "Text - 1");
    EXPECT_EQ(pasted[0].position, (Point{4, 6}));
    EXPECT_EQ(pasted[0].transparency, 30);
    EXPECT_EQ(back.m_nShadowType, kShadowUpLeft);
    EXPECT_EQ(back.m_nShadowBlur, 3);
    EXPECT_TRUE(back.HasShadow());
    const auto* shape = dynamic_cast<const CTextShape*>(back.GetShape());
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->m_Runs.size(), 2u);
    EXPECT_EQ(shape->m_Runs[0].Text(), u"Hi");
    EXPECT_TRUE(shape->m_Runs[0].m_bLineEnd);
    EXPECT_EQ(shape->m_Runs[1].Text(), u"there");
    EXPECT_TRUE(shape->m_Runs[1].m_bBold);
    EXPECT_EQ(DibWidth(back.GetImage()), DibWidth(text->GetImage()));
}

TEST(ClipboardRecords, APartlySelectedObjectWithShadowComesBackAsOnePicture) {
    RefPtr<CFrameObject> square = ImageObject(10, 10, RGB(255, 0, 0));
    square->m_nShadowType = kShadowDownRight;
    square->m_nShadowOffsetX = 6;
    square->m_nShadowOffsetY = 6;
    square->m_nShadowBlur = 0;
    square->m_nShadowTransparency = 0;
    square->m_crShadowColor = RGB(0, 0, 0);
    square->UpdateShadow();
    ASSERT_TRUE(square->HasShadow());
    // The selection takes the right half of the square and the shadow that sticks out below.
    COrvObjSelection part;
    // The square covers 20 to 29 on both axes, so a selection starting at x = 25 cuts it. Object
    // and shadow are merged into one image, and the pasted position is the clipped corner (25,
    // 20), not the original (20, 20).
    part.CreateRectanleSelection(25, 20, 60, 60, 0);
    const std::vector<uint8_t> data = CopyOf(square.get(), {20, 20}, 0, &part);

    CNameCounters counters;
    auto pasted = Paste(data, counters);
    ASSERT_EQ(pasted.size(), 1u);
    const CFrameObject& back = *pasted[0].object;
    EXPECT_EQ(back.m_nKind, kObjImage);
    EXPECT_EQ(back.m_nResamplingFilter, 5);
    EXPECT_FALSE(back.HasShadow());
    EXPECT_EQ(back.GetName(), "Obj - 1");
    const Point at = pasted[0].position;
    EXPECT_EQ(at.x, 25);
    EXPECT_EQ(at.y, 20);
    // A red pixel of the square and a dark pixel of the shadow, both in the one picture.
    const auto pixel = [&](int x, int y) { return back.GetPixel(x - at.x, y - at.y); };
    EXPECT_EQ(pixel(27, 22) & 0xFFFFFF, 0xFF0000u);  // B,G,R,A bytes: red in the third byte
    // (34, 34) is beyond the square's last pixel at 29, so a covered pixel there can only come
    // from the shadow.
    EXPECT_GT(pixel(34, 34) >> 24, 0u);
    EXPECT_EQ(pixel(34, 34) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(27, 22) >> 24, 255u);
}

// A record of one plain 2 x 2 object at (1, 2), with its body where the entry says.
Bytes OneImageRecord(uint32_t kind = 0) {
    MemorySink body;
    LEWriter w(body);
    ImagePtr img = CreateSolidDIB(2, 2, RGB(0, 0, 255), 255);
    EXPECT_GT(WritePlanarDIB(w, img.get()), 0u);
    Bytes b;
    b.str("AMT 2005").u32(1);
    // The body starts at 12 + 52 = 64, straight after the entry. Bytes 12, 16 and 20 hold its
    // offset, its size and the kind; the damage cases overwrite them by these numbers, so the
    // layout must not shift.
    b.u32(12 + 52).u32(uint32_t(body.Data().size()));
    b.u32(kind).u32(1).u32(2).u32(0).u32(5).u32(0).u8(4).u8(0).u8(100).u8(10);
    b.u32(10).u32(10).u16(30).u16(80).u32(0);
    b.v.insert(b.v.end(), body.Data().begin(), body.Data().end());
    return b;
}

TEST(ClipboardRecords, DataFromElsewhereIsBoundedByItsEntries) {
    CNameCounters counters;
    {
        // The undamaged record has to paste first, or the empty results below could have a cause
        // other than the damage.
        auto ok = Paste(OneImageRecord().v, counters);
        ASSERT_EQ(ok.size(), 1u);
        EXPECT_EQ(ok[0].position, (Point{1, 2}));
    }
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool accepted;  // the entry is read (and skipped) rather than the whole data refused
    };
    // A bad signature, count or truncated entry refuses the whole data; a fault confined to one
    // entry skips it and reading still succeeds. The size 0xFFFFFFF0 probes overflow: added to
    // offset 64 in 32 bits it wraps to 48, which would seem to lie inside the data.
    const Case cases[] = {
        {"wrong signature", [](Bytes& b) { b.v[0] = 'X'; }, false},
        {"wrong version", [](Bytes& b) { b.v[7] = '4'; }, false},
        {"a count the data cannot hold", [](Bytes& b) { b.put32(8, 1000000); }, false},
        {"a body offset past the end", [](Bytes& b) { b.put32(12, 100000); }, true},
        {"a body size past the end", [](Bytes& b) { b.put32(16, 0xFFFFFFF0u); }, true},
        {"a body cut short", [](Bytes& b) { b.put32(16, 9); }, true},
        {"an unknown kind", [](Bytes& b) { b.put32(20, 9); }, true},
        {"a shape kind over a bitmap body", [](Bytes& b) { b.put32(20, 2); }, true},
        {"data cut inside the entry", [](Bytes& b) { b.v.resize(40); }, false},
    };
    for (const Case& c : cases) {
        Bytes b = OneImageRecord();
        c.damage(b);
        auto records = Paste(b.v, counters, c.accepted);
        EXPECT_TRUE(records.empty()) << c.what;
    }
}

TEST(ClipboardRecords, AForeignBitmapIsCheckedAgainstItsBlock) {
    ImagePtr dib = CreateSolidDIB(3, 2, RGB(10, 20, 30), 0);
    const size_t block = size_t(DibBlockSize(dib.get()));
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib.get());
    // A 32-bit bitmap's fourth byte means nothing to most programs: all 0 pastes opaque.
    ImagePtr opaque = ImageFromPackedDib(bytes, block);
    ASSERT_NE(opaque, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(DibPixel32(opaque.get(), x, y)[3], 255);
            EXPECT_EQ(DibPixel32(opaque.get(), x, y)[2], 10);
        }
    EXPECT_EQ(ImageFromPackedDib(bytes, block - 1), nullptr) << "rows cut short";
    // One byte less than the 40-byte BITMAPINFOHEADER.
    EXPECT_EQ(ImageFromPackedDib(bytes, 39), nullptr) << "header cut short";
    std::vector<uint8_t> lying(bytes, bytes + block);
    reinterpret_cast<Image*>(lying.data())->biHeight = 30000;
    EXPECT_EQ(ImageFromPackedDib(lying.data(), lying.size()), nullptr) << "height beyond block";
    // The true height goes back first, so that the compression value, 1 for BI_RLE8, is the only
    // fault left.
    reinterpret_cast<Image*>(lying.data())->biHeight = 2;
    reinterpret_cast<Image*>(lying.data())->biCompression = 1;
    EXPECT_EQ(ImageFromPackedDib(lying.data(), lying.size()), nullptr) << "compressed rows";

    ImagePtr pal = DibCreate(2, 1, 8, 2);
    // Palette entries are stored blue, green, red, reserved, so entry 1 is pure blue. Its reserved
    // 0 must not become alpha: pixel (1, 0) uses this entry and has to come out opaque.
    DibPalette(pal.get())[1] = {255, 0, 0, 0};
    DibRow(pal.get(), 0)[1] = 1;
    ImagePtr fromPal = ImageFromPackedDib(reinterpret_cast<const uint8_t*>(pal.get()),
                                          size_t(DibBlockSize(pal.get())));
    ASSERT_NE(fromPal, nullptr);
    EXPECT_EQ(DibPixel32(fromPal.get(), 1, 0)[0], 255);
    EXPECT_EQ(DibPixel32(fromPal.get(), 1, 0)[3], 255);
}

}  // namespace
}  // namespace animotra
