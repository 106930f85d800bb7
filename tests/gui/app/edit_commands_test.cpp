// The Edit, Object and Frames menus' canvas and document commands in the program as main builds
// it: the clipboard, the arrow keys and the align bar on the real canvas, and the size and delay
// dialogs behind their commands; the dialogs' arithmetic as tables.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../app_fixture.h"
#include "actions/canvas_commands.h"
#include "files/avi_export.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_dialogs.h"
#include "gui/app/property_pages.h"
#include "gui/app/size_dialog_rules.h"
#include "gui/canvas/canvas_tool.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/canvas/paint_options.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/platform/clipboard_adapter.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/image_qt.h"
#include "model/shape.h"
#include "raster/selection.h"

namespace animotra::gui::test {
namespace {

// The name of the step Undo would take back next. An empty undo list gives "", so a test that
// expects a name fails with readable text instead of following a null pointer.
std::string UndoText(const CAnimotraDoc& doc) {
    const CUndoAction* a = doc.m_undoManager.GetUndoAction();
    return a ? a->GetName() : "";
}

// Types a value into an edit as the user does: the old text selected and replaced.
void Type(CSpinIntegerEdit* edit, int value) {
    // Without selecting the old text the digits would join it: 70 typed into an edit showing 60
    // could read 6070.
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), QString::number(value));
}

// Each test starts from the program opened on a freshly written project, with its window on
// screen. Object 1 is the red square the tests work on.
struct EditCommands : AppFixture {
    void SetUp() override {
        // The base fixture goes first: dir, Start and frame, used below, come from it.
        AppFixture::SetUp();
        // A project keeps the three objects of each frame as they are.
        CAnimation a;
        // Two frames of 60 x 40. Many numbers below rest on this size: the centre at 30, 20, the
        // full selection 0, 0, 60, 40, the shift of 10 when the width becomes 70, and the 50 %
        // when it becomes 30.
        MakeMovingSquare(a, 2, 60, 40);
        const QString project = dir.filePath("walk.amt");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a window
        // that did not open.
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        Start({project});
        frame->resize(900, 700);
        frame->show();
        // The key and mouse events of the tests need a window that is really showing, so wait for
        // it before handing out the canvas.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        canvas = frame->View()->EditPictureView();
    }
    // Makes object k the only selected one. It writes the document's list directly instead of
    // clicking, so commands whose state was worked out earlier have to be updated before a test
    // reads it.
    void SelectObject(int k) {
        Doc().m_selectedObjects.ReleaseAll();
        Doc().m_selectedObjects.AddTail(Doc().m_objects.GetAt(k));
    }
    // The placement of object k in the current frame; instances and objects share their index. It
    // is looked up anew on each call, so the tests can compare positions before and after a
    // command without holding an old pointer.
    CObjectInstance* Shown(int k) const {
        return shell->Doc().m_session.currentFrame->m_instances.GetAt(k);
    }
    CEditPictureView* canvas = nullptr;
};

TEST_F(EditCommands, CopyAndPasteRoundTripThroughTheClipboard) {
    // The red square (object 1) with a drop shadow, copied whole.
    CFrameObject* red = Doc().m_objects.GetAt(1);
    // The type is only a field; UpdateShadow follows it so that the object has its shadow before
    // it is copied.
    red->m_nShadowType = kShadowDownRight;
    red->UpdateShadow();
    SelectObject(1);
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_COPY));
    // The clipboard owns this data, so the pointer is good only until something else is put there.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // One copy carries two forms: the program's own format, from which Paste rebuilds the object,
    // and a plain picture.
    EXPECT_TRUE(data->hasFormat(kClipboardMimeType));
    EXPECT_TRUE(data->hasFormat("image/png")) << "other programs get a picture";
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(data->data("image/png"), "PNG"));
    EXPECT_GT(picture.width(), 6) << "the picture holds the shadow too";

    const int before = Doc().m_objects.GetCount();
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_PASTE));
    // Fatal on purpose: the lines below read index 2 as the pasted object.
    ASSERT_EQ(Doc().m_objects.GetCount(), before + 1);
    EXPECT_EQ(UndoText(Doc()), "Undo Paste");
    // Nothing was selected but the square: the copy goes in right above it.
    CFrameObject* pasted = Doc().m_objects.GetAt(2);
    EXPECT_TRUE(pasted->HasShadow());
    EXPECT_EQ(Shown(2)->m_nLeft, Shown(1)->m_nLeft);
    EXPECT_TRUE(Shown(2)->m_bVisible);
    // Paste gives the object an instance in the other frame too, but hidden: the copy shows only
    // in the frame it was pasted into.
    EXPECT_FALSE(Doc().GetFrame(1)->m_instances.GetAt(2)->m_bVisible);
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_UNDO));
    EXPECT_EQ(Doc().m_objects.GetCount(), before);

    // Another page showing: Paste is off whatever the clipboard holds.
    frame->View()->ActivatePage(1);
    // The clipboard still holds the object copied above, so the page alone turns the item off.
    EXPECT_FALSE(MenuItem({"Edit"}, ID_EDIT_PASTE)->isEnabled());
}

