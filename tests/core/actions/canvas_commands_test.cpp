#include "actions/canvas_commands.h"

#include <gtest/gtest.h>

#include "model/name_counters.h"
#include "raster/selection.h"
#include "undo_fixture.h"

namespace animotra::test {
namespace {

// Frame 0 shows objects 0, 1, 2 and 4: Obj - 1 (8 x 6) at (0, 0), Obj - 2 (4 x 4, with a
// shadow) at (2, 1), the ellipse at (4, 2) and the polygon at (8, 4); the rectangle is hidden.
struct CanvasCommands : UndoFixture {
    void Select(std::initializer_list<int> objects) {
        doc->m_selectedObjects.ReleaseAll();
        for (int k : objects) doc->m_selectedObjects.AddTail(Obj(k));
    }
    void SelectRect(int l, int t, int r, int b) {
        auto sel = std::make_shared<COrvObjSelection>();
        sel->CreateRectanleSelection(l, t, r, b, 0);
        doc->m_session.pixelSelection = sel;
    }
    int asked = 0;
    ConvertQuestion Answer(bool yes) {
        return [this, yes](const CFrameObject&) {
            ++asked;
            return yes;
        };
    }
};

TEST_F(CanvasCommands, SelectionCommandsRecordTheSelectionBefore) {
    SelectAllPixels(*doc);
    EXPECT_EQ(UndoName(*doc), "Undo Select All");
    ASSERT_TRUE(HasPixelSelection(*doc));
    EXPECT_TRUE(doc->m_session.pixelSelection->IsRectInSelection({0, 0, 40, 30}));
    EXPECT_FALSE(doc->IsModified());
    doc->OnEditUndo();
    EXPECT_FALSE(HasPixelSelection(*doc));

    // Select none on an empty selection is still a step.
    SelectNoPixels(*doc);
    EXPECT_EQ(UndoName(*doc), "Undo Unselect All");

    // Invert of nothing is the whole canvas; of a part, the rest.
    InvertPixelSelection(*doc);
    EXPECT_TRUE(doc->m_session.pixelSelection->IsRectInSelection({0, 0, 40, 30}));
    SelectRect(0, 0, 20, 30);
    InvertPixelSelection(*doc);
    EXPECT_EQ(UndoName(*doc), "Undo Invert");
    const COrvObjSelection& inv = *doc->m_session.pixelSelection;
    EXPECT_EQ(inv.GetPosLevel(5, 5), 0);
    EXPECT_NE(inv.GetPosLevel(25, 5), 0);
    doc->OnEditUndo();
    EXPECT_NE(doc->m_session.pixelSelection->GetPosLevel(5, 5), 0);
}

TEST_F(CanvasCommands, GuardsOfTheObjectCommands) {
    EXPECT_EQ(SelectedObjectsGuard(*doc), 0);
    Select({3});  // hidden in frame 0
    EXPECT_EQ(SelectedObjectsGuard(*doc), IDS_CLICK_OBJECT_FIRST);
    for (CObjectInstance* i : doc->GetFrame(0)->m_instances) i->m_bVisible = false;
    EXPECT_EQ(SelectedObjectsGuard(*doc), IDS_OBJECT_MUST_EXIST);
    doc->m_session.currentFrame.reset();
    EXPECT_EQ(SelectedObjectsGuard(*doc), IDS_OBJECT_MUST_EXIST);
}

TEST_F(CanvasCommands, ArrowKeysMoveTheSelectedPlacementsOfTheFrame) {
    Select({0, 3});  // 3 is hidden here and stays
    ExpectExactCycle(*this, [&] { NudgeSelectedObjects(*doc, -1, 0); });
    EXPECT_EQ(UndoName(*doc), "Undo Move Object(s)");
    EXPECT_EQ(Inst(0, 0)->m_nLeft, -1);
    EXPECT_EQ(Inst(0, 3)->m_nLeft, 6);
    EXPECT_EQ(Inst(1, 0)->m_nLeft, 1) << "other frames keep their places";

    // A locked placement moves all the same; with nothing selected the step is still recorded.
    Select({});
    doc->SetModifiedFlag(false);
    NudgeSelectedObjects(*doc, 0, 1);
    EXPECT_EQ(UndoName(*doc), "Undo Move Object(s)");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CanvasCommands, AlignOneToTheCanvasSeveralToEachOther) {
    struct Case {
        AlignMode mode;
        std::vector<int> objects;
        std::vector<Rect> boxes;  // the bounding rectangles afterwards, in object order
    };
    // Obj - 1 covers (0,0)-(8,6); the ellipse's box and Obj - 2's box with its shadow are read
    // from the model so the table names only what the commands decide.
    Select({2});
    const Rect e = Inst(0, 2)->GetBoundingRect();
    const int ew = e.right - e.left, eh = e.bottom - e.top;
    const Case cases[] = {
        {AlignMode::Left, {2}, {{0, e.top, ew, e.bottom}}},
        {AlignMode::Right, {2}, {{40 - ew, e.top, 40, e.bottom}}},
        {AlignMode::Bottom, {2}, {{e.left, 30 - eh, e.right, 30}}},
        {AlignMode::Top, {0, 2}, {{0, 0, 8, 6}, {e.left, 0, e.right, eh}}},
        {AlignMode::Right,
         {0, 2},
         {{std::max(8, e.right) - 8, 0, std::max(8, e.right), 6},
          {std::max(8, e.right) - ew, e.top, std::max(8, e.right), e.bottom}}},
        {AlignMode::Center,
         {0, 2},
         {{16, 12, 24, 18}, {20 - ew / 2, 15 - eh / 2, 20 - ew / 2 + ew, 15 - eh / 2 + eh}}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<int> objs = c.objects;
        doc->m_selectedObjects.ReleaseAll();
        for (int k : objs) doc->m_selectedObjects.AddTail(Obj(k));
        ASSERT_TRUE(AlignSelectedObjects(*doc, c.mode)) << AlignText(c.mode);
        EXPECT_EQ(UndoName(*doc), std::string("Undo ") + AlignText(c.mode));
        for (size_t k = 0; k < objs.size(); ++k)
            EXPECT_EQ(Inst(0, objs[k])->GetBoundingRect(), c.boxes[k])
                << AlignText(c.mode) << " object " << objs[k];
        // Aligned already: nothing moves and nothing is recorded.
        const CUndoAction* last = doc->m_undoManager.GetUndoAction();
        EXPECT_FALSE(AlignSelectedObjects(*doc, c.mode));
        EXPECT_EQ(doc->m_undoManager.GetUndoAction(), last);
        TearDown();
    }
    SetUp();
    Select({1});
    ExpectExactCycle(*this, [&] { AlignSelectedObjects(*doc, AlignMode::CenterVertically); });
    // The shadow counts: the box with it is centred.
    const Rect r = Inst(0, 1)->GetBoundingRect();
    EXPECT_EQ((r.top + r.bottom) / 2, 15);
}

TEST_F(CanvasCommands, PasteGoesInAfterTheLastSelectedObjectAndIsSelected) {
    CNameCounters counters;
    const auto records = [&] {
        std::vector<CObjectPasteRecord> r;
        for (int k = 0; k < 2; ++k) {
            r.push_back(PasteRecordOfImage(CreateSolidDIB(3, 3, RGB(0, 0, 10 * k), 255), counters));
            r.back().position = {k, 10 + k};
            r.back().transparency = 7 * k;
        }
        return r;
    };
    std::vector<CObjectPasteRecord> two = records();
    CFrameObject* a = two[0].object.get();
    CFrameObject* b = two[1].object.get();
    Select({0, 2});
    ExpectExactCycle(*this, [&] { PasteObjects(*doc, std::move(two)); });
    EXPECT_EQ(UndoName(*doc), "Undo Paste");
    ASSERT_EQ(doc->m_objects.GetCount(), 7);
    EXPECT_EQ(doc->m_objects.IndexOf(a), 3);
    EXPECT_EQ(doc->m_objects.IndexOf(b), 4);
    // The pasted objects, and only they, are selected; undo gives back the old selection.
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 2);
    EXPECT_EQ(doc->m_selectedObjects.GetAt(0), a);
    EXPECT_EQ(doc->m_selectedObjects.GetAt(1), b);
    doc->m_undoManager.Undo();
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 2);
    EXPECT_EQ(doc->m_selectedObjects.GetAt(0), doc->m_objects.GetAt(0));
    EXPECT_EQ(doc->m_selectedObjects.GetAt(1), doc->m_objects.GetAt(2));
    doc->m_undoManager.Redo();
    EXPECT_EQ(doc->m_selectedObjects.GetAt(1), b);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(Inst(f, 3)->GetObject(), a);
        EXPECT_EQ(Inst(f, 4)->GetObject(), b);
        EXPECT_EQ(Inst(f, 4)->m_bVisible, f == 0) << "shown only in the current frame";
        EXPECT_EQ(Inst(f, 4)->m_nTop, 11);
        EXPECT_EQ(Inst(f, 4)->m_nTransparency, 7);
    }
    // Nothing selected: on top of every stack.
    std::vector<CObjectPasteRecord> more = records();
    CFrameObject* c = more[0].object.get();
    doc->m_selectedObjects.ReleaseAll();
    PasteObjects(*doc, std::move(more));
    EXPECT_EQ(doc->m_objects.IndexOf(c), 7);
    EXPECT_EQ(Inst(1, 7)->GetObject(), c);
    EXPECT_EQ(CheckCentralRule(*doc), "");
}

