/*
 * Checks that pixel processes reach the right objects of a document, either through the one-click
 * commands or through an adjustment session that holds previews until they are applied. Most tests
 * select objects, queue the answers to the convert-to-image questions, run the command and compare
 * pixels with those from ProcessedCopy or a directly built process. Expected pictures must be made
 * before the command runs, since it changes the objects' pictures. ExpectExactCycle wraps the
 * command where undo must restore the project, and leaves it applied, so the checks after it see
 * the result. The adjustment tests follow a session from Open through SetPreview and Apply to its
 * closing, which puts the selection back.
 */
#include "actions/image_process_commands.h"

#include <gtest/gtest.h>

#include "actions/undo_names.h"
#include "base/resource_ids.h"
#include "raster/obj_image.h"
#include "raster/pixel_sunspot.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::UndoName;

using test::Pixels;

// The process run on a copy of the picture by hand.
ImagePtr ProcessedCopy(COrvPixelProcess& p, const Image* src, const COrvObjSelection* sel = nullptr,
                       Point origin = {}) {
    // The process writes in place through the wrapper, so it gets a 32-bit copy and the caller's
    // picture stays usable as the "before" state.
    ImagePtr copy = DibCopy32Bit(src);
    COrvObjImage wrap;
    EXPECT_TRUE(wrap.Attach(copy.get()));
    // With a selection the process is driven by the selection, and origin tells it where the
    // picture's corner lies on the canvas. Without one the whole picture is processed and origin
    // is not used.
    if (sel)
        sel->SinglePixelProcessProc(&p, &wrap, origin, nullptr);
    else
        wrap.SinglePixelProcessProc(&p, nullptr);
    // The wrapper lets go of the bitmap before it is handed to the caller.
    wrap.Detach();
    return copy;
}

// Frame 0 shows objects 0 and 1 (images), 2 (an ellipse) and 4 (a polygon); object 3 is
// hidden there.
struct ImageProcessTest : test::UndoFixture {
    // Replaces the whole selection, in the order given. An empty list leaves nothing selected,
    // which the commands take as every visible object of the shown frame.
    void Select(std::initializer_list<int> objects) {
        doc->m_selectedObjects.ReleaseAll();
        for (int k : objects) doc->m_selectedObjects.AddTail(Obj(k));
    }
    // The lookup result is dereferenced unchecked, so id must belong to one of the one-click
    // commands.
    const CQuickImageProcess& Quick(int id) { return *QuickImageProcessFor(id); }
};

TEST_F(ImageProcessTest, OneClickOnTwoImagesAndAShapeAnsweredYes) {
    Select({0, 1, 2});
    // One answer is enough: the two images need no conversion, so only the ellipse asks.
    windows.answers = {kAnswerYes};
    ImagePtr ellipseBefore = DibCopy(Obj(2)->GetImage());
    COrvPixelGrayscale gray;
    ImagePtr expected0 = ProcessedCopy(gray, Obj(0)->GetImage());
    ImagePtr expected2 = ProcessedCopy(gray, ellipseBefore.get());
    ExpectExactCycle(*this, [&] {
        ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_GRAYSCALE), nullptr));
    });
    ASSERT_EQ(windows.questions.size(), 1u);
    // Compared character by character, spacing included. The object's name and the command's own
    // wording ("gray it") are part of the text.
    EXPECT_EQ(windows.questions[0],
              "The Object \"Ellipse - 1\" is not an image object.\r\nIf you want to gray it ,it "
              "must be converted to an image object.\r\nConvert it now?");
    EXPECT_EQ(Obj(2)->m_nKind, kObjImage);
    EXPECT_EQ(Obj(2)->GetShape(), nullptr);
    EXPECT_EQ(Pixels(Obj(2)->GetImage()), Pixels(expected2.get()));
    EXPECT_EQ(Pixels(Obj(0)->GetImage()), Pixels(expected0.get()));
    EXPECT_EQ(UndoName(*doc), "Undo Gray");
    doc->OnEditUndo();
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse) << "undo gives the shape back";
    EXPECT_NE(Obj(2)->GetShape(), nullptr);
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 3) << "the selection is not changed";
}

