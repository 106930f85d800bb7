/*
 * Tests undo actions that swap a stored value with the one in the document. The usual order is to
 * push the action with the old value, write the new value, then undo and redo while checking the
 * value, the menu name and the project bytes. The fixture's Cycle helpers run that sequence for
 * the simple properties, and all of them end in Cycle. The later tests step through cases that
 * need their own setup: window refreshes, shadows, failed renders and images that gain or lose a
 * shape.
 */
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

// In these helpers k selects the placement given to the action as well as the object whose picture
// or shadow is rebuilt. The owner of the field must therefore belong to the object at k, or the
// edit and the redraw would concern different objects.
struct ValueActionTest : test::UndoFixture {
    // Builds the action with the old value, pushes it, writes the new value, re-renders a
    // shape (as the property bars do), then checks the whole cycle and the names.
    template <class Action, class T>
    void Cycle(int k, T newValue, const std::string& text, std::function<T()> get,
               std::function<void(T)> set, bool render = false, bool inProject = true) {
        // Many properties pass through the same checks, so the text is attached to every failure
        // to show which one broke.
        SCOPED_TRACE(text);
        CObjectInstance* inst = Inst(0, k);
        const T before = get();
        ExpectExactCycle(
            *this,
            [&] {
                // The old value is read and pushed before set runs. Reading it afterwards would
                // store the new value, and undo would then change nothing.
                T old = get();
                doc->m_undoManager.PushAction(std::make_unique<Action>(*doc, inst, &old));
                EXPECT_EQ(UndoName(*doc), "Undo " + text);
                set(newValue);
                // Writing a shape's field doesn't redraw it, so the edit has to render the picture
                // itself. The shadow comes after the image has been replaced, and only where the
                // object already has one.
                if (render) {
                    CFrameObject* o = inst->GetObject();
                    o->SetImage(o->GetShape()->Render());
                    if (o->HasShadow()) o->UpdateShadow();
                }
            },
            inProject);
        // The name checked here relies on the exact cycle ending with the action done. The undo
        // and redo that follow look at the value itself, which matters most for properties the
        // project bytes don't show.
        EXPECT_EQ(UndoName(*doc), "Undo " + text);
        doc->OnEditUndo();
        EXPECT_EQ(get(), before);
        EXPECT_EQ(RedoName(*doc), "Redo " + text);
        doc->OnEditRedo();
        EXPECT_EQ(get(), newValue);
    }

    // The same over one field of a placement, object or shape, read and written directly. A
    // shadow field rebuilds the shadow as the shadow bar does; a shape field renders again.
    template <class Action, class Owner, class Class, class M>
    void CycleField(int k, Owner* owner, M Class::*field, typename Action::T newValue,
                    const std::string& text, bool shadow = false, bool render = false) {
        using T = typename Action::T;
        CFrameObject* object = Obj(k);
        // Action and T are given explicitly because a lambda can't be used to deduce the type
        // inside std::function. The getter converts the field to the action's type T and the
        // setter converts back to the field's type M, so the two types may differ.
        Cycle<Action, T>(
            k, newValue, text, [=] { return T(owner->*field); },
            [=](T v) {
                owner->*field = M(v);
                if (shadow) object->UpdateShadow();
            },
            render);
    }
    // Owner and Class are separate parameters because a pointer to an inherited member has the
    // base class's type. With a single parameter, naming such a member through the derived class
    // would make deduction fail.
    template <class Action, class Owner, class Class, class M>
    void CycleRendered(int k, Owner* owner, M Class::*field, typename Action::T newValue,
                       const std::string& text) {
        CycleField<Action>(k, owner, field, newValue, text, false, true);
    }
    // Two fields of a shape exchanged together.
    template <class Action, class Shape, class Class>
    void CycleFieldPair(int k, Shape* shape, double Class::*first, double Class::*second,
                        DoublePair newValue, const std::string& text, bool inProject = true) {
        // Both fields are read and written as one value, so a single undo has to bring back both.
        // The shape is always rendered again after the write.
        Cycle<Action, DoublePair>(
            k, newValue, text,
            [=] {
                return DoublePair{shape->*first, shape->*second};
            },
            [=](DoublePair v) {
                shape->*first = v.first;
                shape->*second = v.second;
            },
            true, inProject);
    }
};