// Paste leaves the new object as the only selected one, so the next Delete or Cut takes the copy
// and not its source. Both keys are run through the same steps.
TEST_F(EditCommands, CtrlVThenDeleteOrCtrlXActsOnWhatWasPasted) {
    // Yes to every question.
    SetMessageBoxHandler(
        [this](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons b) {
            messages << t;
            // A box that offers no Yes only informs, and is closed with Ok.
            return b.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    SelectObject(1);
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_COPY));
    // The keys are sent to the window, so the canvas needs the focus for them to act on objects
    // rather than on text in some edit.
    canvas->setFocus();
    for (const auto& [key, name] : {std::pair{QKeySequence(Qt::Key_Delete), "Delete"},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_X), "Cut"}}) {
        const int before = Doc().m_objects.GetCount();
        // Kept to compare by address at the end: a count that is right again would not tell which
        // of the two squares went.
        CFrameObject* red = Doc().m_objects.GetAt(1);
        QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_V));
        ASSERT_EQ(Doc().m_objects.GetCount(), before + 1) << name;
        CFrameObject* pasted = Doc().m_objects.GetAt(2);
        ASSERT_EQ(Doc().m_selectedObjects.GetCount(), 1) << name;
        EXPECT_EQ(Doc().m_selectedObjects.GetTail(), pasted) << name;
        QTest::keySequence(frame, key);
        // The pasted copy went; the square it was copied from stays.
        EXPECT_EQ(Doc().m_objects.GetCount(), before) << name;
        EXPECT_EQ(Doc().m_objects.IndexOf(pasted), -1) << name;
        EXPECT_EQ(Doc().m_objects.GetAt(1), red) << name;
        // Back to the square, so the second round's copy again goes in at index 2. Delete left the
        // clipboard alone, so Ctrl+V still has the square to paste.
        SelectObject(1);
    }
}

TEST_F(EditCommands, PicturesOfOtherProgramsPasteAsImageObjects) {
    // A PNG keeps its alpha.
    QImage half(5, 4, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 255, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(half.save(&buffer, "PNG"));
    // No delete is needed: setMimeData hands the object over to the clipboard.
    auto* data = new QMimeData;
    data->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(data);
    const int before = Doc().m_objects.GetCount();
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_PASTE));
    ASSERT_EQ(Doc().m_objects.GetCount(), before + 1);
    const CFrameObject* fromPng = Doc().m_objects.GetTail();
    EXPECT_EQ(fromPng->m_nKind, kObjImage);
    // Pixels are 0xAARRGGBB, so the shift by 24 leaves the alpha: the 128 of the half-transparent
    // blue must come through unchanged.
    EXPECT_EQ(fromPng->GetPixel(2, 2) >> 24, 128u);

    // A 32-bit bitmap whose fourth bytes are all 0 pastes opaque.
    ImagePtr dib = CreateSolidDIB(3, 2, RGB(0, 200, 0), 0);
    // A bitmap file in memory: "BM" and 12 zero bytes make the 14-byte file header, then comes the
    // DIB itself. The size and pixel offset in that header stay 0, so the paste cannot rely on
    // them.
    QByteArray bmp("BM");
    bmp.append(QByteArray(12, '\0'));
    bmp.append(reinterpret_cast<const char*>(dib.get()), qsizetype(DibBlockSize(dib.get())));
    data = new QMimeData;
    data->setData("image/bmp", bmp);
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_PASTE));
    const CFrameObject* fromBmp = Doc().m_objects.GetTail();
    // Alpha 0 in the whole bitmap means the fourth byte was unused, not that the picture is
    // invisible, so it becomes 255. The green of 200, in bits 8 to 15, shows the colour was kept.
    EXPECT_EQ(fromBmp->GetPixel(1, 1) >> 24, 255u);
    EXPECT_EQ((fromBmp->GetPixel(1, 1) >> 8) & 0xFF, 200u);

    // Nothing usable: Paste is off.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    // The data object is there but holds no format, which must count the same as having nothing to
    // paste.
    EXPECT_FALSE(MenuItem({"Edit"}, ID_EDIT_PASTE)->isEnabled());
}

