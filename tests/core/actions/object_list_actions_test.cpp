/*
 * Checks the actions that add, delete, reorder or convert objects, or that bundle picture commands
 * into a single undo step. The object list and the placement list of each frame run in parallel: a
 * change to one has to be made in the other at the same position, and Undo must restore both. List
 * actions record the order before the change, while command-based actions collect the commands
 * returned by the functions that do the editing. A numeric kind passed to the constructor chooses
 * the wording of the Undo and Redo names. Tests that run several kinds undo the change and clear
 * the undo list between rounds.
 */
#include "actions/object_list_actions.h"

#include <gtest/gtest.h>

#include "raster/selection.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::RedoName;
using test::UndoName;

struct ObjectListActionTest : test::UndoFixture {
    std::vector<CFrameObject*> Objects() const {
        // A copy of the pointers in list order; comparing two copies checks both identity and
        // order, without looking into the objects.
        return {doc->m_objects.begin(), doc->m_objects.end()};
    }
    // A deletion as the objects list builds it: record, take every placement out, remove.
    void DeleteObjects(std::vector<int> indices) {
        auto action = std::make_unique<CObjectListAction>(*doc, 2);
        // Recorded while the list is still complete, because the old order cannot be derived once
        // objects are gone.
        action->RecordObjects(doc->m_objects);
        std::vector<RefPtr<CFrameObject>> gone;
        // Indices are turned into objects before anything is removed. For {1, 3}, removing object
        // 1 would shift the list, and index 3 would then mean the former object 4. The references
        // also keep the objects alive during the loop below.
        for (int k : indices) gone.emplace_back(Obj(k));
        for (auto& o : gone) {
            for (CAnimFrame* f : doc->Frames()) {
                CObjectInstance* i = f->m_instances.GetByObject(o.get());
                // The action takes the placement while the frame still lists it; the pointer
                // itself is plain and holds nothing.
                action->AddInstance(f, i);
                f->m_instances.Remove(i);
            }
            doc->m_objects.Remove(o.get());
            doc->m_selectedObjects.Remove(o.get());
        }
        doc->m_undoManager.PushAction(std::move(action));
    }
};

// Delete objects 1 and 3 of 5: Undo puts both back at their places in the object list and in
// every frame, with their placements' fields, and selects again the one that was selected.
TEST_F(ObjectListActionTest, DeletedObjectsComeBackInTheirOrderAndSelection) {
    const std::vector<CFrameObject*> start = Objects();
    // The placement itself must come back, not a new one with equal fields, so its pointer is kept
    // for comparison.
    CObjectInstance* kept = Inst(2, 3);
    settings.ShowAllItems = 0;
    ExpectExactCycle(*this, [&] { DeleteObjects({1, 3}); });
    EXPECT_EQ(doc->m_objects.GetCount(), 3);
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty());
    EXPECT_EQ(UndoName(*doc), "Undo Delete Object(s)");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Delete Object(s)");
    EXPECT_EQ(Objects(), start);
    EXPECT_EQ(Inst(2, 3), kept);
    // Object 1 was the selected one of the two deleted objects; the deletion took it out of the
    // selection, so Undo has to put it back.
    EXPECT_TRUE(doc->m_selectedObjects.Contains(start[1]));
    // Looks at the final entry of the log, so the order counts: no other logged window call may
    // follow this one.
    EXPECT_EQ(windows.log.back(), "transparency");
    EXPECT_TRUE(windows.Logged("fill visible"));
    // The recorder is not cleared in this test, so the Undo and Redo steps within the cycle count
    // here too.
    EXPECT_TRUE(framesView.updates.empty()) << "no update hint";
    doc->OnEditRedo();
    EXPECT_FALSE(doc->m_selectedObjects.Contains(start[1])) << "redo unselects what it deletes";
}

