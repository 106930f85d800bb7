/*
 * Removes, scales, erases and crops frame objects, and keeps what is needed to reverse each edit.
 * An edit function makes its change at once and returns a command holding the earlier state, or
 * null when it recorded nothing. The picture edits build the new picture first, then save the old
 * one, install the new one and shift the placements, so a failed render or crop costs nothing.
 * Swap and scale commands exchange their state with the object, while a removal gathers the
 * placements on redo and puts them back on undo. Lists of commands succeed or fail as a whole.
 */
#include "actions/object_commands.h"

#include <algorithm>
#include <cmath>

#include "actions/undo_support.h"
#include "raster/dib_trim.h"
#include "raster/obj_graphics.h"
#include "raster/pixel_process.h"
#include "raster/selection.h"

namespace animotra {

namespace {
// Runs the list in order and, at the first failure, reverses the finished commands from last to
// first. If index 2 fails, back is called on 1 and then 0. The failing command itself is not
// reversed, so a command that returns false must have left the document as it was.
template <class Run, class Back>
bool RunAll(CObjectCommandList& list, CAnimotraDoc& doc, Run run, Back back) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (run(*list[i], doc)) continue;
        for (size_t j = i; j-- > 0;) back(*list[j], doc);
        return false;
    }
    return true;
}

// Attaches the tracker again when the placement it follows shows this object, whose picture or
// position has just changed.
void ReattachIfTracked(CAnimotraDoc& doc, const CFrameObject* object) {
    CObjectInstance* tracked = doc.m_session.trackerTarget.get();
    if (!tracked || tracked->GetObject() != object) return;
    if (doc.Windows() && doc.Windows()->HasView(DocView::EditPicture))
        doc.Windows()->AttachTracker(tracked);
}

// The new picture of an edited object: a shape object becomes a plain image; a plain image's
// old picture moves into the command, which the caller filled first.
void TakeEditedImage(CFrameObject& object, ImagePtr image) {
    if (object.GetShape()) {
        object.m_nKind = kObjImage;
        object.SetShape(nullptr);
    }
    object.SetImage(std::move(image));
    if (object.HasShadow()) object.UpdateShadow();
}

// The command that gives back the object's picture as it is now; a plain image's picture is
// taken out of the object.
std::unique_ptr<CSwapImageCommand> SavePicture(CFrameObject& object) {
    auto command = std::make_unique<CSwapImageCommand>();
    // A shape is kept instead of its picture, since the swap command renders it again when it
    // returns. Call this before TakeEditedImage, which drops the shape and replaces the picture.
    if (CShape* shape = object.GetShape())
        command->SetShape(&object, object.m_nKind, shape);
    else
        command->SetImage(&object, kObjImage, object.ShareImage());
    return command;
}

void MovePlacements(CAnimotraDoc& doc, const CFrameObject* object, Point offset) {
    if (offset.x || offset.y) doc.OffsetObjectInstances(object, offset.x, offset.y);
}
}  // namespace

// Undo also walks the list from the front. RemoveObjects depends on this: its commands are in
// ascending index order, so each object goes back in after those that stood below it.
bool UndoCommands(CObjectCommandList& list, CAnimotraDoc& doc) {
    return RunAll(
        list, doc, [](CObjectCommand& c, CAnimotraDoc& d) { return c.Undo(d); },
        [](CObjectCommand& c, CAnimotraDoc& d) { return c.Redo(d); });
}

bool RedoCommands(CObjectCommandList& list, CAnimotraDoc& doc) {
    return RunAll(
        list, doc, [](CObjectCommand& c, CAnimotraDoc& d) { return c.Redo(d); },
        [](CObjectCommand& c, CAnimotraDoc& d) { return c.Undo(d); });
}

// Remove.

std::unique_ptr<CRemoveObjectCommand> CRemoveObjectCommand::Create(CFrameObject* object,
                                                                   CAnimotraDoc& doc, int index) {
    const int now = doc.m_objects.IndexOf(object);
    if (now < 0) return nullptr;
    std::unique_ptr<CRemoveObjectCommand> command(new CRemoveObjectCommand);
    command->m_object.reset(object);
    // The caller's index wins because earlier removals in a batch have already shifted the current
    // one. After A is removed from A, B, C, object B is found at 0, though it stood at 1 before
    // the batch.
    command->m_nIndex = index >= 0 ? index : now;
    command->Redo(doc);
    return command;
}

