// The select tool, the marquees, the lasso and the magic wand on the real canvas.
#include "canvas_fixture.h"

namespace animotra::gui {
namespace {

using Tools = test::CanvasFixture;

Rect SelRect(const COrvObjSelection* s) {
    return s ? s->GetRect() : Rect{};
}

TEST_F(Tools, RectMarqueeReplacesAddsSubtractsAndDrags) {
    view->SetToolMode(kToolRectMarquee);
    Drag({10, 10}, {30, 20});
    ASSERT_TRUE(Selection() && Selection()->HasRegion());
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 30, 20}));
    EXPECT_EQ(UndoName(), "Undo Rectangular Selection");
    const size_t actions = doc->m_undoManager.UndoCount();

    // A click, or a band that is only a line, changes nothing and pushes nothing.
    Click({50, 50});
    Drag({50, 50}, {70, 50});
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 30, 20}));
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);

    Drag({40, 10}, {50, 20}, Qt::ShiftModifier);
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 50, 20}));
    // Subtracting starts outside: a press inside would drag the selection.
    Drag({5, 10}, {20, 20}, Qt::ControlModifier);
    EXPECT_EQ(SelRect(Selection()), (Rect{20, 10, 50, 20}));
    EXPECT_EQ(Selection()->GetPosLevel(15, 15), 0);

    // A press inside drags the selection; the first real move pushes one action.
    const size_t before = doc->m_undoManager.UndoCount();
    Drag({25, 15}, {35, 25});
    EXPECT_EQ(SelRect(Selection()), (Rect{30, 20, 60, 30}));
    EXPECT_EQ(doc->m_undoManager.UndoCount(), before + 1);
    EXPECT_EQ(UndoName(), "Undo Move Selection");

    // A region added after the move lands where it was drawn, beside the moved one.
    Drag({0, 0}, {5, 5}, Qt::ShiftModifier);
    EXPECT_EQ(Selection()->GetPosLevel(2, 2), 255);
    EXPECT_EQ(Selection()->GetPosLevel(35, 25), 255);
    EXPECT_EQ(Selection()->GetPosLevel(55, 25), 255);
    EXPECT_EQ(Selection()->GetPosLevel(45, 25), 0);  // the gap between the two parts
    EXPECT_EQ(Selection()->GetPosLevel(25, 15), 0);

    // Subtracting after the move also takes the moved region where it is shown.
    Drag({50, 15}, {70, 40}, Qt::ControlModifier);
    EXPECT_EQ(Selection()->GetPosLevel(55, 25), 0);
    EXPECT_EQ(Selection()->GetPosLevel(35, 25), 255);
    EXPECT_EQ(Selection()->GetPosLevel(2, 2), 255);

    doc->OnEditUndo();  // the subtraction
    doc->OnEditUndo();  // the added square
    doc->OnEditUndo();  // the move
    EXPECT_EQ(SelRect(Selection()), (Rect{20, 10, 50, 20}));
}

TEST_F(Tools, MarqueeSquareAndRoundCorners) {
    view->SetToolMode(kToolRectMarquee);
    settings.EqualWidthAndHeight = 1;
    Drag({40, 40}, {70, 50});
    EXPECT_EQ(SelRect(Selection()), (Rect{40, 40, 50, 50}));  // 30 x 10 becomes 10 x 10
    Drag({80, 40}, {50, 30});                                 // towards the pointer: left and up
    EXPECT_EQ(SelRect(Selection()), (Rect{70, 30, 80, 40}));
    settings.EqualWidthAndHeight = 0;
    settings.SelectionRoundCorner = 50;
    Drag({0, 0}, {40, 40});
    EXPECT_EQ(Selection()->GetPosLevel(20, 20), 255);
    EXPECT_EQ(Selection()->GetPosLevel(0, 0), 0);  // the corner is cut away
}

