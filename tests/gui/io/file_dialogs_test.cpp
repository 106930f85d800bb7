// The file dialogs as the user meets them: filter labels that name each pattern once while
// matching either case, a first size with whole columns, and save dialogs titled after what
// they save.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "../app_fixture.h"
#include "gui/io/export_file_dialog.h"
#include "gui/io/save_as_commands.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui::test {
namespace {

// The input alternates labels and pattern lists, parted by single bars and closed by a double one;
// the result is the form QFileDialog takes, with ;; between filters. A bracket of patterns in a
// label is replaced by one built from the list, so Html File gains *.html, while (s) and (Tag
// Image File Format) stay as plain text.
TEST(FileDialogFilters, PipeFiltersNameEachPatternOnce) {
    const struct {
        const char* pipes;
        const char* qt;
    } cases[] = {
        {"GIF File(*.gif)|*.gif||", "GIF File (*.gif)"},
        {"Audio File(s)(*.avi;*.wav)|*.avi;*.wav|AVI Files(*.avi)|*.avi||",
         "Audio File(s) (*.avi *.wav);;AVI Files (*.avi)"},
        {"TIFF (Tag Image File Format)|*.tif;*.tiff||",
         "TIFF (Tag Image File Format) (*.tif *.tiff)"},
        {"Html File(*.htm)|*.htm;*.html||", "Html File (*.htm *.html)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFilterFromPipes(c.pipes).toStdString(), c.qt) << c.pipes;
}

// The patterns are named once, in lower case; the dialog still lists a name in capitals.
TEST(FileDialogFilters, ALowerCasePatternListsUpperCaseNames) {
    // A plain TEST has no fixture to start the application, and no widget can be built before the
    // QApplication exists.
    App();
    QTemporaryDir dir;
    for (const char* name : {"photo.gif", "PHOTO2.GIF", "other.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CExportFileDialog dialog(nullptr, QStringLiteral("GIF File(*.gif)|*.gif||"),
                             QStringLiteral("GIF"), QString());
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QStringList listed;
    // The dialog's file model reads the folder on a thread of its own, so rows turn up some time
    // after show(). The names are gathered anew on each pass, for at most 300 passes of 10 ms.
    for (int k = 0; k < 300 && listed.size() < 2; ++k) {
        QTest::qWait(10);
        listed.clear();
        const QModelIndex root = tree->rootIndex();
        for (int r = 0; r < tree->model()->rowCount(root); ++r)
            listed << tree->model()->index(r, 0, root).data().toString();
    }
    // This sort is case-sensitive and puts capitals first, so the expected string does not depend
    // on the order of the rows.
    listed.sort();
    EXPECT_EQ(listed.join(' ').toStdString(), "PHOTO2.GIF photo.gif");
}

TEST(FileDialogFilters, DialogsOpenLargeWithinTheScreen) {
    App();
    CExportFileDialog dialog(nullptr, QStringLiteral("GIF File(*.gif)|*.gif||"),
                             QStringLiteral("GIF"), QString());
    const QSize avail = QGuiApplication::primaryScreen()->availableGeometry().size();
    // boundedTo takes the smaller width and the smaller height separately: an available area of
    // 1000 x 800 gives a limit of 900 x 720, and so a dialog of 900 x 600.
    EXPECT_EQ(dialog.size(), QSize(960, 600).boundedTo(avail * 0.9));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    // The name column takes the room the others leave.
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
}

struct SaveDialogTitles : AppFixture {};

TEST_F(SaveDialogTitles, EachSaveDialogNamesWhatItSaves) {
    StartWith(2, 32, 32);
    std::vector<std::pair<int, std::string>> expected = {
        {ID_SAVE_AS_GIF, "Save as GIF"},
        {ID_SAVE_AS_PSD, "Save as PSD"},
        {ID_SAVE_AS_AVI, "Save as AVI Video"},
        {ID_SAVE_AS_ANI, "Save as Animated Cursor"},
        {ID_SAVE_AS_CUR, "Save as Cursor"},
        {ID_SAVE_AS_ICO, "Save as Icon"},
        {ID_SAVE_AS_SWF, "Save as Flash Movie"},
        {ID_EXPORT_HTML, "Export HTML Page"},
        {ID_EXPORT_FRAMES_JPEG, "Export Frames as JPEG Files"},
        {ID_EXPORT_FRAMES_CUR, "Export Frames as CUR Files"},
    };
    for (const auto& [id, title] : expected) {
        // Fresh for each command, so one that opens no dialog leaves an empty title and fails,
        // instead of passing on an earlier title.
        QString shown;
        SetFileDialogAnswer([&shown](QFileDialog& d) { shown = d.windowTitle(); });  // cancelled
        frame->Router().UpdateAll();
        ASSERT_TRUE(frame->Router().Execute(id)) << id;
        EXPECT_EQ(shown.toStdString(), title) << id;
    }
}

}  // namespace
}  // namespace animotra::gui::test
