// Every road that brings a file into the program ends here: a project, a video, or a picture
// file whose images become frames (GIF frames made full pictures, PSD layers optionally one
// frame of layer objects).
#include "files/anim_open.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "base/file_names.h"
#include "base/memory_budget.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/settings.h"
#include "files/save_roads.h"
#include "model/animation.h"
#include "model/name_counters.h"
#include "model/project_file.h"
#include "raster/compositing.h"
#include "raster/dib_convert.h"

namespace animotra {

// Turns a file on disk into the frames and objects of a CAnimation. OpenFile empties the animation
// and chooses a road by the extension: videos and projects go to their own readers, everything
// else to LoadImageFile, which decodes a chain of picture blocks and makes each block a frame, or
// all PSD layers one frame. GIF frames are then merged into full pictures, which needs the canvas
// size to be set first. LoadFlags carries warnings and the failure reason back to the caller, and
// COpenFileEnv supplies budget, settings, counters and questions, with program-wide values
// standing in for the first three. ImportFiles runs the same road once per file through a scratch
// animation.
uint64_t COpenFileEnv::Budget() const {
    return memoryBudget ? memoryBudget : MemoryBudget();
}

namespace {

CSettings& SettingsOf(const COpenFileEnv& env) {
    return env.settings ? *env.settings : AppSettings();
}

// A block's picture as the model holds it: 32-bit, the mask turned into alpha 0. A 32-bit
// picture without a mask is taken over as it is.
ImagePtr TakeAs32(COrvSubImageBlock& b) {
    // A block without a picture gives null, just as a failed conversion does. LoadImageFile takes
    // either as a failed load; LoadLayersAsObjects skips empty blocks before it calls.
    if (!b.image) return nullptr;
    // Moves the picture out instead of copying it, so the block is left empty afterwards.
    if (b.image->biBitCount == 32 && !b.mask) return std::move(b.image);
    ImagePtr out = ConvertToBGRA(b.image.get(), b.mask.get());
    if (!out) return nullptr;
    if (b.image->biBitCount == 32) {
        // The conversion drops a 32-bit picture's own alpha; keep it where no mask bit is set.
        for (int y = 0; y < DibHeight(out.get()); ++y) {
            const uint8_t* s = DibRow(b.image.get(), y);
            uint8_t* d = DibRow(out.get(), y);
            // A pixel with alpha 128 outside the mask gets its 128 back, while a masked pixel has
            // 0 after the conversion and stays at 0.
            for (int x = 0; x < DibWidth(out.get()); ++x)
                if (d[size_t(x) * 4 + 3]) d[size_t(x) * 4 + 3] = s[size_t(x) * 4 + 3];
        }
    }
    // The source is dropped as soon as the copy exists, so a file with many images does not hold
    // both versions of all of them at once.
    b.image.reset();
    b.mask.reset();
    return out;
}

// Returns a bare pointer that nothing holds yet; callers pass it on at once to AddObject or a
// RefPtr.
CFrameObject* NewImageObject(ImagePtr img) {
    auto* object = new CFrameObject(kObjImage);
    object->SetImage(std::move(img));
    return object;
}

// A new placement of the object in the frame (hidden, as every loader's placements are).
CObjectInstance* Place(CAnimFrame& frame, CFrameObject* object, int left, int top) {
    auto* instance = new CObjectInstance();
    instance->SetObject(object);
    instance->m_nLeft = left;
    instance->m_nTop = top;
    frame.m_instances.AddTail(instance);
    return instance;
}

// Keeps 0 and 1 and turns every other number into 2, so 7 is stored as 2.
int GifVersionOf(const COrvImageInfoPack& pack) {
    return pack.gifVersion == 0 ? 0 : pack.gifVersion == 1 ? 1 : 2;
}

// Every kind of file, by the extension of its name.
bool OpenAnyFile(CAnimation& a, const std::filesystem::path& path, CProgressCallback* progress,
                 LoadFlags& flags, const COpenFileEnv& env) {
    // Comes before anything is known about the file, so a failed open leaves the animation empty
    // and does not bring back what it held.
    a.Clear();
    std::string ext = UpperExtension(path);
    if (ext == "AVI") return a.ImportAvi(path, progress, env, &flags);
    if (ext == "AMT") {
        // ReadProject is not given the environment, so the memory budget travels in the flags.
        flags.memoryBudget = env.Budget();
        return a.ReadProject(path, progress, &flags);
    }
    // Closes what the caller may have begun, because LoadImageFile starts a status display of its
    // own, with the file's name, on the same callback.
    if (progress) progress->End();
    bool layers = false;
    if (ext == "PSD" && CLoadPsdImgModule::IsPSDFileContainMultiLayers(path)) {
        CSettings& settings = SettingsOf(env);
        // Asks only when the tip is switched on and there is an interface to ask through;
        // otherwise the stored choice is used silently.
        if (settings.ShowPSDOpenFashionTip && env.ui) {
            int fashion = settings.PSDOpenFashion;
            bool showNext = settings.ShowPSDOpenFashionTip != 0;
            env.ui->AskPsdImport(fashion, showNext);
            // The answer is stored before it is read below, so it holds for this file and for
            // later ones. Clamping keeps it at 0 or 1, of which 0 means layers.
            settings.PSDOpenFashion = std::clamp(fashion, 0, 1);
            settings.ShowPSDOpenFashionTip = showNext ? 1 : 0;
        }
        layers = settings.PSDOpenFashion == 0;
        // Set before the load is tried, so it tells what was asked for. ImportFiles reads it only
        // after a successful open.
        flags.psdLayersImported = layers;
    }
    return a.LoadImageFile(path, layers, progress, env, &flags);
}

}  // namespace

// Returns false for an unknown extension and then leaves both outputs untouched, so the caller
// must not use them.
bool ImageFormatForPath(const std::filesystem::path& path, ImageIOFormat& format, int& option) {
    struct Row {
        const char* ext;
        ImageIOFormat format;
        int option;
    };
    // The names are in capitals because they are compared exactly with what UpperExtension gives.
    // The last column goes to the decoder as its option, except for PSD, where the loaders put in
    // their own.
    static const Row kTable[] = {
        {"BMP", kFormatBMP, 0},   {"DIB", kFormatBMP, 0},  {"JPG", kFormatJPEG, 0},
        {"JPEG", kFormatJPEG, 0}, {"PCX", kFormatPCX, 0},  {"PNG", kFormatPNG, 0},
        {"TGA", kFormatTGA, 0},   {"TIF", kFormatTIFF, 0}, {"TIFF", kFormatTIFF, 0},
        {"PSD", kFormatPSD, 0},   {"WMF", kFormatWMF, 0},  {"EMF", kFormatEMF, 0},
        {"ICO", kFormatICO, 3},   {"CUR", kFormatCUR, 3},  {"ANI", kFormatANI, 3},
        {"GIF", kFormatGIF, 3},
    };
    std::string ext = UpperExtension(path);
    for (const Row& r : kTable)
        if (ext == r.ext) {
            format = r.format;
            option = r.option;
            return true;
        }
    return false;
}

// Meant for a failed result: any code not listed, even ORV_OK, comes out as a damaged file.
int OpenFailureReason(ORVRESULT result) {
    switch (result) {
        case ORV_ERR_OPEN:
            return IDS_OPEN_REASON_UNREADABLE;
        case ORV_ERR_UNSUPPORTED:
            return IDS_PICTURE_KIND_UNSUPPORTED;
        case ORV_ERR_MEMORY:
            return IDS_FILE_TOO_LARGE_TO_OPEN;
        default:
            return IDS_OPEN_REASON_DAMAGED;
    }
}

bool CAnimation::OpenFile(const std::filesystem::path& path, CProgressCallback* progress,
                          LoadFlags& flags, const COpenFileEnv& env) {
    return OpenAnyFile(*this, path, progress, flags, env);
}

// Goes from the surest reason to the vaguest: one recorded by the load, then a file that cannot be
// opened, then an unknown extension, then damage. A missing file with an unknown extension is
// therefore reported as unreadable, not as unsupported.
int OpenFailureReason(const std::filesystem::path& path, const LoadFlags& flags) {
    if (flags.failureReason) return flags.failureReason;
    // The roads without a reason of their own (projects, videos) fail on a file that cannot
    // be read or on what it holds.
    std::ifstream probe(path, std::ios::binary);
    if (!probe.is_open()) return IDS_OPEN_REASON_UNREADABLE;
    ImageIOFormat format;
    int option = 0;
    const std::string ext = UpperExtension(path);
    // Projects and videos are named here because the picture table does not list them.
    if (ext != "AMT" && ext != "AVI" && !ImageFormatForPath(path, format, option))
        return IDS_PICTURE_KIND_UNSUPPORTED;
    return IDS_OPEN_REASON_DAMAGED;
}

bool CAnimation::LoadImageFile(const std::filesystem::path& path, bool layers,
                               CProgressCallback* progress, const COpenFileEnv& env,
                               LoadFlags* flags) {
    COrvImageInfoPack pack;
    int option = 0;
    if (!ImageFormatForPath(path, pack.format, option)) return false;
    pack.path = path;
    // For PSD the table's option is replaced: 1 asks the decoder for the layers, 0 does not.
    pack.option = pack.format == kFormatPSD ? (layers ? 1 : 0) : option;
    pack.memoryBudget = env.Budget();
    CStatusImageIOProgress bar(progress, MessageText(IDS_LOADING_FILE) + path.filename().string());
    bar.Begin();
    // Without a callback the decoder gets null, not a bar with nothing behind it.
    ORVRESULT r = LoadImageA(&pack, progress ? &bar : nullptr);
    bar.End();
    if (r != ORV_OK) {
        if (flags) flags->failureReason = OpenFailureReason(r);
        return false;
    }
    if (flags && !pack.unreadPages.empty()) flags->warning = IDS_PAGES_NOT_READ;
    // Written after the unread-pages warning and into the same field, so a file with both troubles
    // reports the cut-off. Either warning leaves the load successful.
    if (flags && pack.cutOffAfterFrame > 0) {
        flags->warning = IDS_FILE_PARTLY_READ;
        flags->warningReason = IDS_OPEN_REASON_CUT_OFF;
        flags->warningNumber = pack.cutOffAfterFrame;
    }
    if (layers && pack.format == kFormatPSD) return LoadLayersAsObjects(pack);

    const uint16_t defaultDelay = uint16_t(SettingsOf(env).DefaultDelay);
    // The pack is itself the first block of the chain, so a file with one image runs the loop
    // once.
    for (COrvSubImageBlock* b = &pack; b; b = b->next) {
        ImagePtr img = TakeAs32(*b);
        if (!img) {
            // Frames from earlier blocks are already in the animation, so they are removed to
            // avoid leaving half a file.
            Clear();
            return false;
        }
        auto* frame = new CAnimFrame(defaultDelay);
        if (pack.format == kFormatGIF) {
            // The frame's delay has 16 bits. Clamping turns 70000 into 65535, where a bare cast
            // would give 4464, and a negative delay into 0.
            frame->m_nDelay = uint16_t(std::clamp(b->delay, 0, 65535));
            frame->m_nGCFlags = b->graphicCtrlFlags;
            frame->m_nIDFlags = b->imageDescFlags;
            // A negative index means that the block has none, and is stored as 0.
            frame->m_nTransparentIndex = uint8_t(b->transparentIndex < 0 ? 0 : b->transparentIndex);
        } else if (pack.format == kFormatANI) {
            frame->m_nDelay = uint16_t(std::clamp(b->delay, 0, 65535));
        }
        CFrameObject* object = NewImageObject(std::move(img));
        AddObject(object, false);
        Place(*frame, object, b->left, b->top);
        AddFrame(frame);
    }
    pack.DestroyAllDibs();
    m_nSourceTransparentIndex = std::max(pack.packTransparentIndex, 0);
    // Must be set before the GIF step below, which takes the canvas size from these members both
    // to work out its memory need and to judge the budget.
    m_nWidth = pack.width;
    m_nHeight = pack.height;
    m_clrBackground = pack.backgroundColor;
    if (pack.format == kFormatGIF && !CoalesceGifFrames(env.Budget())) {
        Clear();
        return false;
    }
    m_nGifVersion = GifVersionOf(pack);
    // The file's loop block: 0 plays forever, n repeats n times; without one the animation
    // keeps its defaults.
    if (pack.format == kFormatGIF && pack.loopCount >= 0) {
        m_bLoopForever = pack.loopCount == 0;
        if (pack.loopCount > 0) m_nRepeatCount = pack.loopCount;
    }
    return true;
}

bool CAnimation::LoadLayersAsObjects(COrvImageInfoPack& pack) {
    // Held by a RefPtr because the frame joins the animation only after the last layer; an early
    // return then releases it.
    RefPtr<CAnimFrame> frame(new CAnimFrame());
    for (COrvSubImageBlock* b = &pack; b; b = b->next) {
        const Image* shown = b->GetImage();
        // An empty layer is passed over and does not fail the file, so there may be fewer objects
        // than layers.
        if (!shown || DibWidth(shown) <= 0 || DibHeight(shown) <= 0) continue;
        ImagePtr img = TakeAs32(*b);
        if (!img) {
            Clear();
            pack.DestroyAllDibs();
            return false;
        }
        CFrameObject* object = NewImageObject(std::move(img));
        AddObject(object, false);
        // The reader keeps a layer's transparency in the graphic-control byte and its
        // visibility in the image-descriptor byte of every block, the pack's own included.
        CObjectInstance* p = Place(*frame, object, b->left, b->top);
        p->m_nTransparency = b->graphicCtrlFlags;
        p->m_bVisible = b->imageDescFlags != 0;
    }
    pack.DestroyAllDibs();
    AddFrame(frame.get());
    m_nWidth = pack.width;
    m_nHeight = pack.height;
    m_nSourceTransparentIndex = std::max(pack.packTransparentIndex, 0);
    m_clrBackground = pack.backgroundColor;
    m_nGifVersion = 0;
    return true;
}

// Adds one frame for a preview and does not clear first; OpenPreviewImage does that. Both count
// outputs are optional.
bool CAnimation::LoadFirstImage(const std::filesystem::path& path, COrvImageIOProgress* progress,
                                int* fileBitCount, int* fileColorCount) {
    COrvImageInfoPack pack;
    int option = 0;
    if (!ImageFormatForPath(path, pack.format, option)) return false;
    pack.path = path;
    pack.option = pack.format == kFormatPSD ? 0 : option;
    // Only the first image is decoded; later ones are never allocated.
    pack.firstImageOnly = true;
    if (LoadImageA(&pack, progress) != ORV_OK) return false;
    pack.DestroyBlocks();
    m_nGifVersion = GifVersionOf(pack);
    m_nSourceTransparentIndex = std::max(pack.packTransparentIndex, 0);
    // The size is that of the decoded picture, not of the file's canvas, and the picture is placed
    // at 0,0. A 20 x 10 first image on a 100 x 100 canvas gives a 20 x 10 preview.
    m_nWidth = DibWidth(pack.image.get());
    m_nHeight = DibHeight(pack.image.get());
    m_clrBackground = pack.backgroundColor;
    // A file depth of 0 means that none was reported, so the decoded picture's own depth is used.
    // This has to be read before the picture is moved into the object further down.
    const int bits = pack.fileBitCount ? pack.fileBitCount : pack.image->biBitCount;
    if (fileBitCount) *fileBitCount = bits;
    if (fileColorCount) {
        // A palette read as it is counts its entries; a file whose table is shorter says so.
        int colors = 0;
        // The palette may have more entries than the depth can address: 256 entries at 4 bits
        // count as 16.
        if (bits <= 8 && pack.image->biBitCount <= 8 && !pack.fileBitCount)
            colors = int(std::min<uint32_t>(DibPaletteEntries(pack.image.get()), 1u << bits));
        // A reported count wins over the palette's, but is held to what the depth allows and to
        // 256 at most. Without either source the count stays 0, as for true colour.
        if (pack.fileColorCount > 0) colors = std::min(pack.fileColorCount, 1 << std::min(bits, 8));
        *fileColorCount = colors;
    }
    auto* frame = new CAnimFrame();
    frame->m_nTransparentIndex = uint8_t(std::max(pack.transparentIndex, 0));
    frame->m_nGCFlags = pack.graphicCtrlFlags;
    frame->m_nDelay = uint16_t(std::clamp(pack.delay, 0, 65535));
    frame->m_nIDFlags = pack.imageDescFlags;
    // The preview shows the picture in its own depth.
    CFrameObject* object = NewImageObject(std::move(pack.image));
    AddObject(object, false);
    Place(*frame, object, 0, 0);
    AddFrame(frame);
    return true;
}

bool CAnimation::OpenPreviewImage(const std::filesystem::path& path, int* fileBitCount,
                                  int* fileColorCount) {
    Clear();
    return LoadFirstImage(path, nullptr, fileBitCount, fileColorCount);
}

// Works in place and expects one placement per frame, as LoadImageFile makes them. After a failure
// some frames may already be replaced, so the caller has to clear the animation.
bool CAnimation::CoalesceGifFrames(uint64_t memoryBudget) {
    // Each full picture covers at most the canvas and what its frame reaches past it; check
    // the whole need before the first allocation.
    uint64_t need = 0;
    for (CAnimFrame* frame : Frames()) {
        CObjectInstance* p = frame->GetFirstInstance();
        const Image* img = p && p->GetObject() ? p->GetObject()->GetImage() : nullptr;
        // The sum is made in 64 bits so that a large offset plus a large width cannot overflow.
        int64_t w = std::max<int64_t>(m_nWidth, img ? int64_t(p->m_nLeft) + DibWidth(img) : 0);
        int64_t h = std::max<int64_t>(m_nHeight, img ? int64_t(p->m_nTop) + DibHeight(img) : 0);
        // Four bytes per pixel: ten frames that lie inside a 500 x 400 canvas need 10 x 800,000 =
        // 8,000,000 bytes.
        need += uint64_t(std::max<int64_t>(w, 1)) * uint64_t(std::max<int64_t>(h, 1)) * 4;
        if (need > memoryBudget) return false;
    }

    ImagePtr acc;  // the accumulated picture A
    Point accPos;
    for (CAnimFrame* frame : Frames()) {
        CObjectInstance* p = frame->GetFirstInstance();
        CFrameObject* old = p ? p->GetObject() : nullptr;
        const Image* img = old ? old->GetImage() : nullptr;
        if (!img) continue;
        // Position and covered area are copied out now, because the placement they come from is
        // released further down.
        Point pos{p->m_nLeft, p->m_nTop};
        Rect covered{pos.x, pos.y, pos.x + DibWidth(img), pos.y + DibHeight(img)};
        ImagePtr current;
        Point currentPos = pos;
        if (acc) {
            ImagePtr merged;
            if (!MergeDIBs(acc.get(), accPos, img, pos, merged, currentPos)) return false;
            // A second copy is needed because the merged picture is about to move into the new
            // object, while the accumulated one has to live on for later frames.
            current = DibCopy(merged.get());
            if (!current) return false;
            RefPtr<CFrameObject> object(NewImageObject(std::move(merged)));
            int index = m_objects.IndexOf(old);
            frame->m_instances.ReleaseAll();
            Place(*frame, object.get(), currentPos.x, currentPos.y);
            // The full picture takes the old object's index, so the object list keeps its order.
            if (index >= 0)
                m_objects.SetAt(index, object.get());
            else
                m_objects.AddTail(object.get());
        } else {
            // With nothing accumulated the frame is already complete and keeps its object; the
            // copy just serves as the base for the next frame.
            current = DibCopy(img);
            if (!current) return false;
        }
        switch (frame->GetDisposalMethod()) {
            case kDisposalUnspecified:
            case kDisposalLeaveInPlace:
                acc = std::move(current);
                accPos = currentPos;
                break;
            case kDisposalRestoreBackground:
                if (acc) {
                    Rect a{accPos.x, accPos.y, accPos.x + DibWidth(acc.get()),
                           accPos.y + DibHeight(acc.get())};
                    // When the frame covers the whole accumulated picture, nothing of it is left
                    // to carry on. With A at 10,10 to 50,50 under a frame at 0,0 to 100,100, A is
                    // dropped and the next frame starts afresh, like the first.
                    if (a.left >= covered.left && a.top >= covered.top &&
                        a.right <= covered.right && a.bottom <= covered.bottom) {
                        acc.reset();
                    } else {
                        ImagePtr extended;
                        Point extendedPos;
                        if (!ExtendDIB(acc.get(), accPos, covered, extended, extendedPos))
                            return false;
                        acc = std::move(extended);
                        accPos = extendedPos;
                    }
                }
                break;
            default:  // restore to previous: A stays as it was before this frame
                break;
        }
    }
    return true;
}

bool CAnimation::ImportFiles(const std::vector<std::filesystem::path>& names,
                             CProgressCallback* progress, const COpenFileEnv& env) {
    Clear();
    CAnimation scratch;
    CNameCounters& counters = env.counters ? *env.counters : AppNameCounters();
    for (size_t i = 0; i < names.size(); ++i) {
        scratch.Clear();
        // Made new for every file, so a reason or mark from one file cannot colour the next.
        LoadFlags flags;
        const std::string name = names[i].filename().string();
        if (scratch.OpenFile(names[i], nullptr, flags, env)) {
            // Objects from a project keep their names. Renaming and spreading both come before
            // AppendFrames, while the scratch animation still holds this file alone.
            if (!flags.loadedFromProject) scratch.RenameObjects(counters);
            // Imported PSD layers already share one frame, so there is nothing to spread.
            if (!flags.loadedFromProject && !flags.psdLayersImported)
                scratch.SpreadObjectsToAllFrames();
            AppendFrames(scratch);
            for (CFrameObject* object : scratch.m_objects) m_objects.AddTail(object);
        } else if (i + 1 == names.size()) {
            if (env.ui) env.ui->ShowError(IDS_CANNOT_OPEN_FILE, name);
        } else if (env.ui && !env.ui->AskYesNo(IDS_IMPORT_FAILED_GO_ON, name)) {
            // Stops the import but keeps the files already appended.
            break;
        }
        // Counts files, failed ones included; the single opens above get no callback, so this is
        // the progress the user sees.
        PumpProgressMessage(progress, int(i + 1));
    }
    // Every frame shows every object at the object's index: what a frame lacks gets a hidden
    // placement at 0,0 there, its own placements keep their values and order.
    for (CAnimFrame* frame : Frames()) {
        int k = 0;
        for (CFrameObject* object : m_objects) {
            if (frame->m_instances.FindByObject(object) < 0) {
                auto* instance = new CObjectInstance();
                instance->SetObject(object);
                // With objects A, B, C and a frame showing only C, A goes in at 0 and B at 1,
                // giving A, B, C. The limit keeps the index within the list when the frame has
                // fewer placements than k.
                frame->m_instances.InsertAt(instance, std::min(k, frame->m_instances.GetCount()));
            }
            ++k;
        }
    }
    // One readable file is enough for success, even if others failed.
    return GetFrameCount() > 0;
}

}  // namespace animotra
