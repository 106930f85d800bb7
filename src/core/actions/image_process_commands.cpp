/*
 * Runs pixel processes on the objects of the shown frame, either at once through a one-click
 * command or through a session with previews. Both ways process a 32-bit copy and leave the object
 * alone until the result exists; GiveImage then swaps the picture in and returns the undo command.
 * Objects that are not images are converted only after the user agrees. A session borrows the
 * document's object selection for its targets: Open fills it, Apply reads it together with the
 * previews, and Close puts the old selection back, so Apply has to come before Close.
 */
#include "actions/image_process_commands.h"

#include <algorithm>

#include "actions/object_list_actions.h"
#include "actions/undo_support.h"
#include "base/parallel.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "document/refresh.h"
#include "raster/pixel_sunspot.h"

namespace animotra {

namespace {

// The session can still hold a frame that is no longer in the document; that counts as no shown
// frame.
CAnimFrame* ShownFrame(const CAnimotraDoc& doc) {
    CAnimFrame* f = doc.m_session.currentFrame.get();
    return f && doc.GetFrameIndex(f) >= 0 ? f : nullptr;
}

// Does nothing when the document has no windows.
void Message(CAnimotraDoc& doc, int id) {
    if (doc.Windows()) doc.Windows()->ShowMessage(id, {});
}

bool IsImageKind(const CFrameObject& o) {
    return o.m_nKind == kObjImage || o.m_nKind == kObjTransformableImage;
}

// The conversion question and the Yes-to-all and No-to-all answers it remembers.
class ConversionQuestion {
public:
    // The format needs two %s, first for the object's name and then for the verb; replace throws
    // when find meets none.
    ConversionQuestion(CAnimotraDoc& doc, const char* format, std::string verb)
        : m_doc(doc), m_format(format), m_verb(std::move(verb)) {}
    bool Accept(const CFrameObject& object) {
        // Image objects pass before the remembered answers are looked at, so even No-to-all does
        // not exclude them.
        if (IsImageKind(object) || m_yesToAll) return true;
        // Without windows nobody can agree to a conversion, so the object is skipped.
        if (m_noToAll || !m_doc.Windows()) return false;
        std::string text = m_format;
        text.replace(text.find("%s"), 2, object.GetName());
        text.replace(text.find("%s"), 2, m_verb);
        switch (m_doc.Windows()->AskYesNoAll(text)) {
            case kAnswerYes:
                return true;
            case kAnswerYesToAll:
                m_yesToAll = true;
                return true;
            case kAnswerNoToAll:
                m_noToAll = true;
                return false;
            // A plain No, or any other answer, skips this object and lets the question come up
            // again for the next.
            default:
                return false;
        }
    }

private:
    CAnimotraDoc& m_doc;
    std::string m_format;
    std::string m_verb;
    bool m_yesToAll = false;
    bool m_noToAll = false;
};

// The wording of the two questions differs by a space and a word, as it always has.
constexpr const char* kAdjustQuestion =
    "The Object \"%s\" is not an image object.\r\nIf you want to %s it, it must be converted to "
    "an image object.\r\nConvert it now?";
constexpr const char* kQuickQuestion =
    "The Object \"%s\" is not an image object.\r\nIf you want to %s ,it must be converted to an "
    "image object.\r\nConvert it now?";

// Runs a process on an image attached to the library's wrapper, inside the selection when one
// is given with a region.
bool RunProcess(COrvPixelProcess& process, Image* image, Point origin,
                const COrvObjSelection* selection, CProgressCallback* progress) {
    COrvObjImage wrapper;
    // The wrapper only borrows the image; the caller keeps it and must get it back detached,
    // whether the process worked or not.
    if (!wrapper.Attach(image)) return false;
    // A selection without a region counts as none and the whole picture is processed. The origin,
    // the placement's left and top, matters only for the region.
    const int ok = selection && selection->HasRegion()
                       ? selection->SinglePixelProcessProc(&process, &wrapper, origin, progress)
                       : wrapper.SinglePixelProcessProc(&process, progress);
    wrapper.Detach();
    return ok != 0;
}

// The undo command for an object about to take a new picture, and the change itself: a shape
// object keeps its shape in the command and becomes a plain image; a plain image's old picture
// goes into the command.
std::unique_ptr<CSwapImageCommand> GiveImage(CFrameObject& object, ImagePtr image) {
    // The command must take the old kind and content before the object changes, since both are
    // overwritten below.
    auto command = std::make_unique<CSwapImageCommand>();
    if (CShape* shape = object.GetShape()) {
        // The shape is handed to the command before SetShape(nullptr) makes the object let go of
        // it.
        command->SetShape(&object, object.m_nKind, shape);
        object.SetImage(std::move(image));
        object.SetShape(nullptr);
    } else {
        // Shares the old picture with the command before SetImage replaces it.
        command->SetImage(&object, object.m_nKind, object.ShareImage());
        object.SetImage(std::move(image));
    }
    object.m_nKind = kObjImage;
    // An existing shadow belongs to the old picture and has to be made again from the new one.
    if (object.HasShadow()) object.UpdateShadow();
    return command;
}

// Begins the status bar's progress and ends it on every way out.
class ScopedProgress {
public:
    // A null progress is allowed, as when there are no windows; both Begin and End are then left
    // out.
    ScopedProgress(CProgressCallback* progress, const std::string& text) : m_progress(progress) {
        if (m_progress) m_progress->Begin(text, 100, 0);
    }
    ~ScopedProgress() {
        if (m_progress) m_progress->End();
    }
    CProgressCallback* Get() const { return m_progress; }

private:
    CProgressCallback* m_progress;
};

// Returns the base pointer, so that the table's lambdas, which build different process types,
// share one return type.
template <class P, class... A>
std::unique_ptr<COrvPixelProcess> Make(A... args) {
    return std::make_unique<P>(args...);
}

}  // namespace

// One-click commands.

const std::vector<CQuickImageProcess>& QuickImageProcesses() {
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. The flag says whether the pixel selection limits the process; the two mirrors have
    // false and take the whole picture. Each make call builds a fresh process, so no state passes
    // from one object to the next.
    static const std::vector<CQuickImageProcess> table = {
        {ID_IMAGE_GRAYSCALE, kProcessGray, "gray it", true,
         [] { return Make<COrvPixelGrayscale>(); }},
        {ID_IMAGE_MIRROR_HORIZONTALLY, kProcessMirrorHorizontally, "mirror it", false,
         [] { return Make<COrvPixelMirror>(); }},
        {ID_IMAGE_MIRROR_VERTICALLY, kProcessMirrorVertically, "mirror it", false,
         [] { return Make<COrvPixelFlip>(); }},
        {ID_IMAGE_SHARPEN_SOFT, kProcessSharpness, "sharp it", true,
         [] { return Make<COrvPixelSharp>(14); }},
        {ID_IMAGE_SHARPEN_MEDIUM, kProcessSharpness, "sharp it", true,
         [] { return Make<COrvPixelSharp>(8); }},
        // The strong sharpen has always passed the medium one's strength.
        {ID_IMAGE_SHARPEN_STRONG, kProcessSharpness, "sharp it", true,
         [] { return Make<COrvPixelSharp>(8); }},
        {ID_IMAGE_BLUR_SOFT, kProcessBlur, "blur it", true,
         [] { return Make<COrvPixelGaussianBlur3x3>(); }},
        {ID_IMAGE_BLUR, kProcessBlur, "blur it", true,
         [] { return Make<COrvPixelGaussianBlur5x5>(); }},
    };
    return table;
}

const CQuickImageProcess* QuickImageProcessFor(int command) {
    for (const CQuickImageProcess& p : QuickImageProcesses())
        if (p.command == command) return &p;
    // Null tells the caller that the command is not a one-click process.
    return nullptr;
}

// Null means that the object was not changed: it is missing, its picture could not be copied or
// the process failed.
std::unique_ptr<CSwapImageCommand> ApplyPixelProcessToObject(CObjectInstance& instance,
                                                             CAnimotraDoc& doc,
                                                             const CQuickImageProcess& process,
                                                             const COrvObjSelection* selection) {
    CFrameObject* object = instance.GetObject();
    if (!object) return nullptr;
    // The copy comes first: the command is made only for a change that happens.
    ImagePtr copy = DibCopy32Bit(object->GetImage());
    if (!copy) return nullptr;
    {
        // The inner block ends the progress before the object takes the picture, and also on the
        // early return.
        ScopedProgress progress(doc.Windows() ? doc.Windows()->StatusProgress() : nullptr,
                                "processing: " + object->GetName());
        std::unique_ptr<COrvPixelProcess> p = process.make();
        // A failed process may have altered part of the copy, which is simply dropped.
        if (!RunProcess(*p, copy.get(), {instance.m_nLeft, instance.m_nTop},
                        process.insideSelection ? selection : nullptr, progress.Get()))
            return nullptr;
    }
    return GiveImage(*object, std::move(copy));
}

bool ApplyPixelProcessToSelection(CAnimotraDoc& doc, const CQuickImageProcess& process,
                                  const COrvObjSelection* selection) {
    CAnimFrame* frame = ShownFrame(doc);
    if (!frame || frame->CountVisibleInstances() == 0) {
        Message(doc, IDS_NEED_ONE_OBJECT);
        return false;
    }
    // With none of the selected objects placed in this frame, the visible ones are all taken.
    const bool all = frame->CountSelectedInstances(doc.m_selectedObjects) == 0;
    auto action = std::make_unique<CImageProcessAction>(doc, process.undoKind);
    ConversionQuestion question(doc, kQuickQuestion, process.verb);
    for (CObjectInstance* i : frame->m_instances) {
        CFrameObject* o = i->GetObject();
        if (!i->m_bVisible || !o || (!all && !doc.m_selectedObjects.Contains(o))) continue;
        if (!question.Accept(*o)) continue;
        // The object changes right here; the action only gathers what is needed to take the
        // changes back in one step.
        action->AddCommand(ApplyPixelProcessToObject(*i, doc, process, selection));
    }
    bool recorded = false;
    // Without a command there is nothing to undo, so neither the undo list nor the modified flag
    // is touched.
    if (action->IsEmpty()) {
        Message(doc, IDS_NO_OBJECT_CHOSEN);
    } else {
        doc.m_undoManager.PushAction(std::move(action));
        doc.SetModifiedFlag(true);
        recorded = true;
    }
    RefreshPropertiesBar(doc);
    doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, frame);
    return recorded;
}