TEST_F(CanvasCommands, CopyThenPasteGivesTheObjectsBack) {
    Select({0, 2});
    auto content = CopySelection(*doc);
    ASSERT_TRUE(content);
    ASSERT_NE(content->picture, nullptr);
    // The picture spans both objects at their places.
    const Rect e = Inst(0, 2)->GetBoundingRect();
    EXPECT_EQ(DibWidth(content->picture.get()), std::max(8, e.right));
    std::vector<CObjectPasteRecord> back;
    CNameCounters counters;
    ASSERT_TRUE(
        ReadClipboardObjects(content->objects.data(), content->objects.size(), counters, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].object->m_nKind, kObjImage);
    EXPECT_EQ(back[1].object->m_nKind, kObjEllipse);
    EXPECT_EQ(back[1].position, (Point{Inst(0, 2)->m_nLeft, Inst(0, 2)->m_nTop}));
    EXPECT_EQ(back[1].transparency, 20);

    Select({3});  // hidden in the current frame: nothing to copy
    EXPECT_FALSE(CopySelection(*doc));
    SelectRect(30, 20, 40, 30);
    Select({0});  // the selection misses it
    EXPECT_FALSE(CopySelection(*doc));
}

TEST_F(CanvasCommands, CutRemovesOnlyWhatWasCopied) {
    Select({0});
    SelectRect(30, 20, 40, 30);  // nowhere near the object
    const auto before = Bytes();
    EXPECT_FALSE(CutSelection(*doc, Answer(true)));
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), nullptr);

    doc->m_session.pixelSelection.reset();
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(CutSelection(*doc, Answer(true))); });
    EXPECT_EQ(UndoName(*doc), "Undo Cut");
    EXPECT_EQ(doc->m_objects.GetCount(), 4);
}

