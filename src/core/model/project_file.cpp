#include "model/project_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/byte_stream.h"
#include "base/memory_budget.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "model/planar_bitmap.h"
#include "model/shape.h"
#include "model/text_shape.h"
#include "raster/dib_convert.h"

namespace animotra {

namespace {

constexpr char kSignature[4] = {'A', 'M', 'T', ' '};
constexpr uint32_t kV1000FrameRecordSize = 18;

void PutU32At(std::vector<uint8_t>& data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Reads the signature and the four version digits; 0 when either is not one we read.
int ReadVersion(LEReader& in) {
    char sig[4], ver[4];
    if (!in.Bytes(sig, 4) || !in.Bytes(ver, 4)) return 0;
    if (std::memcmp(sig, kSignature, 4) != 0) return 0;
    for (int v : {1000, 2000, 2001, 2002, 2003})
        if (std::memcmp(ver, std::to_string(v).data(), 4) == 0) return v;
    return 0;
}

// Shows a text and a bar for the length of a scope.
class ProgressScope {
public:
    ProgressScope(CProgressCallback* p, int messageId) : p_(p) {
        if (p_) p_->Begin(MessageText(messageId), 100, 0);
    }
    ~ProgressScope() {
        if (p_) p_->End();
    }
    void Pos(int pos) { PumpProgressMessage(p_, pos); }

private:
    CProgressCallback* p_;
};

}  // namespace

CShape* NewShapeOfKind(uint32_t kind) {
    switch (kind) {
        case 1:
            return new CEllipseShape;
        case 2:
            return new CRectShape;
        case 3:
            return new CPolygonShape;
        case 4:
            return new CImageShape;
        case 5:
        case 6:
            return new CTextShape;
        default:
            return nullptr;
    }
}

namespace {

// A 32-bit image of an older version's body: four PackBits planes red, green, blue, alpha.
ImagePtr ReadPlanes(LEReader& in, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) ||
        height > uint32_t(kMaxImageSide))
        return nullptr;
    // Every coded row holds at least one packet of two bytes; a body that cannot hold that
    // many is damaged, and refusing it early keeps a hostile size from a large allocation.
    if (!in.Fits(uint64_t(height) * 4, 2)) return nullptr;
    ImagePtr image = DibCreate(int(width), int(height), 32, 0);
    if (!image) return nullptr;
    // Red, green, blue, alpha: bytes 2, 1, 0 and 3 of each pixel.
    for (int channel : {2, 1, 0, 3})
        if (!DecodePackBitsChannel(in, image.get(), channel)) return nullptr;
    return image;
}

}  // namespace

bool CAnimation::WriteProject(ByteSink& sink, CProgressCallback* progress) const {
    MemorySink mem;
    if (!ComposeProject(mem, progress)) return false;
    return sink.Write(mem.Data().data(), mem.Data().size());
}

