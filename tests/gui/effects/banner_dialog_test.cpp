// The banner text dialog: its window-free rules (the preview's one transform for painting and
// hit testing, dragging the area, the zoom steps, the scale ranges, the preview clock), and in
// the running program Edit > Add Banner Text with typed, styled text, OK inserting the frames
// after the current one, Cancel changing nothing, the preview playing, and the pages' controls.
#include "gui/effects/banner_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include "../../core/effects/effect_fixtures.h"
#include "../app_fixture.h"
#include "../screenshot_util.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/main_frame.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/effects/banner_outline_page.h"
#include "gui/effects/banner_preview_window.h"
#include "gui/effects/banner_shadow_page.h"
#include "gui/effects/banner_text_page.h"
#include "gui/platform/command_router.h"
#include "gui/platform/string_table.h"
#include "model/text_shape.h"

namespace animotra::gui {
namespace {

TEST(BannerRules, HitTestAndDragFollowTheCentredCanvas) {
    // A 100 x 50 canvas at actual size in a 300 x 200 window stands centred at (100, 75).
    const Size canvas{100, 50};
    const PreviewTransform t = PreviewTransform::Make(canvas, 1, {300, 200}, {0, 0});
    EXPECT_EQ(t.origin, (Point{100, 75}));
    const Rect area{10, 10, 60, 40};
    struct Case {
        Point pt;
        int handle;
    } cases[] = {
        {{110, 85}, 0},
        {{135, 85}, 1},
        {{160, 85}, 2},
        {{160, 100}, 3},
        {{163, 118}, 4},
        {{135, 115}, 5},
        {{110, 115}, 6},
        {{107, 100}, 7},
        {{130, 95}, 8},
        // Where the handle would be without the centring: nothing there.
        {{10, 10}, -1},
        {{99, 74}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BannerAreaHitTest(t, area, canvas, c.pt), c.handle) << c.pt.x << "," << c.pt.y;
    // The whole canvas has handles but no move.
    EXPECT_EQ(BannerAreaHitTest(t, {0, 0, 100, 50}, canvas, {150, 100}), -1);
    // Zoomed in 2x and scrolled by (20, 0): the canvas is 200 x 100, wider than 150 pixels.
    const PreviewTransform z = PreviewTransform::Make(canvas, 2, {150, 200}, {20, 0});
    EXPECT_EQ(z.origin, (Point{-20, 50}));
    EXPECT_EQ(BannerAreaHitTest(z, area, canvas, {0, 70}), 0);

    // Dragging the right edge past the left swaps them; beyond the canvas stops at its border.
    EXPECT_EQ(DragBannerArea(area, 3, {-70, 0}, t, canvas), (Rect{0, 10, 10, 40}));
    EXPECT_EQ(DragBannerArea(area, 4, {500, 500}, t, canvas), (Rect{10, 10, 100, 50}));
    EXPECT_EQ(DragBannerArea(area, 8, {-30, 100}, t, canvas), (Rect{0, 20, 50, 50}));
    // At 2x a window movement of 10 pixels is 5 canvas pixels; at -2 it is 20.
    EXPECT_EQ(DragBannerArea(area, 0, {10, 10}, z, canvas), (Rect{15, 15, 60, 40}));
    const PreviewTransform half = PreviewTransform::Make(canvas, -2, {300, 200}, {0, 0});
    EXPECT_EQ(DragBannerArea(area, 1, {0, 10}, half, canvas), (Rect{10, 30, 60, 40}));
}

TEST(BannerRules, ZoomScaleRangesCentringAndTheClock) {
    std::vector<int> in{1};
    for (int k = 0; k < 5; ++k) in.push_back(BannerZoomStep(in.back(), 0));
    EXPECT_EQ(in, (std::vector<int>{1, 2, 4, 8, 16, 16}));
    std::vector<int> out{1};
    for (int k = 0; k < 4; ++k) out.push_back(BannerZoomStep(out.back(), 1));
    EXPECT_EQ(out, (std::vector<int>{1, -2, -4, -8, -8}));
    EXPECT_EQ(BannerZoomStep(-4, 0), -2);
    EXPECT_EQ(BannerZoomStep(-2, 0), 1);
    EXPECT_EQ(BannerZoomStep(-8, 2), 1);

    EXPECT_EQ(ScalePercentRange(20).low, 5);
    EXPECT_EQ(ScalePercentRange(20).high, 10000);
    EXPECT_EQ(ScalePercentRange(4000).low, 1);
    EXPECT_EQ(ScalePercentRange(4000).high, 100);

    EXPECT_EQ(CenterTextInArea({10, 20, 110, 70}, 40, 11), (Point{40, 39}));

    // With enter frames 3 the third frame waits the key frame delay; with enter off the first.
    EXPECT_EQ(BannerStepWait(2, true, 3, 50, 10), 50);
    EXPECT_EQ(BannerStepWait(0, true, 3, 50, 10), 10);
    EXPECT_EQ(BannerStepWait(0, false, 3, 50, 10), 50);
    EXPECT_EQ(NextBannerStep(0, 4, 99, 10), 0);
    EXPECT_EQ(NextBannerStep(0, 4, 100, 10), 1);
    EXPECT_EQ(NextBannerStep(3, 4, 100, 10), 0);
}

struct BannerDialogTest : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        // One photo object on a 200 x 80 canvas, in two frames.
        CAnimation a;
        a.m_nWidth = 200;
        a.m_nHeight = 80;
        RefPtr<CObjectInstance> inst = animotra::test::PhotoInstance(200, 80);
        inst->GetObject()->SetName("Obj - 1");
        a.m_objects.AddTail(inst->GetObject());
        for (int k = 0; k < 2; ++k) {
            RefPtr<CAnimFrame> shown(new CAnimFrame(30));
            RefPtr<CObjectInstance> copy(new CObjectInstance(*inst));
            shown->m_instances.AddTail(copy.get());
            a.AddFrame(shown.get());
        }
        project = dir.filePath("photo.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        ASSERT_NO_FATAL_FAILURE(Start({project}));
    }
    void TearDown() override {
        SetBannerDialogRunner(nullptr);
        AppFixture::TearDown();
    }
    // Edit > Add Banner Text, from the menu bar's own action.
    void AddBannerText() {
        frame->Router().UpdateAll();
        QAction* action = nullptr;
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->menu() && menu->text() == QObject::tr("&Edit"))
                for (QAction* a : menu->menu()->actions())
                    if (a == frame->Router().ActionFor(ID_ADD_BANNER_TEXT)) action = a;
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->icon().isNull());
        action->trigger();
    }
    template <class W>
    static W* Control(QWidget& d, int id) {
        W* w = d.findChild<W*>(QStringLiteral("Banner_%1").arg(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // Types "Hello World" with the second word bold.
    static void TypeStyledText(CBannerTextDialog& d) {
        CRichTextEdit* edit = d.TextPage()->Edit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Hello "));
        Control<QToolButton>(d, 1284)->click();
        QTest::keyClicks(edit, QStringLiteral("World"));
    }
    static void ChooseEffects(CBannerTextDialog& d, int enter, int enterFrames, int exit,
                              int exitFrames) {
        Control<QCheckBox>(d, 1302)->setChecked(true);
        Control<QComboBox>(d, 1303)->setCurrentIndex(enter);
        Control<QSpinBox>(d, 1310)->setValue(enterFrames);
        Control<QCheckBox>(d, 1304)->setChecked(exit >= 0);
        if (exit >= 0) Control<QComboBox>(d, 1305)->setCurrentIndex(exit);
        Control<QSpinBox>(d, 1312)->setValue(exitFrames);
        Control<QSpinBox>(d, 1091)->setValue(44);
        Control<QSpinBox>(d, 1309)->setValue(6);
    }

    QString project;
};

TEST_F(BannerDialogTest, OkInsertsTheStyledBannerAfterTheCurrentFrameAndUndoTakesItBack) {
    Doc().m_session.selectedFrames.ReleaseAll();
    Doc().m_session.selectedFrames.AddTail(Doc().GetFrame(0));
    bool shown = false;
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        shown = true;
        EXPECT_EQ(d.Preview()->Area(), (Rect{0, 0, 200, 80}));
        EXPECT_EQ(d.OwnFrame().m_pBackground, Doc().GetFrame(0));
        TypeStyledText(d);
        const CTextRunArray& runs = d.Shape().m_Runs;
        EXPECT_EQ(runs.size(), 2u);
        if (runs.size() == 2) {
            EXPECT_EQ(runs[0].Text(), u"Hello ");
            EXPECT_FALSE(runs[0].m_bBold);
            EXPECT_EQ(runs[1].Text(), u"World");
            EXPECT_TRUE(runs[1].m_bBold);
        }
        EXPECT_TRUE(d.TextObject() && d.TextObject()->GetImage());
        // Centre is on: the text stands in the middle of the area.
        const CFrameObject* text = d.TextObject();
        EXPECT_EQ(d.OwnFrame().m_layers[0].x, (200 - text->m_nWidth) / 2);
        ChooseEffects(d, kBannerScrollLeft, 3, kBannerFade, 2);
        return true;
    });
    AddBannerText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(messages, QStringList());
    ASSERT_EQ(Doc().GetFrameCount(), 7);
    // Frames 1-5 are new; the enter run's last (frame 3) is the key frame.
    std::vector<int> delays;
    for (CAnimFrame* f : Doc().Frames()) delays.push_back(f->m_nDelay);
    EXPECT_EQ(delays, (std::vector<int>{30, 6, 6, 44, 6, 6, 30}));
    ASSERT_EQ(Doc().m_objects.GetCount(), 2);
    const CFrameObject* text = Doc().m_objects.GetAt(1);
    EXPECT_EQ(text->m_nKind, kObjText);
    // The name counters belong to the program and keep counting between tests.
    EXPECT_EQ(text->m_strName.rfind("Text - ", 0), 0u);
    EXPECT_TRUE(Doc().GetFrame(3)->FindInstance(text, true));
    EXPECT_FALSE(Doc().GetFrame(6)->FindInstance(text, true));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(AppSettings().EnterFrames, 3);
    EXPECT_EQ(AppSettings().ExitEffect, kBannerFade);
    Doc().OnEditUndo();
    EXPECT_EQ(Doc().GetFrameCount(), 2);
    EXPECT_EQ(Doc().m_objects.GetCount(), 1);
}

TEST_F(BannerDialogTest, EveryStrategyEntersAndLeavesThroughTheMenuAndUndoes) {
    for (int kind = 0; kind < kBannerEffectCount; ++kind) {
        SCOPED_TRACE(kind);
        SetBannerDialogRunner([kind](CBannerTextDialog& d) {
            TypeStyledText(d);
            ChooseEffects(d, kind, 3, kind, 2);
            return true;
        });
        AddBannerText();
        ASSERT_EQ(Doc().GetFrameCount(), 7);
        // The key frame shows the text.
        EXPECT_EQ(Doc().GetFrame(3)->m_nDelay, 44);
        EXPECT_GT(Doc().GetFrame(3)->CountVisibleInstances(), 1);
        EXPECT_EQ(CheckCentralRule(Doc()), "");
        Doc().OnEditUndo();
        ASSERT_EQ(Doc().GetFrameCount(), 2);
        EXPECT_EQ(Doc().m_objects.GetCount(), 1);
    }
    EXPECT_EQ(messages, QStringList());
}

TEST_F(BannerDialogTest, DraggingAHandleInThePreviewMovesTheAreaWhereItIsDrawn) {
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        d.resize(700, 700);
        d.show();
        QTest::qWait(50);
        CRectPreviewWnd* preview = d.Preview();
        d.SetBannerArea({20, 10, 120, 60});
        // The 200 x 80 canvas is centred in the wider window: the bottom-right handle is drawn
        // at the area's corner from there, and that is where the mouse takes it.
        const PreviewTransform t = preview->Transform();
        EXPECT_GT(t.origin.x, 0);
        const Point corner = t.ToWindow(Point{120, 60});
        const QPoint at(corner.x, corner.y);
        EXPECT_EQ(preview->HitTest(at), 4);
        QWidget* port = preview->viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 10)),
                         port->mapToGlobal(QPointF(at + QPoint(30, 10))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QTest::mouseRelease(port, Qt::LeftButton, {}, at + QPoint(30, 10));
        EXPECT_EQ(preview->Area(), (Rect{20, 10, 150, 70}));
        EXPECT_EQ(Control<QSpinBox>(d, 1258)->value(), 150);
        EXPECT_EQ(Control<QSpinBox>(d, 1260)->value(), 70);
        return false;
    });
    AddBannerText();
}