// Each of the eight commands on two images and a shape (answered Yes): every target holds its
// process's result, one action is recorded and Undo gives back the project bytes.
TEST_F(ImageProcessTest, EveryOneClickCommandRunsItsProcess) {
    // Each row builds its process on demand so that every picture gets a fresh one. Medium and
    // strong sharpening both expect the argument 8; only soft differs, with 14.
    const std::pair<int, std::function<std::unique_ptr<COrvPixelProcess>()>> cases[] = {
        {ID_IMAGE_GRAYSCALE, [] { return std::make_unique<COrvPixelGrayscale>(); }},
        {ID_IMAGE_MIRROR_HORIZONTALLY, [] { return std::make_unique<COrvPixelMirror>(); }},
        {ID_IMAGE_MIRROR_VERTICALLY, [] { return std::make_unique<COrvPixelFlip>(); }},
        {ID_IMAGE_SHARPEN_SOFT, [] { return std::make_unique<COrvPixelSharp>(14); }},
        {ID_IMAGE_SHARPEN_MEDIUM, [] { return std::make_unique<COrvPixelSharp>(8); }},
        {ID_IMAGE_SHARPEN_STRONG, [] { return std::make_unique<COrvPixelSharp>(8); }},
        {ID_IMAGE_BLUR_SOFT, [] { return std::make_unique<COrvPixelGaussianBlur3x3>(); }},
        {ID_IMAGE_BLUR, [] { return std::make_unique<COrvPixelGaussianBlur5x5>(); }},
    };
    // Fails when a command is added to the table without a row here.
    EXPECT_EQ(QuickImageProcesses().size(), std::size(cases));
    for (const auto& [id, direct] : cases) {
        // Every command starts from a fresh document. Otherwise object 2 would already be an image
        // after the first round, no question would be asked, and the count of one undo action
        // would not hold.
        SetUp();
        // Green values 0, 40, 80 and 120 go to (0,0), (1,1), (2,2) and (3,0), so the picture is
        // neither flat nor symmetric and mirroring, flipping, blurring and sharpening have
        // something to change.
        for (int k : {0, 1})
            for (int x = 0; x < 4; ++x)
                DibPixel32(Obj(k)->WritableImage(), x, x % 3)[1] = uint8_t(40 * x);
        Select({0, 1, 2});
        windows.questions.clear();
        windows.answers = {kAnswerYes};
        std::vector<ImagePtr> expected;
        for (int k : {0, 1, 2}) {
            auto p = direct();
            expected.push_back(ProcessedCopy(*p, Obj(k)->GetImage()));
        }
        ExpectExactCycle(
            *this, [&] { ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(id), nullptr)); });
        for (int k : {0, 1, 2})
            EXPECT_EQ(Pixels(Obj(k)->GetImage()), Pixels(expected[size_t(k)].get()))
                << id << " " << k;
        // Three objects changed and one converted still make a single undo step.
        EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u);
        EXPECT_EQ(Obj(2)->m_nKind, kObjImage);
        TearDown();
    }
    // The loop has just torn the fixture down, and the framework will call TearDown once more
    // after the body, so it needs a live fixture again.
    SetUp();
}

TEST_F(ImageProcessTest, OneClickAnsweredNoLeavesTheShape) {
    Select({0, 1, 2});
    windows.answers = {kAnswerNo};
    // One odd pixel in the corner makes the picture asymmetric; a picture of a single colour would
    // look the same mirrored and the check below would prove nothing.
    DibPixel32(Obj(1)->WritableImage(), 0, 0)[0] = 90;
    ImagePtr before1 = DibCopy(Obj(1)->GetImage());
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_MIRROR_HORIZONTALLY), nullptr));
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse);
    EXPECT_NE(Pixels(Obj(1)->GetImage()), Pixels(before1.get()));
    EXPECT_EQ(UndoName(*doc), "Undo Mirror horizontally");
}

// Without a selection every visible object is a target: No to all at the first shape skips
// the second without asking, and the images are still processed.
TEST_F(ImageProcessTest, NoToAllStillProcessesTheImages) {
    Select({});
    windows.answers = {kAnswerNoToAll};
    // Gives the blur a pixel that stands out, so that the processed picture differs from the copy
    // taken next.
    DibPixel32(Obj(0)->WritableImage(), 3, 3)[0] = 200;
    ImagePtr before0 = DibCopy(Obj(0)->GetImage());
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_BLUR), nullptr));
    EXPECT_EQ(windows.questions.size(), 1u);
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse);
    EXPECT_EQ(Obj(4)->m_nKind, kObjPolygon);
    EXPECT_EQ(Obj(3)->m_nKind, kObjRectangle) << "hidden in the shown frame";
    EXPECT_NE(Pixels(Obj(0)->GetImage()), Pixels(before0.get()));
}

