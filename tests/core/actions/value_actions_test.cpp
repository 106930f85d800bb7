#include "actions/value_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "raster/dib.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::RedoName;
using test::UndoName;

struct ValueActionTest : test::UndoFixture {
    // Builds the action with the old value, pushes it, writes the new value, re-renders a
    // shape (as the property bars do), then checks the whole cycle and the names.
    template <class Action, class T>
    void Cycle(int k, T newValue, const std::string& text, std::function<T()> get,
               std::function<void(T)> set, bool render = false, bool inProject = true) {
        SCOPED_TRACE(text);
        CObjectInstance* inst = Inst(0, k);
        const T before = get();
        ExpectExactCycle(
            *this,
            [&] {
                T old = get();
                doc->m_undoManager.PushAction(std::make_unique<Action>(*doc, inst, &old));
                EXPECT_EQ(UndoName(*doc), "Undo " + text);
                set(newValue);
                if (render) {
                    CFrameObject* o = inst->GetObject();
                    o->SetImage(o->GetShape()->Render());
                    if (o->HasShadow()) o->UpdateShadow();
                }
            },
            inProject);
        EXPECT_EQ(UndoName(*doc), "Undo " + text);
        doc->OnEditUndo();
        EXPECT_EQ(get(), before);
        EXPECT_EQ(RedoName(*doc), "Redo " + text);
        doc->OnEditRedo();
        EXPECT_EQ(get(), newValue);
    }
};