TEST_F(BannerDialogTest, CancelChangesNothingAndTheCommandWaitsForTheEditPage) {
    SetBannerDialogRunner([](CBannerTextDialog& d) {
        TypeStyledText(d);
        ChooseEffects(d, kBannerFade, 2, -1, 2);
        return false;
    });
    AddBannerText();
    EXPECT_EQ(Doc().GetFrameCount(), 2);
    EXPECT_EQ(Doc().m_objects.GetCount(), 1);
    EXPECT_FALSE(Doc().IsModified());
    // OK without text inserts nothing either.
    SetBannerDialogRunner([](CBannerTextDialog& d) {
        ChooseEffects(d, kBannerFade, 2, -1, 2);
        return true;
    });
    AddBannerText();
    EXPECT_EQ(Doc().GetFrameCount(), 2);
    frame->View()->ActivatePage(1);
    frame->Router().UpdateAll();
    EXPECT_FALSE(frame->Router().ActionFor(ID_ADD_BANNER_TEXT)->isEnabled());
}

TEST_F(BannerDialogTest, ThePreviewPlaysAtTheFramesDelaysAndRefusesWithoutTextOrEvents) {
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        ChooseEffects(d, kBannerScrollLeft, 3, kBannerFade, 2);
        d.OnPreview();
        EXPECT_FALSE(d.IsPreviewing());
        EXPECT_EQ(messages.value(0), LoadStringText(IDS_BANNER_ENTER_TEXT));
        TypeStyledText(d);
        Control<QCheckBox>(d, 1302)->setChecked(false);
        Control<QCheckBox>(d, 1304)->setChecked(false);
        d.OnPreview();
        EXPECT_EQ(messages.value(1), LoadStringText(IDS_BANNER_ENABLE_EFFECT));
        ChooseEffects(d, kBannerScrollLeft, 3, kBannerFade, 2);

        QTest::qWait(100);  // the dialog's clock has run longer than a frame's wait
        d.OnPreview();
        EXPECT_TRUE(d.IsPreviewing());
        EXPECT_EQ(Control<QPushButton>(d, 3)->text(), QObject::tr("Stop"));
        EXPECT_FALSE(Control<QSpinBox>(d, 1255)->isEnabled());
        EXPECT_EQ(d.Frames().size(), 5u);
        EXPECT_EQ(d.Preview()->BannerFrame(), &d.Frames()[0]);
        // The first frame is held its own 60 ms from the start, not skipped at the first tick.
        const qint64 start = d.ClockNow();
        d.OnTimerAt(start + 10);
        EXPECT_EQ(d.PreviewStep(), 0);
        d.OnTimerAt(start + 70);
        EXPECT_EQ(d.PreviewStep(), 1);
        // The timer itself plays: within a second it has moved on.
        for (int k = 0; k < 100 && d.PreviewStep() == 1; ++k) QTest::qWait(20);
        EXPECT_NE(d.PreviewStep(), 1);
        // While it plays the dialog cannot be closed.
        QSignalSpy closed(&d, &QDialog::finished);
        d.reject();
        d.accept();
        EXPECT_EQ(closed.count(), 0);
        d.OnPreview();
        EXPECT_FALSE(d.IsPreviewing());
        EXPECT_TRUE(d.Frames().empty());
        EXPECT_EQ(d.Preview()->BannerFrame(), &d.OwnFrame());
        EXPECT_TRUE(Control<QSpinBox>(d, 1255)->isEnabled());
        EXPECT_FALSE(Control<QSpinBox>(d, 1262)->isEnabled());  // Centre stays on
        // A long text turning over 300 + 300 frames would take gigabytes: refused up front.
        QTest::keyClicks(d.TextPage()->Edit(), QString(200, QLatin1Char('W')));
        ChooseEffects(d, kBannerZoomInRotate, 300, kBannerZoomOutRotate, 300);
        d.OnPreview();
        EXPECT_FALSE(d.IsPreviewing());
        EXPECT_EQ(messages.value(2), LoadStringText(IDS_BANNER_TOO_LARGE));
        EXPECT_TRUE(Control<QSpinBox>(d, 1255)->isEnabled());
        return false;
    });
    AddBannerText();
}