TEST_F(EditCommands, CutTellsAnEmptySelectionAndRemovesNothing) {
    SelectObject(1);
    auto sel = std::make_shared<COrvObjSelection>();
    sel->CreateRectanleSelection(0, 0, 1, 1, 0);  // a corner the square does not reach
    Doc().m_session.pixelSelection = sel;
    const int before = Doc().m_objects.GetCount();
    messages.clear();
    // Yes to the question.
    SetMessageBoxHandler(
        [this](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons b) {
            messages << t;
            return b.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    // The question comes before the program finds that the selection holds no pixel of the object,
    // so even a Yes ends in the message and not in a removed object.
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_CUT));
    EXPECT_EQ(messages.first(), QObject::tr("Are you sure clear the selection?"));
    EXPECT_EQ(Doc().m_objects.GetCount(), before);
    EXPECT_TRUE(messages.contains(LoadStringText(IDS_SELECTION_EMPTY)))
        << messages.join('|').toStdString();

    // Copy with nothing selected says how to select first.
    Doc().m_selectedObjects.ReleaseAll();
    messages.clear();
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_COPY));
    // The whole list is compared: one message, and no question before it.
    EXPECT_EQ(messages, QStringList{LoadStringText(IDS_CLICK_OBJECT_FIRST)});
}

// A rectangle object partly in the selection, kept unconverted at the question: the cut takes
// nothing away, so nothing reaches the clipboard and the user is told; converted, it is cut.
TEST_F(EditCommands, CutAnsweredNoAtTheConversionCopiesNothing) {
    auto* shape = new CRectShape;
    shape->m_dWidth = 20;
    shape->m_dHeight = 10;
    shape->m_dLineWidth = 2;
    // The test's own reference keeps the object readable whatever the cut does to the document's
    // lists.
    RefPtr<CFrameObject> rect(new CFrameObject(kObjRectangle));
    rect->SetShape(shape);
    // The size and line width are set before this, because the picture is drawn from them.
    rect->SetImage(shape->Render());
    rect->SetName("Rectangle - 1");
    Doc().AddObject(rect.get(), true);
    // Frames show objects through instances, so the new rectangle needs one in each frame.
    for (CAnimFrame* f : Doc().Frames()) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(rect.get());
        inst->m_bVisible = true;
        f->m_instances.AddTail(inst.get());
    }
    Doc().m_selectedObjects.ReleaseAll();
    Doc().m_selectedObjects.AddTail(rect.get());
    auto sel = std::make_shared<COrvObjSelection>();
    // Only a corner of the 20 x 10 rectangle. A shape cannot lose some of its pixels and stay a
    // shape, which is why the cut has to ask about converting it.
    sel->CreateRectanleSelection(0, 0, 6, 6, 0);
    Doc().m_session.pixelSelection = sel;
    const QString question = QString::fromStdString(ConvertQuestionText(*rect));
    // The order matters: the refused round leaves the rectangle a shape, so the second round meets
    // the same question. The other way round it would already be converted.
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "kept");
        // A marker: if the text is still there after the command, the clipboard was not touched.
        QGuiApplication::clipboard()->setText("kept");
        const size_t steps = Doc().m_undoManager.UndoCount();
        messages.clear();
        SetMessageBoxHandler(
            [&](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons b) {
                messages << t;
                if (!b.testFlag(QMessageBox::Yes)) return QMessageBox::Ok;
                // No goes to the conversion question alone, and only in the first round; the
                // question about clearing gets Yes both times, or the cut would stop before
                // reaching the conversion.
                return t == question && !convert ? QMessageBox::No : QMessageBox::Yes;
            });
        ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_CUT));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        if (!convert) {
            // The exact list also fixes the order: clear, convert, then the message that nothing
            // was selected.
            EXPECT_EQ(messages, (QStringList{QObject::tr("Are you sure clear the selection?"),
                                             question, LoadStringText(IDS_SELECTION_EMPTY)}));
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
            EXPECT_FALSE(data->hasFormat(kClipboardMimeType));
            // A refused cut must leave no step behind, or the next Undo would appear to do
            // nothing.
            EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps);
            EXPECT_EQ(rect->m_nKind, kObjRectangle);
        } else {
            EXPECT_EQ(messages,
                      (QStringList{QObject::tr("Are you sure clear the selection?"), question}));
            EXPECT_TRUE(data->hasFormat(kClipboardMimeType));
            EXPECT_EQ(UndoText(Doc()), "Undo Cut");
            // Conversion and cut make one step together, so a single Undo takes back both.
            EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps + 1);
        }
    }
}

