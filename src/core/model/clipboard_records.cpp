/*
 * Turns copied objects into one block of bytes and rebuilds objects from such a block, or from a
 * plain DIB. The block is a header of signature, version and count, then one fixed-size entry per
 * object, then the bodies, which the entries locate by offset and length. For copying,
 * ClipToSelection must succeed on a record before WriteClipboardObjects asks it for its entry and
 * body. For pasting, ReadClipboardObjects takes each entry through ReadEntry, then names the
 * object and redraws its shadow, since the block does not store shadow pictures separately.
 */
#include "model/clipboard_records.h"

#include <algorithm>
#include <cstring>

#include "base/byte_stream.h"
#include "model/name_counters.h"
#include "model/planar_bitmap.h"
#include "model/project_file.h"
#include "model/shape.h"
#include "raster/compositing.h"
#include "raster/dib_convert.h"
#include "raster/obj_graphics.h"
#include "raster/selection.h"

namespace animotra {
namespace {

constexpr char kSignature[4] = {'A', 'M', 'T', ' '};
// The reader refuses a block with a different version outright; nothing else in the block tells
// one entry layout from another.
constexpr char kVersion[4] = {'2', '0', '0', '5'};
// What drawing one pasted object may take: far more than any object of a real canvas, far less
// than a hostile record could ask for.
constexpr uint64_t kPasteRenderBytes = uint64_t(512) << 20;

std::string NameForKind(int32_t kind, CNameCounters& counters) {
    switch (kind) {
        case kObjEllipse:
            return counters.NextEllipseName();
        case kObjRectangle:
            return counters.NextRectangleName();
        case kObjPolygon:
            return counters.NextPolygonName();
        case kObjText:
            return counters.NextTextName();
        case kObjSymbol:
            return counters.NextSymbolName();
        default:
            return counters.NextObjectName();
    }
}

// One entry and its body; null when the entry gives no picture.
RefPtr<CFrameObject> ReadEntry(LEReader& in, const uint8_t* data, size_t size,
                               CObjectPasteRecord& record, bool& hasShadow) {
    uint32_t bodyOffset = 0, bodySize = 0, color = 0, shadowWord = 0;
    int32_t kind = 0, x = 0, y = 0, transparency = 0, filter = 5, dx = 0, dy = 0;
    uint8_t type = 0, shadowTransparency = 0, shadowSize = 0, blur = 0;
    int16_t skew = 0, perspective = 0;
    // The order and widths must mirror the two words from WriteClipboardObjects followed by
    // WriteHeader, 52 bytes in all. Every field is read before any is judged, so after a rejected
    // entry the reader already stands at the next one.
    in.U32(bodyOffset);
    in.U32(bodySize);
    in.I32(kind);
    in.I32(x);
    in.I32(y);
    in.I32(transparency);
    in.I32(filter);
    in.U32(color);
    in.U8(type);
    in.U8(shadowTransparency);
    in.U8(shadowSize);
    in.U8(blur);
    in.I32(dx);
    in.I32(dy);
    in.I16(skew);
    in.I16(perspective);
    in.U32(shadowWord);
    if (!in.Ok()) return nullptr;
    // A kind this program does not know is something it cannot rebuild; skip it.
    if (kind < kObjImage || kind > kObjSymbol) return nullptr;
    // Written as a subtraction because the 32-bit sum could wrap: offset 100 plus length
    // 0xFFFFFFFF gives 99 and would pass.
    if (bodyOffset > size || bodySize > size - bodyOffset) return nullptr;

    RefPtr<CFrameObject> object(new CFrameObject(kind));
    // A filter outside 0..16 falls back to 5, the value WriteHeader stores for a cut piece.
    object->m_nResamplingFilter = filter >= 0 && filter <= 16 ? filter : 5;
    object->m_crShadowColor = color;
    object->m_nShadowType = type;
    object->m_nShadowTransparency = shadowTransparency;
    object->m_nShadowSize = shadowSize;
    object->m_nShadowBlur = blur;
    object->m_nShadowOffsetX = dx;
    object->m_nShadowOffsetY = dy;
    object->m_nShadowSkew = skew;
    object->m_nShadowPerspective = perspective;
    record.position = {x, y};
    // Out-of-range values are pulled in rather than refused: 300 becomes 255 and -1 becomes 0.
    record.transparency = std::clamp(transparency, 0, 255);
    // Only reported here; the caller draws the shadow once the object has its image.
    hasShadow = shadowWord != 0;

    // The body is read from its own bytes only, so a record that lies about its length cannot
    // reach into the next one.
    MemorySource body(data + bodyOffset, bodySize);
    LEReader bodyIn(body);
    ImagePtr image;
    if (kind == kObjImage) {
        image = ReadPlanarDIB(bodyIn);
    } else {
        RefPtr<CShape> shape(NewShapeOfKind(uint32_t(kind)));
        if (!shape || !shape->Load(bodyIn) || !bodyIn.Ok()) return nullptr;
        // The shape is attached first because ObjectCost works from the object. The charge comes
        // before Render, so an object over the limit is turned down before it is drawn.
        object->SetShape(shape.get());
        RenderBudget budget(kPasteRenderBytes);
        if (!budget.Charge(ObjectCost(*object, hasShadow))) return nullptr;
        image = shape->Render();
    }
    // The reader's state counts as well as the image, so a body that ended early is dropped even
    // if a picture came out of it.
    if (!image || !bodyIn.Ok()) return nullptr;
    object->SetImage(std::move(image));
    return object;
}

}  // namespace

CObjectCopyRecord::CObjectCopyRecord(CFrameObject* object, Point position, int transparency)
    : m_nTransparency(transparency), m_pObject(object), m_position(position) {}

// Chooses the picture, position and transparency that WriteHeader and WriteBody store. False means
// there is nothing to copy. Earlier results are dropped first, so the call can be repeated with
// another selection.
bool CObjectCopyRecord::ClipToSelection(const COrvObjSelection* selection) {
    m_owned.reset();
    m_pCopied = nullptr;
    if (!selection || !selection->HasRegion() ||
        m_pObject->IsInSelection(*selection, true, m_position)) {
        // Borrowed from the object, not copied: the object's image must stay in place until the
        // body is written.
        m_pCopied = m_pObject->GetImage();
        m_copiedPos = m_position;
        m_nCopiedTransparency = m_nTransparency;
        return m_pCopied != nullptr;
    }
    const COrvObjGraphics image(m_pObject->GetImage(), m_position, m_nTransparency);
    COrvObjGraphics result;
    int ok = 0;
    if (const Image* shadow = m_pObject->GetShadowImage()) {
        // The shadow's position is relative to the object: an object at (10, 20) with a shadow at
        // (5, 7) puts it at (15, 27). Shadow and image are combined into one cut picture.
        const COrvObjGraphics shadowGraphics(
            shadow, {m_position.x + m_pObject->m_nShadowX, m_position.y + m_pObject->m_nShadowY},
            m_pObject->GetShadowTransparency(m_nTransparency));
        ok = shadowGraphics.CombineSelection(image, *selection, result);
    } else {
        ok = image.CropSelection(*selection, result);
    }
    if (!ok) return false;
    m_owned = result.TakeImage();
    if (!m_owned) return false;
    m_pCopied = m_owned.get();
    // The cut result carries its own position and transparency, which replace those of the
    // placement.
    m_copiedPos = result.GetPosition();
    m_nCopiedTransparency = result.GetTransparency();
    return true;
}

// Both branches must write the same fields in the same widths, or every later entry would be read
// from the wrong place.
void CObjectCopyRecord::WriteHeader(LEWriter& out) const {
    const bool whole = IsWhole();
    const CFrameObject& o = *m_pObject;
    out.I32(whole ? o.m_nKind : kObjImage);
    out.I32(m_copiedPos.x);
    out.I32(m_copiedPos.y);
    out.I32(m_nCopiedTransparency);
    if (whole) {
        out.I32(o.m_nResamplingFilter);
        out.U32(o.m_crShadowColor);
        out.U8(uint8_t(o.m_nShadowType));
        out.U8(o.m_nShadowTransparency);
        out.U8(o.m_nShadowSize);
        out.U8(o.m_nShadowBlur);
        out.I32(o.m_nShadowOffsetX);
        out.I32(o.m_nShadowOffsetY);
        out.I16(o.m_nShadowSkew);
        out.I16(o.m_nShadowPerspective);
        out.U32(o.HasShadow() ? 1 : 0);
    } else {
        // A cut piece is a plain picture that already holds its shadow.
        out.I32(5);
        out.U32(0);
        out.U8(kShadowDownRight);
        out.U8(0);
        out.U8(100);
        out.U8(10);
        out.I32(10);
        out.I32(10);
        out.I16(30);
        out.I16(80);
        // Zero keeps the reader from calling UpdateShadow, which would give the piece a second
        // shadow.
        out.U32(0);
    }
}

// Must agree with the kind in the entry, since ReadEntry picks the body's format by kind alone: a
// planar picture for kObjImage, a shape for the others.
void CObjectCopyRecord::WriteBody(LEWriter& out) const {
    if (IsWhole() && m_pObject->GetShape())
        m_pObject->GetShape()->Save(out);
    else
        WritePlanarDIB(out, m_pCopied);
}

std::vector<uint8_t> WriteClipboardObjects(
    const std::vector<std::unique_ptr<CObjectCopyRecord>>& records) {
    MemorySink sink;
    LEWriter out(sink);
    out.Bytes(kSignature, 4);
    out.Bytes(kVersion, 4);
    out.U32(uint32_t(records.size()));
    for (const auto& r : records) {
        // Room for the body's offset and length, which are known only after the bodies are written
        // and are filled in below.
        out.U32(0);
        out.U32(0);
        r->WriteHeader(out);
    }
    std::vector<uint8_t>& data = sink.Data();
    for (size_t k = 0; k < records.size(); ++k) {
        const uint64_t start = out.Tell();
        records[k]->WriteBody(out);
        const uint64_t length = out.Tell() - start;
        // An index, not a pointer, because each WriteBody can make the vector grow and move its
        // bytes.
        const size_t at = kClipboardHeaderSize + kClipboardEntrySize * k;
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first, as LEReader expects: an offset of 0x1234 is stored as 34 12 00
            // 00.
            data[at + size_t(i)] = uint8_t(start >> (8 * i));
            data[at + 4 + size_t(i)] = uint8_t(length >> (8 * i));
        }
    }
    // data is a reference, so a plain return would copy the whole block.
    return std::move(data);
}