// One row per property: the value alternates between old and new with the exact project bytes,
// and the menu between "Undo " and "Redo " with the same text.
TEST_F(ValueActionTest, EveryPropertyRowCyclesExactly) {
    CObjectInstance* i = Inst(0, 1);
    CFrameObject* img = Obj(1);
    Cycle<COffsetObjectXAction, int32_t>(
        1, 17, "Offset Object", [&] { return i->m_nLeft; }, [&](int32_t v) { i->m_nLeft = v; });
    Cycle<COffsetObjectYAction, int32_t>(
        1, -4, "Offset Object", [&] { return i->m_nTop; }, [&](int32_t v) { i->m_nTop = v; });
    Cycle<CObjectTransparencyAction, int32_t>(
        1, 200, "Modify Object's Transparency", [&] { return int32_t(i->m_nTransparency); },
        [&](int32_t v) { i->m_nTransparency = uint8_t(v); });
    Cycle<CObjectVisibleAction, int32_t>(
        1, i->m_bVisible ? 0 : 1, "Object Visible/InVisible",
        [&] { return int32_t(i->m_bVisible); }, [&](int32_t v) { i->m_bVisible = v; });
    Cycle<CObjectLockAction, int32_t>(
        1, 1, "Lock/Unlock Object", [&] { return int32_t(i->m_bLocked); },
        [&](int32_t v) { i->m_bLocked = v; });
    Cycle<CModifyObjectNameAction, std::string>(
        1, "Renamed", "Modify Object's Name", [&] { return img->GetName(); },
        [&](std::string v) { img->SetName(v); });
    Cycle<CShadowColorAction, COLORREF>(
        1, RGB(9, 8, 7), "Modify Shadow Color", [&] { return img->m_crShadowColor; },
        [&](COLORREF v) {
            img->m_crShadowColor = v;
            img->UpdateShadow();
        });
    Cycle<CShadowTypeAction, int32_t>(
        1, kShadowCentred, "Modify Shadow Type", [&] { return img->m_nShadowType; },
        [&](int32_t v) {
            img->m_nShadowType = v;
            img->UpdateShadow();
        });
    Cycle<CShadowOffsetXAction, int32_t>(
        1, 11, "Offset Shadow", [&] { return img->m_nShadowOffsetX; },
        [&](int32_t v) {
            img->m_nShadowOffsetX = v;
            img->UpdateShadow();
        });
    Cycle<CShadowOffsetYAction, int32_t>(
        1, -3, "Offset Shadow", [&] { return img->m_nShadowOffsetY; },
        [&](int32_t v) {
            img->m_nShadowOffsetY = v;
            img->UpdateShadow();
        });
    Cycle<CShadowTransparencyAction, uint8_t>(
        1, 7, "Modify Shadow's Transparency", [&] { return img->m_nShadowTransparency; },
        [&](uint8_t v) {
            img->m_nShadowTransparency = v;
            img->UpdateShadow();
        });
    Cycle<CShadowSizeAction, uint8_t>(
        1, 150, "Modify Shadow's Size", [&] { return img->m_nShadowSize; },
        [&](uint8_t v) {
            img->m_nShadowSize = v;
            img->UpdateShadow();
        });
    Cycle<CShadowSmoothAction, uint8_t>(
        1, 2, "Smooth Shadow", [&] { return img->m_nShadowBlur; },
        [&](uint8_t v) {
            img->m_nShadowBlur = v;
            img->UpdateShadow();
        });
    img->m_nShadowType = kShadowCastBackLeft;
    img->UpdateShadow();
    Cycle<CShadowSkewAction, int16_t>(
        1, -20, "Skew Shadow", [&] { return img->m_nShadowSkew; },
        [&](int16_t v) {
            img->m_nShadowSkew = v;
            img->UpdateShadow();
        });
    Cycle<CShadowPerspectiveAction, int16_t>(
        1, 40, "Modify Perspective", [&] { return img->m_nShadowPerspective; },
        [&](int16_t v) {
            img->m_nShadowPerspective = v;
            img->UpdateShadow();
        });

    auto* ellipse = static_cast<CEllipseShape*>(Obj(2)->GetShape());
    auto* rect = static_cast<CRectShape*>(Obj(3)->GetShape());
    Cycle<CStrokeWidthAction, double>(
        2, 3.5, "Modify Stroked Width", [&] { return ellipse->m_dLineWidth; },
        [&](double v) { ellipse->m_dLineWidth = v; }, true);
    Cycle<CStrokeColorAction, COLORREF>(
        2, RGB(1, 2, 3), "Modify Stroked Color", [&] { return ellipse->m_FillMode.crStroke; },
        [&](COLORREF v) { ellipse->m_FillMode.crStroke = v; }, true);
    Cycle<CFillColorAction, COLORREF>(
        2, RGB(4, 5, 6), "Modify Filled Color", [&] { return ellipse->m_FillMode.crFill; },
        [&](COLORREF v) { ellipse->m_FillMode.crFill = v; }, true);
    Cycle<CFillModeAction, int16_t>(
        2, 2, "Modify Filled Mode", [&] { return ellipse->m_FillMode.nFillMode; },
        [&](int16_t v) { ellipse->m_FillMode.nFillMode = v; }, true);
    Cycle<CFillShapeAction, uint8_t>(
        2, 0, "Fill/Unfill Shape", [&] { return uint8_t(ellipse->m_bFilled); },
        [&](uint8_t v) { ellipse->m_bFilled = v; }, true);
    Cycle<CModifyRadiusAction, DoublePair>(
        2, DoublePair{9, 3}, "Modify Horizontal Radius",
        [&] {
            return DoublePair{ellipse->m_dRadiusX, ellipse->m_dRadiusY};
        },
        [&](DoublePair v) {
            ellipse->m_dRadiusX = v.first;
            ellipse->m_dRadiusY = v.second;
        },
        true);
    Cycle<CScaleShapeAction, DoublePair>(
        2, DoublePair{2, 0.5}, "Scale Object",
        [&] {
            return DoublePair{ellipse->m_dScaleX, ellipse->m_dScaleY};
        },
        [&](DoublePair v) {
            ellipse->m_dScaleX = v.first;
            ellipse->m_dScaleY = v.second;
        },
        true, false);  // the shape record keeps no scale
    Cycle<CRotateShapeAction, double>(
        2, 30, "Rotate Object", [&] { return ellipse->GetAngle(); },
        [&](double v) { ellipse->SetAngle(v); }, true);
    Cycle<CResizeRectangleAction, DoublePair>(
        3, DoublePair{14, 3}, "Scale Object",
        [&] {
            return DoublePair{rect->m_dWidth, rect->m_dHeight};
        },
        [&](DoublePair v) {
            rect->m_dWidth = v.first;
            rect->m_dHeight = v.second;
        },
        true);
    Cycle<CModifyRoundnessAction, double>(
        3, 40, "Modify Roundness", [&] { return rect->m_dRoundness; },
        [&](double v) { rect->m_dRoundness = v; }, true);
}

