/*
 * Drives the Object menu as a user would, then reads the object list, the selection and the
 * collected messages to see what each command did. The steps depend on their order: the object
 * made by the first command is the one that is moved and duplicated, and the undos unwind that
 * same sequence.
 */
#include <gtest/gtest.h>

#include "../app_fixture.h"
#include "gui/app/animotra_view.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui::test {
namespace {

using ObjectMenuTest = AppFixture;

// The Object menu's items run the objects list's commands on the document, enabled by the
// selection, and each is undone from the Edit menu.
TEST_F(ObjectMenuTest, ItemsFollowTheSelectionAndUndo) {
    StartWith(2);
    CAnimotraDoc& doc = Doc();
    const int n = doc.m_objects.GetCount();
    ASSERT_GE(n, 2);
    doc.m_selectedObjects.ReleaseAll();
    const QStringList menu{QStringLiteral("Object")};
    EXPECT_FALSE(MenuItem(menu, ID_OBJECT_DUPLICATE)->isEnabled());
    EXPECT_FALSE(MenuItem(menu, ID_ARRANGE_BRING_FORWARD)->isEnabled());
    EXPECT_FALSE(MenuItem(menu, ID_OBJECT_NEW)->icon().isNull());

    ASSERT_TRUE(Choose(menu, ID_OBJECT_NEW));
    EXPECT_EQ(doc.m_objects.GetCount(), n + 1);
    CFrameObject* added = doc.m_objects.GetTail();
    EXPECT_EQ(doc.m_selectedObjects.GetTail(), added);
    EXPECT_EQ(MenuItem(menu, ID_OBJECT_MAKE_FRAME_SINGLE)->isEnabled(),
              doc.m_session.currentFrame->CountVisibleInstances() >= 2);
    // The new object is already at the tail, which is the front, so this only gives a message and
    // leaves no undo step.
    ASSERT_TRUE(Choose(menu, ID_ARRANGE_BRING_FORWARD));
    EXPECT_EQ(messages, QStringList{LoadStringText(IDS_ALREADY_IN_FRONT)});
    messages.clear();

    // With n = 2 the object moves from index 2 to index 1.
    ASSERT_TRUE(Choose(menu, ID_ARRANGE_SEND_BACKWARD));
    EXPECT_EQ(doc.m_objects.GetAt(n - 1), added);
    EXPECT_EQ(messages, QStringList{});
    ASSERT_TRUE(Choose(menu, ID_OBJECT_DUPLICATE));
    EXPECT_EQ(doc.m_objects.GetCount(), n + 2);
    // The first Undo removes the duplicate, the second returns the added object to the tail, and
    // the third removes it.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(doc.m_objects.GetTail(), added);
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(doc.m_objects.GetCount(), n);

    // Away from the Edit page every item is disabled.
    frame->View()->ActivatePage(1);
    EXPECT_FALSE(MenuItem(menu, ID_OBJECT_NEW)->isEnabled());
}

}  // namespace
}  // namespace animotra::gui::test