bool CAnimation::ComposeProject(MemorySink& mem, CProgressCallback* progress) const {
    LEWriter out(mem);
    const uint32_t objectCount = uint32_t(m_objects.GetCount());
    out.Bytes(kSignature, 4);
    out.Bytes("2003", 4);
    out.U32(m_clrBackground);
    out.I32(m_nSourceTransparentIndex);
    out.U32(0);
    out.U32(uint32_t(m_nWidth));
    out.U32(uint32_t(m_nHeight));
    out.U32(uint32_t(GetFrameCount()));
    out.U32(objectCount);

    for (const CFrameObject* object : m_objects) {
        out.U32(0);  // body offset and size, patched below
        out.U32(0);
        out.U32(uint32_t(object->m_nKind));
        out.U32(uint32_t(object->m_nResamplingFilter));
        char name[kProjectNameSize] = {};
        std::memcpy(name, object->m_strName.data(),
                    std::min<size_t>(object->m_strName.size(), kProjectNameSize));
        out.Bytes(name, sizeof name);
        out.U32(object->m_crShadowColor);
        out.U8(uint8_t(object->m_nShadowType));
        out.U8(object->m_nShadowTransparency);
        out.U8(object->m_nShadowSize);
        out.U8(object->m_nShadowBlur);
        out.I32(object->m_nShadowOffsetX);
        out.I32(object->m_nShadowOffsetY);
        out.I16(object->m_nShadowSkew);
        out.I16(object->m_nShadowPerspective);
        out.U32(object->GetShadowImage() ? 1 : 0);
    }

    for (const CAnimFrame* frame : m_frames) {
        out.U16(0);
        out.U16(frame->m_nDelay);
        out.U32(frame->m_nSpare);
        out.U8(frame->m_nTransparentIndex);
        out.U8(frame->m_nGCFlags);
        out.U8(frame->m_nIDFlags);
        out.U8(0);
        out.U32(uint32_t(frame->m_instances.GetCount()));
        for (const CObjectInstance* inst : frame->m_instances) {
            out.I32(inst->m_nLeft);
            out.I32(inst->m_nTop);
            out.U8(inst->m_bVisible ? 1 : 0);
            out.U8(inst->m_bLocked ? 1 : 0);
            out.U8(inst->m_nTransparency);
            out.U8(0);
        }
    }

    ProgressScope bar(progress, IDS_SAVING_PROJECT);
    uint32_t k = 0;
    for (const CFrameObject* object : m_objects) {
        const uint64_t offset = out.Tell();
        uint64_t size = 0;
        if (const CShape* shape = object->GetShape())
            size = shape->Save(out);
        else
            size = WritePlanarDIB(out, object->GetImage());
        if (offset > UINT32_MAX || size > UINT32_MAX) return false;  // beyond what the format holds
        const size_t entry = kProjectHeaderSize + size_t(kProjectEntrySize2003) * k;
        PutU32At(mem.Data(), entry, uint32_t(offset));
        PutU32At(mem.Data(), entry + 4, uint32_t(size));
        ++k;
        bar.Pos(int(100 * uint64_t(k) / objectCount));
    }
    return out.Ok();
}

int CheckProjectBytes(const std::vector<uint8_t>& bytes) {
    CAnimation scratch;
    MemorySource source(bytes);
    LoadFlags flags;
    flags.checkOnly = true;
    if (scratch.ReadProject(source, nullptr, &flags)) return 0;
    return flags.failureReason ? flags.failureReason : IDS_SAVE_WOULD_NOT_REOPEN;
}

bool CAnimation::WriteProject(const std::filesystem::path& path, CProgressCallback* progress,
                              int* failureReason) const {
    if (failureReason) *failureReason = 0;
    AtomicFileWriter file(path);
    if (!file.IsOpen()) return false;
    MemorySink mem;
    if (!ComposeProject(mem, progress)) return false;
    // A file the reader would refuse loses the user's work at the next open: it never
    // replaces the old one.
    if (const int why = CheckProjectBytes(mem.Data())) {
        if (failureReason) *failureReason = why;
        return false;
    }
    if (!file.Sink().Write(mem.Data().data(), mem.Data().size())) return false;
    return file.Commit();
}

bool CAnimation::ReadProject(const std::filesystem::path& path, CProgressCallback* progress,
                             LoadFlags* flags) {
    FileSource file(path);
    if (!file.IsOpen()) return false;
    return ReadProject(file, progress, flags);
}

bool CAnimation::ReadProject(ByteSource& source, CProgressCallback* progress, LoadFlags* flags) {
    if (!source.Seek(0)) return false;
    LEReader in(source);
    const int version = ReadVersion(in);
    if (!source.Seek(0)) return false;
    bool ok = false;
    switch (version) {
        case 1000:
            ok = ReadProjectV1000(source, progress);
            break;
        case 2000:
            ok = ReadProjectV2000(source, progress, flags);
            break;
        case 2001:
            ok = ReadProjectV2001(source, progress, flags);
            break;
        case 2002:
            ok = ReadProjectV2002(source, progress, flags);
            break;
        case 2003:
            ok = ReadProjectV2003(source, progress, flags);
            break;
        default:
            return false;
    }
    // A file with no frames cannot be shown; a damaged one leaves nothing half-read behind.
    if (ok && GetFrameCount() == 0) ok = false;
    if (!ok) {
        Clear();
        if (flags) flags->loadedFromProject = false;
    }
    return ok;
}