TEST_F(ImageProcessTest, YesToAllConvertsEveryLaterShapeWithoutAsking) {
    // The visible shapes are objects 2 and 4. The answer given for the first also covers the
    // second, hence one question but two conversions.
    Select({});
    windows.answers = {kAnswerYesToAll};
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_SHARPEN_SOFT), nullptr));
    EXPECT_EQ(windows.questions.size(), 1u);
    EXPECT_EQ(Obj(2)->m_nKind, kObjImage);
    EXPECT_EQ(Obj(4)->m_nKind, kObjImage);
}

// An object whose picture cannot be copied (a shape that rendered nothing) gets no command and
// keeps its shape; the others are processed.
TEST_F(ImageProcessTest, AnObjectWithoutAPictureIsLeftAsItIs) {
    Select({0, 2});
    windows.answers = {kAnswerYes};
    // Stands for the shape that rendered nothing. The Yes queued above shows that agreeing to
    // convert is not enough when there is no picture to copy.
    Obj(2)->SetImage(nullptr);
    DibPixel32(Obj(0)->WritableImage(), 1, 1)[1] = 10;
    ImagePtr before0 = DibCopy(Obj(0)->GetImage());
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_MIRROR_VERTICALLY), nullptr));
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse);
    EXPECT_NE(Obj(2)->GetShape(), nullptr);
    EXPECT_NE(Pixels(Obj(0)->GetImage()), Pixels(before0.get()));
    // Undo has to bring back object 0 and cope with object 2, which took no part in the action and
    // still has no picture afterwards.
    doc->OnEditUndo();
    EXPECT_EQ(Pixels(Obj(0)->GetImage()), Pixels(before0.get()));
    EXPECT_EQ(Obj(2)->GetImage(), nullptr);
}

TEST_F(ImageProcessTest, RefusedOrMissingTargetsRecordNothing) {
    // No answer is queued, and both shapes then count as refused, which leaves no target at all.
    Select({2, 4});
    const size_t depth = doc->m_undoManager.UndoCount();
    EXPECT_FALSE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_GRAYSCALE), nullptr));
    EXPECT_EQ(windows.messages, std::vector<int>{IDS_NO_OBJECT_CHOSEN});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), depth);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(windows.Logged("canvas hint 3")) << "the views are refreshed all the same";

    windows.messages.clear();
    // The two shapes are still selected, but hidden objects are no targets. Having nothing visible
    // gives a different message from having every target refused.
    for (CObjectInstance* i : doc->GetFrame(0)->m_instances) i->m_bVisible = false;
    EXPECT_FALSE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_GRAYSCALE), nullptr));
    EXPECT_EQ(windows.messages, std::vector<int>{IDS_NEED_ONE_OBJECT});
}

TEST_F(ImageProcessTest, MirrorIgnoresTheSelectionAndGrayStaysInside) {
    Select({0});
    CObjectInstance* at = Inst(0, 0);
    COrvObjSelection sel;
    // The rectangle is in canvas coordinates, so it is built from the object's position in frame 0
    // rather than from zero.
    ASSERT_NE(
        sel.CreateRectanleSelection(at->m_nLeft, at->m_nTop, at->m_nLeft + 2, at->m_nTop + 2, 1),
        0);
    // Object 0 gets a varied picture so that mirroring shows.
    for (int x = 0; x < 8; ++x) DibPixel32(Obj(0)->WritableImage(), x, 0)[0] = uint8_t(x * 30);
    ImagePtr before = DibCopy(Obj(0)->GetImage());
    COrvPixelMirror mirror;
    // Expected without the selection although the command below receives it: mirroring part of a
    // picture is not what this command does.
    ImagePtr mirrored = ProcessedCopy(mirror, before.get());
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_MIRROR_HORIZONTALLY), &sel));
    EXPECT_EQ(Pixels(Obj(0)->GetImage()), Pixels(mirrored.get()));
    // Gray must start from the same pixels as the expected picture, which is made from the copy
    // taken before mirroring.
    doc->OnEditUndo();
    COrvPixelGrayscale gray;
    // The origin is the object's place on the canvas; it lets the canvas selection be matched to
    // the picture's own pixels.
    ImagePtr grayed = ProcessedCopy(gray, before.get(), &sel, {at->m_nLeft, at->m_nTop});
    ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_GRAYSCALE), &sel));
    EXPECT_EQ(Pixels(Obj(0)->GetImage()), Pixels(grayed.get()));
    EXPECT_EQ(DibPixel32(Obj(0)->GetImage(), 6, 4)[2], 255) << "outside the selection";
}

