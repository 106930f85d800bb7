// The rectangle, ellipse and polygon tools on the real canvas.
#include "canvas_fixture.h"

namespace animotra::gui {
namespace {

using ShapeTools = test::CanvasFixture;

// Both tools go through the same steps, so one table drives them. The fixture's document already
// holds two objects: the rectangle lands at index 2 and the ellipse at index 3, which the name
// checks at the end depend on.
TEST_F(ShapeTools, RectangleAndEllipseMakeOneObjectShownInTheCurrentFrame) {
    // An odd width shows the rounding. A drag of 40 by 20 gives an image of 45 by 25, and half of
    // 5 is cut to 2, so the placement starts at 18, 28.
    settings.PaintShapeWidth = 5;
    settings.FillInsideShape = 1;
    settings.ShapeOpacity = 40;
    settings.PaintForeColor = RGB(0, 0, 255);
    settings.PaintBackgndColor = RGB(255, 255, 0);
    const struct {
        int mode;
        int kind;
        const char* undo;
    } tools[] = {{kToolRect, kObjRectangle, "Undo Paint Rectangle"},
                 {kToolEllipse, kObjEllipse, "Undo Paint Ellipse"}};
    for (const auto& t : tools) {
        view->SetToolMode(t.mode);
        const auto before = Bytes();
        const int objects = doc->m_objects.GetCount();
        Drag({20, 30}, {60, 50});
        // This has to be fatal: everything below reads the tail object, which would be an older
        // one if the tool had made nothing.
        ASSERT_EQ(doc->m_objects.GetCount(), objects + 1) << t.mode;
        CFrameObject* o = doc->m_objects.GetTail();
        EXPECT_EQ(o->m_nKind, t.kind);
        ASSERT_TRUE(o->GetShape());
        // The box with the line centred on its edge.
        EXPECT_EQ(DibWidth(o->GetImage()), 40 + 5);
        EXPECT_EQ(DibHeight(o->GetImage()), 20 + 5);
        EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);
        EXPECT_EQ(doc->m_selectedObjects.GetHead(), o);
        // Every frame gets a placement of the one shared object, but just the current frame's is
        // visible and takes the opacity setting.
        CObjectInstance* shown = doc->GetFrame(0)->m_instances.GetTail();
        CObjectInstance* hidden = doc->GetFrame(1)->m_instances.GetTail();
        EXPECT_EQ(shown->GetObject(), o);
        EXPECT_EQ(hidden->GetObject(), o);
        EXPECT_TRUE(shown->m_bVisible);
        EXPECT_EQ(shown->m_nTransparency, 40);
        EXPECT_FALSE(hidden->m_bVisible);
        EXPECT_EQ(hidden->m_nTransparency, 0);
        EXPECT_EQ(shown->m_nLeft, 20 - 2);  // less half the line width
        EXPECT_EQ(shown->m_nTop, 30 - 2);
        // The fill colour inside, the line colour on the edge.
        EXPECT_EQ(o->GetPixel(22, 12), 0xFFFFFF00u);
        // The image is 45 by 25, so 22, 12 is its middle, while row 1 lies in the five-pixel line
        // along the top. Both pixels have full alpha: the opacity of 40 is kept on the placement
        // and is not drawn into the image.
        EXPECT_EQ(o->GetPixel(22, 1), 0xFF0000FFu);
        ExpectUndoRedo(before, t.undo);
    }
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means the name begins with this prefix.
    EXPECT_EQ(doc->m_objects.GetAt(2)->GetName().rfind("Rectangle - ", 0), 0u);
    EXPECT_EQ(doc->m_objects.GetAt(3)->GetName().rfind("Ellipse - ", 0), 0u);
}

TEST_F(ShapeTools, TooSmallOrInvisibleShapesMakeNothing) {
    const struct {
        Point to;
        int width;
        int fill;
        bool made;
    } cases[] = {
        {{22, 22}, 1, 1, false},  // 3 x 3 pixels
        {{23, 23}, 1, 1, true},   // 4 x 4 pixels
        {{40, 40}, 0, 0, false},  // no line and no fill
        {{40, 40}, 0, 1, true},
    };
    view->SetToolMode(kToolRect);
    for (const auto& c : cases) {
        settings.PaintShapeWidth = c.width;
        settings.FillInsideShape = c.fill;
        const int objects = doc->m_objects.GetCount();
        // Counting undo actions as well as objects shows that a refused shape leaves no empty step
        // in the undo list.
        const size_t actions = doc->m_undoManager.UndoCount();
        Drag({20, 20}, c.to);
        EXPECT_EQ(doc->m_objects.GetCount(), objects + (c.made ? 1 : 0))
            << c.to.x << " " << c.width;
        EXPECT_EQ(doc->m_undoManager.UndoCount(), actions + (c.made ? 1 : 0));
    }
}

TEST_F(ShapeTools, PolygonClosesByDoubleClickAndAlwaysFreesItsPoints) {
    settings.PaintShapeWidth = 2;
    view->SetToolMode(kToolPolygon);
    Click({10, 10});
    Click({50, 10});
    DoubleClick({50, 10});
    Release({50, 10});
    EXPECT_EQ(doc->m_objects.GetCount(), 2) << "two points stay open";
    // The double click on the second point neither adds a third point nor closes the shape. The
    // points live in the drag state shared by the tools, so the next click carries on from them.
    EXPECT_EQ(CCanvasTool::Drag().points.size(), 2u);
    const auto before = Bytes();
    Click({30, 40});  // the third point
    DoubleClick({30, 40});
    Release({30, 40});
    ASSERT_EQ(doc->m_objects.GetCount(), 3);
    CFrameObject* o = doc->m_objects.GetTail();
    EXPECT_EQ(o->m_nKind, kObjPolygon);
    EXPECT_EQ(doc->GetFrame(0)->m_instances.GetTail()->m_nLeft, 10 - 1);
    EXPECT_TRUE(CCanvasTool::Drag().points.empty());
    ExpectUndoRedo(before, "Undo Paint Polygon");

    // A closed polygon too flat to draw frees its points as well.
    Click({10, 70});
    // One pixel lower than its neighbours: there are enough points to close the polygon, yet its
    // box is just two pixel rows high.
    Click({40, 71});
    Click({70, 70});
    DoubleClick({70, 70});
    Release({70, 70});
    EXPECT_EQ(doc->m_objects.GetCount(), 3);
    EXPECT_TRUE(CCanvasTool::Drag().points.empty());
    // A vector that was merely cleared would be empty but keep its buffer. A capacity of zero
    // shows that the memory was given back.
    EXPECT_EQ(CCanvasTool::Drag().points.capacity(), 0u);
}

}  // namespace
}  // namespace animotra::gui
