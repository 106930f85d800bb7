// Writes the seed corpus of the project-file fuzzer: files saved by the writer itself (every
// object kind, shadows, several frames, an empty project) and small hand-made files of the
// older versions, so the fuzzer starts from every road the reader has.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "model/project_file.h"
#include "model/shape.h"
#include "model/text_shape.h"
#include "raster/dib.h"

namespace animotra {
namespace {

// Project files are produced in two ways here: by filling a CAnimation and saving it, or by
// appending raw fields to a Bytes buffer for layouts older than the writer's. Bytes stores numbers
// low byte first and returns itself, so a chain of calls reads in file order. One seed mixes the
// two, saving a normal project and then patching a few bytes of it. All of them pass through main,
// which reads each one back before writing it to disk.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint32_t x) {
        v.push_back(uint8_t(x));
        return *this;
    }
    // Only the low 8 bits survive in u8, so the wider calls just shift: u32(0x112233) appends 33
    // 22 11 00.
    Bytes& u16(uint32_t x) { return u8(x).u8(x >> 8); }
    Bytes& u32(uint32_t x) { return u16(x).u16(x >> 16); }
    Bytes& str(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    // Overwrites four bytes that were appended earlier, so at + 4 must not exceed the current
    // size.
    void put32(size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
    }
};

CFrameObject* WithShape(int kind, CShape* shape) {
    auto* o = new CFrameObject(kind);
    // This reference keeps the shape alive until Render has run, whatever SetShape does with the
    // pointer.
    RefPtr<CShape> held(shape);
    o->SetShape(shape);
    o->SetImage(shape->Render());
    return o;
}

// Gives each new frame one instance of every object already in the animation, so objects have to
// be added first. Without objects the frames stay empty.
void AddFrames(CAnimation& a, int count) {
    const int objects = a.m_objects.GetCount();
    for (int f = 0; f < count; ++f) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10 + f)));
        frame->SetDisposalMethod(f % 4);
        for (int k = 0; k < objects; ++k) {
            auto* inst = new CObjectInstance;
            inst->SetObject(a.m_objects.GetAt(k));
            // Positions start left of the canvas: -2, 1, 4 and so on.
            inst->m_nLeft = k * 3 - 2;
            inst->m_nTop = f;
            // Visibility shifts from frame to frame: with seven objects, frame 0 hides objects 0,
            // 3 and 6, and frame 1 hides 2 and 5.
            inst->m_bVisible = (k + f) % 3 != 0;
            inst->m_bLocked = k == f;
            inst->m_nTransparency = uint8_t(k * 20);
            frame->m_instances.AddTail(inst);
        }
        a.AddFrame(frame.get());
    }
}

std::vector<uint8_t> Save(const CAnimation& a) {
    MemorySink sink;
    // A failed save only prints a message; whatever the sink holds is still returned and goes
    // through the read-back in main.
    if (!a.WriteProject(sink, nullptr)) std::fprintf(stderr, "saving a seed failed\n");
    return sink.Data();
}

std::vector<uint8_t> EveryKind() {
    CAnimation a;
    a.m_nWidth = 24;
    a.m_nHeight = 16;
    RefPtr<CFrameObject> image(new CFrameObject(kObjImage));
    image->SetImage(CreateSolidDIB(4, 3, RGB(10, 200, 30), 180));
    image->m_strName = "picture";
    image->UpdateShadow();
    a.AddObject(image.get(), false);

    auto* ellipse = new CEllipseShape;
    ellipse->m_dRadiusX = 5;
    ellipse->m_dRadiusY = 3;
    RefPtr<CFrameObject> e(WithShape(kObjEllipse, ellipse));
    // The type is set before UpdateShadow so that the shadow is built with it; the image above
    // keeps its default type.
    e->m_nShadowType = kShadowCastBackLeft;
    e->UpdateShadow();
    a.AddObject(e.get(), false);

    auto* rect = new CRectShape;
    rect->m_dWidth = 6;
    rect->m_dHeight = 4;
    RefPtr<CFrameObject> r(WithShape(kObjRectangle, rect));
    a.AddObject(r.get(), false);

    auto* polygon = new CPolygonShape;
    const DPoint points[] = {{0, 0}, {6, 1}, {3, 5}};
    polygon->SetPoints(points, 3);
    RefPtr<CFrameObject> p(WithShape(kObjPolygon, polygon));
    a.AddObject(p.get(), false);

    auto* picture = new CImageShape;
    picture->SetSource(CreateSolidDIB(3, 3, RGB(0, 0, 255), 255));
    RefPtr<CFrameObject> t(WithShape(kObjTransformableImage, picture));
    a.AddObject(t.get(), false);

    for (int kind : {kObjText, kObjSymbol}) {
        auto* text = new CTextShape;
        CTextRunArray runs(1);
        runs[0].SetText(kind == kObjText ? u"Ab" : u"%");
        runs[0].m_strFace = "DejaVu Sans";
        runs[0].m_nSize = 200;
        text->SetRuns(runs);
        RefPtr<CFrameObject> o(WithShape(kind, text));
        a.AddObject(o.get(), false);
    }
    AddFrames(a, 3);
    return Save(a);
}

std::vector<uint8_t> Empty() {
    CAnimation a;
    a.m_nWidth = 5;
    a.m_nHeight = 5;
    AddFrames(a, 1);
    return Save(a);
}

