// The frames list, its menu commands and the Animation and Frame pages in the real main window
// with the real document: mouse selection, dragging frames, the Delete key, the context menu,
// the thumbnail cache and the pages' edits, each checked against the document and undone to the
// exact project bytes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "../../core/actions/frame_order.h"
#include "../app_fixture.h"
#include "actions/frame_commands.h"
#include "base/byte_stream.h"
#include "base/settings.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/frame_commands_ui.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/integer_edit.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/string_table.h"
#include "model/frame_object.h"

namespace animotra::gui {
namespace {

// Frames of one coloured square each (frame k shows square k, delay 10 + k), saved as a
// project so the document holds them as built.
void MakeFrames(CAnimation& a, int count) {
    a.m_nWidth = 64;
    a.m_nHeight = 48;
    // The Animation page shows 2 as "89a" and 1 as "87a", and tests below compare those texts.
    a.m_nGifVersion = 2;
    // All squares are added before the first frame is built, because every frame refers to every
    // square through GetAt(j).
    for (int k = 0; k < count; ++k) {
        RefPtr<CFrameObject> object(new CFrameObject(0));
        // The channel sums stay within a byte for the six frames the fixture asks for: k = 5 gives
        // red 200 and green 105. From k = 7 the red value would wrap.
        object->SetImage(
            CreateSolidDIB(20, 20, RGB(uint8_t(40 * k), uint8_t(255 - 30 * k), 90), 255));
        a.m_objects.AddTail(object.get());
    }
    for (int k = 0; k < count; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10 + k)));
        for (int j = 0; j < count; ++j) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(j));
            p->m_nLeft = 2 * j;
            p->m_nTop = 3;
            // Each frame carries an instance of every square and shows just its own, so frame 2 of
            // 6 has six instances with the third visible. Frames therefore differ in visibility
            // and offset, not in the number of their instances.
            p->m_bVisible = j == k;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

// Fixture that opens a six-frame project in the main window and gives the tests short ways to
// click rows and read the result. Two numberings are in use: Order() names frames by their place
// at opening, while Selection() gives their present index in the document. After a move the two
// differ for the same frame.
struct FramesList : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        // Message boxes are answered Yes unless a test changes this, so a delete goes through
        // without further setup.
        answer = QMessageBox::Yes;
        CAnimation a;
        MakeFrames(a, 6);
        const QString project = dir.filePath("frames.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        // Start can fail with a fatal assertion inside itself, which would not stop SetUp without
        // this wrapper, and the lines below would then use a window that does not exist.
        ASSERT_NO_FATAL_FAILURE(Start({project}));
        frame->resize(1000, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        bar = frame->AnimationViewBar();
        list = bar->FramesList();
        doc = &Doc();
        ASSERT_EQ(doc->GetFrameCount(), 6);
        // Recorded once and left alone, so it keeps the opening order for the whole test however
        // the document is rearranged.
        F = doc->Frames();
        // The click test expects an unmodified document at its end, so the flag has to start from
        // a known state.
        doc->SetModifiedFlag(false);
        // Lets pending layout and paint events run, so that row positions and paint counts start
        // from a settled window.
        QApplication::processEvents();
    }
    // Maps a row to viewport coordinates. Rows are 100 pixels high and dy counts down from the
    // row's top, so row 4 with dy 70 is y = 470 unscrolled and y = 320 with the scroll bar at 150.
    QPoint RowPoint(int row, int dy = 50) const {
        return {list->viewport()->width() / 2, row * 100 + dy - list->verticalScrollBar()->value()};
    }
    // Scrolls the row into view first, as a user would.
    void Click(int row, Qt::KeyboardModifiers keys = {}) {
        // The list is scrolled when the row is not wholly in view, and the row then sits at the
        // bottom edge. With a 400-pixel viewport row 5 gives 600 - 400 = 200, and the click lands
        // at y = 350. For row 0 the value would be negative, and the scroll bar clamps it to its
        // minimum. RowPoint must be worked out after this, since it reads the scroll value.
        QScrollBar* scroll = list->verticalScrollBar();
        const int top = row * 100, height = list->viewport()->height();
        if (top < scroll->value() || top + 100 > scroll->value() + height)
            scroll->setValue(top + 100 - height);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, RowPoint(row));
    }
    // Gives the document's frames as indexes into F. A frame that was not there at opening, such
    // as a duplicate or an added one, comes out as -1.
    std::vector<int> Order() const { return animotra::test::FrameOrder(*doc, F); }
    // The indexes come in the order the session holds the selected frames; nothing is sorted here,
    // so the expected vectors also check that order.
    std::vector<int> Selection() const {
        std::vector<int> out;
        for (CAnimFrame* f : doc->m_session.selectedFrames) out.push_back(doc->GetFrameIndex(f));
        return out;
    }
    // Serialises the whole project in memory, so comparing two results covers everything the
    // project format stores and not just the frame order. The check is an EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> Bytes() const {
        MemorySink sink;
        EXPECT_TRUE(doc->WriteProject(sink, nullptr));
        return sink.Data();
    }
    // The frame on the canvas, which is tracked apart from the selection and can stay set when
    // nothing is selected.
    CAnimFrame* Current() const { return frame->View()->EditPictureView()->CurrentFrame(); }
    // Runs the edit, checks it changed the project, undoes it to the bytes from before and
    // redoes it to the bytes after.
    template <class Edit>
    void ExpectUndoable(Edit edit) {
        // A single undo has to bring back these bytes, so an edit that pushes two steps fails
        // here. On return the edit has been redone, which lets callers check its outcome straight
        // afterwards.
        const std::vector<uint8_t> before = Bytes();
        edit();
        const std::vector<uint8_t> after = Bytes();
        // The vectors are compared inside EXPECT_TRUE so that a failure prints the short message
        // and not their contents.
        EXPECT_TRUE(before != after) << "the edit changed nothing";
        EXPECT_TRUE(doc->IsModified());
        frame->Router().Execute(ID_EDIT_UNDO);
        EXPECT_TRUE(Bytes() == before) << "undo";
        frame->Router().Execute(ID_EDIT_REDO);
        EXPECT_TRUE(Bytes() == after) << "redo";
    }

    CAnimationViewBar* bar = nullptr;
    CFramesListView* list = nullptr;
    CAnimotraDoc* doc = nullptr;
    // Pointers to the frames as opened. Checks against them after an undo also show that the same
    // frame objects came back, not equal copies.
    std::vector<CAnimFrame*> F;
};

