// The program's own clipboard entry: any number of objects, each with its position,
// transparency, resampling filter, shadow settings and either its shape record or its bitmap,
// so that a paste gives back editable texts, symbols and shapes. Little-endian:
//   "AMT " "2005" count, then count 52-byte entries (body offset and size from the start of
//   the data, then a 44-byte object header), then the bodies in entry order.
// The data may come from any program, so the reader bounds every read by the entry's body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/frame_object.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CNameCounters;
class COrvObjSelection;

constexpr uint32_t kClipboardEntrySize = 52;
constexpr uint32_t kClipboardHeaderSize = 12;

// One object being copied: its placement's position and transparency and what is copied of it.
// A whole copy borrows the object's own image; a cut copy owns the part cut out.
class CObjectCopyRecord {
public:
    CObjectCopyRecord(CFrameObject* object, Point position, int transparency);
    virtual ~CObjectCopyRecord() = default;

    // Limits the copy to the selection (null or without a region: the whole object). The copy
    // is whole when the object with its shadow lies inside the selection; otherwise the
    // selected part (with the shadow, flattened) is cut out. False when nothing could be cut,
    // and the record then holds no copy.
    bool ClipToSelection(const COrvObjSelection* selection);
    bool IsWhole() const { return m_pCopied && m_pCopied == m_pObject->GetImage(); }
    const Image* CopiedImage() const { return m_pCopied; }
    Point CopiedPosition() const { return m_copiedPos; }
    int CopiedTransparency() const { return m_nCopiedTransparency; }

    void WriteHeader(LEWriter& out) const;
    // The shape record of a whole copy of a shape object, else the planar bitmap of the copy.
    void WriteBody(LEWriter& out) const;

private:
    int m_nTransparency;
    CFrameObject* m_pObject;  // outlives the record
    Point m_position;
    const Image* m_pCopied = nullptr;
    ImagePtr m_owned;
    int m_nCopiedTransparency = 0;
    Point m_copiedPos;
};

// One object read back, with one reference held.
struct CObjectPasteRecord {
    RefPtr<CFrameObject> object;
    int transparency = 0;
    Point position;
};

// The clipboard data of the records, in order; every record holds a copy (the caller drops
// those whose ClipToSelection failed).
std::vector<uint8_t> WriteClipboardObjects(
    const std::vector<std::unique_ptr<CObjectCopyRecord>>& records);

// Reads the data into paste records appended to the list, naming the objects from the
// counters. False (and the list as it was) for a wrong signature or version or a count the
// data cannot hold. An entry whose body lies outside the data, whose kind is unknown or whose
// body gives no picture is skipped.
bool ReadClipboardObjects(const uint8_t* data, size_t size, CNameCounters& counters,
                          std::vector<CObjectPasteRecord>& records);

// A packed device-independent bitmap (header, masks or palette, rows) from another program as
// a new 32-bit picture: null when the header does not describe a picture that the block holds.
// A 32-bit bitmap's fourth byte is no alpha to most programs, so it comes back opaque; other
// depths are converted opaque.
ImagePtr ImageFromPackedDib(const uint8_t* data, size_t size);

// A paste record of a picture from elsewhere: a plain object at (0, 0), opaque.
CObjectPasteRecord PasteRecordOfImage(ImagePtr image, CNameCounters& counters);

}  // namespace animotra
