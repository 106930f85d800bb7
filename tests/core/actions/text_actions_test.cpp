/*
 * Runs the undo steps of text edits (line spacing, alignment, outline, runs and transforms) back
 * and forth on a two-line text placed in every frame. Each edit keeps one order: the action is
 * built from the values before the change and pushed, then the shape is changed directly and its
 * picture drawn again. Built after the change, the action would hold the new value and undo would
 * restore nothing. ExpectExactCycle compares project bytes and reference counts and leaves the
 * edit applied, so the checks after it start from the redone state.
 */
#include <gtest/gtest.h>

#include "../text/fake_font.h"
#include "actions/transform_actions.h"
#include "actions/value_actions.h"
#include "model/text_shape.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::RedoName;
using test::UndoName;

// A run with lineEnd set closes its line: the fixture sets it on "ab", so "cde" forms the second
// line.
CTextRun TextRun(std::u16string_view text, bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = "Fake";
    r.m_nSize = 300;
    r.SetText(text);
    r.m_bLineEnd = lineEnd;
    return r;
}

// The fixture with a sixth object: a two-line text in the fake font.
struct TextActionTest : test::UndoFixture {
    testing::FakeFontEngine engine;
    CTextShape* text = nullptr;
    void SetUp() override {
        UndoFixture::SetUp();
        // The object made below takes hold of the shape, so this stays a plain pointer through
        // which the tests edit it.
        text = new CTextShape;
        text->SetFontEngine(&engine);
        CTextRunArray runs;
        runs.push_back(TextRun(u"ab", true));
        runs.push_back(TextRun(u"cde"));
        text->SetRuns(runs);
        text->m_FillMode.crFill = RGB(0, 0, 255);
        RefPtr<CFrameObject> o = test::ShapeObject(kObjText, text, "Text - 1");
        // ShapeObject has already drawn the shape, so a null picture means the fake font gave
        // nothing to draw; stopping here keeps the test body from running.
        ASSERT_NE(o->GetImage(), nullptr);
        doc->AddObject(o.get(), true);
        // The one-placement rule needs the new object in every frame. It is appended everywhere,
        // so it has index 5 in the object list and in each frame, which TextInst and Obj(5) rely
        // on.
        for (CAnimFrame* f : doc->Frames()) {
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(o.get());
            i->m_bVisible = true;
            f->m_instances.AddTail(i.get());
        }
    }
    CObjectInstance* TextInst() const { return Inst(0, 5); }
    void Rerender() {
        // The flag asks Render to measure the text anew; without it a changed run or scale would
        // be drawn with the old extent.
        text->m_bMeasure = true;
        Obj(5)->SetImage(text->Render());
    }
};

TEST_F(TextActionTest, LineSpacingAndAlignmentExchangeTheScaleToo) {
    struct Case {
        const char* text;
        bool spacing;
    };
    for (const Case& c : {Case{"Modify Line Spacing", true}, Case{"Align Text", false}}) {
        SCOPED_TRACE(c.text);
        // Set before the cycle and different from the 1 that the edit leaves, so undo has to bring
        // back 1.5 and redo 1. An action that swapped only its own value would fail.
        text->m_dScaleX = 1.5;
        Rerender();
        ExpectExactCycle(*this, [&] {
            int old = c.spacing ? text->m_nLineSpacing : text->m_nAlignment;
            std::unique_ptr<CValueChangeAction<int>> a;
            if (c.spacing) {
                // The scale is filled in while the pointer still has the concrete type; afterwards
                // both kinds go on through their common base.
                auto s = std::make_unique<CModifyLineSpacingAction>(*doc, TextInst(), &old);
                s->scale = {text->m_dScaleX, text->m_dScaleY};
                a = std::move(s);
            } else {
                auto s = std::make_unique<CAlignTextAction>(*doc, TextInst(), &old);
                s->scale = {text->m_dScaleX, text->m_dScaleY};
                a = std::move(s);
            }
            doc->m_undoManager.PushAction(std::move(a));
            (c.spacing ? text->m_nLineSpacing : text->m_nAlignment) = c.spacing ? 12 : 2;
            text->m_dScaleX = 1;  // the edit re-measures at scale 1
            Rerender();
        });
        // The cycle ended redone, so this takes the edit back once more, and the step can be read
        // from the redo side.
        doc->OnEditUndo();
        EXPECT_EQ(RedoName(*doc), std::string("Redo ") + c.text);
        EXPECT_EQ(text->m_dScaleX, 1.5);
        doc->OnEditRedo();
        EXPECT_EQ(text->m_dScaleX, 1);
        // The steps of the first case go, but the shape keeps its line spacing of 12; the second
        // case takes its own starting bytes, so this does no harm to its comparison.
        doc->m_undoManager.Clear();
    }
}

