// The Edit page frame: the paint toolbar, the option page of each tool and what the pages write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include "../gui_test_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/main_frame.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/canvas/paint_options.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {
namespace {

// Drives the paint frame from outside on a settings object of the test's own: a tool mode set on
// the canvas makes the options bar host the matching page, and what is typed or clicked there must
// land in the settings. Shown is therefore called after SetToolMode, and Type sends real key
// events so that values travel as user input does. The tests without the fixture run the same bars
// through the main window's command router and check the cursors that the tools use.
struct EditPage : ::testing::Test {
    void SetUp() override {
        // Qt needs its application object before a widget is built, so this comes ahead of the
        // frame.
        test::App();
        frame = std::make_unique<CEditPictureFrameWnd>(settings);
        frame->resize(640, 480);
        // Showing the frame lays out its bars; the position checks on the colour buttons compare
        // coordinates that a layout has to set first.
        frame->show();
    }
    CPaintOptionsControlBar* Bar() const { return frame->OptionsBar(); }
    // Gives null when the hosted widget is of another class, so a wrong page shows up as a failed
    // check and not as a bad cast.
    template <class Page>
    Page* Shown() const {
        return qobject_cast<Page*>(Bar()->Hosted());
    }
    // Types a new value into a page's edit as the user would.
    static void Type(CIntegerEdit* edit, const QString& text) {
        edit->setFocus();
        // With the old text selected the first key replaces it; without this the new digits would
        // join the old ones.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Declared before the frame because members are destroyed in reverse order: the frame works on
    // this very object and has to go first.
    CSettings settings;
    std::unique_ptr<CEditPictureFrameWnd> frame;
};

TEST_F(EditPage, ToolbarHoldsTheToolsTwoARow) {
    EXPECT_EQ(frame->PaintToolbar()->windowTitle(), "Paint Toolbar");
    EXPECT_EQ(frame->toolBarArea(frame->PaintToolbar()), Qt::LeftToolBarArea);
    EXPECT_EQ(Bar()->windowTitle(), "Paint Options");
    EXPECT_EQ(frame->dockWidgetArea(Bar()), Qt::TopDockWidgetArea);
    for (int i = 0; i < 20; ++i) {
        const int id = kPaintToolbarButtons[i];
        QAction* a = frame->ActionFor(id);
        // Stops the test on an unknown id, since the next line dereferences the action.
        ASSERT_TRUE(a) << id;
        // Compares two truths, so it fails both for a real tool without an icon and for a
        // placeholder that has one.
        EXPECT_EQ(!a->icon().isNull(), id != ID_PAINT_PLACEHOLDER) << id;
    }
    EXPECT_FALSE(frame->ActionFor(ID_PAINT_PLACEHOLDER)->isEnabled());
    auto* stroke = frame->findChild<QToolButton*>("StrokeColor");
    auto* fill = frame->findChild<QToolButton*>("FillColor");
    // Both buttons are looked up by object name; a renamed one gives null, which must not reach
    // the calls below.
    ASSERT_TRUE(stroke && fill);
    EXPECT_EQ(stroke->toolTip(), "Pick Stroked Color");
    EXPECT_EQ(fill->toolTip(), "Pick Filled Color");
    // The buttons sit two a row: the stroke and fill colours share the last row.
    EXPECT_EQ(stroke->y(), fill->y());
    EXPECT_LT(stroke->x(), fill->x());
}

TEST_F(EditPage, EachToolShowsItsPageAndSamePageKindsStay) {
    CEditPictureView* canvas = frame->Canvas();
    // One page serves three tools that differ in the fields they allow: the rectangle takes round
    // corners and equal sides, the ellipse equal sides only, the lasso neither.
    canvas->SetToolMode(kToolRectMarquee);
    auto* shape = Shown<CShapeSelectionPage>();
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->m_pRound->isEnabled());
    EXPECT_TRUE(shape->m_pEqual->isEnabled());
    canvas->SetToolMode(kToolLasso);
    EXPECT_EQ(Shown<CShapeSelectionPage>(), shape) << "the same page is kept";
    EXPECT_FALSE(shape->m_pRound->isEnabled());
    EXPECT_FALSE(shape->m_pEqual->isEnabled());
    canvas->SetToolMode(kToolEllipseMarquee);
    EXPECT_FALSE(shape->m_pRound->isEnabled());
    EXPECT_TRUE(shape->m_pEqual->isEnabled());