TEST_F(FramesList, ClickCtrlAndShiftSelectAndMakeTheLastFrameCurrent) {
    EXPECT_EQ(Selection(), std::vector<int>{0});  // opening selects the first frame
    Click(1);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    EXPECT_EQ(Current(), F[1]);
    // Titles count from one, so the frame at index 1 is #2.
    EXPECT_EQ(bar->FramePage()->Group()->title(), "The Properties of Frame #2");
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Current(), F[3]);
    // Frame 3 was built with delay 10 + 3.
    EXPECT_EQ(bar->FramePage()->Delay()->Value(), 13);
    Click(5, Qt::ShiftModifier);
    // The range runs from the last clicked row, 3, to row 5 and replaces the old selection, so
    // frame 1 drops out.
    EXPECT_EQ(Selection(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Current(), F[5]);
    Click(5, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{3, 4}));
    EXPECT_EQ(Current(), F[4]) << "the last of the frames that remain";
    Click(4, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(Current(), F[3]) << "an empty selection leaves the current frame";
    // Selecting is not an edit: it neither marks the document modified nor leaves anything to
    // undo.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
}

TEST_F(FramesList, DraggingTheSelectionMovesItWithOneUndoStep) {
    // Six rows need 600 pixels, so at this height the drag from row 2 to row 4 stays inside the
    // viewport without scrolling.
    list->resize(list->width(), 700);
    QApplication::processEvents();
    Click(1);
    Click(2, Qt::ControlModifier);
    ExpectUndoable([&] {
        // The press falls on a frame that is already selected, so the selection of 1 and 2 must
        // survive it for both frames to move together.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, RowPoint(2));
        QTest::mouseMove(list->viewport(), RowPoint(3));
        // y offset 70 is in the lower half of row 4, so the drop goes after that row: taking 1 and
        // 2 out leaves 0, 3, 4, 5, and they go back in behind 4.
        QTest::mouseMove(list->viewport(), RowPoint(4, 70));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowPoint(4, 70));
    });
    EXPECT_EQ(Order(), (std::vector<int>{0, 3, 4, 1, 2, 5}));
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u);
    // A press on a selected frame without moving selects it alone.
    Click(3);
    // Index 3 now holds opening frame 1, since Selection() counts present positions.
    EXPECT_EQ(Selection(), std::vector<int>{3});
}