TEST_F(CanvasCommands, DeletingPixelsRemovesWholeObjectsAndErasesTheRest) {
    // Obj - 1 (0..8, 0..6) lies inside; the polygon at (8, 4) only partly.
    Select({0, 4});
    SelectRect(0, 0, 12, 8);
    CFrameObject* polygon = Obj(4);
    ExpectExactCycle(*this,
                     [&] { EXPECT_TRUE(RemoveSelectedPixels(*doc, kRemoveDelete, Answer(true))); });
    EXPECT_EQ(UndoName(*doc), "Undo Delete");
    EXPECT_EQ(asked, 1) << "only the vector object is asked about";
    EXPECT_EQ(doc->m_objects.GetCount(), 4);
    EXPECT_EQ(doc->m_objects.IndexOf(polygon), 3);
    EXPECT_EQ(polygon->m_nKind, kObjImage) << "converted before it was erased";

    // No to the question leaves the vector object alone.
    SetUp();
    Select({4});
    SelectRect(0, 0, 12, 8);
    EXPECT_FALSE(RemoveSelectedPixels(*doc, kRemoveDelete, Answer(false)));
    EXPECT_EQ(Obj(4)->m_nKind, kObjPolygon);
}

TEST_F(CanvasCommands, RemovingSeveralObjectsGivesBackTheirOrder) {
    // Objects 1 and 2 both lie inside: the second index must be the one before the first left.
    Select({1, 2});
    SelectAllPixels(*doc);
    ExpectExactCycle(*this, [&] { RemoveSelection(*doc, kRemoveDelete, Answer(true)); });
    EXPECT_EQ(doc->m_objects.GetCount(), 3);

    SetUp();
    Select({0, 2});
    ExpectExactCycle(*this, [&] { RemoveSelection(*doc, kRemoveCut, Answer(true)); });
    EXPECT_EQ(UndoName(*doc), "Undo Cut");
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty());
}

TEST_F(CanvasCommands, CropCutsTheSelectedObjectsToTheSelection) {
    Select({0});
    SelectRect(2, 2, 6, 5);
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(CropObjectsToSelection(*doc, Answer(true))); });
    EXPECT_EQ(UndoName(*doc), "Undo Crop Selection");
    EXPECT_EQ(DibWidth(Obj(0)->GetImage()), 4);
    EXPECT_EQ(DibHeight(Obj(0)->GetImage()), 3);
    EXPECT_EQ(Inst(0, 0)->m_nLeft, 2);

    Select({0});
    SelectRect(30, 20, 40, 30);
    doc->m_undoManager.Clear();
    EXPECT_FALSE(CropObjectsToSelection(*doc, Answer(true)));
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), nullptr);
}

TEST_F(CanvasCommands, CopyMergedFlattensTheFrame) {
    auto all = CopyMerged(*doc);
    ASSERT_TRUE(all);
    EXPECT_EQ(DibWidth(all->picture.get()), 40);
    EXPECT_EQ(DibHeight(all->picture.get()), 30);
    SelectRect(0, 0, 5, 5);
    auto part = CopyMerged(*doc);
    ASSERT_TRUE(part);
    EXPECT_EQ(DibWidth(part->picture.get()), 5);
    // Obj - 1 is red at its top-left pixel.
    EXPECT_EQ(DibPixel32(part->picture.get(), 0, 0)[2], 255);
    doc->m_session.currentFrame.reset();
    EXPECT_FALSE(CopyMerged(*doc));
}

}  // namespace
}  // namespace animotra::test
