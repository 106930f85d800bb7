// The shell as main builds it: the state of the commands at start, their icons and menu
// mnemonics, the New Animation and Preferences dialogs behind their commands, printing, the
// panes F6 moves through, the status bar's panes, the help without a browser and the window's
// place kept between runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <set>

#include "../app_fixture.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_view.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/new_animation_dialog.h"
#include "gui/app/preferences_dialog.h"
#include "gui/app/print_commands.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/color_button.h"
#include "gui/controls/integer_edit.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/progress_status_bar.h"
#include "gui/platform/web_browser.h"

namespace animotra::gui::test {
namespace {

// Starts the complete shell for each test and works it through menus, dialogs, keys and events,
// then checks the document, the settings or the widgets. Dialogs are handled by a callback
// registered with OnNextDialog before the command is chosen, and the results are checked once
// Choose has returned. Printing and the browser are reached through replaceable functions, so
// those tests can watch the request and choose its outcome. The last test ends the application and
// starts it again on the same folder to see what was kept.
struct ShellWiring : AppFixture {};

TEST_F(ShellWiring, TheToolbarIsLiveAndDrawnFromTheFirstMoment) {
    {
        // A project on the command line: its reader shows progress inside the open's.
        CAnimation a;
        // The file has to exist before Start, which opens it as if it had been named on the
        // command line.
        MakeMovingSquare(a, 2);
        ASSERT_TRUE(a.WriteProject(dir.filePath("walk.amt").toStdString(), nullptr));
    }
    Start({dir.filePath("walk.amt")});
    // Nothing has run an update since start-up but the start-up itself.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_OPEN_AVI, ID_FILE_SAVE, ID_FILE_PRINT})
        EXPECT_TRUE(frame->Router().ActionFor(id)->isEnabled()) << id;
    for (QAction* a : frame->MainToolBar()->actions()) {
        if (a->isSeparator()) continue;
        // A null pixmap means that the icon has nothing to draw, which would leave an empty
        // button.
        EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->text().toStdString();
    }
    // The pane must be back at "Ready" after both the open's progress and the reader's inside it
    // have ended.
    EXPECT_EQ(frame->StatusBar()->PaneText(0), "Ready");
    // A video's icon, not a player's.
    EXPECT_EQ(frame->Router().ActionFor(ID_FILE_OPEN_AVI)->icon().name(), "video-x-generic");
}

// Every menu's items can be reached by their letters: no letter stands for two items.
TEST_F(ShellWiring, MnemonicsAreUniqueWithinEachMenu) {
    Start();
    // A std::function rather than auto, because the lambda calls itself for submenus. The map of
    // letters is made anew for each menu, so the same letter may be used in different menus.
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        // Gives slots that fill or relabel a menu as it opens the chance to run before the texts
        // are read.
        emit menu->aboutToShow();
        std::map<QChar, QString> seen;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const QString text = a->text();
            const int amp = text.indexOf('&');
            // A doubled ampersand is a literal one and a trailing one marks nothing, so neither
            // counts as a mnemonic. "&2 walk.amt" gives the key "2".
            if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != '&') {
                const QChar key = text[amp + 1].toLower();
                // The streamed text is evaluated only on failure, so seen[key] adds no empty entry
                // when the letter is free.
                EXPECT_EQ(seen.count(key), 0u)
                    << menu->title().toStdString() << ": " << text.toStdString() << " and "
                    << seen[key].toStdString();
                seen[key] = text;
            }
            if (a->menu()) check(a->menu());
        }
    };
    // Wrapping the menu bar's actions in one menu puts the top-level titles through the same check
    // before their menus are visited.
    QMenu top;
    for (QAction* a : frame->menuBar()->actions()) top.addAction(a);
    check(&top);
}