TEST_F(FramesList, DeleteKeyAsksAndDeletesTheSelectedFrames) {
    Click(2);
    list->setFocus();
    // Refusing comes first: the question must appear once and the document must keep all six
    // frames.
    answer = QMessageBox::No;
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Are you sure delete all selected frames?");
    EXPECT_EQ(doc->GetFrameCount(), 6);
    answer = QMessageBox::Yes;
    ExpectUndoable([&] { QTest::keyClick(list, Qt::Key_Delete); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4, 5}));
    // The frame that moves up into the freed place is selected and shown, so index 2 now means
    // opening frame 3.
    EXPECT_EQ(Selection(), std::vector<int>{2});
    EXPECT_EQ(Current(), F[3]);
    EXPECT_EQ(bar->AnimationPage()->FrameCount()->text(), "5");
}

// Deleting every frame leaves one blank transparent frame of the canvas size, selected and
// shown; undo gives back the frames and the GIF version the blank animation replaced.
TEST_F(FramesList, DeletingEveryFrameLeavesOneBlankFrame) {
    CAnimationPropertiesPage* page = bar->AnimationPage();
    // The version is set straight in the document, without an undo step, so the page has to be
    // refreshed by hand. Starting from a version other than the blank animation's makes its change
    // and its return visible.
    doc->m_nGifVersion = 1;
    page->UpdateControls();
    EXPECT_EQ(page->GifVersion()->text(), "87a");
    Click(0);
    Click(5, Qt::ShiftModifier);
    ExpectUndoable([&] { frame->Router().Execute(ID_FRAMES_DELETE); });
    ASSERT_EQ(doc->GetFrameCount(), 1);
    // Fetched after ExpectUndoable, which undoes and redoes the deletion, so this is the frame the
    // document holds now.
    CAnimFrame* blank = doc->GetFrame(0);
    EXPECT_EQ(Order(), std::vector<int>{-1});
    EXPECT_EQ(blank->CountVisibleInstances(), 0);
    EXPECT_EQ(doc->m_nWidth, 64);
    EXPECT_EQ(doc->m_nHeight, 48);
    EXPECT_EQ(Selection(), std::vector<int>{0});
    EXPECT_EQ(Current(), blank);
    EXPECT_EQ(bar->FramePage()->Frame(), blank);
    EXPECT_EQ(page->FrameCount()->text(), "1");
    EXPECT_EQ(page->GifVersion()->text(), "89a");
    frame->Router().Execute(ID_EDIT_UNDO);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(page->GifVersion()->text(), "87a");
    EXPECT_EQ(page->FrameCount()->text(), "6");
}

TEST_F(FramesList, ContextMenuCommandsWorkOnTheSelectionAndUndo) {
    std::unique_ptr<QMenu> menu(list->BuildContextMenu());
    // Finds a menu entry either by the command id in its data or because it is the router's own
    // action, and gives null when the menu has neither.
    const auto action = [&](int id) {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id || a == frame->Router().ActionFor(id)) return a;
        return static_cast<QAction*>(nullptr);
    };
    for (const FrameCommandText& c : FrameCommandTexts()) {
        ASSERT_NE(action(c.id), nullptr) << c.menuText;
        EXPECT_FALSE(action(c.id)->icon().isNull()) << c.menuText;
    }
    Click(4);
    // The rows are clicked in reverse order, yet the copies land as one block behind the later
    // selected frame, at indexes 5 and 6.
    Click(1, Qt::ControlModifier);
    frame->Router().UpdateAll();
    EXPECT_TRUE(action(ID_FRAMES_DUPLICATE)->isEnabled());
    EXPECT_TRUE(action(ID_FRAMES_ADD_FROM_AVI)->isEnabled());
    ExpectUndoable([&] { action(ID_FRAMES_DUPLICATE)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, -1, -1, 5}));
    // Returns to the opening order, so the moves below can be followed from 0 to 5.
    frame->Router().Execute(ID_EDIT_UNDO);

    Click(2);
    ExpectUndoable([&] { action(ID_FRAMES_MOVE_LAST)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4, 5, 2}));
    // Action states are read next, so they are brought up to date with the frame's new place at
    // the end, where it can no longer move forward.
    frame->Router().UpdateAll();
    EXPECT_FALSE(action(ID_FRAMES_MOVE_LAST)->isEnabled());
    EXPECT_FALSE(action(ID_FRAMES_MOVE_FORWARD)->isEnabled());
    EXPECT_TRUE(action(ID_FRAMES_MOVE_BACK)->isEnabled());
    // A disabled QAction ignores trigger(), so each of these edits also shows that its command was
    // enabled.
    ExpectUndoable([&] { action(ID_FRAMES_MOVE_BACK)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4, 2, 5}));
    ExpectUndoable([&] { action(ID_FRAMES_MOVE_FIRST)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1, 3, 4, 5}));

    // One frame selected: all frames are reversed without a question.
    ExpectUndoable([&] { action(ID_FRAMES_REVERSE)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3, 1, 0, 2}));
    // Frame 2 went from the first place to the last, and the canvas followed the frame, not the
    // index.
    EXPECT_EQ(Current(), F[2]) << "the canvas keeps its frame";

    ExpectUndoable([&] { action(ID_FRAMES_ADD)->trigger(); });
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3, 1, 0, 2, -1}));
    EXPECT_EQ(Current(), doc->GetFrame(6));
    EXPECT_EQ(Selection(), std::vector<int>{6});
}

