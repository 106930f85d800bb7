// Every command of the menus, the toolbars and the accelerators, run from the window as main
// builds it: an enabled command reaches a handler of the program and changes something the
// user can see (the document, the window, a setting, the clipboard) or opens something (a
// dialog, a message, a file dialog, the browser). A command whose work is not built yet must
// be disabled by its update handler.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <set>
#include <sstream>

#include "../app_fixture.h"
#include "base/byte_stream.h"
#include "gui/app/animotra_view.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/original_view.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/progress_status_bar.h"
#include "gui/platform/web_browser.h"

namespace animotra::gui::test {
namespace {

struct CommandTable : AppFixture {
    // What the user can see of the program, as one text.
    std::string Fingerprint() {
        std::ostringstream out;
        CAnimotraDoc& doc = Doc();
        MemorySink sink;
        EXPECT_TRUE(doc.WriteProject(sink, nullptr));
        const std::vector<uint8_t>& bytes = sink.Data();
        out << std::hash<std::string>()(std::string(bytes.begin(), bytes.end())) << ' '
            << doc.IsModified() << ' ' << doc.GetFrameCount() << ' ' << doc.m_nWidth << 'x'
            << doc.m_nHeight << '|';
        for (CAnimFrame* f : doc.m_session.selectedFrames) out << doc.GetFrameIndex(f) << ',';
        out << '|';
        for (CFrameObject* o : doc.m_selectedObjects) out << doc.m_objects.IndexOf(o) << ',';
        out << '|' << bool(doc.m_session.pixelSelection) << bool(doc.m_session.trackerTarget)
            << doc.GetFrameIndex(doc.m_session.currentFrame.get()) << '|';
        out << doc.m_undoManager.UndoCount() << ' ' << doc.m_undoManager.RedoCount() << '|';
        for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO})
            out << frame->Router().ActionFor(id)->text().toStdString() << '|';
        CAnimotraView* view = frame->View();
        out << view->WorkspaceMode() << ' ' << view->Tabs()->currentIndex() << ' '
            << view->EditPictureView()->ToolMode() << ' ';
        if (COriginalView* v = view->ZoomView(view->WorkspaceMode())) out << v->GetZoom();
        out << '|' << frame->isVisible() << frame->windowState() << '|';
        for (QWidget* w : frame->findChildren<QWidget*>())
            if (qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w) ||
                qobject_cast<QStatusBar*>(w))
                out << w->isHidden();
        out << '|' << QApplication::focusWidget() << '|';
        for (int p = 0; p < 4; ++p) out << frame->StatusBar()->PaneText(p).toStdString() << '/';
        for (const SettingRow& row : SettingsTable()) out << AppSettings().*row.member << ',';
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        if (clip)
            for (const QString& f : clip->formats()) out << f.toStdString() << qHash(clip->data(f));
        out << '|' << dialogs.size() << ' ' << messages.size() << ' ' << fileDialogs << ' '
            << urls.size();
        return out.str();
    }

    std::vector<std::string> dialogs;  // class names of the modal windows that opened
    int fileDialogs = 0;
    QList<QUrl> urls;
};

