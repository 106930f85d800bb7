/*
 * Applies a seeded random series of edits to the document and checks that the undo history can
 * carry it back to the first saved bytes and forward to the last. The series is drawn from Edit,
 * whose cases build an undo action, hand it to the undo manager and change the model. Recording
 * has to catch the old state before it changes; whether the push comes before or after the change
 * differs between cases. Guards in the cases keep at least one frame and one object, because the
 * random pickers need something to choose from.
 */
#include <gtest/gtest.h>

#include <random>

#include "actions/frame_actions.h"
#include "actions/move_actions.h"
#include "actions/object_list_actions.h"
#include "actions/transform_actions.h"
#include "actions/value_actions.h"
#include "raster/selection.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

// The seed comes from the test parameter, so with the same standard library a seed gives the same
// series of edits, and a failing step number can be reached again.
struct RandomEdits : test::UndoFixture, ::testing::WithParamInterface<unsigned> {
    std::mt19937 rng{GetParam()};
    // Gives 0 to n - 1. n must be at least 1, since the distribution requires its lower bound not
    // to exceed its upper.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    CAnimFrame* AnyFrame() { return doc->GetFrame(Pick(doc->GetFrameCount())); }
    CObjectInstance* AnyInstance() {
        CAnimFrame* f = AnyFrame();
        return f->m_instances.GetAt(Pick(f->m_instances.GetCount()));
    }
    // The first match counts, searching frames in order and each from the bottom up. Objects of a
    // kind may all have been deleted, so callers handle nullptr.
    CObjectInstance* InstanceOfKind(int kind) {
        for (CAnimFrame* f : doc->Frames())
            for (CObjectInstance* i : f->m_instances)
                if (i->GetObject()->m_nKind == kind) return i;
        return nullptr;
    }
    void Push(std::unique_ptr<CUndoAction> a) { doc->m_undoManager.PushAction(std::move(a)); }
    // Walks the document's objects in order, so the new frame has one placement per object at the
    // matching index, as the central rule demands.
    RefPtr<CAnimFrame> BlankFrame() {
        RefPtr<CAnimFrame> f(new CAnimFrame(uint16_t(7)));
        for (CFrameObject* o : doc->m_objects) {
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(o);
            f->m_instances.AddTail(i.get());
        }
        return f;
    }

