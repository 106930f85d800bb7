// The Effects page in the running program: the Effects menu, the list and its option pages,
// the preview clock, Add to Animation and the frame that shows nothing.
#include "gui/effects/effects_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstring>

#include "../../core/effects/effect_fixtures.h"
#include "../app_fixture.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "effects/transitions.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/main_frame.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/effects/effect_option_pages.h"
#include "gui/effects/ripple_dialog.h"
#include "gui/platform/string_table.h"
#include "raster/compositing.h"

namespace animotra::gui {
namespace {

struct EffectsPage : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        // Two photo objects on a 120 x 90 canvas, both shown in the one frame.
        CAnimation a;
        a.m_nWidth = 120;
        a.m_nHeight = 90;
        RefPtr<CAnimFrame> shown(new CAnimFrame(30));
        for (int k = 0; k < 2; ++k) {
            RefPtr<CObjectInstance> inst =
                animotra::test::PhotoInstance(50 + 10 * k, 40, 5 + 55 * k, 20);
            inst->GetObject()->SetName("Obj - " + std::to_string(k + 1));
            a.m_objects.AddTail(inst->GetObject());
            shown->m_instances.AddTail(inst.get());
        }
        a.AddFrame(shown.get());
        project = dir.filePath("photos.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        ASSERT_NO_FATAL_FAILURE(Start({project}));
        page = frame->View()->EffectsPage();
        bar = page->Bar();
        view = page->View();
        Doc().m_selectedObjects.AddTail(Doc().m_objects.GetAt(0));
    }
    void Command(int id) {
        frame->Router().UpdateAll();
        QAction* a = frame->Router().ActionFor(id);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    template <class W>
    W* PageControl(int id) {
        return bar->OptionPage() ? bar->OptionPage()->findChild<W*>(PageControlName(id)) : nullptr;
    }

    QString project;
    CEffectsFrameWnd* page = nullptr;
    CEffectsOptionsDlgBar* bar = nullptr;
    CEffectsRenderView* view = nullptr;
};

TEST_F(EffectsPage, EachEffectOfTheMenuShowsThePageWithItChosenAndItsOwnOptions) {
    CTransitionEffectSet names;
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        const QString name = QString::fromStdString(names.At(k)->GetName());
        SCOPED_TRACE(name.toStdString());
        Command(kTransitionEffectCommands[size_t(k)]);
        EXPECT_EQ(frame->View()->WorkspaceMode(), 1);
        ASSERT_NE(bar->List()->currentItem(), nullptr);
        EXPECT_EQ(bar->List()->currentItem()->text(), name);
        ASSERT_NE(bar->CurrentEffect(), nullptr);
        EXPECT_EQ(QString::fromStdString(bar->CurrentEffect()->GetName()), name);
        EXPECT_EQ(view->Effect(), bar->CurrentEffect());
        const int page = bar->CurrentEffect()->OptionPageTemplate();
        EXPECT_EQ(bar->OptionPage() != nullptr, page != 0);
        if (page) {
            EXPECT_EQ(bar->OptionPage()->TemplateId(), page);
        }
        // Fade is the fade: its check goes while it is chosen.
        EXPECT_EQ(bar->findChild<QCheckBox*>(BarControlName(IDC_EFFECT_FADE))->isEnabled(), k != 0);
    }
    // The same effect again changes nothing: the page stays the same page.
    Command(ID_EFFECT_MOSAIC);
    CEffectOptionsPage* mosaic = bar->OptionPage();
    Command(ID_EFFECT_MOSAIC);
    EXPECT_EQ(bar->OptionPage(), mosaic);
    // Out of the page the Preview page's mode turns the commands off.
    frame->View()->ActivatePage(3);
    frame->Router().UpdateAll();
    EXPECT_FALSE(frame->Router().ActionFor(ID_EFFECT_FADE)->isEnabled());
}

TEST_F(EffectsPage, OptionPagesWriteTheirEffectAndRestartThePreview) {
    Command(ID_EFFECT_BLINDS);
    auto* blinds = static_cast<CBlindsTransition*>(bar->CurrentEffect());
    view->OnTimerAt(1'000'000);  // some step past 0
    ASSERT_GT(view->Step(), 0);
    ASSERT_NE(PageControl<QRadioButton>(1548), nullptr);
    EXPECT_TRUE(PageControl<QRadioButton>(1548)->isChecked());
    PageControl<QRadioButton>(1549)->click();
    EXPECT_EQ(blinds->m_bHorizontal, 0);
    EXPECT_EQ(view->Step(), 0);

    // Counts survive the page: reopening Clock Wipe shows them again.
    Command(ID_EFFECT_CLOCK_WIPE);
    PageControl<QSpinBox>(1090)->setValue(3);
    PageControl<QSpinBox>(1091)->setValue(7);
    Command(ID_EFFECT_MOSAIC);
    Command(ID_EFFECT_CLOCK_WIPE);
    EXPECT_EQ(PageControl<QSpinBox>(1090)->value(), 3);
    EXPECT_EQ(PageControl<QSpinBox>(1091)->value(), 7);
    EXPECT_EQ(static_cast<CClockWipeTransition*>(bar->CurrentEffect())->m_nVerticalCount, 7);

    // Typing an angle turns the picker, on both angle pages.
    for (int id : {ID_EFFECT_MOVE_SLIDER, ID_EFFECT_LINES_WIPE}) {
        Command(id);
        PageControl<QSpinBox>(33030)->setValue(90);
        ASSERT_NE(PageControl<CAngleWnd>(33031), nullptr);
        EXPECT_DOUBLE_EQ(PageControl<CAngleWnd>(33031)->Angle(), 90.0);
    }
    EXPECT_EQ(static_cast<CLinesWipeTransition*>(bar->CurrentEffect())->m_nAngle, 90);

    // The pressed Row Spread button stays pressed and a second click restarts nothing.
    Command(ID_EFFECT_ROW_SPREAD);
    PageControl<QToolButton>(1458)->click();
    EXPECT_EQ(static_cast<CRowSpreadTransition*>(bar->CurrentEffect())->m_nDirection, 3);
    view->OnTimerAt(2'000'000);
    const int step = view->Step();
    ASSERT_GT(step, 0);
    PageControl<QToolButton>(1458)->click();
    EXPECT_TRUE(PageControl<QToolButton>(1458)->isChecked());
    EXPECT_EQ(view->Step(), step);

    // No control of a page shares its name with one of the bar.
    QSet<QString> names;
    for (QWidget* w : bar->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_"))) {
            EXPECT_FALSE(names.contains(w->objectName())) << w->objectName().toStdString();
            names.insert(w->objectName());
        }
}

TEST(AnglePicker, RoundsToTheNearestDegreeAndFoldsThreeSixtyToZero) {
    const struct {
        double in;
        int out;
    } cases[] = {{0, 0}, {44.4, 44}, {44.5, 45}, {359.4, 359}, {359.5, 0}, {359.99, 0}};
    for (const auto& c : cases) EXPECT_EQ(RoundPickerAngle(c.in), c.out) << c.in;
}

TEST_F(EffectsPage, ThePreviewClockShowsEveryPieceForItsDelayAndTheKeyFrameForTheHold) {
    AppSettings().GeneratedFramesCount = 10;
    AppSettings().GeneratedFramesDelay = 20;
    AppSettings().GeneratedKeyFrameDelay = 50;
    Command(ID_EFFECT_IRIS_WIPE);
    CTransitionEffect* iris = bar->CurrentEffect();
    ASSERT_TRUE(iris->IsEntry());
    view->StopTimer();
    // Entry: pieces 0..9 for 0.2 s each from the restart, then the whole frame for 0.5 s.
    view->OnTimerAt(0);  // the clock's first tick starts the count
    const qint64 start = 200000;
    view->ResetStep();
    std::vector<int> steps;
    qint64 t = start;
    view->OnTimerAt(t);  // last tick long ago: the step moves on at once
    steps.push_back(view->Step());
    for (int k = 0; k < 11; ++k) {
        const qint64 wait = view->Step() == 10 ? 500 : 200;
        view->OnTimerAt(t + wait - 10);
        EXPECT_EQ(view->Step(), steps.back()) << "too early at step " << steps.back();
        t += wait;
        view->OnTimerAt(t);
        steps.push_back(view->Step());
        // What shows is the piece of the step, the key frame's own object at step 10.
        RefPtr<CObjectInstance> expected = bar->GetPiece(view->Step(), 10);
        ASSERT_TRUE(view->Preview() && expected);
        const Image* a = view->Preview()->GetObject()->GetImage();
        const Image* b = expected->GetObject()->GetImage();
        EXPECT_EQ(DibWidth(a), DibWidth(b));
        EXPECT_EQ(0, std::memcmp(DibGetBits(a), DibGetBits(b), DibStride(a) * DibHeight(a)));
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));