TEST_F(CommandTable, EveryEnabledCommandReachesAHandlerAndDoesSomething) {
    // A project of three frames over a white back, a red square that moves and a blue one
    // that stays; the red square, shown in the current frame away from the edges, is the
    // selected object, so the object, align and image commands have work to do.
    {
        CAnimation a;
        MakeMovingSquare(a, 3, 40, 30);
        for (CAnimFrame* f : a.Frames()) f->m_instances.GetAt(1)->m_nLeft += 6;
        ASSERT_TRUE(a.WriteProject(dir.filePath("walk.amt").toStdString(), nullptr));
    }
    Start({dir.filePath("walk.amt")});
    Doc().m_selectedObjects.ReleaseAll();
    Doc().m_selectedObjects.AddTail(Doc().m_objects.GetAt(1));
    // A picture with detail, which every image command changes; given again before each
    // command, since one command may leave it flat for the next.
    const auto detail = [&] {
        CAnimFrame* current = Doc().m_session.currentFrame.get();
        if (!current) return;
        for (CObjectInstance* shown : current->m_instances) {
            if (!shown->m_bVisible || !shown->GetObject()) continue;
            Image* img = shown->GetObject()->WritableImage();
            if (!img || img->biBitCount != 32) continue;
            for (int y = 0; y < DibHeight(img); ++y)
                for (int x = 0; x < DibWidth(img); ++x) {
                    uint8_t* p = DibPixel32(img, x, y);
                    p[0] = uint8_t(40 * x), p[1] = uint8_t(50 * y);
                    p[2] = uint8_t(90 + 60 * ((x + y) % 3)), p[3] = 255;
                }
        }
    };
    frame->Router().UpdateAll();
    SetFileDialogAnswer([this](QFileDialog&) { ++fileDialogs; });  // cancelled
    SetWebBrowserOpener([this](const QUrl& url) {
        urls << url;
        return true;
    });
    // Any modal window a command opens is noted and closed, nested ones first.
    QTimer closer;
    closer.setInterval(2);
    QObject::connect(&closer, &QTimer::timeout, [this] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs.push_back(d->metaObject()->className());
            d->reject();
        }
    });
    closer.start();

    std::set<int> ids;
    for (QAction* a : frame->findChildren<QAction*>())
        if (a->data().typeId() == QMetaType::Int && a->data().toInt() > 0) {
            // A button that carries an id but no command must not be pressable.
            if (frame->Router().ActionFor(a->data().toInt()))
                ids.insert(a->data().toInt());
            else
                EXPECT_FALSE(a->isEnabled()) << a->data().toInt();
        }
    // Exit last: it may close the window the others run in.
    ids.erase(ID_APP_EXIT);
    std::vector<int> order(ids.begin(), ids.end());
    order.push_back(ID_APP_EXIT);

    int enabled = 0;
    std::vector<int> silent;
    for (int id : order) {
        frame->View()->Tabs()->setCurrentIndex(0);
        if (!frame->isVisible()) frame->show();
        if (!frame->isActiveWindow()) {
            frame->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame, 5000)) << "before " << id;
        }
        detail();
        // A copy of what the clipboard holds already would change nothing.
        QApplication::clipboard()->clear();
        frame->Router().UpdateAll();
        QAction* action = frame->Router().ActionFor(id);
        ASSERT_NE(action, nullptr) << id;
        if (!action->isEnabled()) {
            EXPECT_FALSE(frame->Router().Execute(id)) << "a disabled command ran: " << id;
            continue;
        }
        ++enabled;
        const bool alreadyOn = action->isCheckable() && action->isChecked();
        const std::string before = Fingerprint();
        EXPECT_TRUE(frame->Router().Execute(id))
            << id << " " << action->text().toStdString() << " is enabled but has no handler";
        QApplication::processEvents();
        if (Fingerprint() != before || alreadyOn) continue;  // a checked item may be in effect
        // A command that shows a bar does nothing while the bar shows: run it on hidden bars.
        for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) dock->hide();
        QApplication::processEvents();
        frame->Router().UpdateAll();
        const std::string hidden = Fingerprint();
        if (action->isEnabled()) frame->Router().Execute(id);
        QApplication::processEvents();
        if (Fingerprint() == hidden) silent.push_back(id);
        for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) dock->show();
    }
    closer.stop();
    SetWebBrowserOpener(nullptr);
    // The commands changed settings of the process; the tests after this one start afresh.
    AppSettings() = CSettings();
    QApplication::clipboard()->clear();
    std::string names;
    for (int id : silent)
        names += std::to_string(id) + " " +
                 frame->Router().ActionFor(id)->text().remove('&').toStdString() + "; ";
    EXPECT_TRUE(silent.empty()) << "enabled commands that did nothing: " << names;
    EXPECT_GT(enabled, 40);
}

// A toolbar button bears its command's name: its tooltip says what its text says, before and
// after an edit renames Undo, and the Object menu's crop command has one name.
TEST_F(CommandTable, ToolbarButtonsBearTheirMenuNames) {
    Start();
    std::map<int, QString> menuNames;
    std::vector<QMenu*> menus;
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu()) menus.push_back(a->menu());
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                menus.push_back(a->menu());
            else if (a->data().isValid())
                menuNames[a->data().toInt()] = a->text();
        }
    }
    const auto plain = [](QString t) { return t.remove('&').remove(QStringLiteral("...")); };
    // Before and after an edit, which renames Undo.
    for (int round = 0; round < 2; ++round) {
        frame->Router().UpdateAll();
        int shared = 0;
        for (QAction* a : frame->MainToolBar()->actions()) {
            if (a->isSeparator() || !menuNames.count(a->data().toInt())) continue;
            ++shared;
            EXPECT_EQ(plain(a->toolTip()), plain(a->text())) << a->data().toInt();
        }
        EXPECT_GT(shared, 10);
        ASSERT_TRUE(frame->Router().Execute(ID_FRAMES_ADD));
    }
    EXPECT_EQ(frame->Router().ActionFor(ID_EDIT_UNDO)->toolTip(), "Undo Add Frame");
    EXPECT_EQ(plain(menuNames[ID_SPLIT_SELECTION]), "Crop to Selection");
}

}  // namespace
}  // namespace animotra::gui::test