TEST_F(Tools, ZoomedMarqueeTakesInTheLastPartPixelFromTheImageBox) {
    // At zoom 3 the image box need not start on a multiple of the zoom; a band ending on a
    // pixel border must not take in one more pixel.
    view->SetZoom(3);
    for (int w = 380; w < 390 && view->ImageOrigin().x % 3 == 0; ++w) view->resize(w, 301);
    view->SetToolMode(kToolRectMarquee);
    ASSERT_NE(view->ImageOrigin().x % 3, 0) << "the test needs an image box off the zoom grid";
    Drag({5, 5}, {9, 8});
    EXPECT_EQ(SelRect(Selection()), (Rect{5, 5, 9, 8}));
    // A band ending inside a pixel takes it in.
    Press({20, 20});
    const QPoint end = At({24, 24}) + QPoint(1, 1);
    Send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(SelRect(Selection()), (Rect{20, 20, 25, 25}));
}

TEST_F(Tools, EllipseMarquee) {
    view->SetToolMode(kToolEllipseMarquee);
    Drag({10, 10}, {50, 30});
    ASSERT_TRUE(Selection());
    EXPECT_EQ(UndoName(), "Undo Elliptic Selection");
    EXPECT_EQ(Selection()->GetPosLevel(30, 20), 255);
    EXPECT_EQ(Selection()->GetPosLevel(11, 11), 0);
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 50, 30}));

    // Zoomed out far in a wide window, a band can span more canvas pixels than a region may
    // hold: no region is made, so the selection stays and nothing is pushed.
    const size_t actions = doc->m_undoManager.UndoCount();
    view->SetZoom(-8);
    view->resize(4400, 200);
    const Rect before = SelRect(Selection());
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        Drag({-16800, 0}, {16800, 60}, mods);
        ASSERT_TRUE(Selection());
        EXPECT_TRUE(Selection()->HasRegion());
        EXPECT_EQ(SelRect(Selection()), before);
        EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
    }
}

TEST_F(Tools, LassoClosesAfterThreePointsAndForgetsPointsOnToolChange) {
    view->SetToolMode(kToolLasso);
    Click({10, 10});
    Click({60, 10});
    DoubleClick({60, 10});
    Release({60, 10});
    EXPECT_FALSE(Selection()) << "two points leave the lasso open";
    Click({60, 60});
    DoubleClick({60, 60});
    Release({60, 60});
    ASSERT_TRUE(Selection() && Selection()->HasRegion());
    EXPECT_EQ(UndoName(), "Undo Lasso Selection");
    EXPECT_EQ(Selection()->GetPosLevel(50, 20), 255);
    EXPECT_EQ(Selection()->GetPosLevel(15, 50), 0);
    EXPECT_TRUE(CCanvasTool::Drag().points.empty());

    // With the button held the lasso draws freehand: every point of the drag is a corner.
    Selection()->SetSelectionEmpty();
    Press({70, 10});
    for (Point p : {Point{110, 10}, Point{110, 50}, Point{90, 30}, Point{70, 50}}) Move(p);
    DoubleClick({70, 50});
    Release({70, 50});
    ASSERT_TRUE(Selection()->HasRegion());
    EXPECT_EQ(SelRect(Selection()), (Rect{70, 10, 110, 50}));
    EXPECT_EQ(Selection()->GetPosLevel(100, 20), 255);
    EXPECT_EQ(Selection()->GetPosLevel(90, 45), 0) << "the notch the freehand path drew";

    // Half a polygon is dropped by a change of tool: the polygon tool starts afresh.
    Click({90, 10});
    Click({100, 10});
    view->SetToolMode(kToolPolygon);
    EXPECT_TRUE(CCanvasTool::Drag().points.empty());
    EXPECT_FALSE(CCanvasTool::Drag().Has(CToolDragState::kTracking));
}

TEST_F(Tools, MagicWandSelectsTheObjectAndClearsOutsideTheCanvas) {
    view->SetToolMode(kToolMagicWand);
    Click({20, 20});
    ASSERT_TRUE(Selection() && Selection()->HasRegion());
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 50, 40}));
    EXPECT_EQ(UndoName(), "Undo Magic Wand Selection");
    Click({-5, 20});
    EXPECT_FALSE(Selection()->HasRegion());
    doc->OnEditUndo();
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 50, 40}));
    // Without a selection a click outside does nothing.
    Selection()->SetSelectionEmpty();
    const size_t actions = doc->m_undoManager.UndoCount();
    Click({-5, 20});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
}