// One row per property: the value alternates between old and new with the exact project bytes,
// and the menu between "Undo " and "Redo " with the same text.
TEST_F(ValueActionTest, EveryPropertyRowCyclesExactly) {
    // The rows share one document and each leaves its new value in place, so a row starts from
    // whatever the earlier ones left. The shape casts further down are unchecked and hold only
    // while the fixture keeps an ellipse at 2 and a rectangle at 3.
    CObjectInstance* i = Inst(0, 1);
    CFrameObject* img = Obj(1);
    CycleField<COffsetObjectXAction>(1, i, &CObjectInstance::m_nLeft, 17, "Offset Object");
    CycleField<COffsetObjectYAction>(1, i, &CObjectInstance::m_nTop, -4, "Offset Object");
    CycleField<CObjectTransparencyAction>(1, i, &CObjectInstance::m_nTransparency, 200,
                                          "Modify Object's Transparency");
    // The new value is the opposite of the current one, because a cycle between two equal values
    // would prove nothing.
    CycleField<CObjectVisibleAction>(1, i, &CObjectInstance::m_bVisible, i->m_bVisible ? 0 : 1,
                                     "Object Visible/Invisible");
    CycleField<CObjectLockAction>(1, i, &CObjectInstance::m_bLocked, 1, "Lock/Unlock Object");
    // The name is reached through accessors instead of a member pointer, so this row calls Cycle
    // directly. T is std::string, since the literal alone would be a character pointer and compare
    // by address.
    Cycle<CModifyObjectNameAction, std::string>(
        1, "Renamed", "Modify Object's Name", [&] { return img->GetName(); },
        [&](std::string v) { img->SetName(v); });

    const bool shadow = true;
    CycleField<CShadowColorAction>(1, img, &CFrameObject::m_crShadowColor, RGB(9, 8, 7),
                                   "Modify Shadow Color", shadow);
    CycleField<CShadowTypeAction>(1, img, &CFrameObject::m_nShadowType, kShadowCentred,
                                  "Modify Shadow Type", shadow);
    CycleField<CShadowOffsetXAction>(1, img, &CFrameObject::m_nShadowOffsetX, 11, "Offset Shadow",
                                     shadow);
    CycleField<CShadowOffsetYAction>(1, img, &CFrameObject::m_nShadowOffsetY, -3, "Offset Shadow",
                                     shadow);
    CycleField<CShadowTransparencyAction>(1, img, &CFrameObject::m_nShadowTransparency, 7,
                                          "Modify Shadow's Transparency", shadow);
    CycleField<CShadowSizeAction>(1, img, &CFrameObject::m_nShadowSize, 150, "Modify Shadow's Size",
                                  shadow);
    CycleField<CShadowSmoothAction>(1, img, &CFrameObject::m_nShadowBlur, 2, "Smooth Shadow",
                                    shadow);
    // The type row left the shadow centred. This changes it to a cast shadow outside the undo list
    // and rebuilds it at once, so the skew and perspective rows start from a shadow that matches
    // its settings.
    img->m_nShadowType = kShadowCastBackLeft;
    img->UpdateShadow();
    CycleField<CShadowSkewAction>(1, img, &CFrameObject::m_nShadowSkew, -20, "Skew Shadow", shadow);
    CycleField<CShadowPerspectiveAction>(1, img, &CFrameObject::m_nShadowPerspective, 40,
                                         "Modify Perspective", shadow);

    auto* ellipse = static_cast<CEllipseShape*>(Obj(2)->GetShape());
    auto* rect = static_cast<CRectShape*>(Obj(3)->GetShape());
    // The fill settings live inside the ellipse, so these rows use this pointer as the owner while
    // the ellipse is what gets rendered.
    auto* mode = &ellipse->m_FillMode;
    // Values are compared exactly even for doubles. That works because undo hands back a stored
    // value instead of computing it, and numbers such as 3.5 and 0.5 have exact binary forms.
    CycleRendered<CStrokeWidthAction>(2, ellipse, &CEllipseShape::m_dLineWidth, 3.5,
                                      "Modify Stroked Width");
    CycleRendered<CStrokeColorAction>(2, mode, &TEXTFILLMODE::crStroke, RGB(1, 2, 3),
                                      "Modify Stroked Color");
    CycleRendered<CFillColorAction>(2, mode, &TEXTFILLMODE::crFill, RGB(4, 5, 6),
                                    "Modify Filled Color");
    CycleRendered<CFillModeAction>(2, mode, &TEXTFILLMODE::nFillMode, 2, "Modify Filled Mode");
    // The fill stays off for the ellipse rows that follow. The 3.5 line width from the first
    // ellipse row still gives them an outline to render.
    CycleRendered<CFillShapeAction>(2, ellipse, &CEllipseShape::m_bFilled, 0, "Fill/Unfill Shape");
    CycleFieldPair<CModifyRadiusAction>(2, ellipse, &CEllipseShape::m_dRadiusX,
                                        &CEllipseShape::m_dRadiusY, {9, 3},
                                        "Modify Horizontal Radius");
    // The shape record keeps no scale, so the project bytes do not show it.
    CycleFieldPair<CScaleShapeAction>(2, ellipse, &CEllipseShape::m_dScaleX,
                                      &CEllipseShape::m_dScaleY, {2, 0.5}, "Scale Object", false);
    // The angle goes through GetAngle and SetAngle, so it can't use the member pointer helpers.
    // The final true asks for a render after each write.
    Cycle<CRotateShapeAction, double>(
        2, 30, "Rotate Object", [&] { return ellipse->GetAngle(); },
        [&](double v) { ellipse->SetAngle(v); }, true);
    CycleFieldPair<CResizeRectangleAction>(3, rect, &CRectShape::m_dWidth, &CRectShape::m_dHeight,
                                           {14, 3}, "Scale Object");
    CycleRendered<CModifyRoundnessAction>(3, rect, &CRectShape::m_dRoundness, 40,
                                          "Modify Roundness");
}

