// Writes the seed corpus of the clipboard fuzzer with the writer itself: whole copies of every
// object kind with their shadows, a piece cut out by a selection, and a packed bitmap.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "model/clipboard_records.h"
#include "model/shape.h"
#include "model/text_shape.h"
#include "raster/dib.h"
#include "raster/selection.h"

namespace animotra {
namespace {

// Sample objects are built in memory, turned into copy records and serialised into files a fuzzer
// can start from. WithShape gives an object both its shape and the picture rendered from it, and
// EveryKind gathers one object per kind. Copy then runs twice over that same list, once without a
// selection and once with a small rectangle, while the third seed bypasses the records and dumps a
// bitmap's memory as it stands.
RefPtr<CFrameObject> WithShape(int kind, CShape* shape) {
    RefPtr<CFrameObject> o(new CFrameObject(kind));
    o->SetShape(shape);
    o->SetImage(shape->Render());
    return o;
}

std::vector<RefPtr<CFrameObject>> EveryKind() {
    std::vector<RefPtr<CFrameObject>> objects;
    // The plain image has no shape to render, so its picture is set directly, and before
    // UpdateShadow, which needs a picture to work from.
    RefPtr<CFrameObject> image(new CFrameObject(kObjImage));
    image->SetImage(CreateSolidDIB(4, 3, RGB(10, 200, 30), 180));
    image->UpdateShadow();
    objects.push_back(image);
    auto* ellipse = new CEllipseShape;
    ellipse->m_dRadiusX = 5;
    ellipse->m_dRadiusY = 3;
    objects.push_back(WithShape(kObjEllipse, ellipse));
    auto* rect = new CRectShape;
    rect->m_dWidth = 6;
    rect->m_dHeight = 4;
    objects.push_back(WithShape(kObjRectangle, rect));
    auto* polygon = new CPolygonShape;
    const DPoint points[] = {{0, 0}, {6, 1}, {3, 5}};
    polygon->SetPoints(points, 3);
    objects.push_back(WithShape(kObjPolygon, polygon));
    auto* picture = new CImageShape;
    picture->SetSource(CreateSolidDIB(3, 3, RGB(0, 0, 255), 255));
    objects.push_back(WithShape(kObjTransformableImage, picture));
    // Text and symbol objects share one shape class; only the kind and the string differ.
    for (int kind : {kObjText, kObjSymbol}) {
        auto* text = new CTextShape;
        CTextRunArray runs(1);
        runs[0].SetText(kind == kObjText ? u"Ab" : u"%");
        runs[0].m_strFace = "DejaVu Sans";
        runs[0].m_nSize = 200;
        text->SetRuns(runs);
        objects.push_back(WithShape(kind, text));
    }
    return objects;
}

std::vector<uint8_t> Copy(const std::vector<RefPtr<CFrameObject>>& objects,
                          const COrvObjSelection* selection) {
    std::vector<std::unique_ptr<CObjectCopyRecord>> records;
    int k = 0;
    for (const auto& o : objects) {
        // Position and last argument follow the object's place in the list, so the records differ
        // from one another: the fourth object, k = 3, gets (3, 6) and 60.
        auto r = std::make_unique<CObjectCopyRecord>(o.get(), Point{k, 2 * k}, 20 * k);
        // Counting before the clip test keeps these values the same in both seeds, even when an
        // earlier object is dropped.
        ++k;
        // A false result means the record is left out, so the cut seed may hold fewer objects than
        // the whole one.
        if (r->ClipToSelection(selection)) records.push_back(std::move(r));
    }
    return WriteClipboardObjects(records);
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
    const auto objects = EveryKind();
    COrvObjSelection part;
    part.CreateRectanleSelection(1, 1, 4, 4, 0);
    ImagePtr dib = CreateSolidDIB(3, 2, RGB(1, 2, 3), 0);
    // Header and pixels lie in one block, so DibBlockSize bytes from the image pointer already
    // form a packed bitmap.
    const auto* dibBytes = reinterpret_cast<const uint8_t*>(dib.get());
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
        {"every_kind.bin", Copy(objects, nullptr)},
        {"cut_pieces.bin", Copy(objects, &part)},
        {"packed_dib.bin", std::vector<uint8_t>(dibBytes, dibBytes + DibBlockSize(dib.get()))},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