TEST_F(ImageProcessTest, StrongSharpenEqualsMediumAndATransformableImageNeedsNoQuestion) {
    Select({0});
    // A transformable image is another kind of object but already has a picture, so it is
    // processed without a question and ends as a plain image.
    Obj(0)->MakeTransformable();
    ASSERT_EQ(Obj(0)->m_nKind, kObjTransformableImage);
    // Green rises from 0 to 210 in steps of 30 along row 2, giving the sharpening differences to
    // work on.
    for (int x = 0; x < 8; ++x) DibPixel32(Obj(0)->WritableImage(), x, 2)[1] = uint8_t(x * 30);
    ImagePtr before = DibCopy(Obj(0)->GetImage());
    ExpectExactCycle(*this, [&] {
        ASSERT_TRUE(ApplyPixelProcessToSelection(*doc, Quick(ID_IMAGE_SHARPEN_STRONG), nullptr));
    });
    EXPECT_TRUE(windows.questions.empty());
    EXPECT_EQ(Obj(0)->m_nKind, kObjImage);
    const std::vector<uint8_t> strong = Pixels(Obj(0)->GetImage());
    COrvPixelSharp medium(8);
    EXPECT_EQ(strong, Pixels(ProcessedCopy(medium, before.get()).get()));
    // Strong sharpening is recorded under the sharpness kind, the same process family as its
    // pixels show.
    EXPECT_EQ(Quick(ID_IMAGE_SHARPEN_STRONG).undoKind, kProcessSharpness);
}

// Adjustments.

struct AdjustmentTest : ImageProcessTest {
    // Dereferenced unchecked like Quick, so id must be one of the adjustments.
    const AdjustmentDef& Def(int id) { return *AdjustmentFor(id); }
};

TEST_F(AdjustmentTest, EveryAdjustmentRunsItsProcessWithTheBarsValues) {
    struct Case {
        int id;
        AdjustmentValues values;
        std::function<std::unique_ptr<COrvPixelProcess>()> direct;
    };
    // The rows pin down how bar values become process arguments, which is not always one to one.
    // Sharpen turns 20 into 2, the Gaussian blur passes 5 twice, and the sunspot's bars 20, 80, 45
    // arrive as 45, 20, 80. Red plus blue gives the channel mask 5, green alone 2, and all three
    // 7.
    const std::vector<Case> cases = {
        {ID_IMAGE_BRIGHTNESS,
         {{130, 0, 0}, CHANNEL_RED | CHANNEL_BLUE},
         [] { return std::make_unique<COrvPixelBrightness>(130, 5); }},
        {ID_IMAGE_CONTRAST,
         {{60, 0, 0}, 7},
         [] { return std::make_unique<COrvPixelContrast>(60, 7); }},
        {ID_IMAGE_HUE_SATURATION,
         {{150, 40, 0}, 7},
         [] { return std::make_unique<COrvPixelHueSaturation>(150, 40); }},
        {ID_IMAGE_RGB,
         {{-20, 30, 255}, 7},
         [] { return std::make_unique<COrvPixelAdjustRGB>(-20, 30, 255); }},
        {ID_IMAGE_NEGATIVE,
         {{0, 0, 0}, CHANNEL_GREEN},
         [] { return std::make_unique<COrvPixelInvert>(2); }},
        {ID_IMAGE_AVERAGE_BLUR,
         {{4, 0, 0}, 7},
         [] { return std::make_unique<COrvPixelBlurBox>(4, true); }},
        {ID_IMAGE_GAUSSIAN_BLUR,
         {{5, 0, 0}, 7},
         [] { return std::make_unique<COrvPixelBlurGaussIIR>(5, 5); }},
        {ID_IMAGE_SHARPEN, {{20, 0, 0}, 7}, [] { return std::make_unique<COrvPixelSharp>(2); }},
        {ID_IMAGE_EMBOSS, {{3, 0, 0}, 7}, [] { return std::make_unique<COrvPixelEmboss>(3); }},
        {ID_IMAGE_SUNSPOT,
         {{20, 80, 45}, 7},
         [] { return std::make_unique<CPixelSunspot>(45, 20, 80); }},
    };
    ImagePtr src = DibCopy(Obj(1)->GetImage());
    // Red values 0, 60, 120 and 180 in row 1 vary a private copy, so the document's own picture is
    // not touched.
    for (int x = 0; x < 4; ++x) DibPixel32(src.get(), x, 1)[2] = uint8_t(x * 60);
    // A new adjustment needs a row above, or this fails.
    EXPECT_EQ(Adjustments().size(), cases.size());
    for (const Case& c : cases) {
        const AdjustmentDef& def = Def(c.id);
        ImagePtr got = ProcessAdjustmentImage(def, c.values, src.get(), {}, nullptr, nullptr);
        ASSERT_NE(got, nullptr) << def.title;
        auto p = c.direct();
        EXPECT_EQ(Pixels(got.get()), Pixels(ProcessedCopy(*p, src.get()).get())) << def.title;
    }
}