// The right button over the list opens the menu with the frame commands, enabled for the
// selection, and a command chosen there runs on the selected frames.
TEST_F(FramesList, RightButtonOpensTheMenuOverTheSelection) {
    Click(5);
    const QPoint at = RowPoint(5);
    // The event is sent directly and sendEvent returns with the menu still open, which is why it
    // can be found as the active popup below.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "FramesListMenu");
    // Accepts an action only if the router owns it and the open menu contains it, so the state
    // checked is the one the user sees.
    const auto shown = [&](int id) {
        QAction* a = frame->Router().ActionFor(id);
        return a && menu->actions().contains(a) ? a : nullptr;
    };
    ASSERT_NE(shown(ID_FRAMES_DUPLICATE), nullptr);
    ASSERT_NE(shown(ID_FRAMES_MOVE_LAST), nullptr);
    EXPECT_TRUE(shown(ID_FRAMES_DUPLICATE)->isEnabled());
    EXPECT_TRUE(shown(ID_FRAMES_MOVE_FIRST)->isEnabled());
    EXPECT_FALSE(shown(ID_FRAMES_MOVE_LAST)->isEnabled()) << "the last frame is selected";
    ExpectUndoable([&] {
        shown(ID_FRAMES_DUPLICATE)->trigger();
        // Triggering an action from code does not close the popup, so it is closed by hand before
        // the undo and redo.
        menu->close();
    });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    EXPECT_EQ(Selection(), std::vector<int>{6});
}

// Two or more selected frames: the dialog chooses between them and all frames.
TEST_F(FramesList, ReverseAsksWhichFramesWithSeveralSelected) {
    Click(1);
    Click(3, Qt::ControlModifier);
    Click(4, Qt::ControlModifier);
    const auto answerDialog = [](int choice, bool ok) {
        // The dialog is modal and Execute does not return until it closes, so the answer is queued
        // beforehand and runs in the dialog's own event loop. Each call serves one dialog. Choice
        // 0 is the selected frames and 1 all frames. The values are captured by copy because the
        // lambda runs after answerDialog has returned.
        QTimer::singleShot(0, [choice, ok] {
            auto* d = qobject_cast<CReverseFramesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Choice(), 0);
            d->SetChoice(choice);
            ok ? d->accept() : d->reject();
        });
    };
    answerDialog(0, false);
    frame->Router().Execute(ID_FRAMES_REVERSE);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
    answerDialog(0, true);
    // One answer is queued for the whole cycle, so redo must replay the reversal without opening
    // the dialog again.
    ExpectUndoable([&] { frame->Router().Execute(ID_FRAMES_REVERSE); });
    // The selected frames swap among their own places 1, 3 and 4: frames 1, 3, 4 become 4, 3, 1,
    // and frame 2 between them stays put.
    EXPECT_EQ(Order(), (std::vector<int>{0, 4, 2, 3, 1, 5}));
    frame->Router().Execute(ID_EDIT_UNDO);
    answerDialog(1, true);
    frame->Router().Execute(ID_FRAMES_REVERSE);
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST_F(FramesList, FramesMenuAndToolbarCarryEveryCommand) {
    QMenu* menu = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "F&rames") menu = a->menu();
    ASSERT_NE(menu, nullptr);
    QToolBar* tools = bar->FramesListWnd()->ToolBar();
    for (const FrameCommandText& c : FrameCommandTexts()) {
        // Menu and toolbar must hold the very same action object, so that enabling or disabling a
        // command reaches both at once.
        QAction* a = frame->Router().ActionFor(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(menu->actions().contains(a)) << c.menuText;
        EXPECT_TRUE(tools->actions().contains(a)) << c.menuText;
    }
    // Off the Edit page the commands are off; on the Effects page the list is too.
    frame->View()->ActivatePage(1);
    EXPECT_FALSE(bar->FramesListWnd()->isEnabled());
    frame->View()->ActivatePage(2);
    EXPECT_TRUE(bar->FramesListWnd()->isEnabled());
    EXPECT_FALSE(frame->Router().QueryState(ID_FRAMES_ADD).enabled);
    frame->View()->ActivatePage(0);
    EXPECT_TRUE(frame->Router().QueryState(ID_FRAMES_ADD).enabled);
    frame->Router().Execute(ID_VIEW_FRAMES_TOOLBAR);
    // isHidden tells whether the toolbar itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(tools->isHidden());
    frame->Router().Execute(ID_VIEW_ANIMATION_PAGE);
    EXPECT_EQ(bar->currentIndex(), 1);
    frame->Router().Execute(ID_VIEW_FRAMES_LIST);
    EXPECT_EQ(bar->currentIndex(), 0);
}