TEST_F(ObjectListActionTest, NewObjectUndoLeavesEveryFrameAndTheTracker) {
    // The test holds its own reference, so the pointer stays valid for the checks after Undo has
    // dropped the object from the document.
    RefPtr<CFrameObject> added = test::EllipseObject(3, 3);
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CObjectListAction>(*doc, 0);
        // Recorded before the object is added: the stored list is the one without it, and
        // exchanging the lists removes it.
        action->RecordObjects(doc->m_objects);
        doc->m_undoManager.PushAction(std::move(action));
        doc->AddObject(added.get(), true);
        for (CAnimFrame* f : doc->Frames()) {
            // The model needs a placement of the new object in every frame, at the same place in
            // the order as in the object list, hence the tail in both.
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(added.get());
            i->m_bVisible = true;
            f->m_instances.AddTail(i.get());
        }
        doc->m_selectedObjects.AddTail(added.get());
        // The five existing objects have indices 0 to 4, so index 5 is the new placement. Undo
        // must release it, or the tracker would stay on something no longer in the frame.
        doc->m_session.trackerTarget.reset(Inst(0, 5));
    });
    doc->OnEditUndo();
    EXPECT_FALSE(doc->m_objects.Contains(added.get()));
    EXPECT_FALSE(doc->m_selectedObjects.Contains(added.get()));
    EXPECT_EQ(doc->m_session.trackerTarget.get(), nullptr);
    EXPECT_TRUE(windows.Logged("tracker none"));
}

// A frame added after the deletion was recorded has no placement of the deleted object and
// none was kept for it: the exchange gives it a hidden one rather than breaking the model.
TEST_F(ObjectListActionTest, AFrameWithoutAKeptPlacementGetsAHiddenOne) {
    DeleteObjects({0});
    RefPtr<CAnimFrame> late(new CAnimFrame(uint16_t(5)));
    // The late frame gets placements for the four remaining objects in list order, so it is
    // consistent with the document when it is added.
    for (CFrameObject* o : doc->m_objects) {
        RefPtr<CObjectInstance> i(new CObjectInstance);
        i->SetObject(o);
        i->m_bVisible = true;
        late->m_instances.AddTail(i.get());
    }
    doc->AddFrame(late.get());
    doc->OnEditUndo();
    ASSERT_EQ(CheckCentralRule(*doc), "");
    // The deleted object was first in the list, so its substitute stands at index 0. The others
    // were made visible above, which tells it apart from them.
    EXPECT_FALSE(late->m_instances.GetAt(0)->m_bVisible);
    doc->OnEditRedo();
    EXPECT_EQ(CheckCentralRule(*doc), "");
}

TEST_F(ObjectListActionTest, NamesOfTheObjectListKinds) {
    // The actions here are never pushed; Undo and Redo are called on them directly. The recorded
    // list equals the current one, so the exchanges change the name but not the objects.
    CObjectListAction symbol(*doc, 9);
    symbol.RecordObjects(doc->m_objects);
    // The initial text has two spaces before "Symbol", while the one after a Redo has one. The
    // strings are compared exactly, so this difference is part of the expectation.
    EXPECT_EQ(symbol.GetName(), "Undo Add  Symbol");
    symbol.Undo();
    EXPECT_EQ(symbol.GetName(), "Redo Add Symbol");
    symbol.Redo();
    EXPECT_EQ(symbol.GetName(), "Undo Add Symbol");
    // A kind without a text gives an empty name.
    CObjectListAction none(*doc, 4);
    EXPECT_EQ(none.GetName(), "");
}