TEST_F(ValueActionTest, OffsetXUndoRestoresTheLeftOnly) {
    CObjectInstance* i = Inst(1, 0);
    const int left = i->m_nLeft;
    int old = left;
    doc->m_undoManager.PushAction(std::make_unique<COffsetObjectXAction>(*doc, i, &old));
    i->m_nLeft = 30;
    i->m_nTop = 21;  // changed since, by something else
    doc->OnEditUndo();
    EXPECT_EQ(i->m_nLeft, left);
    EXPECT_EQ(i->m_nTop, 21);
}

TEST_F(ValueActionTest, PlacementRefreshesReloadTheBarOnlyForTheCurrentInstance) {
    CObjectInstance* i = Inst(0, 0);
    int old = i->m_nLeft;
    doc->m_undoManager.PushAction(std::make_unique<COffsetObjectXAction>(*doc, i, &old));
    i->m_nLeft = 5;
    doc->OnEditUndo();
    EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate canvas", "invalidate objects",
                                                     "invalidate frames"}));
    windows.log.clear();
    doc->m_session.currentInstance.reset(i);
    doc->OnEditRedo();
    EXPECT_TRUE(windows.Logged("bar"));

    windows.log.clear();
    int visible = 1;
    doc->m_undoManager.PushAction(std::make_unique<CObjectVisibleAction>(*doc, i, &visible));
    i->m_bVisible = false;
    doc->OnEditUndo();
    EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate canvas", "invalidate objects",
                                                     "transparency", "invalidate frames", "bar"}));
}

TEST_F(ValueActionTest, TheTwoStrokeColourBarsKeepTheirOwnTexts) {
    COLORREF c = 0;
    CStrokeColorAction fillBar(*doc, Inst(0, 2), &c, CStrokeColorAction::kFillAndStrokeBar);
    CStrokeColorAction appearanceBar(*doc, Inst(0, 2), &c, CStrokeColorAction::kAppearanceBar);
    fillBar.Undo();
    appearanceBar.Undo();
    EXPECT_EQ(fillBar.GetName(), "Redo Modify Stroked Color");
    EXPECT_EQ(appearanceBar.GetName(), "Redo Modify stroked Color");
    appearanceBar.Redo();
    EXPECT_EQ(appearanceBar.GetName(), "Undo Modify stroked Color");
}

TEST_F(ValueActionTest, AShadowColourChangeWithoutAShadowBuildsNone) {
    CFrameObject* o = Obj(0);
    ASSERT_FALSE(o->HasShadow());
    COLORREF old = o->m_crShadowColor;
    doc->m_undoManager.PushAction(std::make_unique<CShadowColorAction>(*doc, Inst(0, 0), &old));
    o->m_crShadowColor = RGB(1, 1, 1);
    doc->OnEditUndo();
    EXPECT_EQ(o->m_crShadowColor, old);
    EXPECT_FALSE(o->HasShadow());
}

TEST_F(ValueActionTest, AttachShadowUndoRemovesItAndRedoBuildsItFromTheSettings) {
    CFrameObject* o = Obj(0);
    int old = 0;
    ExpectExactCycle(*this, [&] {
        doc->m_undoManager.PushAction(
            std::make_unique<CAttachShadowAction>(*doc, Inst(0, 0), &old));
        o->UpdateShadow();
    });
    doc->OnEditUndo();
    EXPECT_FALSE(o->HasShadow());
    o->m_nShadowOffsetX = 9;  // settings changed meanwhile
    doc->OnEditRedo();
    ASSERT_TRUE(o->HasShadow());
    EXPECT_EQ(o->m_nShadowOffsetX, 9);
}

TEST_F(ValueActionTest, AStrokeWidthThatRendersNothingStillExchangesAndRenames) {
    auto* ellipse = static_cast<CEllipseShape*>(Obj(2)->GetShape());
    ellipse->m_bFilled = false;
    ellipse->m_dLineWidth = 1;
    Obj(2)->SetImage(ellipse->Render());
    double old = 1;
    doc->m_undoManager.PushAction(std::make_unique<CStrokeWidthAction>(*doc, Inst(0, 2), &old));
    ellipse->m_dLineWidth = 0;  // unfilled and no line: nothing to draw
    ASSERT_EQ(ellipse->Render(), nullptr);
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Modify Stroked Width");
    const Image* shown = Obj(2)->GetImage();
    windows.log.clear();
    doc->OnEditRedo();
    EXPECT_EQ(ellipse->m_dLineWidth, 0);
    EXPECT_EQ(Obj(2)->GetImage(), shown) << "the picture stays";
    EXPECT_TRUE(windows.log.empty()) << "no view is refreshed";
    EXPECT_EQ(UndoName(*doc), "Undo Modify Stroked Width");
}