    const std::pair<int, const char*> pages[] = {
        {kToolMagicWand, "animotra::gui::CSelectionPage"},
        {kToolPencil, "animotra::gui::CEraseSettingPage"},
        {kToolFloodFill, "animotra::gui::CFloodFillSettingPage"},
        {kToolColorPicker, "animotra::gui::CPickColorPage"},
        {kToolSelect, "QToolBar"},
        {kToolRect, "QToolBar"},
    };
    for (auto [mode, name] : pages) {
        canvas->SetToolMode(mode);
        // An empty bar would give null here, and the class name is read through this pointer.
        ASSERT_TRUE(Bar()->Hosted()) << mode;
        EXPECT_STREQ(Bar()->Hosted()->metaObject()->className(), name) << mode;
    }
    // The loop ended on kToolRect, so this tells that the QToolBar it found is the bar's own align
    // toolbar and not just some toolbar.
    EXPECT_EQ(Bar()->Hosted(), Bar()->AlignToolbar());
    EXPECT_EQ(Bar()->AlignToolbar()->actions().size(), 7);
}

TEST_F(EditPage, PagesWriteTheirSettings) {
    CEditPictureView* canvas = frame->Canvas();
    canvas->SetToolMode(kToolRectMarquee);
    auto* shape = Shown<CShapeSelectionPage>();
    Type(shape->m_pRound, "25");
    EXPECT_EQ(settings.SelectionRoundCorner, 25);
    // Every accepted keystroke is stored: 7 is, 75 is beyond 50 and becomes 50.
    Type(shape->m_pRound, "75");
    EXPECT_EQ(settings.SelectionRoundCorner, 50);
    EXPECT_EQ(shape->m_pRound->text(), "50");
    // A click toggles, so the 1 also shows that the box was unchecked under the default settings.
    shape->m_pEqual->click();
    EXPECT_EQ(settings.EqualWidthAndHeight, 1);

    canvas->SetToolMode(kToolMagicWand);
    auto* wand = Shown<CSelectionPage>();
    // Checks the other direction, from the settings to the page, before anything is typed into it.
    EXPECT_EQ(wand->m_pSimilarity->Value(), settings.Similarity);
    Type(wand->m_pSimilarity, "200");
    EXPECT_EQ(settings.Similarity, 200);
    // This box begins checked, so one click has to store 0; the two flood fill boxes further down
    // behave alike.
    wand->m_pConnected->click();
    EXPECT_EQ(settings.ConnectedPixelsMagicWand, 0);

    canvas->SetToolMode(kToolFloodFill);
    auto* fill = Shown<CFloodFillSettingPage>();
    Type(fill->m_pTolerance, "255");
    EXPECT_EQ(settings.FloodSimilarity, 255);
    Type(fill->m_pTransparency, "9");
    EXPECT_EQ(settings.FloodOpacity, 9);
    fill->m_pAdjacent->click();
    fill->m_pTransparent->click();
    EXPECT_EQ(settings.FloodAdjacentArea, 0);
    EXPECT_EQ(settings.FloodTransparence, 0);
}

TEST_F(EditPage, PencilAndEraserShareOnePageWithTheirOwnSettings) {
    // Filled in before the tool is chosen, because the page takes its values at the tool change.
    // Widths 5 and 20 and opposite line modes make a mix-up of the two sets visible.
    settings.PaintLineWidth = 5;
    settings.EraseLineWidth = 20;
    settings.PaintBeeline = 1;
    settings.EraseBeeline = 0;
    CEditPictureView* canvas = frame->Canvas();
    canvas->SetToolMode(kToolPencil);
    auto* page = Shown<CEraseSettingPage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_pWidth->Value(), 5);
    EXPECT_TRUE(page->m_pStraight->GetCheck());
    EXPECT_FALSE(page->m_pFreehand->GetCheck());
    // isHidden tells whether the box itself was hidden, which does not depend on its parents being
    // on screen.
    EXPECT_FALSE(page->m_pPaintTransparent->isHidden());
    // Clicking the checked straight-line button changes nothing.
    page->m_pStraight->click();
    EXPECT_EQ(settings.PaintBeeline, 1);
    EXPECT_TRUE(page->m_pStraight->GetCheck());
    // The two buttons act as a pair: choosing one has to release the other and store the flag once
    // for both.
    page->m_pFreehand->click();
    EXPECT_EQ(settings.PaintBeeline, 0);
    EXPECT_TRUE(page->m_pFreehand->GetCheck());
    EXPECT_FALSE(page->m_pStraight->GetCheck());
    Type(page->m_pTransparency, "77");
    EXPECT_EQ(settings.LineOpacity, 77);