TEST_F(ObjectListActionTest, MakeFrameSingleObjectGivesBackEachVisibleFlag) {
    const bool wasVisible = Inst(1, 3)->m_bVisible;
    RefPtr<CFrameObject> single = test::SolidObject(40, 30, RGB(9, 9, 9), "Obj - 7");
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CMakeFrameSingleObjectAction>(*doc);
        action->RecordObjects(doc->m_objects);
        for (CObjectInstance* i : doc->GetFrame(1)->m_instances) {
            // Each flag is stored before it is cleared. The placements of frame 1 differ in
            // nothing else, so the old flags are all that Undo needs for them.
            action->AddItem(i, i->m_bVisible);
            i->m_bVisible = false;
        }
        doc->m_undoManager.PushAction(std::move(action));
        doc->AddObject(single.get(), true);
        for (CAnimFrame* f : doc->Frames()) {
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(single.get());
            // The merged object has a placement in every frame but is visible only in frame 1,
            // whose content it stands for.
            i->m_bVisible = f == doc->GetFrame(1);
            f->m_instances.AddTail(i.get());
        }
    });
    EXPECT_EQ(UndoName(*doc), "Undo Make Frame as Single Object");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Make Frame as Single Object");
    // Index 3 still means the same placement as at the start, because the merged object was
    // appended at the tail and has been removed again.
    EXPECT_EQ(Inst(1, 3)->m_bVisible, wasVisible);
}

TEST_F(ObjectListActionTest, SendBackwardUndoRestoresEveryFramesOrder) {
    const std::vector<CFrameObject*> start = Objects();
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CArrangeObjectsAction>(*doc, 3);
        // The order is captured before the swap; pushing before or after the swap makes no
        // difference to it.
        action->SetObjectOrder(doc->m_objects);
        doc->m_undoManager.PushAction(std::move(action));
        doc->m_objects.Swap(2, 3);
        // The same two positions are swapped in each frame as in the object list, otherwise the
        // parallel order would be broken.
        for (CAnimFrame* f : doc->Frames()) f->m_instances.Swap(2, 3);
    });
    EXPECT_EQ(UndoName(*doc), "Undo move backward");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo move backward");
    EXPECT_EQ(Objects(), start);
}

// Delete and cut from the canvas through remove commands: the selection becomes the objects
// put back; Redo takes them out of the selection again.
TEST_F(ObjectListActionTest, DeleteFromTheCanvasRestoresOrderAndSelection) {
    const std::vector<CFrameObject*> start = Objects();
    // Kind 1 is a delete and kind 0 a cut; the steps are the same and the names differ.
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        ExpectExactCycle(*this, [&] {
            auto action = std::make_unique<CDeleteCutAction>(*doc, kind);
            // given in descending order: the builder sorts them
            RemoveObjects(*doc, {Obj(3), Obj(1)}, action->Commands());
            doc->m_undoManager.PushAction(std::move(action));
        });
        const std::string text = kind ? "Delete" : "Cut";
        EXPECT_EQ(UndoName(*doc), "Undo " + text);
        doc->OnEditUndo();
        EXPECT_EQ(RedoName(*doc), "Redo " + text);
        EXPECT_EQ(Objects(), start);
        // The selection is replaced, not extended: it holds exactly the two objects that came
        // back.
        EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);
        doc->OnEditRedo();
        EXPECT_FALSE(doc->m_selectedObjects.Contains(start[1]));
        EXPECT_FALSE(doc->m_selectedObjects.Contains(start[3]));
        // Brings all objects back before the next round, which again addresses them by index.
        // Clearing then drops the action left for Redo.
        doc->OnEditUndo();
        doc->m_undoManager.Clear();
    }
}

TEST_F(ObjectListActionTest, DeleteOfAPixelSelectionRemovesAndErases) {
    COrvObjSelection sel;
    ASSERT_TRUE(sel.CreateRectanleSelection(0, 0, 4, 40));
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CDeleteCutSelectionAction>(*doc, 1);
        // Removal and erase go into one action, so a single Undo has to reverse both. Removing
        // object 1 does not shift object 0, so the index used by the erase below is still right.
        RemoveObjects(*doc, {Obj(1)}, action->Commands());
        action->AddEraseCommand(
            EraseObjectSelection(Obj(0), *doc, {Inst(0, 0)->m_nLeft, Inst(0, 0)->m_nTop}, sel));
        doc->m_undoManager.PushAction(std::move(action));
    });
}