TEST_F(EditCommands, ArrowKeysAndTheAlignBarMoveTheSelectedObjects) {
    SelectObject(1);
    // The two offsets are how far one arrow key moves an object. They differ, so a mix-up of the
    // directions would show: Right adds 3 to the left edge, Down adds 2 to the top.
    Doc().Settings().HorizontalOffset = 3;
    Doc().Settings().VerticalOffset = 2;
    const int left = Shown(1)->m_nLeft, top = Shown(1)->m_nTop;
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(Shown(1)->m_nLeft, left + 3);
    EXPECT_EQ(Shown(1)->m_nTop, top + 2);
    EXPECT_EQ(UndoText(Doc()), "Undo Move Object(s)");
    EXPECT_TRUE(Doc().IsModified());

    // One selected object aligns to the canvas's edge; centring puts it in the middle.
    QAction* alignLeft = frame->Router().ActionFor(ID_ALIGN_LEFT);
    ASSERT_NE(alignLeft, nullptr);
    // The selection was set without a click, so the router has to work out the enabled states
    // again. trigger() does nothing on a disabled action, hence the check that follows.
    frame->Router().UpdateAll();
    ASSERT_TRUE(alignLeft->isEnabled());
    alignLeft->trigger();
    EXPECT_EQ(Shown(1)->GetBoundingRect().left, 0);
    EXPECT_EQ(UndoText(Doc()), "Undo Align Left");
    frame->Router().ActionFor(ID_ALIGN_CENTER)->trigger();
    const Rect r = Shown(1)->GetBoundingRect();
    // Half of 60 and half of 40. The middle of the bounding box is compared, so the square's own
    // size does not matter.
    EXPECT_EQ((r.left + r.right) / 2, 30);
    EXPECT_EQ((r.top + r.bottom) / 2, 20);
    EXPECT_EQ(UndoText(Doc()), "Undo Center Vertically and Horizontally");
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_UNDO));
    // Undo takes back the centring alone; the square is at the left edge again, where the step
    // before had put it.
    EXPECT_EQ(Shown(1)->GetBoundingRect().left, 0);

    // Nothing selected: the align commands are off, an arrow still records its step.
    Doc().m_selectedObjects.ReleaseAll();
    frame->Router().UpdateAll();
    EXPECT_FALSE(alignLeft->isEnabled());
    // Emptied so that the name read below can only come from this key press and not from the moves
    // recorded earlier.
    Doc().m_undoManager.Clear();
    QTest::keyClick(canvas, Qt::Key_Left);
    EXPECT_EQ(UndoText(Doc()), "Undo Move Object(s)");
}

TEST_F(EditCommands, SelectAllNoneAndInvertFromTheEditMenu) {
    EXPECT_FALSE(MenuItem({"Edit"}, ID_EDIT_SELECT_NONE)->isEnabled());
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_SELECT_ALL));
    ASSERT_TRUE(HasPixelSelection(Doc()));
    EXPECT_TRUE(Doc().m_session.pixelSelection->IsRectInSelection({0, 0, 60, 40}));
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_INVERT_SELECTION));
    // Inverting a selection of the whole canvas leaves no pixel, and that counts as having no
    // selection at all.
    EXPECT_FALSE(HasPixelSelection(Doc()));
    EXPECT_EQ(UndoText(Doc()), "Undo Invert");
    // Brings the full selection back, because Select None is off without one, as the first check
    // shows.
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_SELECT_NONE));
    EXPECT_FALSE(HasPixelSelection(Doc()));
}

