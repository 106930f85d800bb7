// The adjustment commands through the Image menu: the before-and-after window, its bar and
// its panes, OK and Cancel; and the one-click commands.
#include "gui/panels/adjustment_frame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "gui/controls/zoom.h"
#include "gui/platform/command_ids.h"
#include "panel_fixture.h"
#include "raster/obj_image.h"

namespace animotra::gui::test {
namespace {

// Serialises the whole project into memory, so that a later call can prove a command left or
// restored the same project. A failed write is recorded as a test failure but does not stop the
// caller, which then gets whatever bytes the sink received.
std::vector<uint8_t> Bytes(CAnimotraDoc& doc) {
    MemorySink sink;
    EXPECT_TRUE(doc.WriteProject(sink, nullptr));
    return sink.Data();
}

// Copies stride times height bytes, so the comparison covers whole rows with any padding at their
// ends. Widening the height to 64 bits makes the multiplication 64-bit. The result is a copy and
// stays usable after the image is changed or released.
std::vector<uint8_t> Pixels(const Image* img) {
    const uint8_t* bits = DibGetBits(img);
    return {bits, bits + DibStride(img) * uint64_t(DibHeight(img))};
}

struct AdjustmentFrameTest : PanelFixture {
    // Clears the stored frame before choosing the command, so a command that opens no window
    // returns null instead of the frame from an earlier call. The hook has to be set before
    // Choose, because the result is read as soon as the menu command returns.
    CAdjustmentFrame* Open(int id) {
        opened = nullptr;
        shell->onAdjustmentOpened = [this](CAdjustmentFrame* f) { opened = f; };
        EXPECT_TRUE(Choose({QStringLiteral("Image")}, id));
        return opened;
    }
    // Makes object k the only selected one. It edits the list directly and sends no view update
    // itself.
    void SelectObject(int k) {
        Doc().m_selectedObjects.ReleaseAll();
        Doc().m_selectedObjects.AddTail(Obj(k));
    }
    CAdjustmentFrame* opened = nullptr;
};

// Every adjustment through its bar on the blue square: the after pane's preview is the
// process's result for the bar's values, OK records one step that Undo takes back to the same
// project bytes.
TEST_F(AdjustmentFrameTest, EveryAdjustmentPreviewsAndAppliesItsProcess) {
    StartWithSix();
    for (const AdjustmentDef& def : Adjustments()) {
        SelectObject(2);
        const std::vector<uint8_t> before = Bytes(Doc());
        // The depth is read anew in each round, so the check after OK is for one more step than
        // this round began with.
        const size_t depth = Doc().m_undoManager.UndoCount();
        CAdjustmentFrame* f = Open(def.command);
        ASSERT_NE(f, nullptr) << def.title;
        EXPECT_TRUE(frame->isHidden()) << "the main window hides";
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(def.title));
        // The value has to really change, because a spin box emits no change signal when set to
        // the value it already has. One step up would be clamped back if the slider starts at its
        // maximum, so that case steps down instead.
        CAdjustmentDialogBar* bar = f->Bar();
        // Move the first slider off its start (the negative has none: uncheck green).
        if (!def.sliders.empty())
            bar->Spin(0)->setValue(def.sliders[0].initial == def.sliders[0].max
                                       ? def.sliders[0].max - 1
                                       : def.sliders[0].initial + 1);
        else
            bar->Channel(1)->setChecked(false);
        // The wait outlasts the debounce, so a preview started by the timer in that time is caught
        // by the second FinishPreview.
        f->FinishPreview();
        Wait(2 * CAdjustmentFrame::kDebounceMs + 20);
        f->FinishPreview();
        // Equal generations mean the pane shows the result for the latest settings; otherwise the
        // pixel comparison below could read an older preview.
        EXPECT_EQ(f->ShownGeneration(), f->Generation()) << def.title;
        CObjectInstance* blue = Doc().m_session.currentFrame->m_instances.GetAt(2);
        const CFrameObject* preview = f->Session().Preview(blue->GetObject());
        ASSERT_NE(preview, nullptr) << def.title;
        // The expected image must be computed before OnOk, while the object still holds its
        // unadjusted pixels. Afterwards the same call would apply the adjustment a second time.
        ImagePtr expected =
            ProcessAdjustmentImage(def, bar->Values(), blue->GetObject()->GetImage(),
                                   {blue->m_nLeft, blue->m_nTop}, nullptr, nullptr);
        EXPECT_EQ(Pixels(preview->GetImage()), Pixels(expected.get())) << def.title;
        f->OnOk();
        QApplication::processEvents();
        EXPECT_FALSE(frame->isHidden());
        EXPECT_EQ(Doc().m_undoManager.UndoCount(), depth + 1) << def.title;
        EXPECT_EQ(Pixels(Obj(2)->GetImage()), Pixels(expected.get())) << def.title;
        EXPECT_EQ(Doc().m_selectedObjects.GetCount(), 1);
        // Undoing here also gives the next adjustment in the loop the original blue square to
        // start from.
        ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
        EXPECT_TRUE(Bytes(Doc()) == before) << def.title;
    }
}

TEST_F(AdjustmentFrameTest, CancelLeavesTheDocument) {
    StartWithSix();
    SelectObject(1);
    const std::vector<uint8_t> before = Bytes(Doc());
    CAdjustmentFrame* f = Open(ID_IMAGE_GAUSSIAN_BLUR);
    ASSERT_NE(f, nullptr);
    // No wait follows the change, so the window is closed without giving the debounced preview
    // time to run.
    f->Bar()->Spin(0)->setValue(12);
    f->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(Bytes(Doc()) == before);
    // Equal bytes alone would not reveal a needless undo step, so the count and the modified flag
    // are checked separately.
    EXPECT_EQ(Doc().m_undoManager.UndoCount(), 0u);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_selectedObjects.GetCount(), 1);
}