// Adjustments.

const std::vector<AdjustmentDef>& Adjustments() {
    // A slider entry reads label, lowest, highest and initial value. The flag after the sliders is
    // true for Negative, Brightness and Contrast, the three whose process is given the channels in
    // MakeAdjustmentProcess.
    static const std::vector<AdjustmentDef> table = {
        {ID_IMAGE_NEGATIVE, "Negative", "negative it", kProcessNegative, {}, true, nullptr},
        {ID_IMAGE_RGB,
         "Adjust Red/Green/Blue",
         "adjust its red/green/blue values",
         kProcessRedGreenBlue,
         {{"Red:", -255, 255, 0}, {"Green:", -255, 255, 0}, {"Blue:", -255, 255, 0}},
         false,
         nullptr},
        {ID_IMAGE_HUE_SATURATION,
         "Adjust Hue/Saturation/Lightness",
         "adjust its hue/saturation",
         kProcessHueSaturation,
         {{"Hue:", 0, 200, 100}, {"Saturation:", 0, 200, 100}},
         false,
         nullptr},
        {ID_IMAGE_BRIGHTNESS,
         "Adjust Brightness",
         "adjust its brightness",
         kProcessBrightness,
         {{"Intensity:", 0, 200, 100}},
         true,
         nullptr},
        {ID_IMAGE_CONTRAST,
         "Adjust Contrast",
         "adjust its contrast",
         kProcessContrast,
         {{"Intensity:", 0, 200, 100}},
         true,
         nullptr},
        {ID_IMAGE_AVERAGE_BLUR,
         "Average Blur",
         "blur it",
         kProcessBlur,
         {{"Intensity:", 2, 32, 3}},
         false,
         "Average Blur"},
        {ID_IMAGE_GAUSSIAN_BLUR,
         "Gaussian Blur",
         "blur it",
         kProcessGaussianBlur,
         {{"Intensity:", 2, 32, 3}},
         false,
         "Gaussian Blur"},
        {ID_IMAGE_SHARPEN,
         "Sharpness",
         "sharp it",
         kProcessSharpness,
         {{"Intensity:", 2, 20, 8}},
         false,
         "Sharp"},
        {ID_IMAGE_EMBOSS,
         "Emboss",
         "emboss it",
         kProcessEmboss,
         {{"Level:", 1, 10, 2}},
         false,
         "Emboss"},
        // The brightness trio starts at one value for slider, spin and edit alike.
        {ID_IMAGE_SUNSPOT,
         "Sunspot",
         "make sunspot",
         kProcessSunspot,
         {{"Horizontal:", 0, 100, 20}, {"Vertical:", 0, 100, 80}, {"Brightness:", 0, 255, 45}},
         false,
         nullptr},
    };
    return table;
}