TEST_F(EditCommands, CanvasSizeDialogMovesThePictureByItsAnchor) {
    const int left = Shown(1)->m_nLeft;
    // Set before the command is chosen: the dialog holds up Choose until this function closes it
    // with accept or reject.
    OnNextDialog([](QDialog& d) {
        // A cast to a reference throws if another dialog opened, so the test cannot go on with the
        // wrong one.
        auto& dialog = dynamic_cast<CCanvasSizeDialog&>(d);
        Type(dialog.Sizes()->Edit(SizeField::WidthPixels), 70);
        // Right middle.
        QTest::mouseClick(dialog.Anchor(5), Qt::LeftButton);
        // Anchors count from 0 by rows of three: 5 is row 1, column 2. In the same way 8, used
        // below, is the bottom right corner.
        EXPECT_EQ(dialog.CurrentAnchor(), 5);
        EXPECT_TRUE(dialog.Anchor(5)->GetCheck());
        EXPECT_FALSE(dialog.Anchor(0)->GetCheck());
        dialog.accept();
    });
    ASSERT_TRUE(Choose({"Object"}, ID_CANVAS_SIZE));
    EXPECT_EQ(Doc().m_nWidth, 70);
    // Held at its right side, the picture gets the whole 70 - 60 = 10 new columns on its left, so
    // the square moves right by 10.
    EXPECT_EQ(Shown(1)->m_nLeft, left + 10);
    EXPECT_EQ(AppSettings().ReferencePos, 5);
    EXPECT_TRUE(Doc().IsModified());

    // Cancel leaves every setting and the canvas.
    AppSettings().PreserveRatio = 0;
    OnNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<CCanvasSizeDialog&>(d);
        Type(dialog.Sizes()->Edit(SizeField::WidthPixels), 90);
        // The box starts off from the setting of 0, so this click turns it on; a dialog that saved
        // on Cancel would leave 1.
        dialog.Sizes()->KeepProportionBox()->click();
        QTest::mouseClick(dialog.Anchor(8), Qt::LeftButton);
        dialog.reject();
    });
    ASSERT_TRUE(Choose({"Object"}, ID_CANVAS_SIZE));
    EXPECT_EQ(Doc().m_nWidth, 70);
    EXPECT_EQ(AppSettings().ReferencePos, 5);
    EXPECT_EQ(AppSettings().PreserveRatio, 0);
}

TEST_F(EditCommands, ResizeAndSameDelayDialogs) {
    // The dialog takes its keep-proportion box from this setting, so typing a width alone also
    // changes the height.
    AppSettings().PreserveRatio = 1;
    OnNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<CResizeDialog&>(d);
        // The width takes the keys as the dialog opens, its number selected to be typed over.
        QWidget* keys = d.focusWidget();
        EXPECT_EQ(keys, dialog.Sizes()->Edit(SizeField::WidthPixels)->Edit());
        // Sent without selecting first, unlike Type: the width becomes 30 only if the dialog
        // itself selected the old 60. 30 of 60 is 50 %, which makes the height 20 of 40.
        if (keys) QTest::keyClicks(keys, "30");
        EXPECT_EQ(dialog.Sizes()->Edit(SizeField::HeightPixels)->Value(), 20);
        EXPECT_EQ(dialog.Sizes()->Edit(SizeField::WidthPercent)->Value(), 50);
        dialog.accept();
    });
    ASSERT_TRUE(Choose({"Object"}, ID_RESIZE_ANIMATION));
    EXPECT_EQ(Doc().m_nWidth, 30);
    EXPECT_EQ(Doc().m_nHeight, 20);
    EXPECT_EQ(UndoText(Doc()), "Undo Resize animation");

    // No selected frame: all frames are chosen and the other choice is off.
    Doc().m_session.selectedFrames.ReleaseAll();
    OnNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<CMakeSameDelayDialog&>(d);
        // Choice 1 stands for all frames.
        EXPECT_EQ(dialog.Choice(), 1);
        EXPECT_FALSE(dialog.SelectedChoice()->isEnabled());
        Type(dialog.DelayEdit(), 700);
        dialog.accept();
    });
    ASSERT_TRUE(Choose({"Frames"}, ID_FRAMES_SAME_DELAY));
    for (CAnimFrame* f : Doc().Frames()) EXPECT_EQ(f->m_nDelay, 700);
    // Only the remembered default is limited to 300; the frames above keep the full 700.
    EXPECT_EQ(AppSettings().DefaultDelay, 300) << "held to the setting's range";
}

