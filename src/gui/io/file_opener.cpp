/*
 * Loads a file into a scratch animation, either as a project or as a picture. Project paths go to
 * the animation's own reader; other paths are matched by extension and decoded by the image
 * library. The library returns a chain of picture blocks, and each block that holds an image
 * becomes one object, one frame and one placement joining the two. Progress from the library is
 * turned into fractions for the caller's callback.
 */
#include "gui/io/file_opener.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "io/image_io.h"
#include "model/animation.h"
#include "model/animotra_doc.h"
#include "model/frame_object.h"
#include "model/progress.h"
#include "model/project_file.h"
#include "raster/dib_convert.h"

namespace animotra::gui {
namespace {

// Goes by the extension alone, in lower case, so "A.JPG" matches ".jpg"; the content is not looked
// at. An unknown extension gives kFormatNone, which OpenImageFile refuses. The unsigned char
// parameter matters because tolower is undefined for negative values.
ImageIOFormat FormatOf(const std::filesystem::path& path) {
    std::string ext = path.filename().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const struct {
        const char* ext;
        ImageIOFormat format;
    } kFormats[] = {
        {".gif", kFormatGIF},  {".bmp", kFormatBMP},   {".dib", kFormatBMP}, {".png", kFormatPNG},
        {".jpg", kFormatJPEG}, {".jpeg", kFormatJPEG}, {".pcx", kFormatPCX}, {".tga", kFormatTGA},
        {".tif", kFormatTIFF}, {".tiff", kFormatTIFF}, {".psd", kFormatPSD}, {".ico", kFormatICO},
        {".cur", kFormatCUR},  {".ani", kFormatANI},
    };
    for (const auto& f : kFormats)
        if (ext == f.ext) return f.format;
    return kFormatNone;
}

// The library's own progress reports, passed on to the status bar's.
class LibraryProgress : public COrvImageIOProgress {
public:
    explicit LibraryProgress(CProgressCallback* target) : m_target(target) {}
    // The span is at least 1, so an empty range cannot make SetPos divide by zero. With a range of
    // 10 to 60, position 35 reports 25 / 50 = 0.5.
    void SetRange(int from, int to) override {
        m_from = from;
        m_span = std::max(1, to - from);
    }
    void SetPos(int pos) override {
        COrvImageIOProgress::SetPos(pos);
        if (m_target) m_target->Step(double(pos - m_from) / m_span);
    }

private:
    CProgressCallback* m_target;
    int m_from = 0;
    int m_span = 1;
};

bool OpenImageFile(CAnimation& scratch, const std::filesystem::path& path,
                   CProgressCallback* progress) {
    COrvImageInfoPack pack;
    pack.path = path;
    pack.format = FormatOf(path);
    if (pack.format == kFormatNone) return false;
    LibraryProgress library(progress);
    // A failed load returns before anything is written to the scratch animation.
    if (LoadImageA(&pack, &library) != ORV_OK) return false;
    scratch.m_nWidth = pack.width;
    scratch.m_nHeight = pack.height;
    scratch.m_nGifVersion = pack.gifVersion == 0 ? 0 : pack.gifVersion == 1 ? 1 : 2;
    scratch.m_clrBackground = pack.backgroundColor;
    scratch.m_nSourceTransparentIndex = std::max(0, pack.packTransparentIndex);
    // A loop count of 0 or less means endless looping, with the repeat count set to 1; a count of
    // 3 gives a finite loop with 3 repeats.
    scratch.m_bLoopForever = pack.loopCount <= 0;
    scratch.m_nRepeatCount = pack.loopCount > 0 ? pack.loopCount : 1;
    // The pack is itself the first block of the chain. Blocks without an image are passed over and
    // make no frame.
    for (COrvSubImageBlock* block = &pack; block; block = block->next) {
        if (!block->GetImage()) continue;
        ImagePtr image = ConvertToBGRA(block->GetImage(), block->GetMask());
        if (!image) {
            // Earlier blocks may already have added frames, so a failed conversion clears the
            // animation instead of leaving half a file in it.
            scratch.Clear();
            return false;
        }
        // A picture without a canvas of its own (a single image) sets the canvas.
        scratch.m_nWidth = std::max(scratch.m_nWidth, block->left + DibWidth(image.get()));
        scratch.m_nHeight = std::max(scratch.m_nHeight, block->top + DibHeight(image.get()));
        RefPtr<CFrameObject> object(new CFrameObject(0));
        object->SetImage(std::move(image));
        object->m_strName = block->name;
        scratch.m_objects.AddTail(object.get());
        // The delay is clamped before the cast, as uint16_t would wrap: 70000 becomes 65535 and
        // not 4464.
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(std::clamp(block->delay, 0, 65535))));
        if (pack.format == kFormatGIF) {
            frame->m_nGCFlags = block->graphicCtrlFlags;
            frame->m_nIDFlags = block->imageDescFlags;
            frame->m_nTransparentIndex = uint8_t(std::max(0, block->transparentIndex));
        }
        auto* placement = new CObjectInstance;
        placement->SetObject(object.get());
        placement->m_nLeft = block->left;
        placement->m_nTop = block->top;
        // Hidden: spreading the objects to every frame shows each frame's own placement.
        frame->m_instances.AddTail(placement);
        scratch.AddFrame(frame.get());
    }
    // A file that decoded but held no picture counts as a failure.
    return scratch.GetFrameCount() > 0;
}

}  // namespace

// The flags are handed to the project reader alone; opening a picture leaves them as the caller
// set them.
bool OpenAnyFile(CAnimation& scratch, const std::filesystem::path& path,
                 CProgressCallback* progress, LoadFlags& flags) {
    if (IsProjectPath(path)) return scratch.ReadProject(path, progress, &flags);
    return OpenImageFile(scratch, path, progress);
}

}  // namespace animotra::gui
