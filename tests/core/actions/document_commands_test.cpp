#include "actions/document_commands.h"

#include <gtest/gtest.h>

#include "base/settings.h"
#include "model/project_file.h"
#include "undo_fixture.h"

namespace animotra::test {
namespace {

using DocumentCommands = UndoFixture;

TEST_F(DocumentCommands, SameDelayRecordsOnlyFramesThatChange) {
    // Frames have delays 10, 11, 12; frame 0 is selected.
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(MakeSameDelay(*doc, 11, true)); });
    EXPECT_EQ(UndoName(*doc), "&Undo Make Same Delay");
    EXPECT_TRUE(doc->IsModified());
    for (CAnimFrame* f : doc->Frames()) EXPECT_EQ(f->m_nDelay, 11);
    EXPECT_EQ(settings.DefaultDelay, 11);

    // Nothing changes: no step, the modified flag as it was, but the setting still follows.
    doc->SetModifiedFlag(false);
    const CUndoAction* last = doc->m_undoManager.GetUndoAction();
    EXPECT_FALSE(MakeSameDelay(*doc, 11, false));
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), last);
    EXPECT_FALSE(doc->IsModified());

    // Only the selected frame; a delay beyond the setting's range is stored held to it.
    EXPECT_TRUE(MakeSameDelay(*doc, 5000, false));
    EXPECT_EQ(doc->GetFrame(0)->m_nDelay, 5000);
    EXPECT_EQ(doc->GetFrame(1)->m_nDelay, 11);
    const SettingRow* row = FindSetting("DefaultDelay");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(settings.DefaultDelay, row->hi);
    EXPECT_TRUE(SettingAccepts(*row, settings.DefaultDelay));
    MakeSameDelay(*doc, 0, true);
    EXPECT_EQ(settings.DefaultDelay, row->lo);
}

TEST_F(DocumentCommands, CanvasOffsetsByAnchor) {
    struct Case {
        int anchor;
        Point offset;
    };
    // Growing by (10, 5); halves are truncated toward zero, also when shrinking.
    const Case grow[] = {{0, {0, 0}},  {1, {5, 0}}, {2, {10, 0}}, {3, {0, 2}}, {4, {5, 2}},
                         {5, {10, 2}}, {6, {0, 5}}, {7, {5, 5}},  {8, {10, 5}}};
    CSettings s;
    for (const Case& c : grow) {
        s.ReferencePos = c.anchor;
        EXPECT_EQ(CanvasContentOffset(s, 40, 30, 50, 35), c.offset) << c.anchor;
    }
    s.ReferencePos = 4;
    EXPECT_EQ(CanvasContentOffset(s, 40, 30, 33, 27), (Point{-3, -1}));
    s.ResizingReference = 1;
    s.HorzOffset = -7;
    s.VertOffset = 9;
    EXPECT_EQ(CanvasContentOffset(s, 40, 30, 50, 35), (Point{-7, 9}));
}

TEST_F(DocumentCommands, CanvasSizeMovesEveryPlacementAndMarksTheDocument) {
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(ResizeCanvas(*doc, 50, 35, {5, 2})); });
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoName(*doc), "Undo Resize canvas");
    EXPECT_EQ(doc->m_nWidth, 50);
    EXPECT_EQ(Inst(2, 4)->m_nLeft, 8 + 2 + 5);
    EXPECT_EQ(Inst(2, 4)->m_nTop, 4 + 6 + 2);

    // An unchanged size is no step; an unusable one neither.
    const CUndoAction* last = doc->m_undoManager.GetUndoAction();
    EXPECT_FALSE(ResizeCanvas(*doc, 50, 35, {1, 1}));
    EXPECT_FALSE(ResizeCanvas(*doc, 0, 35, {0, 0}));
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), last);
}

TEST_F(DocumentCommands, ResizeScalesObjectsAndPositions) {
    doc->m_nWidth = 100;
    doc->m_nHeight = 100;
    Inst(0, 0)->m_nLeft = 3;
    Inst(0, 0)->m_nTop = 3;
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(ResizeAnimation(*doc, 150, 50)); });
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoName(*doc), "Undo Resize animation");
    EXPECT_EQ(Inst(0, 0)->m_nLeft, 5);
    EXPECT_EQ(Inst(0, 0)->m_nTop, 2);
    // The plain 8 x 6 picture becomes a transformable one of 12 x 3.
    EXPECT_EQ(Obj(0)->m_nKind, kObjTransformableImage);
    EXPECT_NEAR(Obj(0)->GetSize().cx, 12, 0.5);
    EXPECT_NEAR(Obj(0)->GetSize().cy, 3, 0.5);

    // No size to scale from: no division, no step.
    doc->m_nWidth = 0;
    const CUndoAction* last = doc->m_undoManager.GetUndoAction();
    EXPECT_FALSE(ResizeAnimation(*doc, 10, 10));
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), last);
}

TEST_F(DocumentCommands, AddingObjectsFromFiles) {
    // A file opener that reads "good" files as one 3 x 2 picture and fails every other.
    int opened = 0;
    doc->SetFileOpener([&](CAnimation& scratch, const std::filesystem::path& path,
                           CProgressCallback*, LoadFlags&) {
        ++opened;
        if (path.stem() != "good") return false;
        scratch.m_nWidth = 3;
        scratch.m_nHeight = 2;
        RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
        o->SetImage(CreateSolidDIB(3, 2, RGB(1, 2, 3), 255));
        scratch.AddObject(o.get(), true);
        RefPtr<CAnimFrame> f(new CAnimFrame(uint16_t(10)));
        RefPtr<CObjectInstance> i(new CObjectInstance);
        i->SetObject(o.get());
        i->m_nLeft = 1;
        i->m_bVisible = true;
        f->m_instances.AddTail(i.get());
        scratch.AddFrame(f.get());
        return true;
    });
    // None loads: nothing changes, nothing is recorded, the selection stays.
    const auto before = Bytes();
    EXPECT_FALSE(AddObjectsFromFiles(*doc, {"bad1.png", "bad2.png"}, true));
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), nullptr);
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);

    doc->m_session.currentFrame.reset(doc->GetFrame(1));
    ExpectExactCycle(*this, [&] {
        EXPECT_TRUE(AddObjectsFromFiles(*doc, {"bad.png", "good.png"}, true));
    });
    ASSERT_EQ(doc->m_objects.GetCount(), 6);
    CFrameObject* added = Obj(5);
    // Named from the application's counter, whatever other documents took before.
    EXPECT_EQ(added->GetName().rfind("Obj - ", 0), 0u) << added->GetName();
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(doc->m_selectedObjects.GetHead(), added);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(Inst(f, 5)->GetObject(), added);
        EXPECT_EQ(Inst(f, 5)->m_bVisible, f == 1);
        EXPECT_EQ(Inst(f, 5)->m_nLeft, 1);
    }
}

}  // namespace
}  // namespace animotra::test