// The action may restore only its own coordinate. If it kept a copy of the whole placement, undo
// would also put back the old top and lose the 21 written after the push.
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
    // The whole log is compared, so this fixes the order of the refreshes and also proves that
    // "bar" is absent while the instance isn't the current one.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate canvas", "invalidate objects",
                                                     "invalidate frames"}));
    // The log accumulates, so it is emptied before each step whose refreshes are examined.
    windows.log.clear();
    doc->m_session.currentInstance.reset(i);
    doc->OnEditRedo();
    EXPECT_TRUE(windows.Logged("bar"));

    windows.log.clear();
    int visible = 1;
    doc->m_undoManager.PushAction(std::make_unique<CObjectVisibleAction>(*doc, i, &visible));
    i->m_bVisible = false;
    doc->OnEditUndo();
    // Visibility adds a "transparency" refresh between the objects and the frames. "bar" comes
    // last and appears because the instance was made current above.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate canvas", "invalidate objects",
                                                     "transparency", "invalidate frames", "bar"}));
}

// The same action class serves both bars and differs only in the capital of "Stroked". The actions
// are never pushed, so Undo and Redo are called on them directly, and the final Redo shows that
// the chosen text survives both directions.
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
    // The test means something only if the object starts without a shadow, so it stops here should
    // the fixture ever give it one.
    ASSERT_FALSE(o->HasShadow());
    COLORREF old = o->m_crShadowColor;
    doc->m_undoManager.PushAction(std::make_unique<CShadowColorAction>(*doc, Inst(0, 0), &old));
    o->m_crShadowColor = RGB(1, 1, 1);
    doc->OnEditUndo();
    EXPECT_EQ(o->m_crShadowColor, old);
    EXPECT_FALSE(o->HasShadow());
}

