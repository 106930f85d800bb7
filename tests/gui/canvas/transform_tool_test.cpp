// The transform tool's handles, rotation handle and moves on a rectangle, a text and an image
// object, each undone to the exact project bytes.
#include <cmath>

#include "canvas_fixture.h"
#include "model/text_run.h"
#include "model/text_shape.h"

namespace animotra::gui {
namespace {

struct TransformTool : test::CanvasFixture {
    void SetUp() override {
        CanvasFixture::SetUp();
        auto* text = new CTextShape;
        CTextRunArray runs(1);
        runs[0].m_strFace = "DejaVu Sans";
        runs[0].m_nSize = 480;
        runs[0].SetText(std::u16string_view(u"Tx"));
        text->SetRuns(runs);
        text->m_FillMode.crFill = RGB(0, 0, 255);
        text->m_bFilled = true;
        RefPtr<CFrameObject> o(new CFrameObject(kObjText));
        o->SetShape(text);
        o->SetImage(text->Render());
        ASSERT_TRUE(o->GetImage());
        o->SetName("Text - 1");
        doc->AddObject(o.get(), true);
        for (int f = 0; f < 2; ++f) AddPlacement(doc->GetFrame(f), o.get(), 60, 5);
        view->OnUpdate(nullptr, HINT_FRAMES_CHANGED, doc->GetFrame(0));
        view->SetToolMode(kToolTransform);
    }
    // Clicks the object so the tracker attaches to it.
    // Clicks an opaque pixel of the object, nearest its middle.
    void Choose(CObjectInstance* inst) {
        const Image* img = inst->GetObject()->GetImage();
        const int w = DibWidth(img), h = DibHeight(img);
        Point best{-1, -1};
        long bestD = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if ((inst->GetObject()->GetPixel(x, y) >> 24) < 255) continue;
                const long d = long(x - w / 2) * (x - w / 2) + long(y - h / 2) * (y - h / 2);
                if (bestD < 0 || d < bestD) best = {x, y}, bestD = d;
            }
        ASSERT_GE(bestD, 0);
        Click({inst->m_nLeft + best.x, inst->m_nTop + best.y});
        ASSERT_EQ(view->TrackedInstance(), inst);
    }
    Point Handle(int i) const {
        const DPoint p = view->Tracker().m_pt[i];
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
};

void ExpectRect(const RectD& r, double l, double t, double rr, double b, double tol,
                const std::string& what) {
    EXPECT_NEAR(r.left, l, tol) << what;
    EXPECT_NEAR(r.top, t, tol) << what;
    EXPECT_NEAR(r.right, rr, tol) << what;
    EXPECT_NEAR(r.bottom, b, tol) << what;
}

TEST_F(TransformTool, HandlesScaleEveryKindOfObject) {
    for (int k : {0, 1, 2}) {
        CObjectInstance* inst = Inst(0, k);
        Choose(inst);
        const RectD r = inst->GetShapeRect();
        const std::string name = inst->GetObject()->GetName();

        // The bottom-right corner: both sides grow, the top-left corner stays.
        auto before = Bytes();
        Drag(Handle(4), {int(r.right) + 12, int(r.bottom) + 6});
        ExpectRect(inst->GetShapeRect(), r.left, r.top, r.right + 12, r.bottom + 6, 1.5,
                   name + " corner");
        ExpectUndoRedo(before, "Undo Transform object");
        doc->OnEditUndo();
        ExpectRect(inst->GetShapeRect(), r.left, r.top, r.right, r.bottom, 1e-9, name);

        // The left edge: only the width changes, the right side stays.
        Choose(inst);
        before = Bytes();
        Drag(Handle(7), {int(r.left) - 8, int((r.top + r.bottom) / 2) + 30});
        ExpectRect(inst->GetShapeRect(), r.left - 8, r.top, r.right, r.bottom, 1.5, name + " edge");
        doc->OnEditUndo();
        EXPECT_EQ(Bytes(), before) << name;
    }
}

TEST_F(TransformTool, RotationHandleTurnsAboutTheCentre) {
    for (int k : {0, 1, 2}) {
        CObjectInstance* inst = Inst(0, k);
        Choose(inst);
        const RectD r = inst->GetShapeRect();
        const DPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const DPoint h = view->Tracker().GetRotationHandlePoint(1);
        const Point handle{int(std::lround(h.x)), int(std::lround(h.y))};
        const auto before = Bytes();
        // Dragged to above the centre: about a quarter turn, to the angle of the drop point.
        const Point drop{int(c.x), int(c.y) - 40};
        const double expected = std::atan2(c.y - drop.y, drop.x - c.x);
        Drag(handle, drop);
        ASSERT_TRUE(inst->GetObject()->GetShape()) << k;
        EXPECT_NEAR(inst->GetObject()->GetShape()->GetAngle(), expected * 180 / M_PI, 1e-6) << k;
        const RectD turned = inst->GetShapeRect();
        EXPECT_NEAR((turned.left + turned.right) / 2, c.x, 1) << k;
        EXPECT_NEAR((turned.top + turned.bottom) / 2, c.y, 1) << k;
        EXPECT_NEAR(view->Tracker().m_dAngle, expected, 1e-9) << "the tracker follows";
        ExpectUndoRedo(before, "Undo Transform object");
        doc->OnEditUndo();
    }
    // A turn that ends where it began pushes nothing.
    CObjectInstance* inst = Inst(0, 1);
    Choose(inst);
    const DPoint h = view->Tracker().GetRotationHandlePoint(1);
    const Point handle{int(std::lround(h.x)), int(std::lround(h.y))};
    const size_t actions = doc->m_undoManager.UndoCount();
    Drag(handle, {handle.x + 10, handle.y});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
}

TEST_F(TransformTool, PressAwayFromTheHandlesMovesOrDetaches) {
    CObjectInstance* inst = Inst(0, 0);
    Choose(inst);
    const auto before = Bytes();
    Drag({30, 30}, {36, 32});  // inside, off the handles
    EXPECT_EQ(inst->m_nLeft, 16);
    EXPECT_EQ(inst->m_nTop, 12);
    EXPECT_EQ(view->TrackedInstance(), inst) << "the release attaches again";
    ExpectUndoRedo(before, "Undo Move Object(s)");
    Click({110, 85});
    EXPECT_EQ(view->TrackedInstance(), nullptr);
}

TEST_F(TransformTool, HiddenAndCollapsedBoxesAreSafe) {
    CObjectInstance* inst = Inst(0, 1);
    Choose(inst);
    // A handle dragged onto the opposite side would make the box zero wide: held at a pixel.
    const Point corner = Handle(0);
    Drag(Handle(2), {corner.x, Handle(2).y});
    const RectD r = inst->GetShapeRect();
    EXPECT_GE(r.right - r.left, 1 - 1e-9);
    EXPECT_TRUE(std::isfinite(r.left) && std::isfinite(r.right));
    // A hidden placement's handles are not drawn and do not react: the press selects instead.
    doc->OnEditUndo();
    Choose(inst);
    inst->m_bVisible = false;
    view->OnUpdate(nullptr, HINT_FRAME_OBJECTS_CHANGED, doc->GetFrame(0));
    const size_t actions = doc->m_undoManager.UndoCount();
    Drag(Handle(4), {Handle(4).x + 20, Handle(4).y + 20});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
}

TEST_F(TransformTool, HandlesReachThreeCanvasPixelsAtEveryZoom) {
    // Zoomed in eight times a handle reacts 16 screen pixels away, since the reach is counted
    // in canvas pixels; four canvas pixels away the press is not on a handle.
    view->resize(1100, 850);
    view->SetZoom(8);
    CObjectInstance* inst = Inst(0, 0);
    Choose(inst);
    const Point h = Handle(0);
    const auto before = Bytes();
    Drag({h.x - 2, h.y - 2}, {h.x - 6, h.y - 6});
    ExpectRect(inst->GetShapeRect(), h.x - 6, h.y - 6, 50, 40, 1.5, "top-left handle");
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(), before);
    Choose(inst);
    const size_t actions = doc->m_undoManager.UndoCount();
    Drag({h.x - 4, h.y - 4}, {h.x - 8, h.y - 8});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
    EXPECT_EQ(view->TrackedInstance(), nullptr) << "a press on nothing lets the tracker go";
}

TEST_F(TransformTool, LeavingTheToolDetachesTheTracker) {
    Choose(Inst(0, 0));
    view->SetToolMode(kToolSelect);
    EXPECT_EQ(view->TrackedInstance(), nullptr);
}

}  // namespace
}  // namespace animotra::gui