bool CAnimation::ReadProjectV2000(ByteSource& s, CProgressCallback* p, LoadFlags* f) {
    return ReadProjectV2xxx(s, 2000, p, f);
}
bool CAnimation::ReadProjectV2001(ByteSource& s, CProgressCallback* p, LoadFlags* f) {
    return ReadProjectV2xxx(s, 2001, p, f);
}
bool CAnimation::ReadProjectV2002(ByteSource& s, CProgressCallback* p, LoadFlags* f) {
    return ReadProjectV2xxx(s, 2002, p, f);
}
bool CAnimation::ReadProjectV2003(ByteSource& s, CProgressCallback* p, LoadFlags* f) {
    return ReadProjectV2xxx(s, 2003, p, f);
}

namespace {

// The object-table entry of each version: body offset and size, then kind and filter (2003) or
// the picture's size (older), the 48-byte name, and from 2001 the shadow fields (2002 adds skew
// and perspective).
uint32_t ObjectEntrySize(int version) {
    switch (version) {
        case 2003:
        case 2002:
            return kProjectEntrySize2003;
        case 2001:
            return kProjectEntrySize2001;
        default:
            return kProjectEntrySize2000;
    }
}

// The shadow fields of an object entry into the object; whether its shadow image is to be built.
bool ReadShadowFields(LEReader& in, int version, CFrameObject& object) {
    if (version == 2000) return false;
    uint32_t color = 0, hasShadow = 0;
    uint8_t type = 0, transparency = 0, size = 0, blur = 0;
    int32_t dx = 0, dy = 0;
    in.U32(color);
    in.U8(type);
    in.U8(transparency);
    in.U8(size);
    in.U8(blur);
    in.I32(dx);
    in.I32(dy);
    object.m_crShadowColor = color;
    object.m_nShadowType = type;
    object.m_nShadowTransparency = transparency;
    object.m_nShadowSize = size;
    object.m_nShadowBlur = blur;
    object.m_nShadowOffsetX = dx;
    object.m_nShadowOffsetY = dy;
    if (version >= 2002) {
        int16_t skew = 0, perspective = 0;
        in.I16(skew);
        in.I16(perspective);
        object.m_nShadowSkew = skew;
        object.m_nShadowPerspective = perspective;
    }
    in.U32(hasShadow);
    return hasShadow != 0;
}

// One object-table entry with its body, which lies elsewhere in the file; the reader is left
// after the entry. A shape's object has no picture yet: drawing waits until the whole file's
// cost is known. Null for a damaged entry.
// With checkOnly a plain image's picture is checked but not made.
RefPtr<CFrameObject> ReadObjectEntry(LEReader& in, ByteSource& source, int version, bool checkOnly,
                                     bool& hasShadow) {
    uint32_t bodyOffset = 0, bodySize = 0, kind = 0, filter = 5, imgW = 0, imgH = 0;
    in.U32(bodyOffset);
    in.U32(bodySize);
    if (version == 2003) {
        in.U32(kind);
        in.U32(filter);
    } else {
        in.U32(imgW);
        in.U32(imgH);
    }
    if (!in.Ok()) return nullptr;
    // A kind or filter this program does not know means the file is not one of ours.
    if (kind > 6 || filter > 16) return nullptr;
    const uint64_t entryRest = in.Tell();
    if (bodyOffset >= source.Size() || !in.Seek(bodyOffset)) return nullptr;

    ImagePtr image;
    RefPtr<CShape> shape;
    if (version == 2003 && kind != 0) {
        shape.reset(NewShapeOfKind(kind));
        if (!shape || !shape->Load(in) || !in.Ok()) return nullptr;
    } else if (version == 2003 && checkOnly) {
        int32_t w = 0, h = 0;
        if (!SkipPlanarDIB(in, w, h)) return nullptr;
    } else if (version == 2003) {
        image = ReadPlanarDIB(in);
    } else {
        image = ReadPlanes(in, imgW, imgH);
    }
    if ((!shape && !image && !checkOnly) || !in.Ok()) return nullptr;
    if (!in.Seek(entryRest)) return nullptr;

    RefPtr<CFrameObject> object(new CFrameObject(int(kind)));
    if (version == 2003) object->m_nResamplingFilter = int32_t(filter);
    if (shape) object->SetShape(shape.get());
    object->SetImage(std::move(image));
    char name[kProjectNameSize];
    in.Bytes(name, sizeof name);
    object->m_strName.assign(name, strnlen(name, sizeof name));
    hasShadow = ReadShadowFields(in, version, *object);
    if (!in.Ok()) return nullptr;
    return object;
}

}  // namespace