const AdjustmentDef* AdjustmentFor(int command) {
    for (const AdjustmentDef& d : Adjustments())
        if (d.command == command) return &d;
    return nullptr;
}

AdjustmentValues InitialValues(const AdjustmentDef& def) {
    AdjustmentValues v;
    // Stops at three, the number of values the rest of the code reads; values without a slider
    // keep their default.
    for (size_t k = 0; k < def.sliders.size() && k < 3; ++k) v.value[k] = def.sliders[k].initial;
    return v;
}

// Tells whether the settings would alter pixels, so that a neutral setting makes no undo step.
// Brightness 100 is neutral, and so is 120 with no colour channel chosen.
bool AdjustmentIsChanged(const AdjustmentDef& def, const AdjustmentValues& v) {
    switch (def.undoKind) {
        case kProcessBrightness:
        case kProcessContrast:
            return v.value[0] != 100 && (v.channels & CHANNEL_RGB) != 0;
        case kProcessHueSaturation:
            return v.value[0] != 100 || v.value[1] != 100;
        case kProcessRedGreenBlue:
            return v.value[0] != 0 || v.value[1] != 0 || v.value[2] != 0;
        case kProcessNegative:
            return (v.channels & CHANNEL_RGB) != 0;
        // The blurs, sharpen, emboss and sunspot have no neutral setting in their ranges and count
        // as a change.
        default:
            return true;
    }
}