TEST_F(BannerDialogTest, APreviewOfA240By160CanvasShowsItWholeAndStopShowsAStopIcon) {
    app.reset();
    StartWith(2, 240, 160);
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        d.show();
        QTest::qWait(200);
        // At actual size the canvas and its frame fit the window: nothing to scroll.
        CRectPreviewWnd* preview = d.Preview();
        EXPECT_EQ(preview->Zoom(), 1);
        EXPECT_GE(preview->viewport()->width(), 244);
        EXPECT_GE(preview->viewport()->height(), 164);
        EXPECT_FALSE(preview->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(preview->verticalScrollBar()->isVisible());
        // The button's picture says what a click does: play, then stop.
        auto* button = Control<QPushButton>(d, 3);
        const QImage play = button->icon().pixmap(16, 16).toImage();
        TypeStyledText(d);
        ChooseEffects(d, kBannerScrollLeft, 3, kBannerFade, 2);
        d.OnPreview();
        EXPECT_TRUE(d.IsPreviewing());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_NE(button->icon().pixmap(16, 16).toImage(), play);
        d.OnPreview();
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), play);
        d.hide();
        return false;
    });
    AddBannerText();
}

TEST_F(BannerDialogTest, ThePagesEditTheTextShapeAndItsShadow) {
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        // An empty line adds a run that ends the line and no character of code 0.
        CRichTextEdit* edit = d.TextPage()->Edit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("A"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("B"));
        std::u16string all;
        for (const CTextRun& r : d.Shape().m_Runs) all += r.Text();
        EXPECT_EQ(all, u"AB");
        EXPECT_EQ(d.Shape().m_Runs.size(), 3u);
        if (d.Shape().m_Runs.size() == 3) {
            EXPECT_TRUE(d.Shape().m_Runs[1].m_bLineEnd);
            EXPECT_EQ(d.Shape().m_Runs[1].Length(), 0);
        }
        // Vertical text turns the shape.
        Control<QCheckBox>(d, 1289)->setChecked(true);
        EXPECT_EQ(d.Shape().GetAngle(), 270.0);
        Control<QCheckBox>(d, 1289)->setChecked(false);
        // Keep ratio: the height follows the width.
        Control<QSpinBox>(d, 1475)->setValue(150);
        EXPECT_EQ(Control<QSpinBox>(d, 1469)->value(), 150);
        EXPECT_DOUBLE_EQ(d.Shape().m_dScaleY, 1.5);

        // The outline follows the check's own state, however often it is set.
        d.Tabs()->setCurrentIndex(1);
        QCheckBox* outline = Control<QCheckBox>(d, 1414);
        outline->setChecked(true);
        outline->setChecked(true);
        EXPECT_TRUE(d.Shape().m_bOutlineOn);
        EXPECT_TRUE(Control<QSpinBox>(d, 1417)->isEnabled());
        outline->setChecked(false);
        EXPECT_FALSE(d.Shape().m_bOutlineOn);
        EXPECT_FALSE(Control<QSpinBox>(d, 1417)->isEnabled());
        // Every style button follows a colour change, the solid one too.
        d.OutlinePage()->SetFirstColor(RGB(0, 200, 0));
        const QImage solid = d.OutlinePage()->StyleButton(0)->PreviewImage({8, 8});
        EXPECT_EQ(solid.pixelColor(4, 4), QColor(0, 200, 0));
        EXPECT_EQ(d.Shape().m_FillMode.crFill, RGB(0, 200, 0));

        // Shadow: type 7 shows skew and perspective instead of the offsets.
        d.Tabs()->setCurrentIndex(2);
        Control<QCheckBox>(d, 1392)->setChecked(true);
        EXPECT_TRUE(d.TextObject()->HasShadow());
        Control<QToolButton>(d, 1414)->click();
        EXPECT_EQ(d.ShadowPage()->ShadowType(), 7);
        EXPECT_EQ(d.TextObject()->m_nShadowType, 7);
        EXPECT_FALSE(Control<QSpinBox>(d, 1090)->isVisibleTo(d.ShadowPage()));
        EXPECT_TRUE(Control<QSpinBox>(d, 1336)->isVisibleTo(d.ShadowPage()));
        Control<QCheckBox>(d, 1392)->setChecked(false);
        EXPECT_FALSE(d.TextObject()->HasShadow());

        // Zoom: the strip's buttons stop at 16 and -8.
        for (int k = 0; k < 5; ++k) d.ZoomBy(0);
        EXPECT_EQ(d.Preview()->Zoom(), 16);
        for (int k = 0; k < 9; ++k) d.ZoomBy(1);
        EXPECT_EQ(d.Preview()->Zoom(), -8);
        // Editing the area re-centres the text; unchecking Centre frees the position.
        Control<QSpinBox>(d, 1255)->setValue(100);
        const CFrameObject* text = d.TextObject();
        EXPECT_EQ(d.OwnFrame().m_layers[0].x, 100 + (200 - text->m_nWidth - 100) / 2);
        EXPECT_EQ(Control<QSpinBox>(d, 1258)->minimum(), 100);
        Control<QCheckBox>(d, 1301)->setChecked(false);
        QSpinBox* x = Control<QSpinBox>(d, 1262);
        EXPECT_TRUE(x->isEnabled());
        x->setValue(7);
        EXPECT_EQ(d.OwnFrame().m_layers[0].x, 7);
        return false;
    });
    AddBannerText();
}