TEST_F(EditCommands, ObjectsFromPicturesAndFramesFromAVideo) {
    QImage green(4, 3, QImage::Format_ARGB32);
    green.fill(qRgba(0, 255, 0, 255));
    const QString png = dir.filePath("green.png");
    ASSERT_TRUE(green.save(png, "PNG"));
    const QString missing = dir.filePath("missing.png");
    // Stands in for the file dialog. The missing file comes first, to show that it does not stop
    // the good one after it.
    shell->promptObjectFiles = [&] { return QStringList{missing, png}; };
    const int objects = Doc().m_objects.GetCount();
    messages.clear();
    ASSERT_TRUE(Choose({"Object"}, ID_ADD_IMAGE_OBJECTS));
    ASSERT_EQ(Doc().m_objects.GetCount(), objects + 1);
    EXPECT_EQ(messages.size(), 1) << "the file that is not there is told";
    EXPECT_EQ(Doc().m_selectedObjects.GetTail(), Doc().m_objects.GetTail());
    EXPECT_EQ(canvas->ToolMode(), kToolSelect);
    // rfind with position 0 finds the text only at the very start, so this asks for a recorded
    // step without fixing the rest of its name.
    EXPECT_EQ(UndoText(Doc()).rfind("Undo ", 0), 0u);

    CAnimation video;
    MakeMovingSquare(video, 3, 60, 40);
    const QString avi = dir.filePath("walk.avi");
    ASSERT_TRUE(video.SaveAvi(avi.toStdString(), {}, nullptr));
    shell->promptFramesVideo = [&] { return avi; };
    const int frames = Doc().GetFrameCount();
    ASSERT_TRUE(Choose({"Frames"}, ID_FRAMES_ADD_FROM_AVI));
    EXPECT_EQ(Doc().GetFrameCount(), frames + 3);
    ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_UNDO));
    // The three added frames are one step: a single Undo removes them together.
    EXPECT_EQ(Doc().GetFrameCount(), frames);
}

// The arithmetic is tested without any window, as plain functions.
TEST(SizeDialogRules, PercentRangesAndRecalculation) {
    // 2 % of 50 is the first whole percentage that gives a full pixel, and 4000 % of 50 is 2000
    // pixels, the usual upper limit. A side of 3000 is already past it, so it may not grow: its
    // top is 100 % and its pixel limit is its own size.
    EXPECT_EQ(PercentRangeFor(50).lo, 2);
    EXPECT_EQ(PercentRangeFor(50).hi, 4000);
    EXPECT_EQ(PercentRangeFor(3000).hi, 100);
    EXPECT_EQ(PixelLimit(3000), 3000);
    struct Case {
        // The size of the picture before the change; the percentages are taken from it.
        int w, h;
        bool keep;
        SizeField field;
        int value;
        // In the order width and height in pixels, then width and height in percent.
        SizeFields expected;
    };
    // A traced row: 120 x 80 with width 90 gives 90 / 120 = 75 %, and with the proportion kept 75
    // % of 80 makes the height 60.
    const Case cases[] = {
        // 150 % of 50 x 50 with keep proportion: both sides 75.
        {50, 50, true, SizeField::WidthPercent, 150, {75, 75, 150, 150}},
        {120, 80, true, SizeField::WidthPixels, 90, {90, 60, 75, 75}},
        // One pixel of 120 is 1 %; of 80 the lowest percentage that keeps a pixel is 2.
        {120, 80, true, SizeField::WidthPixels, 1, {1, 1, 1, 2}},
        // Without keep proportion the other side stays.
        {120, 80, false, SizeField::HeightPixels, 40, {120, 40, 100, 50}},
        {120, 80, true, SizeField::HeightPercent, 25, {30, 20, 25, 25}},
        // Halves round up: 3 of 40 is 7.5 %.
        {40, 40, false, SizeField::WidthPixels, 3, {3, 40, 8, 100}},
        // A percentage past the other side's range is held to it.
        {10, 2000, true, SizeField::WidthPercent, 20000, {2000, 2000, 20000, 100}},
    };
    for (const Case& c : cases) {
        // Each case begins at the unscaled size with both percentages at 100, so no case depends
        // on the one before.
        const SizeFields start{c.w, c.h, 100, 100};
        EXPECT_EQ(RecalculateSizes(start, c.field, c.value, c.w, c.h, c.keep), c.expected)
            << c.w << "x" << c.h << " field " << int(c.field) << " = " << c.value;
    }
}

}  // namespace
}  // namespace animotra::gui::test