TEST_F(TextActionTest, OutlineValuesCycle) {
    ExpectExactCycle(*this, [&] {
        // The action takes the old value as an int, so the flag is widened into a local first.
        int on = text->m_bOutlineOn;
        doc->m_undoManager.PushAction(
            std::make_unique<CAttachOutlineAction>(*doc, TextInst(), &on));
        text->m_bOutlineOn = true;
        Rerender();
    });
    EXPECT_EQ(UndoName(*doc), "Undo Attach/Unattach Outline");
    // This cycle stacks on the first and undoes only its own step, so the outline stays on while
    // the thickness changes.
    ExpectExactCycle(*this, [&] {
        double old = text->m_dOutlineThickness;
        doc->m_undoManager.PushAction(
            std::make_unique<COutlineThicknessAction>(*doc, TextInst(), &old));
        text->m_dOutlineThickness = 5;
        Rerender();
    });
    EXPECT_EQ(UndoName(*doc), "Undo Modify Outline's Thickness");
}

TEST_F(TextActionTest, TextStyleUndoGivesBackTheRunsAndScale) {
    ExpectExactCycle(*this, [&] {
        auto a = std::make_unique<CModifyTextStyleAction>(*doc, TextInst(), text->m_Runs);
        a->scale = {text->m_dScaleX, text->m_dScaleY};
        doc->m_undoManager.PushAction(std::move(a));
        CTextRunArray runs;
        runs.push_back(TextRun(u"changed"));
        text->SetRuns(runs);
        // Only the vertical scale changes, from 1 to 2, so the check for 1 after undo shows that
        // both parts of the saved pair are restored.
        text->m_dScaleY = 2;
        Rerender();
    });
    EXPECT_EQ(UndoName(*doc), "Undo Modify Text or Its Style");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Modify Text or Its Style");
    ASSERT_EQ(text->m_Runs.size(), 2u);
    EXPECT_EQ(text->m_Runs[1].Text(), u"cde");
    EXPECT_EQ(text->m_dScaleY, 1);

    // This action is never pushed. Its Undo is called directly, just to see the first word of the
    // name turn from Undo to Redo.
    CModifySymbolStyleAction symbol(*doc, TextInst(), text->m_Runs);
    EXPECT_EQ(symbol.GetName(), "Undo Modify Symbol or Its Style");
    symbol.Undo();
    EXPECT_EQ(symbol.GetName(), "Redo Modify Symbol or Its Style");
}

TEST_F(TextActionTest, TransformingATextKeepsItsMeasuredExtent) {
    ExpectExactCycle(*this, [&] {
        // The factory picks the class by the kind of object, and a text must get the text version.
        auto a = CreateTransformAction(*doc, TextInst());
        ASSERT_NE(dynamic_cast<CTransformTextAction*>(a.get()), nullptr);
        doc->m_undoManager.PushAction(std::move(a));
        text->m_dScaleX = 2;
        text->SetAngle(20);
        // Rerender is not used here because it would raise this flag; with it down, scale 2 and
        // angle 20 apply to the extent measured before.
        text->m_bMeasure = false;
        Obj(5)->SetImage(text->Render());
    });
    doc->OnEditUndo();
    EXPECT_EQ(text->m_dScaleX, 1);
    EXPECT_FALSE(text->m_bMeasure);
    EXPECT_EQ(RedoName(*doc), "Undo Transform object");
}

}  // namespace
}  // namespace animotra