    // Exit: the whole frame shows first, for the hold time; the last step shows nothing.
    bar->findChild<QRadioButton*>(BarControlName(IDC_EFFECT_EXIT))->click();
    EXPECT_FALSE(iris->IsEntry());
    EXPECT_EQ(view->Step(), 0);
    t += 1000;
    view->OnTimerAt(t);
    EXPECT_EQ(view->Step(), 1);
    view->OnTimerAt(t + 199);
    EXPECT_EQ(view->Step(), 1);
    for (int k = 2; k <= 10; ++k) view->OnTimerAt(t += 200);
    EXPECT_EQ(view->Step(), 10);
    EXPECT_EQ(view->Preview(), nullptr);
    view->OnTimerAt(t + 200);
    EXPECT_EQ(view->Step(), 0);
    ASSERT_NE(view->Preview(), nullptr);
    EXPECT_EQ(view->Preview()->GetObject(), bar->GetPiece(0, 10)->GetObject());
}

TEST_F(EffectsPage, AddToAnimationInsertsTheFramesAndGoesBackToEditing) {
    Command(ID_EFFECT_IRIS_WIPE);
    CFramesListView* list = frame->AnimationViewBar()->FramesList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEnabled());  // the frame shown stays put while the page shows
    bar->findChild<QSpinBox*>(BarControlName(IDC_EFFECT_FRAMES))->setValue(3);
    EXPECT_EQ(AppSettings().GeneratedFramesCount, 3);
    bar->findChild<QRadioButton*>(BarControlName(IDC_EFFECT_OBJECT))->click();
    ASSERT_TRUE(bar->CurrentEffect()->Has(TF_APPLY_TO_OBJECT));
    const int objects = Doc().m_objects.GetCount();
    bar->findChild<QPushButton*>(BarControlName(IDC_EFFECT_ADD))->click();
    EXPECT_EQ(Doc().GetFrameCount(), 4);
    EXPECT_EQ(Doc().m_objects.GetCount(), objects + 3);
    EXPECT_EQ(frame->View()->WorkspaceMode(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(view->TimerRunning());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    Doc().OnEditUndo();
    EXPECT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_EQ(Doc().m_objects.GetCount(), objects);
}

TEST_F(EffectsPage, AFrameThatShowsNothingSaysSoOnceAndDisablesTheBarUntilLeft) {
    for (CObjectInstance* inst : Doc().GetFrame(0)->m_instances) inst->m_bVisible = false;
    frame->View()->ActivatePage(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), LoadStringText(IDS_EFFECT_NO_VISIBLE_OBJECT));
    EXPECT_EQ(bar->List()->count(), 0);
    EXPECT_FALSE(bar->findChild<QPushButton*>(BarControlName(IDC_EFFECT_ADD))->isEnabled());
    EXPECT_EQ(view->Effect(), nullptr);
    frame->View()->ActivatePage(0);
    EXPECT_TRUE(bar->findChild<QPushButton*>(BarControlName(IDC_EFFECT_ADD))->isEnabled());

    // A frame with no object at all says only that.
    messages.clear();
    Doc().GetFrame(0)->m_instances.ReleaseAll();
    frame->View()->ActivatePage(1);
    EXPECT_EQ(messages, QStringList{LoadStringText(IDS_EFFECT_NO_OBJECT)});
    frame->View()->ActivatePage(0);
}

