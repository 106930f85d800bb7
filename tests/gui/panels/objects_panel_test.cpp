// The objects panel as the program builds it: the list's rows, its clicks and context menu, and
// the options page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include "actions/object_list_commands.h"
#include "gui/platform/command_ids.h"
#include "panel_fixture.h"

namespace animotra::gui::test {
namespace {

using ObjectsPanelTest = PanelFixture;

// Rows run opposite to the object list, whose tail is the topmost object: with six objects, row r
// shows Obj(5 - r), so row 1 is Obj(4).
TEST_F(ObjectsPanelTest, RowsListTheShownFrameTopFirstAndMirrorTheSelection) {
    StartWithSix();
    ASSERT_EQ(List()->Model()->rowCount(), 6);
    EXPECT_EQ(Row(0)->GetObject(), Obj(5));
    EXPECT_EQ(Row(5)->GetObject(), Obj(0));
    EXPECT_EQ(List()->Model()->data(List()->Model()->index(1), Qt::DisplayRole).toString(),
              QStringLiteral("Ellipse - 1"));

    // Clicks select objects in the document, Ctrl adds.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(1));
    ASSERT_EQ(Doc().m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(Doc().m_selectedObjects.GetHead(), Obj(4));
    // The selection holds objects, while the shell's current object is the instance of that object
    // in the shown frame.
    EXPECT_EQ(shell->CurrentObject(), Doc().m_session.currentFrame->m_instances.GetAt(4));
    // Row 3 is Obj(2), by the same 5 - r rule.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(3));
    EXPECT_EQ(Doc().m_selectedObjects.GetCount(), 2);
    EXPECT_TRUE(Doc().m_selectedObjects.Contains(Obj(2)));

    // And the document's selection comes back into the rows.
    Doc().m_selectedObjects.ReleaseAll();
    Doc().m_selectedObjects.AddTail(Obj(0));
    // Changing the selection list directly tells no view about it, so this hint is what makes the
    // rows follow.
    Doc().UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, Doc().m_session.currentFrame.get());
    EXPECT_TRUE(List()->selectionModel()->isRowSelected(5, {}));
    // Row 1 was clicked earlier, so this shows that the old row selection is replaced and not
    // added to.
    EXPECT_FALSE(List()->selectionModel()->isRowSelected(1, {}));
}

TEST_F(ObjectsPanelTest, KindIconsAndTooltipsFollowTheKinds) {
    // The plain and the transformable image share an icon and a tooltip, so the user sees them as
    // one kind.
    const struct {
        int kind, icon;
        const char* tip;
    } cases[] = {{kObjImage, 2, "Image Object"},
                 {kObjEllipse, 4, "Elliptical Object"},
                 {kObjRectangle, 3, "Rectangular Object"},
                 {kObjPolygon, 5, "Polygonal Object"},
                 {kObjTransformableImage, 2, "Image Object"},
                 {kObjText, 6, "Text Object"},
                 {kObjSymbol, 7, "Symbol Object"}};
    for (const auto& c : cases) {
        EXPECT_EQ(KindIconIndex(c.kind), c.icon) << c.kind;
        EXPECT_EQ(KindToolTip(c.kind), QString::fromLatin1(c.tip));
    }
}

// Dropping the two selected rows on the sky's row puts both objects directly above the sky.
TEST_F(ObjectsPanelTest, DraggedRowsRestackTheirObjects) {
    StartWithSix();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(1));
    // The pointers are taken before the drop because Obj(k) looks up by position, and the same
    // index gives another object afterwards.
    CFrameObject* yellow = Obj(5);
    CFrameObject* ellipse = Obj(4);
    // A drag cannot run offscreen; its drop lands here.
    const QRect sky = List()->visualRect(List()->Model()->index(5));
    ASSERT_EQ(Doc().m_selectedObjects.GetCount(), 2);
    // The point lies just under the top edge of the sky's row, so the drop goes above that row.
    ASSERT_TRUE(List()->DropSelectedRowsAt({sky.center().x(), sky.top() + 2}));
    // The dragged objects keep their order among themselves: the ellipse was below the yellow
    // square at 4 and 5, and is still below it at 1 and 2. The objects formerly at 1 to 3 move up
    // by two.
    EXPECT_EQ(Obj(1), ellipse);
    EXPECT_EQ(Obj(2), yellow);
    EXPECT_EQ(Row(5)->GetObject(), Obj(0));
    EXPECT_EQ(Row(4)->GetObject(), ellipse);
    // Both objects moved in one step, so a single Undo restores them.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(Obj(5), yellow);
}

TEST_F(ObjectsPanelTest, ViewMenuTogglesTheObjectsToolbar) {
    StartWithSix();
    QToolBar* bar = Panel()->Frame()->ToolBar();
    EXPECT_TRUE(MenuItem({QStringLiteral("View")}, ID_VIEW_OBJECTS_TOOLBAR)->isChecked());
    ASSERT_TRUE(Choose({QStringLiteral("View")}, ID_VIEW_OBJECTS_TOOLBAR));
    // isHidden reports the bar's own hidden state, so the check does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(MenuItem({QStringLiteral("View")}, ID_VIEW_OBJECTS_TOOLBAR)->isChecked());
}

TEST_F(ObjectsPanelTest, EyeAndLockClicksToggleWithUndo) {
    StartWithSix();
    // The instance is kept so that the last check looks at the very one whose eye was clicked.
    // Column 0 holds the eye and column 1 the lock.
    CObjectInstance* ellipse = Row(1);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
    EXPECT_FALSE(ellipse->m_bVisible);
    EXPECT_TRUE(Doc().m_selectedObjects.IsEmpty()) << "the eye does not select";
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(4, 1));
    EXPECT_FALSE(Row(4)->m_bLocked) << "the red square was locked";
    // The clicks are separate steps undone in reverse, so the lock returns first and the eye
    // second.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_TRUE(Row(4)->m_bLocked);
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_TRUE(ellipse->m_bVisible);
}