TEST_F(Tools, MagicWandTakesEverySimilarPixelWhenNotConnected) {
    // A second placement of the red picture, apart from the first.
    AddPlacement(doc->GetFrame(0), Obj(0), 75, 5);
    view->OnUpdate(nullptr, HINT_FRAME_OBJECTS_CHANGED, doc->GetFrame(0));
    view->SetToolMode(kToolMagicWand);
    settings.ConnectedPixelsMagicWand = 1;
    Click({20, 20});
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 10, 50, 40}));
    EXPECT_EQ(Selection()->GetPosLevel(80, 10), 0);
    settings.ConnectedPixelsMagicWand = 0;
    // First the background, so that the next press on the red is off the selection.
    Click({100, 80});
    Click({20, 20});
    EXPECT_EQ(SelRect(Selection()), (Rect{10, 5, 115, 40}));
    EXPECT_EQ(Selection()->GetPosLevel(80, 10), 255);
    EXPECT_EQ(Selection()->GetPosLevel(60, 20), 0);
}

TEST_F(Tools, SelectToolSelectsAndMovesObjects) {
    view->SetToolMode(kToolSelect);
    Click({20, 20});
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(doc->m_selectedObjects.GetHead(), Obj(0));
    Click({75, 55}, Qt::ShiftModifier);
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);
    Click({75, 55}, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl wins: toggled off
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);
    Click({75, 55}, Qt::ShiftModifier);

    // A press on a selected object keeps both, so both move.
    const auto before = Bytes();
    Drag({20, 20}, {25, 23});
    EXPECT_EQ(Inst(0, 0)->m_nLeft, 15);
    EXPECT_EQ(Inst(0, 0)->m_nTop, 13);
    EXPECT_EQ(Inst(0, 1)->m_nLeft, 75);
    EXPECT_EQ(Inst(1, 0)->m_nLeft, 10) << "other frames keep their placements";
    ExpectUndoRedo(before, "Undo Move Object(s)");

    // Nothing under the pointer clears the selection.
    Click({110, 5});
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty());
}

TEST_F(Tools, LockedObjectsRefuseToMove) {
    Inst(0, 0)->m_bLocked = true;
    view->SetToolMode(kToolSelect);
    const auto before = Bytes();
    Drag({20, 20}, {40, 40});
    EXPECT_EQ(Inst(0, 0)->m_nLeft, 10);
    EXPECT_EQ(Bytes(), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LoadStringText(61539));
}

TEST_F(Tools, ToolCommandsAreCheckedAndTextToolsWaitForTheTextBars) {
    for (int mode = 0; mode < kToolCount; ++mode) {
        ASSERT_TRUE(view->RunCommand(kToolCommands[mode])) << mode;
        EXPECT_EQ(view->ToolMode(), mode);
        CCmdUI ui;
        view->RunUpdate(kToolCommands[mode], ui);
        EXPECT_TRUE(ui.checked);
        EXPECT_EQ(ui.enabled, mode != kToolText && mode != kToolSymbol) << mode;
    }
    std::vector<Point> texts;
    view->ToolHooks().prepareNewText = [&](Point p) { texts.push_back(p); };
    CCmdUI ui;
    view->RunUpdate(kToolCommands[kToolText], ui);
    EXPECT_TRUE(ui.enabled);
    view->SetToolMode(kToolText);
    Click({30, 40});
    Click({130, 40});  // outside the canvas
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], (Point{30, 40}));
    std::vector<Point> symbols;
    view->ToolHooks().prepareNewSymbol = [&](Point p) { symbols.push_back(p); };
    view->SetToolMode(kToolSymbol);
    Click({5, 85});
    EXPECT_EQ(symbols, (std::vector<Point>{{5, 85}}));
    EXPECT_EQ(texts.size(), 1u);
}

}  // namespace
}  // namespace animotra::gui