std::unique_ptr<COrvPixelProcess> MakeAdjustmentProcess(const AdjustmentDef& def,
                                                        const AdjustmentValues& v) {
    const int* n = v.value;
    switch (def.undoKind) {
        case kProcessBrightness:
            return Make<COrvPixelBrightness>(n[0], v.channels);
        case kProcessContrast:
            return Make<COrvPixelContrast>(n[0], v.channels);
        case kProcessHueSaturation:
            return Make<COrvPixelHueSaturation>(n[0], n[1]);
        case kProcessRedGreenBlue:
            return Make<COrvPixelAdjustRGB>(n[0], n[1], n[2]);
        case kProcessNegative:
            // Masked to the colour channels, so alpha is not inverted.
            return Make<COrvPixelInvert>(v.channels & CHANNEL_RGB);
        case kProcessBlur:
            return Make<COrvPixelBlurBox>(n[0], true);
        case kProcessGaussianBlur:
            return Make<COrvPixelBlurGaussIIR>(double(n[0]), double(n[0]));
        case kProcessSharpness:
            // The slider runs against the process parameter: 8 passes 14, like the soft one-click
            // sharpen, and 20 passes 2. The range 2..20 keeps the result between 20 and 2, so it
            // does not reach zero.
            return Make<COrvPixelSharp>(22 - n[0]);
        case kProcessEmboss:
            return Make<COrvPixelEmboss>(n[0]);
        case kProcessSunspot:
            // The process takes the brightness first, although it is the third slider.
            return Make<CPixelSunspot>(n[2], n[0], n[1]);
        default:
            // Reached for undo kinds that have no adjustment; ProcessAdjustmentImage turns this
            // into a null picture.
            return nullptr;
    }
}