// Redo has to build the shadow from the settings as they are at that moment. A redo that brought
// back a saved shadow setup would lose the offset of 9 written while the shadow was gone.
TEST_F(ValueActionTest, AttachShadowUndoRemovesItAndRedoBuildsItFromTheSettings) {
    CFrameObject* o = Obj(0);
    int old = 0;
    ExpectExactCycle(*this, [&] {
        doc->m_undoManager.PushAction(
            std::make_unique<CAttachShadowAction>(*doc, Inst(0, 0), &old));
        // The shadow is created only after the action has been pushed, following the same order as
        // the value edits.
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
    // With the fill off, a line of width 1 is all that gets drawn. The width alone then decides
    // whether there is a picture at all.
    ellipse->m_bFilled = false;
    ellipse->m_dLineWidth = 1;
    Obj(2)->SetImage(ellipse->Render());
    double old = 1;
    doc->m_undoManager.PushAction(std::make_unique<CStrokeWidthAction>(*doc, Inst(0, 2), &old));
    ellipse->m_dLineWidth = 0;  // unfilled and no line: nothing to draw
    ASSERT_EQ(ellipse->Render(), nullptr);
    // Undo brings back width 1, which renders. The image pointer is taken after this step, so it
    // refers to the picture that the failing redo must leave in place.
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Modify Stroked Width");
    const Image* shown = Obj(2)->GetImage();
    windows.log.clear();
    // Redo returns the width to 0 and rendering gives nothing. The value and the name still change
    // over, while the image pointer stays the same and no refresh is logged.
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
    // The image is 8 by 6 with 4 bytes per pixel, so 192 bytes are copied. A copy is needed
    // because the edit replaces the image.
    const std::vector<uint8_t> pixels(DibGetBits(o->GetImage()),
                                      DibGetBits(o->GetImage()) + 8 * 6 * 4);
    ExpectExactCycle(*this, [&] {
        DoublePair old{1, 1};
        // The shape argument is null because a plain image has no shape yet; MakeTransformable
        // creates it only after the push.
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
    // The redone picture is 8 * 2 = 16 pixels wide, so redo rendered with the new scale instead of
    // only changing the kind.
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
        // The shape is passed along because the object is about to lose it. Undo must reattach
        // this same shape, which the pointer comparison below confirms.
        doc->m_undoManager.PushAction(
            std::make_unique<CScaleImageAction>(*doc, Inst(0, 0), &old, shape));
        shape->m_dScaleX = 1;
        // The object receives a copy so that the shape keeps its own source pixels, which undo
        // needs to render the 16 pixel wide picture again.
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
    // The oversized scale is stored as the value to go back to, so it is the undo that fails to
    // render; the shape itself is still at scale 1.
    DoublePair huge{1e7, 1e7};  // far beyond any canvas a shape renders
    doc->m_undoManager.PushAction(
        std::make_unique<CScaleImageAction>(*doc, Inst(0, 0), &huge, shape));
    const Image* shown = o->GetImage();
    // The failed undo leaves everything as it was: same image, scale 1, the action still in the
    // undo list and its name still "Undo". A stroke width that renders nothing behaves
    // differently, since there the exchange goes through.
    doc->OnEditUndo();
    EXPECT_EQ(o->GetImage(), shown);
    EXPECT_EQ(shape->m_dScaleX, 1);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u) << "a failed undo stays in the undo list";
    EXPECT_EQ(UndoName(*doc), "Undo Scale Object");
}

TEST_F(ValueActionTest, TransformFilterRendersATransformableImageAgain) {
    CFrameObject* o = Obj(0);
    ASSERT_TRUE(o->MakeTransformable());
    // A scale that isn't a whole number makes the result depend on how pixels are resampled, so a
    // change of filter can show in the picture.
    o->GetShape()->m_dScaleX = 1.7;
    o->SetImage(o->GetShape()->Render());
    ExpectExactCycle(*this, [&] {
        int old = o->m_nResamplingFilter;
        doc->m_undoManager.PushAction(
            std::make_unique<CModifyTransformFilterAction>(*doc, Inst(0, 0), &old));
        // The filter is stored in both the object and its shape. Both are written before
        // rendering, and the last check of the test confirms that undo brings the two back
        // together.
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