// The dialog on each of its pages, with a shadowed text over the frame, for a person to look at.
TEST(Screenshot, BannerDialogPages) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    CSettings settings;
    RefPtr<CAnimFrame> frame(new CAnimFrame(30));
    RefPtr<CObjectInstance> inst = animotra::test::PhotoInstance(240, 90);
    frame->m_instances.AddTail(inst.get());
    CBannerTextDialog dialog(settings);
    dialog.SetBackgroundFrame(frame.get());
    dialog.Preview()->SetCanvasSize({240, 90});
    dialog.SetBannerArea({20, 10, 220, 80});
    dialog.show();
    CRichTextEdit* edit = dialog.TextPage()->Edit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Hello "));
    dialog.findChild<QToolButton*>(QStringLiteral("Banner_1284"))->click();
    QTest::keyClicks(edit, QStringLiteral("Banner"));
    dialog.findChild<QCheckBox*>(QStringLiteral("Banner_1392"))->setChecked(true);
    const char* names[4] = {"banner_dialog_text.png", "banner_dialog_appearance.png",
                            "banner_dialog_shadow.png", "banner_dialog_effect.png"};
    for (int k = 0; k < 4; ++k) {
        dialog.Tabs()->setCurrentIndex(k);
        test::Wait(200);
        test::SaveShot(&dialog, out, QString::fromLatin1(names[k]));
    }
}

}  // namespace
}  // namespace animotra::gui