TEST_F(AdjustmentTest, NeutralSettingsChangeNothingToApply) {
    for (const AdjustmentDef& def : Adjustments()) {
        // The negative starts with every channel checked, the filters always change.
        const bool alwaysChanged = def.undoKind >= kProcessBlur || def.undoKind == kProcessNegative;
        // The test for the filters relies on the order of the kinds: those from kProcessBlur on
        // count as always changed, so the kind of an adjustment with a neutral setting must come
        // before it.
        EXPECT_EQ(AdjustmentIsChanged(def, InitialValues(def)), alwaysChanged) << def.title;
    }
    AdjustmentValues v = InitialValues(Def(ID_IMAGE_BRIGHTNESS));
    v.value[0] = 120;
    EXPECT_TRUE(AdjustmentIsChanged(Def(ID_IMAGE_BRIGHTNESS), v));
    // The value stays at 120, so the empty channel mask alone turns the answer to unchanged.
    v.channels = 0;
    EXPECT_FALSE(AdjustmentIsChanged(Def(ID_IMAGE_BRIGHTNESS), v)) << "no channel checked";
    const AdjustmentDef& sun = Def(ID_IMAGE_SUNSPOT);
    EXPECT_EQ(sun.sliders[2].initial, 45) << "slider, spin and edit start alike";
    EXPECT_EQ(Def(ID_IMAGE_EMBOSS).sliders[0].min, 1);
    EXPECT_EQ(Def(ID_IMAGE_AVERAGE_BLUR).sliders[0].max, 32);
}

// OK gives every target its preview in one action, Undo gives back the project bytes; the
// window's closing restores the selection it started with.
TEST_F(AdjustmentTest, OkAppliesThePreviewsInOneStep) {
    Select({1});
    const AdjustmentDef& def = Def(ID_IMAGE_HUE_SATURATION);
    AdjustmentValues v = InitialValues(def);
    v.value[0] = 160;
    auto session = std::make_unique<CAdjustmentSession>(*doc, def.verb);
    // Open is given a function that makes the window and reports whether that worked; here it
    // always does.
    ASSERT_TRUE(session->Open([] { return true; }));
    ASSERT_EQ(session->Targets(), std::vector<CObjectInstance*>{Inst(0, 1)});
    ImagePtr expected;
    ExpectExactCycle(*this, [&] {
        for (CObjectInstance* i : session->Targets()) {
            ImagePtr img = ProcessAdjustmentImage(def, v, i->GetObject()->GetImage(),
                                                  {i->m_nLeft, i->m_nTop}, nullptr, nullptr);
            // The session takes over the picture in the next line, so the copy for the final
            // comparison has to be made first.
            expected = DibCopy(img.get());
            session->SetPreview(i->GetObject(), std::move(img));
        }
        ASSERT_NE(session->Preview(Obj(1)), nullptr);
        // The preview carries the object's shadow settings and a shadow of its own picture.
        EXPECT_EQ(session->Preview(Obj(1))->m_nShadowType, Obj(1)->m_nShadowType);
        EXPECT_TRUE(session->Preview(Obj(1))->HasShadow());
        // The undo kind passed here gives the action its name, and 160 differs from the initial
        // hue, so the settings count as changed.
        ASSERT_TRUE(session->Apply(def.undoKind, AdjustmentIsChanged(def, v)));
        // The session outlives this function, so it is closed by hand; otherwise it would still be
        // open while the cycle goes on to undo.
        session->Close();
    });
    EXPECT_EQ(Pixels(Obj(1)->GetImage()), Pixels(expected.get()));
    EXPECT_TRUE(Obj(1)->HasShadow()) << "the shadow is rebuilt from the new picture";
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 1u);
    EXPECT_EQ(UndoName(*doc), "Undo Adjust Hue/Saturation");
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);
}

