/*
 * Checks the texts looked up by number, and that message boxes can be answered by a handler
 * instead of a user.
 */
#include "gui/platform/string_table.h"

#include <gtest/gtest.h>

#include "../gui_test_app.h"

namespace animotra::gui {
namespace {

TEST(StringTable, MessagesFormatTheirArgumentOnce) {
    test::App();
    EXPECT_EQ(LoadStringText(IDS_APP_TITLE), "Orvanta Animotra");
    EXPECT_TRUE(LoadStringText(123456).isEmpty());
    // The %s inside the argument must come out as typed, not be formatted again.
    EXPECT_EQ(FormatMessage(IDS_SAVE_FAILED, "/tmp/a%s.gif"),
              "Saving to the file /tmp/a%s.gif failed.");
}

TEST(StringTable, MessageBoxesGoThroughTheHandler) {
    test::App();
    QString seen;
    SetMessageBoxHandler([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        seen = text;
        return QMessageBox::Yes;
    });
    EXPECT_EQ(AppMessageBox(IDS_CANNOT_OPEN_FILE, "walk.gif", QMessageBox::Critical),
              QMessageBox::Yes);
    EXPECT_EQ(seen, "Cannot open the file walk.gif.");
    // The handler refers to the local string, so it is removed before the test returns.
    SetMessageBoxHandler(nullptr);
}

}  // namespace
}  // namespace animotra::gui