RenderCost ReadPictureCost(const CFrameObject& object) {
    const Image* picture = object.GetImage();
    if (const auto* s = dynamic_cast<const CImageShape*>(object.GetShape()))
        picture = s->GetSource();
    if (!picture) return {};
    return CanvasCost(DibWidth(picture), DibHeight(picture), 0, 1);
}

RenderCost DrawCost(const CFrameObject& object, bool hasShadow) {
    RenderCost cost;
    int w = object.m_nWidth, h = object.m_nHeight;
    if (const CShape* shape = object.GetShape()) {
        cost = shape->EstimateRender();
        if (cost.bytes == UINT64_MAX) return cost;
        w = cost.width, h = cost.height;
    }
    if (hasShadow) cost = ThenCost(cost, object.EstimateShadow(w, h));
    return cost;
}

RenderCost ObjectCost(const CFrameObject& object, bool hasShadow) {
    return ThenCost(ReadPictureCost(object), DrawCost(object, hasShadow));
}

namespace {

// Draws the shapes and shadows of the objects read. False when a picture that should have
// been drawn could not be made.
bool DrawObjects(const CFrameObjectList& objects, const std::vector<bool>& hasShadow) {
    int k = 0;
    for (CFrameObject* object : objects) {
        if (CShape* shape = object->GetShape()) {
            ImagePtr image = shape->Render();
            if (!image && shape->LastRenderFailed()) return false;
            // A shape that renders nothing (an empty polygon, an empty text) is still a valid
            // object: it shows as one transparent pixel rather than losing the file.
            if (!image) image = CreateTransparentDIB(1, 1);
            if (!image) return false;
            object->SetImage(std::move(image));
        }
        if (hasShadow[size_t(k++)]) object->UpdateShadow();
    }
    return true;
}

// One frame record with a placement of every object, in the objects' order. Null for a
// damaged record.
RefPtr<CAnimFrame> ReadFrameRecord(LEReader& in, const CFrameObjectList& objects) {
    uint16_t delay = 0;
    uint32_t spare = 0, placements = 0;
    uint8_t tindex = 0, gc = 0, id = 0;
    in.Skip(2);
    in.U16(delay);
    in.U32(spare);
    in.U8(tindex);
    in.U8(gc);
    in.U8(id);
    in.Skip(1);
    in.U32(placements);
    if (!in.Ok()) return nullptr;
    // The k-th placement shows the k-th object: a frame with another count than the object
    // table would break that rule for every later edit.
    if (placements != uint32_t(objects.GetCount()) || !in.Fits(placements, kProjectPlacementSize))
        return nullptr;
    RefPtr<CAnimFrame> frame(new CAnimFrame(delay));
    frame->m_nSpare = spare;
    frame->m_nTransparentIndex = tindex;
    frame->m_nGCFlags = gc;
    frame->m_nIDFlags = id;
    for (uint32_t k = 0; k < placements; ++k) {
        int32_t left = 0, top = 0;
        uint8_t visible = 0, locked = 0, transparency = 0;
        in.I32(left);
        in.I32(top);
        in.U8(visible);
        in.U8(locked);
        in.U8(transparency);
        in.Skip(1);
        auto* inst = new CObjectInstance;
        inst->SetObject(objects.GetAt(int(k)));
        inst->m_nLeft = left;
        inst->m_nTop = top;
        inst->m_bVisible = visible == 1;
        inst->m_bLocked = locked == 1;
        inst->m_nTransparency = transparency;
        frame->m_instances.AddTail(inst);
    }
    if (!in.Ok()) return nullptr;
    return frame;
}

}  // namespace