TEST_F(ObjectListActionTest, ImageChangesReplayTheirCommands) {
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CImageChangeAction>(*doc, 0);
        action->AddCommand(CropObjectByMargins(Obj(0), *doc, 1, 1, 2, 0));
        action->AddCommand(CropObjectByMargins(Obj(2), *doc, 1, 1, 1, 1));  // not an image
        // The second crop returns null because its object is an ellipse. AddCommand must ignore
        // that, otherwise replaying would meet an empty entry.
        EXPECT_EQ(action->Commands().size(), 1u);
        doc->m_undoManager.PushAction(std::move(action));
    });
    EXPECT_EQ(UndoName(*doc), "Undo trim Object(s)");
    windows.log.clear();
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo trim Object(s)");
    EXPECT_EQ(Obj(0)->m_nWidth, 8);
    EXPECT_TRUE(windows.Logged("invalidate canvas"));
}

TEST_F(ObjectListActionTest, AnImageProcessSwapsPicturesByItsKind) {
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CImageProcessAction>(*doc, 0);
        auto command = std::make_unique<CSwapImageCommand>();
        CFrameObject* o = Obj(0);
        // The copy is made before painting, so the command holds the old pixels while the loop
        // alters the object's picture in place.
        command->SetImage(o, kObjImage, DibCopy(o->GetImage()));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                DibPixel32(o->WritableImage(), x, y)[2] = 0;  // negative-ish
        action->AddCommand(std::move(command));
        doc->m_undoManager.PushAction(std::move(action));
    });
    EXPECT_EQ(UndoName(*doc), "Undo Negative");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Negative");
}

TEST_F(ObjectListActionTest, EraseAndFloodSwapTheObjectsPicture) {
    for (int kind : {0, 1}) {
        ExpectExactCycle(*this, [&] {
            auto action = std::make_unique<CEraseFloodAction>(*doc, kind);
            CFrameObject* o = Obj(2);  // an ellipse: painting makes it plain
            // Kind and shape are handed over while the object still has them. The picture is not
            // stored: for a shape it can be rendered again when the exchange takes place.
            action->Command().SetShape(o, o->m_nKind, o->GetShape());
            // Painting works on a copy, which then replaces the object's picture as a whole.
            ImagePtr painted = DibCopy(o->GetImage());
            DibPixel32(painted.get(), 0, 0)[3] = 255;
            // Shape, kind and picture are changed together, since a plain image has no shape and
            // its kind must say so.
            o->SetShape(nullptr);
            o->m_nKind = kObjImage;
            o->SetImage(std::move(painted));
            doc->m_undoManager.PushAction(std::move(action));
        });
        const std::string text = kind ? "flood" : "erase";
        EXPECT_EQ(UndoName(*doc), "Undo " + text);
        doc->OnEditUndo();
        EXPECT_EQ(RedoName(*doc), "Redo " + text);
        EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse);
        // Undo has made the object an ellipse again, so the second kind starts from the same state
        // and with an empty list.
        doc->m_undoManager.Clear();
    }
}

TEST_F(ObjectListActionTest, ConvertToImageGivesBackShapeAndKindNotThePicture) {
    CFrameObject* o = Obj(3);
    CShape* shape = o->GetShape();
    // Shape and kind go into the action before they are cleared below. The action must keep the
    // shape alive, as the object lets go of it.
    doc->m_undoManager.PushAction(
        std::make_unique<CConvertToImageAction>(*doc, o, shape, o->m_nKind));
    o->SetShape(nullptr);
    o->m_nKind = kObjImage;
    const Image* painted = o->GetImage();
    // The first name lacks the "(s)" that the names after an exchange carry; the check after Redo
    // therefore expects a different text.
    EXPECT_EQ(UndoName(*doc), "Undo Convert to image object");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Convert to image object(s)");
    EXPECT_EQ(o->GetShape(), shape);
    EXPECT_EQ(o->m_nKind, kObjRectangle);
    // The same picture pointer must still be in place: this Undo does not render the returned
    // shape.
    EXPECT_EQ(o->GetImage(), painted);
    doc->OnEditRedo();
    EXPECT_EQ(UndoName(*doc), "Undo Convert to image object(s)");
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(o->m_nKind, kObjImage);
}

}  // namespace
}  // namespace animotra