// False means the header was not accepted. True can still come with fewer records than the count,
// or none. Records are appended, so what the caller's vector already holds stays.
bool ReadClipboardObjects(const uint8_t* data, size_t size, CNameCounters& counters,
                          std::vector<CObjectPasteRecord>& records) {
    if (!data) return false;
    MemorySource source(data, size);
    LEReader in(source);
    char sig[4], ver[4];
    uint32_t count = 0;
    in.Bytes(sig, 4);
    in.Bytes(ver, 4);
    in.U32(count);
    if (!in.Ok() || std::memcmp(sig, kSignature, 4) != 0 || std::memcmp(ver, kVersion, 4) != 0)
        return false;
    // Refuses a count whose entries could not fit in the data before looping over it.
    if (!in.Fits(count, kClipboardEntrySize)) return false;
    for (uint32_t k = 0; k < count; ++k) {
        CObjectPasteRecord record;
        bool hasShadow = false;
        RefPtr<CFrameObject> object = ReadEntry(in, data, size, record, hasShadow);
        // ReadEntry returns null both when the entries run out and when one entry is unusable. A
        // failed reader ends the loop, while an unusable entry is skipped and uses up no name.
        if (!in.Ok()) break;
        if (!object) continue;
        object->SetName(NameForKind(object->m_nKind, counters));
        // Needs the image that ReadEntry has set.
        if (hasShadow) object->UpdateShadow();
        record.object = std::move(object);
        records.push_back(std::move(record));
    }
    return true;
}