namespace {

// The colour adjustments read nothing but the pixel they write and keep no state while they
// run, so the rows of a whole picture can be shared out over a few threads.
bool ReadsOnlyItsPixel(int undoKind) {
    switch (undoKind) {
        case kProcessBrightness:
        case kProcessContrast:
        case kProcessHueSaturation:
        case kProcessRedGreenBlue:
        case kProcessNegative:
            return true;
        default:
            return false;
    }
}

// Calls ProcessPixel on one process object from several threads, so it may be used only for kinds
// that ReadsOnlyItsPixel accepts.
bool RunRowsInParallel(COrvPixelProcess& process, Image* image) {
    COrvObjImage wrapper;
    // The checks run in this order and stop at the first failure; OnLeaveProcess is called only
    // after OnEnterProcess has succeeded.
    if (!wrapper.Attach(image) || !process.ValidateColorBits(wrapper) ||
        !process.OnEnterProcess(wrapper)) {
        wrapper.Detach();
        return false;
    }
    const int w = wrapper.GetWidth(), h = wrapper.GetHeight();
    // Several chunks per thread even out the load, and the limit of h keeps chunks from being
    // empty.
    const int chunks = std::min(h, WorkerThreads() * 4);
    ParallelFor(chunks, WorkerThreads(), [&](int chunk) {
        // Neighbouring chunks share their boundary value, so no row is missed or done twice: 10
        // rows in 4 chunks give 0..1, 2..4, 5..6 and 7..9. The 64-bit product cannot overflow for
        // a large height.
        for (int y = int(int64_t(h) * chunk / chunks); y < int(int64_t(h) * (chunk + 1) / chunks);
             ++y) {
            // Fetched anew for each row, with four bytes per pixel; the image must therefore be
            // 32-bit, which DibCopy32Bit provides.
            uint8_t* px = wrapper.GetBits(0, y);
            for (int x = 0; x < w; ++x, px += 4) process.ProcessPixel(x, y, px);
        }
    });
    // Relies on ParallelFor returning only when the chunks are finished, as the wrapper is
    // detached next.
    process.OnLeaveProcess(wrapper);
    wrapper.Detach();
    return true;
}

}  // namespace

ImagePtr ProcessAdjustmentImage(const AdjustmentDef& def, const AdjustmentValues& values,
                                const Image* source, Point origin,
                                const COrvObjSelection* selection, CProgressCallback* progress) {
    // Working on a copy leaves the source as it is, so each new setting starts from the original
    // picture instead of adding to the last result.
    ImagePtr copy = DibCopy32Bit(source);
    if (!copy) return nullptr;
    std::unique_ptr<COrvPixelProcess> process = MakeAdjustmentProcess(def, values);
    if (!process) return nullptr;
    const bool whole = !selection || !selection->HasRegion();
    // Threads are used only when the whole picture is processed, nobody wants progress and the
    // process needs no neighbouring pixels. Blurs, for example, go through RunProcess.
    const bool ok = whole && !progress && ReadsOnlyItsPixel(def.undoKind)
                        ? RunRowsInParallel(*process, copy.get())
                        : RunProcess(*process, copy.get(), origin, selection, progress);
    return ok ? std::move(copy) : nullptr;
}

// The session.

CAdjustmentSession::CAdjustmentSession(CAnimotraDoc& doc, std::string verb)
    : m_doc(doc), m_verb(std::move(verb)) {}

CAdjustmentSession::~CAdjustmentSession() {
    // Covers a session dropped without Close; after an earlier Close the call returns at once.
    Close();
}

bool CAdjustmentSession::CollectTargetObjects() {
    CAnimFrame* frame = ShownFrame(m_doc);
    if (!frame || frame->CountVisibleInstances() == 0) {
        Message(m_doc, IDS_NEED_ONE_OBJECT);
        return false;
    }
    // Saved before the list is emptied, and read below in place of the live list, which by then
    // holds the targets found so far.
    m_savedSelection.CopyFrom(m_doc.m_selectedObjects);
    m_saved = true;
    const int n = frame->CountSelectedInstances(m_savedSelection);
    m_doc.m_selectedObjects.ReleaseAll();
    ConversionQuestion question(m_doc, kAdjustQuestion, m_verb);
    for (CObjectInstance* i : frame->m_instances) {
        CFrameObject* o = i->GetObject();
        // With n = 0, no selected object is in this frame and the visible ones are all candidates.
        if (!i->m_bVisible || !o || (n > 0 && !m_savedSelection.Contains(o))) continue;
        if (question.Accept(*o)) m_doc.m_selectedObjects.AddUnique(o);
    }
    if (frame->CountSelectedInstances(m_doc.m_selectedObjects) > 0) return true;
    // Every candidate was refused, so the user's selection is put back here.
    m_doc.m_selectedObjects.CopyFrom(m_savedSelection);
    return false;
}

bool CAdjustmentSession::Open(const std::function<bool()>& createWindow) {
    if (!CollectTargetObjects()) {
        Message(m_doc, IDS_NO_OBJECT_CHOSEN);
        // The selection is already as it was, so a later Close, including the destructor's, has
        // nothing to do.
        m_closed = true;
        return false;
    }
    // Copies the region, so the session keeps the one it was opened with even if the canvas
    // selection changes.
    if (const auto& canvas = m_doc.m_session.pixelSelection; canvas && canvas->HasRegion())
        m_selection = *canvas;
    // The window is created only once the targets are in the document's selection. If it fails,
    // Close brings the earlier selection back.
    if (!createWindow || !createWindow()) {
        Close();
        return false;
    }
    return true;
}