bool CRemoveObjectCommand::Redo(CAnimotraDoc& doc) {
    CFrameObject* object = m_object.get();
    doc.m_objects.Remove(object);
    // An object that no frame shows must not stay selected.
    doc.m_selectedObjects.Remove(object);
    // The placements are gathered afresh on each redo, from the frames as they stand then.
    m_removed.ReleaseAll();
    for (CAnimFrame* frame : doc.Frames()) {
        CObjectInstance* inst = frame->m_instances.GetByObject(object);
        if (!inst) continue;
        // The tracker lets go of the placement before it leaves its frame, so it does not go on
        // following something no longer shown.
        if (inst == doc.m_session.trackerTarget.get()) {
            doc.m_session.trackerTarget.reset();
            if (doc.Windows() && doc.Windows()->HasView(DocView::EditPicture))
                doc.Windows()->AttachTracker(nullptr);
        }
        m_removed.Add(inst, frame);
        frame->m_instances.Remove(inst);
    }
    return true;
}

bool CRemoveObjectCommand::Undo(CAnimotraDoc& doc) {
    CFrameObject* object = m_object.get();
    doc.m_selectedObjects.AddUnique(object);
    const int index = std::clamp(m_nIndex, 0, doc.m_objects.GetCount());
    doc.m_objects.InsertAt(object, index);
    for (const auto& pair : m_removed) {
        CObjectInstanceList& list = pair.frame->m_instances;
        // The object's index serves in the frames too, cut to the length of the frame's list:
        // index 3 becomes 2 in a frame with two placements.
        list.InsertAt(pair.instance.get(), std::clamp(index, 0, list.GetCount()));
    }
    m_removed.ReleaseAll();
    return true;
}