TEST_F(ShellWiring, SecondNewAsksForTheSizeAndCancelKeepsTheAnimation) {
    Start();
    // 88 by 31 is the preset at index 2, so the dialog should open on the standard size with the
    // width field disabled.
    AppSettings().NewAnimationWidth = 88;
    AppSettings().NewAnimationHeight = 31;
    CAnimFrame* first = Doc().GetFrame(0);
    bool standard = false;
    OnNextDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<CNewAnimationDialog&>(d);
        // Kept in a variable that starts as false, so the check after Choose also fails if the
        // dialog never appeared.
        standard = dialog.StandardSize()->isChecked() && dialog.Presets()->currentIndex() == 2 &&
                   !dialog.WidthEdit()->isEnabled();
        dialog.CustomSize()->setChecked(true);
        dialog.WidthEdit()->SetValue(50);
        d.reject();
    });
    ASSERT_TRUE(Choose({"File"}, ID_FILE_NEW));
    EXPECT_TRUE(standard);
    // The same frame pointer shows that the document was not rebuilt, and the width setting below
    // that the typed 50 was dropped.
    EXPECT_EQ(Doc().GetFrame(0), first);
    EXPECT_EQ(AppSettings().NewAnimationWidth, 88);

    OnNextDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<CNewAnimationDialog&>(d);
        dialog.CustomSize()->setChecked(true);
        EXPECT_TRUE(dialog.WidthEdit()->isEnabled());
        EXPECT_FALSE(dialog.Presets()->isEnabled());
        dialog.WidthEdit()->SetValue(50);
        dialog.HeightEdit()->SetValue(40);
        dialog.Transparent()->setChecked(true);
        EXPECT_FALSE(dialog.ColorButton()->isEnabled());
        d.accept();
    });
    ASSERT_TRUE(Choose({"File"}, ID_FILE_NEW));
    EXPECT_NE(Doc().GetFrame(0), first);
    EXPECT_EQ(Doc().m_nWidth, 50);
    EXPECT_EQ(Doc().m_nHeight, 40);
    EXPECT_EQ(Doc().m_objects.GetCount(), 0);  // transparent: no background object
    // Accepting also stores the choices as the defaults for the next new animation.
    EXPECT_EQ(AppSettings().InitTransparent, 1);
}

TEST_F(ShellWiring, PreferencesRefuseANumberOutOfRangeAndKeepTheRest) {
    Start();
    int rounds = 0;
    std::function<void(QDialog&)> work = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CPreferencesDialog&>(d);
        ++rounds;
        if (rounds == 1) {
            EXPECT_EQ(dialog.UndoEdit()->Edit()->text(), "26");
            dialog.UndoEdit()->Edit()->setText("0");
            // A valid value entered beside the bad one; it must survive the refusal and be saved
            // by the second accept.
            dialog.DelayEdit()->Edit()->setText("35");
            dialog.PsdMerged()->setChecked(true);
            d.accept();  // refused: the dialog stays
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(messages.back(), "Please enter an integer between 1 and 1000.");
            dialog.UndoEdit()->Edit()->setText("5");
            d.accept();
        }
    };
    OnNextDialog(work);
    ASSERT_TRUE(Choose({"Edit"}, ID_PREFERENCES));
    // One round shows that the refusal kept the same dialog open instead of closing it and showing
    // another.
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(AppSettings().UndoMaxTimes, 5);
    EXPECT_EQ(AppSettings().DefaultDelay, 35);
    EXPECT_EQ(AppSettings().PSDOpenFashion, 1);
    // Cancel changes nothing.
    OnNextDialog([](QDialog& d) {
        dynamic_cast<CPreferencesDialog&>(d).DelayEdit()->Edit()->setText("99");
        d.reject();
    });
    ASSERT_TRUE(Choose({"Edit"}, ID_PREFERENCES));
    EXPECT_EQ(AppSettings().DefaultDelay, 35);
}

// Each label's mnemonic takes the focus into its field.
TEST_F(ShellWiring, PreferencesLabelsLeadToTheirFields) {
    Start();
    int checked = 0;
    OnNextDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<CPreferencesDialog&>(d);
        // Mnemonics and focusWidget() work only in an active window, so the keys have to wait for
        // it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        const std::pair<Qt::Key, CRangeEdit*> keys[] = {{Qt::Key_D, dialog.DelayEdit()},
                                                        {Qt::Key_U, dialog.UndoEdit()},
                                                        {Qt::Key_H, dialog.HorizontalEdit()},
                                                        {Qt::Key_V, dialog.VerticalEdit()}};
        for (const auto& [key, edit] : keys) {
            // The key goes to the dialog, not to the field, so the focus can move only through the
            // label's mnemonic.
            QTest::keyClick(&d, key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), edit->Edit()) << char(key);
            ++checked;
        }
        d.reject();
    });
    ASSERT_TRUE(Choose({"Edit"}, ID_PREFERENCES));
    // Without this count the test would pass with nothing checked if the dialog never opened.
    EXPECT_EQ(checked, 4);
}