// Reads the document's selection, which holds the session's targets only between Open and Close.
// The pointers belong to the frame; the result is empty when no frame is shown.
std::vector<CObjectInstance*> CAdjustmentSession::Targets() const {
    std::vector<CObjectInstance*> out;
    if (CAnimFrame* frame = ShownFrame(m_doc))
        for (CObjectInstance* i : frame->m_instances)
            if (i->GetObject() && m_doc.m_selectedObjects.Contains(i->GetObject()))
                out.push_back(i);
    return out;
}

// Keeps one preview per source. m_previews holds the references, and m_map gives quick access from
// the source to the same preview, so an entry must enter and leave both together.
void CAdjustmentSession::SetPreview(CFrameObject* source, ImagePtr image) {
    auto it = std::find_if(m_previews.begin(), m_previews.end(),
                           [source](const auto& p) { return p.first.get() == source; });
    if (!image) {
        // A process that gives nothing this time leaves no preview behind from an earlier
        // setting: OK must not apply a result the current settings did not make.
        if (it != m_previews.end()) {
            m_map.erase(source);
            m_previews.erase(it);
        }
        return;
    }
    if (it == m_previews.end()) {
        RefPtr<CFrameObject> preview(new CFrameObject(kObjImage));
        // The preview takes over the source's filter and shadow settings so that it is drawn in
        // the same manner.
        preview->m_nResamplingFilter = source->m_nResamplingFilter;
        preview->CopyShadowSettings(*source);
        m_previews.emplace_back(source, preview);
        // emplace_back may move the vector's storage, so the old iterator cannot be used any more.
        it = m_previews.end() - 1;
        m_map[source] = preview.get();
    }
    CFrameObject& preview = *it->second;
    preview.SetImage(std::move(image));
    // Comes after SetImage, since the shadow is made from the picture just set.
    if (source->HasShadow()) preview.UpdateShadow();
}

const CFrameObject* CAdjustmentSession::Preview(const CFrameObject* source) const {
    // Looks up without inserting; null means that the source has no preview at present.
    auto it = m_map.find(source);
    return it == m_map.end() ? nullptr : it->second;
}

bool CAdjustmentSession::Apply(int undoKind, bool changed) {
    // Neutral settings leave objects and undo list untouched even when previews exist.
    if (!changed) return false;
    auto action = std::make_unique<CImageProcessAction>(m_doc, undoKind);
    if (CAnimFrame* frame = ShownFrame(m_doc))
        for (CObjectInstance* i : frame->m_instances) {
            CFrameObject* o = i->GetObject();
            if (!i->m_bVisible || !o || !m_doc.m_selectedObjects.Contains(o)) continue;
            auto it = std::find_if(m_previews.begin(), m_previews.end(),
                                   [o](const auto& p) { return p.first.get() == o; });
            // A target without a picture, for instance because its process failed, stays as it is
            // while the others are changed.
            if (it == m_previews.end() || !it->second->GetImage()) continue;
            // Moves the picture out of the preview into the object, so nothing is processed again.
            // The emptied preview is skipped by the test above if Apply runs once more.
            action->AddCommand(GiveImage(*o, it->second->TakeImage()));
            it->second->RemoveShadow();
        }
    // Nothing was given a picture, so no empty undo step is left behind.
    if (action->IsEmpty()) return false;
    m_doc.m_undoManager.PushAction(std::move(action));
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, ShownFrame(m_doc));
    return true;
}

void CAdjustmentSession::Close() {
    if (m_closed) return;
    // Set first, so that a second call, even one made while this one is still running, does not
    // restore the selection twice.
    m_closed = true;
    // False when the session ended before the selection was saved; copying the empty list would
    // then wipe the user's selection.
    if (m_saved) {
        m_doc.m_selectedObjects.CopyFrom(m_savedSelection);
        m_savedSelection.ReleaseAll();
    }
    // The map goes first, because its pointers are taken from the previews that m_previews is
    // about to release.
    m_map.clear();
    m_previews.clear();
    RefreshPropertiesBar(m_doc);
}

}  // namespace animotra