// Looks up all indexes before anything is removed, so they describe the untouched list. Objects
// not in the document are skipped, and one named twice is removed once. Removing B and D from A,
// B, C, D records 1 and 3; undo inserts B at 1, then D at 3, which restores the order.
void RemoveObjects(CAnimotraDoc& doc, const std::vector<CFrameObject*>& objects,
                   CObjectCommandList& out) {
    std::vector<std::pair<int, RefPtr<CFrameObject>>> indexed;
    for (CFrameObject* o : objects) {
        const int index = doc.m_objects.IndexOf(o);
        if (index >= 0) indexed.emplace_back(index, o);
    }
    std::sort(indexed.begin(), indexed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    indexed.erase(std::unique(indexed.begin(), indexed.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  indexed.end());
    for (auto& [index, object] : indexed)
        if (auto command = CRemoveObjectCommand::Create(object.get(), doc, index))
            out.push_back(std::move(command));
}

// Swap image.

void CSwapImageCommand::SetImage(CFrameObject* object, int kind, SharedImage image) {
    // The command holds either a picture or a shape, so setting one clears the other; the kind
    // tells Exchange which to use.
    m_object.reset(object);
    m_nKind = kind;
    m_image = std::move(image);
    m_shape.reset();
}

void CSwapImageCommand::SetShape(CFrameObject* object, int kind, CShape* shape) {
    m_object.reset(object);
    m_nKind = kind;
    m_shape.reset(shape);
    m_image.reset();
}

bool CSwapImageCommand::Exchange(CAnimotraDoc& doc) {
    CFrameObject* object = m_object.get();
    if (!object) return false;
    // Make the picture that comes back first, so a render that gives nothing changes nothing
    // (and the object never receives a null picture).
    SharedImage incoming;
    if (m_nKind != kObjImage) {
        if (!m_shape) return false;
        incoming = m_shape->Render();
    } else {
        incoming = std::move(m_image);
    }
    if (!incoming) return false;

    // Nothing can fail from here on. The object's present state is saved with its own references
    // before the lines below replace it.
    const int32_t savedKind = object->m_nKind;
    RefPtr<CShape> savedShape;
    SharedImage savedImage;
    if (savedKind != kObjImage)
        savedShape.reset(object->GetShape());
    else
        savedImage = object->ShareImage();

    object->m_nKind = m_nKind;
    object->SetShape(m_nKind != kObjImage ? m_shape.get() : nullptr);
    doc.m_selectedObjects.AddUnique(object);
    object->SetImage(std::move(incoming));
    if (object->HasShadow()) object->UpdateShadow();

    m_nKind = savedKind;
    m_shape = savedShape;
    m_image = std::move(savedImage);

    // The sign turns before the move. With (5, 3) stored by an edit, undo moves the placements by
    // (-5, -3) and the next redo by (5, 3).
    m_nOffsetX = -m_nOffsetX;
    m_nOffsetY = -m_nOffsetY;
    MovePlacements(doc, object, {m_nOffsetX, m_nOffsetY});
    ReattachIfTracked(doc, object);
    return true;
}

bool CSwapImagePosCommand::ExchangeAll(CAnimotraDoc& doc) {
    CFrameObject* object = GetObject();
    if (!object) return false;
    // The shadow offsets go in first so that the shadow update inside Exchange already sees them;
    // a failed exchange swaps them back.
    std::swap(object->m_nShadowOffsetX, m_nShadowOffsetX);
    std::swap(object->m_nShadowOffsetY, m_nShadowOffsetY);
    if (Exchange(doc)) return true;
    std::swap(object->m_nShadowOffsetX, m_nShadowOffsetX);
    std::swap(object->m_nShadowOffsetY, m_nShadowOffsetY);
    return false;
}

// Scale.

bool CScaleObjectCommand::Exchange(CAnimotraDoc& doc) {
    (void)doc;
    CShape* shape = m_object->GetShape();
    if (!shape) return true;
    // The stored factors are those last applied, so their reciprocals reverse them: after scaling
    // by 2, undo applies 0.5 and stores it, and redo applies 2 again.
    const double fx = 1.0 / m_dScaleX, fy = 1.0 / m_dScaleY;
    ImagePtr img = shape->RenderScaled(fx, fy, shape->GetAngle());
    // Without a picture the shape kept its scale (RenderScaled puts it back), so the factors
    // and offsets must stay as they are too.
    if (!img) return false;
    m_dScaleX = fx;
    m_dScaleY = fy;
    // The offsets are swapped, not scaled back, because rounding loses the exact value: 3 at
    // factor 0.5 becomes 2, and doubling that gives 4.
    std::swap(m_object->m_nShadowOffsetX, m_nShadowOffsetX);
    std::swap(m_object->m_nShadowOffsetY, m_nShadowOffsetY);
    TakeRenderedImage(*m_object, std::move(img));
    return true;
}

namespace {
// Rounds to the nearest whole number, halves upwards: at factor 0.5, 3 becomes 2 and -3 becomes
// -1.
void ScaleShadowOffsets(CFrameObject& object, double fx, double fy) {
    object.m_nShadowOffsetX = int32_t(std::floor(object.m_nShadowOffsetX * fx + 0.5));
    object.m_nShadowOffsetY = int32_t(std::floor(object.m_nShadowOffsetY * fy + 0.5));
}
}  // namespace

std::unique_ptr<CObjectCommand> ScaleObject(CFrameObject* object, CAnimotraDoc& doc, double scaleX,
                                            double scaleY) {
    (void)doc;
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!object || !(scaleX > 0) || !(scaleY > 0)) return nullptr;
    if (CShape* shape = object->GetShape()) {
        ImagePtr img = shape->RenderScaled(scaleX, scaleY, shape->GetAngle());
        if (!img) return nullptr;
        TakeRenderedImage(*object, std::move(img));
        // The command must take the shadow offsets before they are scaled, since undo gives back
        // these values.
        auto command = std::make_unique<CScaleObjectCommand>(
            scaleX, scaleY, object, object->m_nShadowOffsetX, object->m_nShadowOffsetY);
        ScaleShadowOffsets(*object, scaleX, scaleY);
        return command;
    }
    if (!object->MakeTransformable()) return nullptr;
    ImagePtr img = object->GetShape()->RenderScaled(scaleX, scaleY, 0);
    if (!img) {
        // Nothing changed for the user: the object stays the plain image it was.
        object->MakePlainImage();
        return nullptr;
    }
    auto command = std::make_unique<CSwapImagePosCommand>();
    // Saved as a plain image although the object already has a shape by now, so that undo drops
    // the shape as well as the scaling.
    command->SetImage(object, kObjImage, object->ShareImage());
    command->SetShadowOffset(object->m_nShadowOffsetX, object->m_nShadowOffsetY);
    ScaleShadowOffsets(*object, scaleX, scaleY);
    TakeRenderedImage(*object, std::move(img));
    return command;
}

// Erase and crop.

std::unique_ptr<CObjectCommand> EraseObjectSelection(CFrameObject* object, CAnimotraDoc& doc,
                                                     Point position,
                                                     const COrvObjSelection& selection) {
    if (!object || !object->GetImage()) return nullptr;
    ImagePtr copy = DibCopy(object->GetImage());
    if (!copy) return nullptr;
    COrvPixelTransparency erase(255);
    if (!selection.SinglePixelProcessProc(&erase, copy.get(), position)) return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!GetTransparentMargins(copy.get(), left, top, right, bottom)) return nullptr;
    Point offset{0, 0};
    // A left margin as wide as the picture leaves nothing to crop to, so the erased copy then
    // keeps its full size and the offset stays zero.
    if (left < DibWidth(copy.get())) {
        // Moving the placements by the trimmed left and top keeps the remaining pixels where they
        // were: with margins 10 and 4, a placement at (50, 20) goes to (60, 24).
        offset = {left, top};
        if (left > 0 || top > 0 || right > 0 || bottom > 0) {
            copy = CropDIB(copy.get(), left, top, right, bottom);
            if (!copy) return nullptr;
        }
    }
    auto command = SavePicture(*object);
    TakeEditedImage(*object, std::move(copy));
    command->SetOffset(offset.x, offset.y);
    MovePlacements(doc, object, offset);
    return command;
}