TEST_F(EffectsPage, AnObjectsExitShowsTheObjectItselfWhereThereIsNoPiece) {
    AppSettings().GeneratedFramesCount = 4;
    Command(ID_EFFECT_IRIS_WIPE);
    bar->findChild<QRadioButton*>(BarControlName(IDC_EFFECT_OBJECT))->click();
    bar->findChild<QRadioButton*>(BarControlName(IDC_EFFECT_EXIT))->click();
    view->StopTimer();
    for (int k = 1; k <= 4; ++k) view->OnTimerAt(1'000'000 * k);
    ASSERT_EQ(view->Step(), 4);
    ASSERT_EQ(view->Preview(), nullptr);
    // The preview then is the frame as it stands, over the checkerboard.
    ImagePtr shown = view->ComposePreview();
    ImagePtr expected = CreateSolidDIB(120, 90, RGB(255, 255, 255), 255);
    DrawCheckerboard(expected.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    Doc().GetFrame(0)->Draw(expected.get(), {0, 0}, 1);
    EXPECT_EQ(0, std::memcmp(DibGetBits(shown.get()), DibGetBits(expected.get()),
                             DibStride(expected.get()) * 90));
}

TEST_F(EffectsPage, RippleShowsItsDialogAndAddsOneFrameAPictureAfterTheCurrentFrame) {
    AppSettings().GenerateFramesCount = 2;  // below what the dialog offers
    AppSettings().DefaultDelay = 20;
    Doc().m_session.selectedFrames.AddTail(Doc().GetFrame(0));
    bool asked = false;
    SetRippleDialogRunner([&](CRippleEffectDialog& dialog) {
        asked = true;
        EXPECT_FALSE(dialog.IsDiamond());
        EXPECT_EQ(dialog.Values().frames, 4);
        EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("Ripple_1185"))->value(), 4);
        // The preview runs through the ripple and starts again from the new fill picture when
        // the target colour changes.
        dialog.OnTimerAt(1'000'000);
        EXPECT_EQ(dialog.Step(), 1);
        dialog.SetTargetFill(RGB(0, 0, 0));
        EXPECT_EQ(dialog.Step(), 0);
        const Image* fill = dialog.FillImage();
        EXPECT_EQ(DibPixel32(fill, 119, 89)[0], 0);  // the corner shows the black fill
        EXPECT_EQ(0, std::memcmp(DibGetBits(dialog.PreviewImage()), DibGetBits(fill),
                                 DibStride(fill) * DibHeight(fill)));
        // The zoom strip is the one the banner and cursor dialogs show, held at its ends.
        auto* strip = dialog.findChild<CZoomButtonBar*>();
        EXPECT_NE(strip, nullptr);
        EXPECT_TRUE(dialog.findChildren<QToolButton*>().isEmpty());
        for (int z : {0, 0, 0, 0}) dialog.ZoomBy(z);
        EXPECT_EQ(dialog.Zoom(), 16);
        if (strip) {
            EXPECT_FALSE(strip->IsButtonEnabled(CZoomButtonBar::kZoomIn));
            EXPECT_TRUE(strip->IsButtonEnabled(CZoomButtonBar::kZoomOut));
            EXPECT_TRUE(strip->IsButtonEnabled(CZoomButtonBar::kActualSize));
        }
        return true;
    });
    Command(ID_EFFECT_RIPPLE);
    SetRippleDialogRunner(nullptr);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Doc().GetFrameCount(), 5);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Doc().GetFrame(k)->CountVisibleInstances(), 1);
        EXPECT_EQ(Doc().GetFrame(k)->m_nDelay, 20);
    }
    EXPECT_EQ(AppSettings().DestinationFillColor, 0);
    EXPECT_EQ(AppSettings().GenerateFramesCount, 4);
}

TEST_F(EffectsPage, DiamondOfTheOnlyFrameAppearsOverAColourAndCancelChangesNothing) {
    Doc().m_session.selectedFrames.AddTail(Doc().GetFrame(0));
    SetRippleDialogRunner([](CRippleEffectDialog& dialog) {
        EXPECT_TRUE(dialog.IsDiamond());
        // The frame after the only frame is itself: the check starts on.
        EXPECT_TRUE(dialog.Values().useColor);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("Ripple_1203"))->isChecked());
        return false;
    });
    Command(ID_EFFECT_DIAMOND);
    EXPECT_EQ(Doc().GetFrameCount(), 1);
    SetRippleDialogRunner([](CRippleEffectDialog&) { return true; });
    Command(ID_EFFECT_DIAMOND);
    SetRippleDialogRunner(nullptr);
    EXPECT_EQ(Doc().GetFrameCount(), 5);
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    // Without a selected frame there is nothing to start from.
    Doc().m_session.selectedFrames.ReleaseAll();
    frame->Router().UpdateAll();
    EXPECT_FALSE(frame->Router().ActionFor(ID_EFFECT_RIPPLE)->isEnabled());
}

}  // namespace
}  // namespace animotra::gui