ImagePtr ImageFromPackedDib(const uint8_t* data, size_t size) {
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER header;
    // Copied out because the incoming bytes need not be aligned for the structure.
    std::memcpy(&header, data, sizeof header);
    // Only the plain header of 40 bytes, uncompressed rows or bit fields. A width is never
    // negative (only a height, for rows from the top); read as its size it would give a
    // picture the data does not hold.
    if (!DibIsSane(&header) || header.biWidth <= 0 || DibHeight(&header) == 0) return nullptr;
    if (header.biCompression != 0 && header.biCompression != 3) return nullptr;
    if (header.biCompression == 3 && header.biBitCount != 16 && header.biBitCount != 32)
        return nullptr;
    const uint64_t block = DibBlockSize(&header);
    // The full size the header implies must be present, or the copy below would read past the
    // data.
    if (block > size) return nullptr;
    auto* bytes = new (std::nothrow) uint8_t[block];
    if (!bytes) return nullptr;
    std::memcpy(bytes, data, block);
    ImagePtr dib(reinterpret_cast<Image*>(bytes));
    if (header.biBitCount == 32) {
        ImagePtr image = DibCopy32Bit(dib.get());
        // Made opaque throughout, whatever the fourth byte of each pixel held; plain 32-bit DIBs
        // often leave it 0, which would read as fully transparent.
        if (image) SetAlphaInRect(image.get(), {0, 0, DibWidth(&header), DibHeight(&header)}, 255);
        return image;
    }
    // Bit-field rows need their colour masks applied; 16-bit rows without them go through the
    // general conversion below.
    if (header.biBitCount == 16 && header.biCompression == 3)
        return ConvertBitfields16ToBGRA(dib.get());
    return ConvertToBGRA(dib.get());
}

// Wraps a bare picture like a pasted object. Takes over the image and leaves position and
// transparency at the record's defaults.
CObjectPasteRecord PasteRecordOfImage(ImagePtr image, CNameCounters& counters) {
    CObjectPasteRecord record;
    record.object.reset(new CFrameObject(kObjImage));
    record.object->SetImage(std::move(image));
    record.object->SetName(counters.NextObjectName());
    return record;
}

}  // namespace animotra