bool CAnimation::ReadProjectV2xxx(ByteSource& source, int version, CProgressCallback* progress,
                                  LoadFlags* flags) {
    if (!source.Seek(0)) return false;
    LEReader in(source);
    if (ReadVersion(in) != version) return false;
    if (flags) flags->loadedFromProject = true;

    uint32_t background = 0, width = 0, height = 0, frameCount = 0, objectCount = 0;
    int32_t transparentIndex = 0;
    in.U32(background);
    in.I32(transparentIndex);
    in.Skip(4);
    in.U32(width);
    in.U32(height);
    in.U32(frameCount);
    in.U32(objectCount);
    if (!in.Ok()) return false;
    if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) return false;
    const uint32_t entrySize = ObjectEntrySize(version);
    // Both tables must fit in the file before anything is allocated for them: every frame
    // record holds at least its fixed bytes plus one placement per object.
    if (!in.Fits(objectCount, entrySize)) return false;
    const uint64_t frameBytes =
        uint64_t(kProjectFrameRecordSize) + uint64_t(objectCount) * kProjectPlacementSize;
    const uint64_t afterTable = in.Remaining() - uint64_t(objectCount) * entrySize;
    if (frameCount == 0 || frameCount > afterTable / frameBytes) return false;
    m_clrBackground = background;
    if (version != 2000) m_nSourceTransparentIndex = transparentIndex;
    m_nWidth = int32_t(width);
    m_nHeight = int32_t(height);

    {
        ProgressScope bar(progress, IDS_BUILDING_FRAMES);
        // Every record is read and its drawing priced before anything is drawn, so a file
        // that asks for more than the open may take is refused at once. The pictures the
        // records hold are all there before the first drawing; the drawings then follow one
        // another, each keeping its picture and freeing its scratch canvases.
        // The work follows the memory: a project this program built held every one of its
        // pictures, each drawn at a few operations a byte, so a fixed cap on work would refuse
        // projects the memory budget lets this machine make.
        const uint64_t bytes = flags && flags->memoryBudget ? flags->memoryBudget : MemoryBudget();
        RenderBudget budget(bytes, std::max(RenderBudget::kDefaultWork, bytes));
        const auto tooLarge = [flags] {
            if (flags) flags->failureReason = IDS_FILE_TOO_LARGE_TO_OPEN;
            return false;
        };
        const bool checkOnly = flags && flags->checkOnly;
        std::vector<bool> hasShadow;
        for (uint32_t k = 0; k < objectCount; ++k) {
            bool shadow = false;
            RefPtr<CFrameObject> object = ReadObjectEntry(in, source, version, checkOnly, shadow);
            if (!object) return false;
            if (!budget.Charge(ReadPictureCost(*object))) return tooLarge();
            m_objects.AddTail(object.get());
            hasShadow.push_back(shadow);
            bar.Pos(int(50 * uint64_t(k) / objectCount));
        }
        // A check draws nothing, so only a shape beyond what any machine could draw fails it;
        // the budget is this machine's, not a rule of the file.
        int k = 0;
        for (const CFrameObject* object : m_objects) {
            const RenderCost cost = DrawCost(*object, hasShadow[size_t(k++)]);
            if (checkOnly ? cost.bytes == UINT64_MAX : !budget.Charge(cost)) return tooLarge();
        }
        if (!checkOnly && !DrawObjects(m_objects, hasShadow)) {
            if (flags) flags->failureReason = IDS_OPEN_OUT_OF_MEMORY;
            return false;
        }
    }
    for (uint32_t f = 0; f < frameCount; ++f) {
        RefPtr<CAnimFrame> frame = ReadFrameRecord(in, m_objects);
        if (!frame) return false;
        AddFrame(frame.get());
    }
    return true;
}