std::unique_ptr<CObjectCommand> CropObjectToSelection(CFrameObject* object, CAnimotraDoc& doc,
                                                      Point position,
                                                      const COrvObjSelection& selection) {
    if (!object || !object->GetImage()) return nullptr;
    if (object->IsInSelection(selection, false, position)) return nullptr;
    COrvObjGraphics graphics(object->GetImage(), position, 0), result;
    if (!graphics.CropSelection(selection, result)) return nullptr;
    const Point at = result.GetPosition();
    ImagePtr cropped = result.TakeImage();
    if (!cropped) return nullptr;
    auto command = SavePicture(*object);
    TakeEditedImage(*object, std::move(cropped));
    // The crop reports its place on the canvas, while placements need the difference: a result at
    // (25, 12) from an object at (10, 10) gives (15, 2).
    const Point offset{at.x - position.x, at.y - position.y};
    command->SetOffset(offset.x, offset.y);
    MovePlacements(doc, object, offset);
    return command;
}

std::unique_ptr<CObjectCommand> CropObjectByMargins(CFrameObject* object, CAnimotraDoc& doc,
                                                    int left, int top, int right, int bottom) {
    if (!object || !object->GetImage()) return nullptr;
    // Other kinds are refused. A transformable image comes out as a plain one, with its shape kept
    // in the command for undo.
    if (object->m_nKind != kObjImage && object->m_nKind != kObjTransformableImage) return nullptr;
    ImagePtr cropped = CropDIB(object->GetImage(), left, top, right, bottom);
    if (!cropped) return nullptr;
    auto command = SavePicture(*object);
    TakeEditedImage(*object, std::move(cropped));
    // The right and bottom margins do not count here, because trimming those sides leaves the top
    // left corner in place.
    command->SetOffset(left, top);
    MovePlacements(doc, object, {left, top});
    return command;
}

}  // namespace animotra