    // One edit as its builder makes it: record, push, change.
    void Edit() {
        switch (Pick(19)) {
            case 0: {
                CObjectInstance* i = AnyInstance();
                int old = i->m_nLeft;
                Push(std::make_unique<COffsetObjectXAction>(*doc, i, &old));
                i->m_nLeft += Pick(9) - 4;
                break;
            }
            case 1: {
                CObjectInstance* i = AnyInstance();
                int old = i->m_bVisible;
                Push(std::make_unique<CObjectVisibleAction>(*doc, i, &old));
                i->m_bVisible = !i->m_bVisible;
                break;
            }
            case 2: {
                // Each item is added with the position it had before its own move, so the finished
                // action can be pushed afterwards. If Pick skips every placement, an action with
                // no items is pushed.
                auto a = std::make_unique<CMoveObjectsAction>(*doc, "Move Object(s)");
                CAnimFrame* f = AnyFrame();
                for (CObjectInstance* i : f->m_instances)
                    if (Pick(2)) {
                        a->AddItem(i, i->m_nLeft, i->m_nTop);
                        i->m_nTop += 1;
                    }
                Push(std::move(a));
                break;
            }
            case 3: {
                CObjectInstance* i = InstanceOfKind(kObjEllipse);
                if (!i) i = InstanceOfKind(kObjRectangle);
                if (!i) break;
                auto* s = static_cast<CVectorShape*>(i->GetObject()->GetShape());
                double old = s->m_dLineWidth;
                Push(std::make_unique<CStrokeWidthAction>(*doc, i, &old));
                s->m_dLineWidth = 1 + Pick(4);
                // The stored image is made from the shape, so it's rendered again once the width
                // has changed.
                i->GetObject()->SetImage(s->Render());
                break;
            }
            case 4: {
                // With 3 or more objects at least 2 remain. The order is recorded while the object
                // is still listed, and the RefPtr holds it through the removals.
                if (doc->m_objects.GetCount() < 3) break;
                auto a = std::make_unique<CObjectListAction>(*doc, 2);
                a->RecordObjects(doc->m_objects);
                RefPtr<CFrameObject> gone(doc->m_objects.GetAt(Pick(doc->m_objects.GetCount())));
                for (CAnimFrame* f : doc->Frames()) {
                    CObjectInstance* i = f->m_instances.GetByObject(gone.get());
                    a->AddInstance(f, i);
                    f->m_instances.Remove(i);
                }
                doc->m_objects.Remove(gone.get());
                doc->m_selectedObjects.Remove(gone.get());
                Push(std::move(a));
                break;
            }
            case 5: {
                auto a = std::make_unique<CObjectListAction>(*doc, 0);
                a->RecordObjects(doc->m_objects);
                Push(std::move(a));
                RefPtr<CFrameObject> o =
                    test::SolidObject(2 + Pick(5), 3, RGB(Pick(255), 0, 9), "Obj");
                doc->AddObject(o.get(), true);
                // The new object goes on top of the list, so its placement goes to the tail in
                // each frame.
                for (CAnimFrame* f : doc->Frames()) {
                    RefPtr<CObjectInstance> i(new CObjectInstance);
                    i->SetObject(o.get());
                    i->m_bVisible = true;
                    i->m_nLeft = Pick(30);
                    f->m_instances.AddTail(i.get());
                }
                break;
            }
            case 6: {
                if (doc->m_objects.GetCount() < 2) break;
                auto a = std::make_unique<CArrangeObjectsAction>(*doc, 2);
                a->SetObjectOrder(doc->m_objects);
                Push(std::move(a));
                // k is at most count - 2, so k + 1 stays in range. The same swap in each frame
                // keeps placements and objects at equal indices.
                const int k = Pick(doc->m_objects.GetCount() - 1);
                doc->m_objects.Swap(k, k + 1);
                for (CAnimFrame* f : doc->Frames()) f->m_instances.Swap(k, k + 1);
                break;
            }
            case 7: {
                // A lone frame only allows kind 0, so removal (kind 1) never empties the
                // animation. Kind 2 inserts a clone.
                const int kind = doc->GetFrameCount() > 1 ? Pick(3) : 0;
                auto a = std::make_unique<CFrameListAction>(*doc, kind);
                a->RecordFrames();
                Push(std::move(a));
                const int at = Pick(doc->GetFrameCount());
                if (kind == 1) {
                    doc->RemoveFrameAt(at);
                } else {
                    RefPtr<CAnimFrame> f =
                        kind == 0 ? BlankFrame() : RefPtr(doc->GetFrame(at)->Clone());
                    doc->InsertFrame(at, f.get());
                }
                break;
            }
            case 8: {
                CAnimFrame* f = AnyFrame();
                int16_t old = int16_t(f->m_nDelay);
                Push(std::make_unique<CModifyFrameDelayAction>(*doc, f, &old));
                f->m_nDelay = uint16_t(1 + Pick(90));
                break;
            }
            case 9: {
                auto a = std::make_unique<CMakeSameDelayAction>(*doc);
                for (CAnimFrame* f : doc->Frames()) a->AddItem(f, f->m_nDelay);
                Push(std::move(a));
                for (CAnimFrame* f : doc->Frames()) f->m_nDelay = 33;
                break;
            }
            case 10: {
                auto a = std::make_unique<CResizeCanvasAction>(*doc);
                a->width = doc->m_nWidth;
                a->height = doc->m_nHeight;
                CAnimFrame* f = AnyFrame();
                for (CObjectInstance* i : f->m_instances) a->AddItem(i, i->m_nLeft, i->m_nTop);
                Push(std::move(a));
                doc->m_nWidth += 2;
                for (CObjectInstance* i : f->m_instances) i->m_nLeft += 1;
                break;
            }
            case 11: {
                CObjectInstance* i = InstanceOfKind(kObjImage);
                // A width of at least 3 leaves 2 pixels or more after one is cropped.
                // CropObjectByMargins makes the change and returns its undo command, so here the
                // push comes last.
                if (!i || i->GetObject()->m_nWidth < 3) break;
                auto a = std::make_unique<CImageChangeAction>(*doc, 0);
                a->AddCommand(CropObjectByMargins(i->GetObject(), *doc, 1, 0, 0, 0));
                Push(std::move(a));
                break;
            }
            case 12: {
                // Below 3 objects, taking the bottom and the top one would empty the list or name
                // the same object twice.
                if (doc->m_objects.GetCount() < 3) break;
                auto a = std::make_unique<CDeleteCutAction>(*doc, Pick(2));
                RemoveObjects(*doc, {doc->m_objects.GetAt(0), doc->m_objects.GetTail()},
                              a->Commands());
                Push(std::move(a));
                break;
            }
            case 13: {
                CObjectInstance* i = InstanceOfKind(kObjEllipse);
                if (!i) break;
                auto a = CreateTransformAction(*doc, i);
                if (!a) break;
                Push(std::move(a));
                auto* s = static_cast<CEllipseShape*>(i->GetObject()->GetShape());
                s->m_dRadiusX = 3 + Pick(6);
                s->SetAngle(Pick(360));
                i->GetObject()->SetImage(s->Render());
                i->m_nLeft -= 1;
                break;
            }
            case 14: {
                // An imported picture added as an object together with a new frame.
                auto a = std::make_unique<CInsertFramesAction>(*doc, kInsertImageFiles);
                a->RecordState();
                Push(std::move(a));
                RefPtr<CFrameObject> o = test::SolidObject(3, 2, RGB(0, Pick(255), 0), "Obj");
                doc->AddObject(o.get(), true);
                // Existing frames get the placement first. BlankFrame then covers the whole object
                // list, new object included; adding that frame before this loop would give it the
                // object twice.
                for (CAnimFrame* f : doc->Frames()) {
                    RefPtr<CObjectInstance> i(new CObjectInstance);
                    i->SetObject(o.get());
                    f->m_instances.AddTail(i.get());
                }
                RefPtr<CAnimFrame> f = BlankFrame();
                f->m_instances.GetTail()->m_bVisible = true;
                doc->AddFrame(f.get());
                doc->m_session.selectedFrames.ReleaseAll();
                doc->m_session.selectedFrames.AddTail(f.get());
                break;
            }
            case 15: {
                Push(std::make_unique<CReverseFramesAction>(*doc, false));
                doc->ReverseFrames();
                break;
            }
            case 16: {
                CObjectInstance* i = InstanceOfKind(kObjImage);
                if (!i) break;
                COrvObjSelection sel;
                sel.CreateRectanleSelection(i->m_nLeft, i->m_nTop, i->m_nLeft + 1 + Pick(3), 99, 1);
                auto a = std::make_unique<CImageChangeAction>(*doc, kPaintLine);
                a->AddCommand(
                    EraseObjectSelection(i->GetObject(), *doc, {i->m_nLeft, i->m_nTop}, sel));
                // The erase may touch nothing, and an empty action would add a step that undoes
                // nothing.
                if (a->IsEmpty()) break;
                Push(std::move(a));
                break;
            }
            case 17: {
                auto a = std::make_unique<CResizeAnimationAction>(*doc);
                a->width = doc->m_nWidth;
                a->height = doc->m_nHeight;
                const double factor = Pick(2) ? 2 : 0.5;
                // The commands for all objects go into one action, so a single undo step takes
                // back the whole scaling.
                for (CFrameObject* o : doc->m_objects)
                    a->AddCommand(ScaleObject(o, *doc, factor, factor));
                Push(std::move(a));
                break;
            }
            case 18: {
                // Undo some of the history, then perhaps redo part of it.
                for (int n = Pick(3); n > 0; --n) doc->OnEditUndo();
                for (int n = Pick(2); n > 0; --n) doc->OnEditRedo();
                break;
            }
        }
    }
};