TEST_F(ObjectsPanelTest, ContextMenuAndToolbarCarryTheObjectCommands) {
    StartWithSix();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(2));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(3));
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowPoint(2),
                            List()->viewport()->mapToGlobal(RowPoint(2)));
    // The menu has to open without blocking, because the code after this call searches the
    // top-level widgets for it.
    QApplication::sendEvent(List()->viewport(), &event);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ObjectsListMenu")) menu = qobject_cast<QMenu*>(w);
    ASSERT_NE(menu, nullptr);
    QAction* combine = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toInt() == ID_OBJECT_COMBINE) combine = a;
    ASSERT_NE(combine, nullptr);
    EXPECT_TRUE(combine->isEnabled());
    combine->trigger();
    // Triggering an action from code does not close its menu, so that is done explicitly.
    menu->close();
    // Two of the six objects became one, which leaves five.
    EXPECT_EQ(Doc().m_objects.GetCount(), 5);
    EXPECT_EQ(List()->Model()->rowCount(), 5);

    QToolBar* bar = Panel()->Frame()->ToolBar();
    QAction* front = nullptr;
    for (QAction* a : bar->actions())
        if (a->data().toInt() == ID_ARRANGE_BRING_TO_FRONT) front = a;
    ASSERT_NE(front, nullptr);
    // Refreshes the enabled states after the merge, so the button is not read or triggered in a
    // stale state.
    frame->Router().UpdateAll();
    ASSERT_TRUE(front->isEnabled());
    front->trigger();
    EXPECT_EQ(Row(0)->GetObject(), Doc().m_selectedObjects.GetTail()) << "the merged object on top";
    // The first Undo takes back the move to the front and the second the merge, so row 2 shows
    // Obj(3) again.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(List()->Model()->rowCount(), 6);
    EXPECT_EQ(Row(2)->GetObject(), Obj(3));
}