// OK right after a change, before the debounce fired, applies the new settings.
TEST_F(AdjustmentFrameTest, OkAppliesTheCurrentSettings) {
    StartWithSix();
    SelectObject(2);
    CAdjustmentFrame* f = Open(ID_IMAGE_BRIGHTNESS);
    ASSERT_NE(f, nullptr);
    f->Bar()->Spin(0)->setValue(150);
    const AdjustmentValues v = f->Bar()->Values();
    EXPECT_EQ(v.value[0], 150) << "the slider follows the field";
    CObjectInstance* blue = Doc().m_session.currentFrame->m_instances.GetAt(2);
    ImagePtr expected =
        ProcessAdjustmentImage(*AdjustmentFor(ID_IMAGE_BRIGHTNESS), v, Obj(2)->GetImage(),
                               {blue->m_nLeft, blue->m_nTop}, nullptr, nullptr);
    f->OnOk();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(Obj(2)->GetImage()), Pixels(expected.get()));
}

TEST_F(AdjustmentFrameTest, SpinTakesTypingOnCommitAndZoomSteps) {
    StartWithSix();
    SelectObject(2);
    CAdjustmentFrame* f = Open(ID_IMAGE_AVERAGE_BLUR);
    ASSERT_NE(f, nullptr);
    QSpinBox* spin = f->Bar()->Spin(0);
    spin->setFocus();
    spin->selectAll();
    // The first key leaves 1 in the field, which is out of range and must not be corrected or
    // committed before the 0 follows. Selecting the text first makes the typing replace the old
    // number.
    QTest::keyClicks(spin, QStringLiteral("10"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 10) << "1 alone is below the range, 10 is not";
    EXPECT_EQ(f->Bar()->Slider(0)->value(), 10);

    EXPECT_EQ(f->IsLandscape(), true) << "the canvas is wider than tall";
    // Negative zooms are fractions and positive ones multiples: -2 is 1/2x, and one step in from
    // there is 1, the actual size.
    f->ApplyZoom(-2);
    EXPECT_EQ(f->ZoomCombo()->currentText(), QStringLiteral("1/2x"));
    f->ApplyZoom(ZoomInStep(f->Zoom()));
    EXPECT_EQ(f->Zoom(), 1);
    f->ApplyZoom(8);
    // Finds an action by the command id kept in its data, and gives null when the frame has none
    // with that id.
    const auto action = [f](int id) {
        for (QAction* a : f->findChildren<QAction*>())
            if (a->data().toInt() == id) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(action(ID_ADJUST_ZOOM_IN), nullptr);
    EXPECT_FALSE(action(ID_ADJUST_ZOOM_IN)->isEnabled()) << "8x is the largest";
    EXPECT_TRUE(action(ID_ADJUST_ZOOM_OUT)->isEnabled());
    EXPECT_EQ(f->AfterPane()->GetZoom(), 8);
    EXPECT_EQ(f->BeforePane()->GetZoom(), 8);
    // Comparing pointers shows that asking for the current arrangement keeps the existing pane
    // instead of building a new one.
    CShowFrameView* after = f->AfterPane();
    f->BuildPanes(true);
    EXPECT_EQ(f->AfterPane(), after) << "the arrangement already shown";
    f->BuildPanes(false);
    EXPECT_FALSE(f->IsLandscape());
    EXPECT_EQ(f->Zoom(), 8) << "the zoom is kept";
    // Each combo item from 0 to 14 must survive the trip to a zoom and back, so no two items may
    // share a zoom.
    for (int item = 0; item < 15; ++item) EXPECT_EQ(ComboItemForZoom(ZoomForComboItem(item)), item);
    f->close();
}

TEST_F(AdjustmentFrameTest, NothingToAdjustShowsTheMessages) {
    StartWithSix();
    // The six objects stay in the document, but with every instance hidden the frame offers
    // nothing to adjust.
    for (CObjectInstance* i : Doc().m_session.currentFrame->m_instances) i->m_bVisible = false;
    EXPECT_EQ(Open(ID_IMAGE_EMBOSS), nullptr);
    // The whole list is compared, so both messages must come in this order and with no other
    // beside them.
    EXPECT_EQ(messages, (QStringList{LoadStringText(IDS_NEED_ONE_OBJECT),
                                     LoadStringText(IDS_NO_OBJECT_CHOSEN)}));
    EXPECT_FALSE(frame->isHidden());
}

// The one-click commands on two image objects and one shape, with the conversion question
// answered No, then Yes.
TEST_F(AdjustmentFrameTest, OneClickCommandsAskAboutShapes) {
    StartWithSix();
    Doc().m_selectedObjects.ReleaseAll();
    for (int k : {1, 2, 3}) Doc().m_selectedObjects.AddTail(Obj(k));
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // The handler captures the answer by reference, so assigning it later changes the reply
    // without installing a new handler.
    SetMessageBoxHandler([&](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons b) {
        asked << t;
        EXPECT_TRUE(b & QMessageBox::YesToAll);
        return answer;
    });
    // A separate copy is needed because the object's own image is about to change.
    ImagePtr red = DibCopy(Obj(1)->GetImage());
    ASSERT_TRUE(Choose({QStringLiteral("Image")}, ID_IMAGE_GRAYSCALE));
    // Only the rectangle raises the question; the two image objects go through without one.
    // Answering No leaves the shape alone but does not stop the command for the others.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"Rectangle - 1\" is not an image object")));
    EXPECT_EQ(Obj(3)->m_nKind, kObjRectangle);
    EXPECT_NE(Pixels(Obj(1)->GetImage()), Pixels(red.get()));
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    answer = QMessageBox::Yes;
    ASSERT_TRUE(Choose({QStringLiteral("Image")}, ID_IMAGE_MIRROR_VERTICALLY));
    EXPECT_EQ(Obj(3)->m_nKind, kObjImage);
    // One Undo is enough to turn the converted shape back into a rectangle.
    ASSERT_TRUE(Choose({QStringLiteral("Edit")}, ID_EDIT_UNDO));
    EXPECT_EQ(Obj(3)->m_nKind, kObjRectangle);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ended";
}

}  // namespace
}  // namespace animotra::gui::test