// A few hundred mixed edits, then undo all gives back the starting project bytes and redo all
// the final ones, with the one-placement-per-object rule holding after every step.
TEST_P(RandomEdits, UndoAllAndRedoAllGiveTheExactBytes) {
    // Above the 300 edits, so no step is dropped and undo can reach the start.
    settings.UndoMaxTimes = 1000;
    const std::vector<uint8_t> start = Bytes();
    for (int n = 0; n < 300; ++n) {
        Edit();
        ASSERT_EQ(CheckCentralRule(*doc), "") << "edit " << n;
    }
    const std::vector<uint8_t> end = Bytes();
    EXPECT_TRUE(start != end);
    // Steps still waiting for redo, if the last edit undid some, are not counted: they lie beyond
    // the state saved in end, and redoing exactly count steps stops there.
    const size_t count = doc->m_undoManager.UndoCount();
    // Guards and the undo case make some edits push nothing or take steps away, so fewer than 300
    // are expected; the floor shows that the run did real work.
    ASSERT_GT(count, 150u);
    for (size_t n = 0; n < count; ++n) {
        doc->OnEditUndo();
        ASSERT_EQ(CheckCentralRule(*doc), "") << "undo " << n;
    }
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
    EXPECT_TRUE(Bytes() == start);
    for (size_t n = 0; n < count; ++n) {
        doc->OnEditRedo();
        ASSERT_EQ(CheckCentralRule(*doc), "") << "redo " << n;
    }
    EXPECT_TRUE(Bytes() == end);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(20261219u, 7u, 4242u));

}  // namespace
}  // namespace animotra