// A plain image scaled becomes transformable; Undo makes it plain again with its pixels, Redo
// transformable with the new scale.
TEST_F(ValueActionTest, ScalingAPlainImageAndBack) {
    CFrameObject* o = Obj(0);
    const std::vector<uint8_t> pixels(DibGetBits(o->GetImage()),
                                      DibGetBits(o->GetImage()) + 8 * 6 * 4);
    ExpectExactCycle(*this, [&] {
        DoublePair old{1, 1};
        doc->m_undoManager.PushAction(
            std::make_unique<CScaleImageAction>(*doc, Inst(0, 0), &old, nullptr));
        ASSERT_TRUE(o->MakeTransformable());
        o->GetShape()->m_dScaleX = 2;
        o->GetShape()->m_dScaleY = 1.5;
        o->SetImage(o->GetShape()->Render());
    });
    doc->OnEditUndo();
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(
        std::vector<uint8_t>(DibGetBits(o->GetImage()), DibGetBits(o->GetImage()) + 8 * 6 * 4),
        pixels);
    doc->OnEditRedo();
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->GetShape()->m_dScaleX, 2);
    EXPECT_EQ(o->m_nWidth, 16);
}

// Scale set back to 1, 1 at angle 0 turns the object plain; Undo makes it transformable again.
TEST_F(ValueActionTest, ATransformableImageMadePlainComesBack) {
    CFrameObject* o = Obj(0);
    ASSERT_TRUE(o->MakeTransformable());
    auto* shape = static_cast<CImageShape*>(o->GetShape());
    shape->m_dScaleX = 2;
    o->SetImage(shape->Render());
    ExpectExactCycle(*this, [&] {
        DoublePair old{2, 1};
        doc->m_undoManager.PushAction(
            std::make_unique<CScaleImageAction>(*doc, Inst(0, 0), &old, shape));
        shape->m_dScaleX = 1;
        o->SetImage(DibCopy(shape->GetSource()));
        o->MakePlainImage();
    });
    doc->OnEditUndo();
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->GetShape(), shape);
    EXPECT_EQ(shape->m_dScaleX, 2);
    EXPECT_EQ(o->m_nWidth, 16);
}

TEST_F(ValueActionTest, AnImageTransformKeepsItsStateWhenTheRenderFails) {
    CFrameObject* o = Obj(0);
    ASSERT_TRUE(o->MakeTransformable());
    auto* shape = static_cast<CImageShape*>(o->GetShape());
    o->SetImage(shape->Render());
    DoublePair huge{1e7, 1e7};  // far beyond any canvas a shape renders
    doc->m_undoManager.PushAction(
        std::make_unique<CScaleImageAction>(*doc, Inst(0, 0), &huge, shape));
    const Image* shown = o->GetImage();
    doc->OnEditUndo();
    EXPECT_EQ(o->GetImage(), shown);
    EXPECT_EQ(shape->m_dScaleX, 1);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u) << "a failed undo stays in the undo list";
    EXPECT_EQ(UndoName(*doc), "Undo Scale Object");
}

TEST_F(ValueActionTest, TransformFilterRendersATransformableImageAgain) {
    CFrameObject* o = Obj(0);
    ASSERT_TRUE(o->MakeTransformable());
    o->GetShape()->m_dScaleX = 1.7;
    o->SetImage(o->GetShape()->Render());
    ExpectExactCycle(*this, [&] {
        int old = o->m_nResamplingFilter;
        doc->m_undoManager.PushAction(
            std::make_unique<CModifyTransformFilterAction>(*doc, Inst(0, 0), &old));
        o->m_nResamplingFilter = 0;
        static_cast<CImageShape*>(o->GetShape())->m_nFilter = 0;
        o->SetImage(o->GetShape()->Render());
    });
    EXPECT_EQ(UndoName(*doc), "Undo Modify Transform Filter");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Modify Transform Filter");
    EXPECT_EQ(static_cast<CImageShape*>(o->GetShape())->m_nFilter, o->m_nResamplingFilter);
}

}  // namespace
}  // namespace animotra