// Thumbnails are rendered once and kept; a delay change repaints its own row only, and a change
// of a frame's objects renders that frame's thumbnail again.
TEST_F(FramesList, ThumbnailsAreCachedAndRowsRepaintAlone) {
    list->ResetPaintRecord();
    // repaint() paints at once, whereas update() waits for the event loop, so the record can be
    // read on the next line.
    list->viewport()->repaint();
    const int visible = int(list->PaintedRows().size());
    EXPECT_GT(visible, 0);
    list->ResetPaintRecord();
    list->viewport()->repaint();
    EXPECT_EQ(list->ThumbnailsRendered(), 0);
    EXPECT_EQ(int(list->PaintedRows().size()), visible);

    Click(1);
    // The click repaints rows for the new selection; those paints must be over before the record
    // is cleared, or they would be counted against the delay change.
    QApplication::processEvents();
    list->ResetPaintRecord();
    CIntegerEdit* delay = bar->FramePage()->Delay()->Edit();
    delay->selectAll();
    // A single digit replaces the selected text, so the document sees one change, from 11 to 7.
    QTest::keyClicks(delay, "7");
    EXPECT_EQ(F[1]->m_nDelay, 7);
    QApplication::processEvents();
    EXPECT_EQ(list->PaintedRows(), std::vector<int>{1});
    EXPECT_EQ(list->ThumbnailsRendered(), 0);
    list->ResetPaintRecord();
    frame->Router().Execute(ID_EDIT_UNDO);
    EXPECT_EQ(F[1]->m_nDelay, 11);
    EXPECT_EQ(delay->text(), "11") << "undo reloads the Frame page";
    QApplication::processEvents();
    EXPECT_EQ(list->PaintedRows(), std::vector<int>{1}) << "undo repaints the row alone";

    list->ResetPaintRecord();
    // The notice is sent without changing the frame, which is enough to drop its cached thumbnail.
    // A count of exactly 1 shows that the other visible rows still came from the cache.
    doc->UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, F[2]);
    list->viewport()->repaint();
    EXPECT_EQ(list->ThumbnailsRendered(), 1);
}