TEST_F(AdjustmentTest, CancelLeavesTheDocumentAndTheSelection) {
    Select({});
    const std::vector<uint8_t> before = Bytes();
    {
        // Leaving the block without Apply is the cancel: the destructor ends the session and puts
        // the selection back.
        CAdjustmentSession session(*doc, "blur it");
        ASSERT_TRUE(session.Open([] { return true; }));
        EXPECT_EQ(session.Targets().size(), 2u) << "every visible image object (shapes refused)";
        // Both visible shapes are asked about, one by one, because an unanswered question refuses
        // only its own shape.
        EXPECT_EQ(windows.questions.size(), 2u);
        for (CObjectInstance* i : session.Targets())
            session.SetPreview(i->GetObject(), DibCopy(i->GetObject()->GetImage()));
        // While the session is open the selection holds its targets, objects 0 and 1, although
        // nothing was selected before.
        EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);
    }
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty());
    // The previews set above were kept by the session only, so the project bytes never changed.
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
}

TEST_F(AdjustmentTest, AConvertedShapeBecomesAnImageAndUndoGivesItBack) {
    Select({2});
    windows.answers = {kAnswerYes};
    CAdjustmentSession session(*doc, Def(ID_IMAGE_NEGATIVE).verb);
    ASSERT_TRUE(session.Open([] { return true; }));
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse) << "nothing is converted before OK";
    EXPECT_NE(windows.questions[0].find("If you want to negative it it, it must"),
              std::string::npos);
    ExpectExactCycle(*this, [&] {
        // The initial values are enough here, since the negative starts with every channel checked
        // and already changes the picture.
        session.SetPreview(
            Obj(2),
            ProcessAdjustmentImage(Def(ID_IMAGE_NEGATIVE), InitialValues(Def(ID_IMAGE_NEGATIVE)),
                                   Obj(2)->GetImage(), {}, nullptr, nullptr));
        ASSERT_TRUE(session.Apply(kProcessNegative, true));
    });
    EXPECT_EQ(Obj(2)->m_nKind, kObjImage);
    doc->OnEditUndo();
    EXPECT_EQ(Obj(2)->m_nKind, kObjEllipse);
}

TEST_F(AdjustmentTest, AStalePreviewIsDroppedWhenTheProcessGivesNothing) {
    Select({0, 1});
    CAdjustmentSession session(*doc, "blur it");
    ASSERT_TRUE(session.Open([] { return true; }));
    session.SetPreview(Obj(0), DibCopy(Obj(1)->GetImage()));
    // Setting null removes the earlier preview instead of keeping it. Object 1 never had one, so
    // Apply finds nothing to do even though it is told the settings changed.
    session.SetPreview(Obj(0), nullptr);
    EXPECT_EQ(session.Preview(Obj(0)), nullptr);
    EXPECT_FALSE(session.Apply(kProcessBlur, true)) << "no preview, nothing applied";
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
}

TEST_F(AdjustmentTest, FailuresToOpenPutTheSelectionBack) {
    Select({0, 2});
    {
        CAdjustmentSession session(*doc, "blur it");
        EXPECT_FALSE(session.Open([] { return false; })) << "the window could not be made";
    }
    // Checked after the session is gone. Object 2 would be refused as a target, so a selection
    // left narrowed to the targets would hold one object instead of two.
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);
    EXPECT_EQ(doc->m_selectedObjects.GetAt(1), Obj(2));

    Select({2, 4});  // shapes only, both refused
    {
        CAdjustmentSession session(*doc, "blur it");
        EXPECT_FALSE(session.Open([] { return true; }));
    }
    EXPECT_EQ(windows.messages, std::vector<int>{IDS_NO_OBJECT_CHOSEN});
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);

    windows.messages.clear();
    for (CObjectInstance* i : doc->GetFrame(0)->m_instances) i->m_bVisible = false;
    {
        CAdjustmentSession session(*doc, "blur it");
        EXPECT_FALSE(session.Open([] { return true; }));
    }
    // With nothing visible, Open reports both messages in this order, while the one-click command
    // in the same situation shows only the first.
    EXPECT_EQ(windows.messages, (std::vector<int>{IDS_NEED_ONE_OBJECT, IDS_NO_OBJECT_CHOSEN}));
}

}  // namespace
}  // namespace animotra