    canvas->SetToolMode(kToolEraser);
    EXPECT_EQ(Shown<CEraseSettingPage>(), page);
    // The page object stayed the same, so its width must be reloaded at the tool change: 5 for the
    // pencil becomes 20 here.
    EXPECT_EQ(page->m_pWidth->Value(), 20);
    EXPECT_TRUE(page->m_pFreehand->GetCheck());
    EXPECT_TRUE(page->m_pPaintTransparent->isHidden());
    Type(page->m_pWidth, "12");
    EXPECT_EQ(settings.EraseLineWidth, 12);
    EXPECT_EQ(settings.PaintLineWidth, 5);
    // Program-set values wrote nothing.
    EXPECT_EQ(settings.EraseTransparence, CSettings().EraseTransparence);
}

TEST_F(EditPage, PickedColourAndTheColourButtons) {
    CEditPictureView* canvas = frame->Canvas();
    canvas->SetToolMode(kToolColorPicker);
    auto* page = Shown<CPickColorPage>();
    // Calls the hook directly, so the page is tested without a picture or a pointer move.
    canvas->Hooks().setPickedColor(10, 20, 30, 255);
    // The swatch holds red in the lowest byte: 10 is 0A, 20 is 14 and 30 is 1E, which reads
    // 0x1E140A.
    EXPECT_EQ(page->m_pSwatch->Color(), 0x1E140Au);
    EXPECT_EQ(page->m_pRed->text(), "10");
    // The page shows transparency, the reverse of the alpha passed in: 255 gives 0, and 0 gives
    // 255 below.
    EXPECT_EQ(page->m_pTransparency->text(), "0");
    canvas->Hooks().setPickedColor(10, 20, 30, 0);
    // With alpha 0 there is no colour to show, so the swatch and the red field go blank although
    // 10, 20, 30 were passed.
    EXPECT_EQ(page->m_pSwatch->Color(), CColorSwatchWnd::kNoColor);
    EXPECT_TRUE(page->m_pRed->text().isEmpty());
    EXPECT_EQ(page->m_pTransparency->text(), "255");
    canvas->Hooks().setStrokeColor(0x123456);
    EXPECT_EQ(frame->GetStrokeColor(), 0x123456u);
    // A colour from the button's menu goes into the settings.
    auto* fill = frame->findChild<QToolButton*>("FillColor");
    // Picks by position, so this index depends on the order of the menu's entries. 0x0000FF is
    // pure red in this byte order.
    fill->menu()->actions().at(5)->trigger();
    EXPECT_EQ(settings.PaintBackgndColor, 0x0000FF);
    EXPECT_EQ(frame->GetFillColor(), 0x0000FFu);
}

}  // namespace
}  // namespace animotra::gui