// Print puts the current frame on the page as the canvas shows it, at its own size.
TEST_F(ShellWiring, PrintWritesTheCurrentFrameOnThePage) {
    StartWith(3, 160, 120);
    const QString pdf = dir.filePath("page.pdf");
    int asked = 0;
    // Replaces the print dialog: returning true goes on with the printer as set here, to a PDF
    // file in the test's folder, and returning false cancels.
    shell->PrintCommands().askPrint = [&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    ASSERT_TRUE(Choose({"File"}, ID_FILE_PRINT));
    EXPECT_EQ(asked, 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // One picture of the frame's size.
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    // The entries that describe an image are plain text in a PDF even when its pixels are
    // compressed, so the raw bytes can be searched.
    EXPECT_TRUE(bytes.contains("/Width 160"));
    EXPECT_TRUE(bytes.contains("/Height 120"));
    shell->PrintCommands().askPrint = [&](QPrinter&) { return ++asked, false; };
    f.close();
    // The first page is removed so that a file found afterwards could come only from the cancelled
    // print.
    QFile::remove(pdf);
    ASSERT_TRUE(frame->Router().Execute(ID_FILE_PRINT));
    EXPECT_FALSE(QFile::exists(pdf));  // cancelled: nothing printed
}

TEST_F(ShellWiring, F6AndShiftF6MoveTheFocusThroughThePanes) {
    Start();
    frame->activateWindow();
    // focusWidget() returns null while no window of the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CEditPictureView* canvas = frame->View()->EditPictureView();
    canvas->setFocus();
    ASSERT_TRUE(frame->Router().Execute(ID_NEXT_PANE));
    // The objects panel and the properties bar hold nothing that takes the focus yet: the next
    // pane with a control is the animation bar, after the page.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const bool inAnimationBar = frame->AnimationBar()->isAncestorOf(focus);
    const bool inPanels = frame->ObjectsPanel()->isAncestorOf(focus) ||
                          frame->ObjectPropertiesBar()->isAncestorOf(focus);
    // Either place is accepted, so the test still holds when the panels gain controls that take
    // the focus.
    EXPECT_TRUE(inAnimationBar || inPanels);
    ASSERT_TRUE(frame->Router().Execute(ID_PREV_PANE));
    EXPECT_TRUE(frame->View()->isAncestorOf(QApplication::focusWidget()));
    // Once round in either direction comes back to where it started.
    QWidget* start = QApplication::focusWidget();
    std::set<QWidget*> seen;
    // Four steps cover the page and the three bars. Panes without a focusable control are passed
    // over, so the round may close sooner; the set must hold the starting widget and at least one
    // other.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(frame->Router().Execute(ID_NEXT_PANE));
        seen.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(seen.count(start));
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(ShellWiring, PositionPaneHoldsTheWidestPositionAndEmptiesOffTheCanvas) {
    Start();
    QLabel* pane = frame->StatusBar()->Pane(3);
    // The text uses the lowest 16-bit value for both coordinates, the longest a position in that
    // range can be, so the pane never cuts one off.
    EXPECT_GE(pane->contentsRect().width(),
              pane->fontMetrics().horizontalAdvance(" x=-32768 y=-32768"));
    CEditPictureView* canvas = frame->View()->EditPictureView();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent to the viewport because that is the widget of a scroll area that receives the mouse;
    // with no button down it is a plain hover.
    QApplication::sendEvent(canvas->viewport(), &move);
    EXPECT_TRUE(pane->text().startsWith(" x="));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas->viewport(), &leave);
    EXPECT_EQ(pane->text(), QString());
}

TEST_F(ShellWiring, HelpWithoutABrowserSaysWhereThePageIs) {
    Start();
    QList<QUrl> asked;
    SetWebBrowserOpener([&](const QUrl& url) {
        asked << url;
        // False reports that no browser could be started, which leads to the message checked
        // below.
        return false;
    });
    ASSERT_TRUE(Choose({"Help"}, ID_HELP_TOPICS));
    // The opener refers to the local list, so it must not outlive this test.
    SetWebBrowserOpener(nullptr);
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(asked[0].isLocalFile());
    EXPECT_TRUE(QFile::exists(asked[0].toLocalFile()));
    ASSERT_EQ(messages.size(), 1);
    // The message names the page by its file path, not by its URL.
    EXPECT_EQ(messages[0], FormatMessage(IDS_NO_BROWSER, asked[0].toLocalFile()));
}

TEST_F(ShellWiring, TheWindowComesBackWhereItWasLeft) {
    Start();
    frame->setGeometry(40, 50, 700,
                       500);  // within the test screen, which a kept place is fitted to
    const QRect left = frame->geometry();
    // Exit writes the geometry, and the old application is then destroyed before the second Start
    // reads the same settings file. From there on frame is the new window.
    EXPECT_EQ(app->ExitInstance(), 0);
    app.reset();
    Start();
    EXPECT_EQ(frame->geometry().size(), left.size());
    QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_FALSE(ini.value("MainFrame/Maximized").toBool());
    EXPECT_FALSE(ini.value("MainFrame/Geometry").toByteArray().isEmpty());
    // Beside the program's settings, which stay as they were.
    EXPECT_EQ(ini.value("Default/UndoMaxTimes").toInt(), 26);
}

}  // namespace
}  // namespace animotra::gui::test