bool CAnimation::ReadProjectV1000(ByteSource& source, CProgressCallback* progress) {
    if (!source.Seek(0)) return false;
    LEReader in(source);
    if (ReadVersion(in) != 1000) return false;
    uint32_t background = 0, width = 0, height = 0, frameCount = 0;
    int32_t transparentIndex = 0;
    in.U32(background);
    in.I32(transparentIndex);
    in.Skip(4);
    in.U32(width);
    in.U32(height);
    in.U32(frameCount);
    if (!in.Ok() || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide))
        return false;
    if (frameCount == 0 || !in.Fits(frameCount, kV1000FrameRecordSize + sizeof(BITMAPINFOHEADER)))
        return false;
    m_clrBackground = background;
    m_nSourceTransparentIndex = transparentIndex;
    m_nWidth = int32_t(width);
    m_nHeight = int32_t(height);

    for (uint32_t f = 0; f < frameCount; ++f) {
        uint16_t left = 0, top = 0, delay = 0;
        uint32_t spare = 0;
        uint8_t tindex = 0, gc = 0, maskFlag = 0;
        in.U16(left);
        in.U16(top);
        in.Skip(4);
        in.U16(delay);
        in.U32(spare);
        in.U8(tindex);
        in.U8(gc);
        in.Skip(1);
        in.U8(maskFlag);
        BITMAPINFOHEADER h{};
        in.Bytes(&h, sizeof h);
        if (!in.Ok() || h.biSize < sizeof h || !in.Skip(h.biSize - sizeof h)) return false;
        const int bits = h.biBitCount;
        if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > kMaxImageSide ||
            h.biHeight > kMaxImageSide || h.biPlanes > 1 ||
            (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return false;
        uint32_t colors = 0;
        if (bits <= 8) {
            colors = h.biClrUsed ? h.biClrUsed : (1u << bits);
            if (colors > (1u << bits)) return false;
        }
        const uint64_t stride = DibStrideFor(h.biWidth, bits);
        const uint64_t maskStride = DibStrideFor(h.biWidth, 1);
        const uint64_t need = uint64_t(colors) * 4 + stride * uint64_t(h.biHeight) +
                              (maskFlag == 1 ? maskStride * uint64_t(h.biHeight) : 0);
        if (!in.Fits(need, 1)) return false;
        ImagePtr bitmap = DibCreate(h.biWidth, h.biHeight, bits, int(colors));
        if (!bitmap) return false;
        if (colors) in.Bytes(DibPalette(bitmap.get()), size_t(colors) * 4);
        // Rows are stored bottom-up exactly as the packed bitmap keeps them.
        in.Bytes(DibGetBits(bitmap.get()), size_t(stride * uint64_t(h.biHeight)));
        ImagePtr mask;
        if (maskFlag == 1) {
            mask = DibCreate(h.biWidth, h.biHeight, 1, 2);
            if (!mask) return false;
            in.Bytes(DibGetBits(mask.get()), size_t(maskStride * uint64_t(h.biHeight)));
        }
        if (!in.Ok()) return false;
        // Alpha 0 where the mask marks a pixel transparent, 255 everywhere else.
        ImagePtr image = ConvertToBGRA(bitmap.get(), mask.get());
        if (!image) return false;

        RefPtr<CFrameObject> object(new CFrameObject(0));
        object->SetImage(std::move(image));
        m_objects.AddTail(object.get());
        RefPtr<CAnimFrame> frame(new CAnimFrame(delay));
        frame->m_nSpare = spare;
        frame->m_nTransparentIndex = tindex;
        frame->m_nGCFlags = gc;
        auto* inst = new CObjectInstance;
        inst->SetObject(object.get());
        inst->m_nLeft = left;
        inst->m_nTop = top;
        frame->m_instances.AddTail(inst);
        AddFrame(frame.get());
        PumpProgressMessage(progress, int(100 * uint64_t(f + 1) / frameCount));
    }
    return true;
}

}  // namespace animotra