TEST_F(ObjectsPanelTest, PageChoosesTheRowsAndTheirSize) {
    StartWithSix();
    CObjectPanelPage* page = Panel()->Page();
    EXPECT_TRUE(page->AllObjects()->isChecked());
    page->VisibleObjects()->click();
    EXPECT_EQ(Doc().Settings().ShowAllItems, 0);
    EXPECT_EQ(List()->Model()->rowCount(), 5) << "the yellow square is hidden here";
    page->AllObjects()->click();
    EXPECT_EQ(List()->Model()->rowCount(), 6);

    ASSERT_EQ(page->ThumbnailCombo()->count(), 7);
    EXPECT_EQ(page->ThumbnailCombo()->itemText(6), QStringLiteral("128 x 128"));
    // Setting the index from code does not emit activated, which a combo box sends only for a
    // user's choice, so the test emits it itself.
    page->ThumbnailCombo()->setCurrentIndex(6);
    emit page->ThumbnailCombo()->activated(6);
    EXPECT_EQ(Doc().Settings().ThumbnailSizeOption, 6);
    // A row is 4 pixels higher than its 128 pixel thumbnail.
    EXPECT_EQ(List()->visualRect(List()->Model()->index(0)).height(), 132);
    EXPECT_EQ(List()->visualRect(List()->Model()->index(0)).width(), 348) << "the extent";
    // A name longer than the extent leaves room for widens every row to its end, and the list
    // scrolls sideways that far instead of cutting it.
    const QString name = QStringLiteral("A rather long name for the sky behind everything");
    // The name is set on the object without telling the list, so the rows must be filled again
    // before their width is measured.
    Obj(0)->SetName(name.toStdString());
    List()->FillAllObjects();
    // The name starts right after cell 2. QRect's right() is the last pixel inside, hence the 1: a
    // cell at 100 that is 20 wide has right() 119, and the text begins at 120.
    const int needed =
        List()->CellRect(0, 2).right() + 1 + List()->fontMetrics().horizontalAdvance(name);
    const int rowWidth = List()->visualRect(List()->Model()->index(0)).width();
    EXPECT_GE(rowWidth, needed);
    // The list is made narrower than its rows to force sideways scrolling. For a 400 pixel row in
    // a 250 pixel viewport, the bar would have to reach at least 150.
    List()->resize(268, 400);
    QApplication::processEvents();
    EXPECT_GE(List()->horizontalScrollBar()->maximum(), rowWidth - List()->viewport()->width());
    page->ThumbnailCombo()->setCurrentIndex(2);
    emit page->ThumbnailCombo()->activated(2);
    EXPECT_EQ(List()->visualRect(List()->Model()->index(0)).height(), 68);
    // The offset is taken from the row's own left edge, so it is a distance within the row.
    EXPECT_EQ(List()->CellRect(0, 0).left() - List()->visualRect(List()->Model()->index(0)).left(),
              82);
}

TEST_F(ObjectsPanelTest, TransparencyFollowsTheSelectedRows) {
    StartWithSix();
    QSpinBox* edit = Panel()->Page()->Transparency();
    EXPECT_FALSE(edit->isEnabled());
    // With nothing selected the field shows no number; trimming allows for blanks used as its
    // empty text.
    EXPECT_EQ(edit->text().trimmed(), QString());
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(5));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(4));
    EXPECT_EQ(edit->text(), QStringLiteral("0")) << "both opaque";
    CAnimFrame* f = Doc().m_session.currentFrame.get();
    // Written straight into the instances, these values reach the field only when the clicks below
    // select the rows again. Rows 4 and 3 are instances 1 and 2.
    f->m_instances.GetAt(1)->m_nTransparency = 10;
    f->m_instances.GetAt(2)->m_nTransparency = 20;
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(4));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(3));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->text().trimmed(), QString()) << "10 and 20 differ";
    // Setting one number over a mixed selection gives it to every selected instance.
    edit->setValue(30);
    EXPECT_EQ(f->m_instances.GetAt(1)->m_nTransparency, 30);
    EXPECT_EQ(f->m_instances.GetAt(2)->m_nTransparency, 30);
    // Reads the value back from the instances, which now agree, so the field shows a number
    // instead of a blank.
    List()->UpdatePanelTransparency();
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    // Undo brings back the instance's own earlier value, 20, and not a value shared by the
    // selection.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(f->m_instances.GetAt(2)->m_nTransparency, 20);
}

}  // namespace
}  // namespace animotra::gui::test