namespace animotra::gui {
namespace {

// The main window routes the paint toolbar's commands to the canvas and shows or hides the
// Edit page's bars from the View menu.
TEST(EditPageInMainFrame, ToolCommandsAndBarToggles) {
    test::App();
    CMainFrame frame;
    frame.show();
    CEditPictureFrameWnd* edit = frame.View()->EditFrame();
    ASSERT_TRUE(edit);
    EXPECT_EQ(frame.View()->EditPictureView(), edit->Canvas());
    CCommandRouter& router = frame.Router();
    ASSERT_TRUE(router.Execute(ID_TOOL_PENCIL));
    EXPECT_EQ(edit->Canvas()->ToolMode(), kToolPencil);
    // Running a command changes the canvas; the check marks on the actions are read after this
    // refresh.
    router.UpdateAll();
    EXPECT_TRUE(edit->ActionFor(ID_TOOL_PENCIL)->isChecked());
    EXPECT_FALSE(edit->ActionFor(ID_TOOL_SELECT)->isChecked());
    // The text tools wait for the text bars.
    EXPECT_FALSE(router.QueryState(ID_TOOL_TEXT).enabled);
    // Goes the opposite way to Execute above: the toolbar's own action has to reach the canvas
    // through the main window.
    edit->ActionFor(ID_TOOL_ELLIPSE)->trigger();
    EXPECT_EQ(edit->Canvas()->ToolMode(), kToolEllipse);

    EXPECT_TRUE(router.QueryState(ID_VIEW_PAINT_TOOLBAR).checked);
    // The command toggles, so one run hides the visible toolbar. The options bar is run twice
    // below to cover the way back as well.
    ASSERT_TRUE(router.Execute(ID_VIEW_PAINT_TOOLBAR));
    EXPECT_TRUE(edit->PaintToolbar()->isHidden());
    EXPECT_FALSE(router.QueryState(ID_VIEW_PAINT_TOOLBAR).checked);
    ASSERT_TRUE(router.Execute(ID_VIEW_PAINT_OPTIONS));
    EXPECT_TRUE(edit->OptionsBar()->isHidden());
    ASSERT_TRUE(router.Execute(ID_VIEW_PAINT_OPTIONS));
    EXPECT_FALSE(edit->OptionsBar()->isHidden());
}

}  // namespace
}  // namespace animotra::gui

namespace animotra::gui {
namespace {

TEST(ToolCursors, OurDrawingsWithTheirHotSpotsAndSystemResizeArrows) {
    test::App();
    // Each hot spot is the pixel of the 32 by 32 drawing that counts as the pointer's position, so
    // a redrawn cursor needs its pair here changed too.
    const struct {
        int cursor;
        QPoint hot;
    } drawn[] = {{kCursorPencil, {2, 29}},     {kCursorEraser, {5, 26}},
                 {kCursorRectMarquee, {7, 7}}, {kCursorMoveSelection, {15, 15}},
                 {kCursorMoveObjects, {2, 2}}, {kCursorRotate, {15, 15}},
                 {kCursorFill, {4, 26}},       {kCursorPicker, {3, 28}},
                 {kCursorShape, {15, 15}},     {kCursorLasso, {7, 7}},
                 {kCursorWand, {7, 7}},        {kCursorEllipseMarquee, {7, 7}}};
    for (const auto& d : drawn) {
        const QCursor c = CursorForTool(d.cursor);
        // Qt reports this shape for a cursor made from a pixmap; a fallback to a standard arrow
        // would fail here.
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << d.cursor;
        EXPECT_EQ(c.hotSpot(), d.hot) << d.cursor;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << d.cursor;
    }
    EXPECT_EQ(CursorForTool(kCursorSizeWE).shape(), Qt::SizeHorCursor);
    // In Qt the B diagonal runs from bottom left to top right, which matches NESW; the F diagonal
    // is the other one, NWSE.
    EXPECT_EQ(CursorForTool(kCursorSizeNESW).shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(CursorForTool(kCursorSizeNS).shape(), Qt::SizeVerCursor);
    EXPECT_EQ(CursorForTool(kCursorSizeNWSE).shape(), Qt::SizeFDiagCursor);
}

}  // namespace
}  // namespace animotra::gui