TEST_F(FramesList, AnimationPageEditsPushOneActionEach) {
    CAnimationPropertiesPage* page = bar->AnimationPage();
    frame->Router().Execute(ID_VIEW_ANIMATION_PAGE);
    QApplication::processEvents();
    EXPECT_EQ(page->FrameCount()->text(), "6");
    EXPECT_EQ(page->GifVersion()->text(), "89a");
    ASSERT_TRUE(page->LoopForever()->isChecked());
    EXPECT_FALSE(page->RepeatCount()->isEnabled());

    // The checked radio clicked again: nothing.
    QTest::mouseClick(page->LoopForever(), Qt::LeftButton);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
    QTest::mouseClick(page->Repeat(), Qt::LeftButton);
    EXPECT_FALSE(doc->m_bLoopForever);
    EXPECT_TRUE(page->RepeatCount()->isEnabled());
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u);

    // 0 waits for more digits and becomes the least count when the edit ends; 30001 passes the
    // end of the range and is its greatest. Typing of one edit is one step.
    CIntegerEdit* count = page->RepeatCount()->Edit();
    const size_t typedFrom = doc->m_undoManager.UndoCount();
    count->selectAll();
    QTest::keyClicks(count, "0");
    EXPECT_EQ(doc->m_nRepeatCount, 1);
    EXPECT_EQ(count->text(), "0");
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(count->text(), "1");
    EXPECT_EQ(doc->m_undoManager.UndoCount(), typedFrom) << "the count did not change";
    count->selectAll();
    QTest::keyClicks(count, "30001");
    // The digits pass through 3, 30, 300 and 3000 before the last one is held to 30000, and all
    // five keys share one undo step.
    EXPECT_EQ(doc->m_nRepeatCount, 30000);
    EXPECT_EQ(count->text(), "30000");
    EXPECT_EQ(doc->m_undoManager.UndoCount(), typedFrom + 1) << "3 to 30000 in one step";
    // The arrows step the count and push one action each.
    page->RepeatCount()->findChildren<QToolButton*>()[1]->click();
    EXPECT_EQ(doc->m_nRepeatCount, 29999);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), typedFrom + 2);

    const size_t before = doc->m_undoManager.UndoCount();
    page->Comment()->setFocus();
    QTest::keyClicks(page->Comment(), "abc");
    EXPECT_EQ(doc->m_strComment, "abc");
    // Unlike the count, the comment pushes one step for each key, so one undo removes just the
    // "c".
    EXPECT_EQ(doc->m_undoManager.UndoCount(), before + 3);
    frame->Router().Execute(ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_strComment, "ab");
    EXPECT_EQ(page->Comment()->toPlainText(), "ab") << "undo reloads the page";
    // Setting the text of a QPlainTextEdit from code also emits textChanged, so the page must not
    // take its own reload for typing.
    EXPECT_EQ(doc->m_undoManager.UndoCount(), before + 2) << "reloading pushes nothing";
}

TEST_F(FramesList, FramePageEditsAndAFrameThatLeftTheAnimation) {
    CFramePropertiesPage* page = bar->FramePage();
    Click(2);
    ASSERT_EQ(page->Frame(), F[2]);
    ExpectUndoable([&] { page->Interlace()->click(); });
    // The bit that the Interlace box sets, read from the opening frame itself after a redo.
    EXPECT_TRUE(F[2]->m_nIDFlags & 0x40);
    EXPECT_TRUE(page->Interlace()->isChecked());
    frame->Router().Execute(ID_EDIT_UNDO);
    EXPECT_FALSE(page->Interlace()->isChecked());

    // The page still holds a frame that was removed behind its back: its controls are off and
    // edits reach nothing.
    RefPtr<CAnimFrame> held(F[2]);
    // This goes straight to the document, without a command or undo step, so the page is told to
    // reload by the next line.
    doc->RemoveFrameAt(2);
    page->Reload();
    EXPECT_FALSE(page->Group()->isEnabled());
    page->SetFrame(nullptr);
    EXPECT_FALSE(page->Group()->isEnabled());
}

// The command asks for files (the dialog's answer is the test's) and hands them to the
// document's road for files added as frames, which inserts them after the current frame.
TEST_F(FramesList, ImageFilesAddedAsFramesGoThroughTheDocumentsRoad) {
    // The command must be enabled exactly when the application has this handler; without one the
    // rest of the test cannot run.
    const bool road = bool(app->addFramesFromFiles);
    EXPECT_EQ(frame->Router().QueryState(ID_FRAMES_ADD_FROM_FILES).enabled, road);
    if (!road) GTEST_SKIP() << "the document has no road for files added as frames yet";
    CAnimation one;
    // One frame in the file means one new frame in the document, hence a single -1 in the expected
    // order.
    MakeFrames(one, 1);
    const QString file = dir.filePath("one.gif");
    ASSERT_TRUE(WritePreviewGif(one, file.toStdString()));
    int asked = 0;
    app->DocumentShell()->promptImageFiles = [&] {
        ++asked;
        // The first call returns no files, as a cancelled dialog does, and later calls return the
        // GIF.
        return asked == 1 ? QStringList{} : QStringList{file};
    };
    Click(1);
    frame->Router().Execute(ID_FRAMES_ADD_FROM_FILES);  // cancelled
    EXPECT_EQ(doc->GetFrameCount(), 6);
    ExpectUndoable([&] { frame->Router().Execute(ID_FRAMES_ADD_FROM_FILES); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, -1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace animotra::gui