// Versions 2000 to 2002: entries with the image's width and height, headerless planes.
std::vector<uint8_t> Old(int version) {
    // The entry grows with the version: 64 bytes for 2000, 84 for 2001 and 88 for 2002. The frames
    // that follow take 28 bytes each.
    Bytes b;
    b.str("AMT ").str(std::to_string(version)).u32(0x112233).u32(5).u32(0).u32(2).u32(1);
    b.u32(2).u32(1);  // frames, objects
    const size_t entry = b.v.size();
    // The first two fields are placeholders for the position and length of the picture data, which
    // are not known until the frames have been written.
    b.u32(0).u32(0).u32(2).u32(1);
    b.str("old").zeros(45);
    if (version >= 2001) {
        b.u32(0x0000FF).u8(5).u8(10).u8(100).u8(0).u32(1).u32(1);
        if (version >= 2002) b.u16(15).u16(50);
        b.u32(1);
    }
    for (int f = 0; f < 2; ++f)
        b.u16(0).u16(12).u32(9).u8(0).u8(8).u8(0x80).u8(0).u32(1).u32(2).u32(uint32_t(-1)).u32(1);
    // The data begins at the current end of the buffer: 156 for version 2000, 176 for 2001 and 180
    // for 2002.
    b.put32(entry, uint32_t(b.v.size()));
    b.u8(0xFF).u8(200).u8(0x01).u8(1).u8(2).u8(0xFF).u8(0).u8(0x01).u8(255).u8(128);
    // Ten is the number of bytes appended just above and has to change with them.
    b.put32(entry + 4, 10);
    return b.v;
}

// Version 1000: one 8-bit picture per frame with an optional 1-bit mask.
std::vector<uint8_t> V1000() {
    Bytes b;
    b.str("AMT 1000").u32(0xFFFFFF).u32(1).u32(0).u32(4).u32(2).u32(2);
    for (int f = 0; f < 2; ++f) {
        // The last byte is 0 in the first frame and 1 in the second, matching the mask data that
        // only the second one carries.
        b.u16(1).u16(2).u16(0).u16(0).u16(25).u32(0).u8(3).u8(4).u8(0).u8(f);
        // A 40-byte Windows bitmap header: 2x2 pixels, one plane, 8 bits, uncompressed, two
        // palette entries.
        b.u32(40).u32(2).u32(2).u16(1).u16(8).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
        // Palette entries are stored blue, green, red, so these are red and then blue.
        b.u32(0x00FF0000).u32(0x000000FF);
        // Rows are padded to four bytes and stored bottom first. The indexes are 0, 1 and then 1,
        // 0, a checkerboard.
        b.u32(0x00000100).u32(0x00000001);
        // One-bit mask rows are padded to four bytes as well; 0x80 sets the leftmost pixel of the
        // second stored row, which is the top one.
        if (f) b.u32(0).u32(0x80);
    }
    return b.v;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A text whose run holds a terminator inside its stored length and more capacity than the
// text needs: the save writes the text up to the terminator, and its reopen must keep the
// capacity that save wrote, or the second save differs from the first.
std::vector<uint8_t> TerminatorInsideARun() {
    CAnimation a;
    a.m_nWidth = 40;
    a.m_nHeight = 20;
    auto* text = new CTextShape;
    CTextRunArray runs(1);
    runs[0].SetText(u"abcde");
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 200;
    text->SetRuns(runs);
    RefPtr<CFrameObject> o(WithShape(kObjText, text));
    a.AddObject(o.get(), false);
    AddFrames(a, 1);
    std::vector<uint8_t> bytes = Save(a);
    // The run record: capacity, length, then the units.
    const uint8_t units[] = {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(units), std::end(units));
    // The eight bytes before the text are the two counts patched or kept below, so a match nearer
    // the start cannot be the run record. An empty result means the record was not found.
    if (at == bytes.end() || at - bytes.begin() < 8) return {};
    const size_t u = size_t(at - bytes.begin());
    const uint32_t capacity = 262;
    // Only the capacity changes, to 06 01 00 00; the length after it stays 5, so the terminator
    // ends up inside the stored text.
    for (int i = 0; i < 4; ++i) bytes[u - 8 + size_t(i)] = uint8_t(capacity >> (8 * i));
    // Clearing the two bytes of 'b' in place keeps the file size, so positions stored elsewhere
    // still hold.
    bytes[u + 2] = bytes[u + 3] = 0;  // U+0000 at index 1
    return bytes;
}

}  // namespace
}  // namespace animotra

int main(int argc, char** argv) {
    using namespace animotra;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
        {"every_kind.amt", EveryKind()},
        {"empty.amt", Empty()},
        {"v2002.amt", Old(2002)},
        {"v2001.amt", Old(2001)},
        {"v2000.amt", Old(2000)},
        {"v1000.amt", V1000()},
        {"text_run_terminator_inside.amt", TerminatorInsideARun()},
    };
    int failed = 0;
    for (const auto& [name, bytes] : seeds) {
        // A seed the reader refuses would only teach the fuzzer the first check.
        CAnimation check;
        MemorySource source(bytes);
        // A refused seed is counted but still written below, so it can be examined, and the exit
        // code reports the failure.
        if (!check.ReadProject(source, nullptr, nullptr)) {
            std::fprintf(stderr, "%s is not read back\n", name);
            ++failed;
        }
        if (!WriteFile(dir / name, bytes)) ++failed;
    }
    return failed ? 1 : 0;
}
