// A small document for the undo tests: three frames over five objects (two plain images, one
// with a shadow, an ellipse, a rectangle and a polygon), a recording windows fake and views,
// the project bytes of the document and a census of every reference count in the model.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "model/frame_object.h"
#include "model/shape.h"
#include "raster/dib.h"

namespace animotra::test {

// Plays the application's windows and also an observer of the document. Both write to one log in
// call order, so a test can compare whole sequences; calls with an empty body leave no trace, and
// messages and questions go to lists of their own.
struct FakeWindows : IDocWindows, IDocObserver {
    std::vector<std::string> log;
    // Only these three views exist by default; a test can change the set to see what is left out
    // for a missing view.
    std::set<DocView> views = {DocView::FramesList, DocView::EditPicture, DocView::ObjectsList};
    bool HasView(DocView v) const override { return views.count(v) != 0; }
    void InvalidateView(DocView v) override {
        // Indexed by the number of the view, so the names must stay in the order of the enum and
        // cover each value passed here.
        static const char* names[] = {"frames", "canvas", "objects", "optimize", "effects", "main"};
        log.push_back(std::string("invalidate ") + names[int(v)]);
    }
    // The log tells only whether there was a placement, not which one.
    void SetCurrentObject(CObjectInstance* i) override { log.push_back(i ? "bar" : "bar none"); }
    void ResetCanvasEditState() override {}
    void FreeOptimizedFrames() override {}
    void ActivateEditPage() override {}
    void FillObjectsList(bool all) override { log.push_back(all ? "fill all" : "fill visible"); }
    void UpdatePanelTransparency() override { log.push_back("transparency"); }
    void AttachTracker(CObjectInstance* i) override {
        log.push_back(i ? "tracker" : "tracker none");
    }
    std::optional<std::filesystem::path> PromptSaveName(const std::filesystem::path&,
                                                        bool) override {
        // No name, as when the prompt is cancelled.
        return std::nullopt;
    }
    void AddToRecentFiles(const std::filesystem::path&) override {}
    std::vector<int> messages;
    void ShowMessage(int id, const std::string&) override { messages.push_back(id); }
    std::vector<std::string> informations;
    void ShowInformation(const std::string& text) override { informations.push_back(text); }
    // Questions asked, and the answers given in turn (No once they run out).
    std::vector<std::string> questions;
    std::vector<int> answers;
    int AskYesNoAll(const std::string& text) override {
        questions.push_back(text);
        // The question is added before the answer is looked up, hence the minus one. With one
        // answer, the first question gives 1 <= 1 and takes answers[0]; the second gives 2 <= 1,
        // which is false, and gets No.
        return questions.size() <= answers.size() ? answers[questions.size() - 1] : kAnswerNo;
    }
    // Messages with a reason, as "id argument reason".
    std::vector<std::string> reasonMessages;
    void ShowMessageWithReason(int id, const std::string& arg, int reason) override {
        reasonMessages.push_back(std::to_string(id) + " " + arg + " " + std::to_string(reason));
    }
    CProgressCallback* StatusProgress() override { return nullptr; }
    int mode = 0;
    int WorkspaceMode() const override { return mode; }
    void UpdateOptimizeFileSize() override { log.push_back("optimize size"); }
    void ReloadAnimationPage() override { log.push_back("animation page"); }
    void ReloadFramePage(CAnimFrame*) override { log.push_back("frame page"); }
    void InvalidateFramesListRow(int index) override {
        log.push_back("row " + std::to_string(index));
    }
    // The canvas is this same object, so an update sent to it appears in the log among the window
    // calls.
    IDocObserver* CanvasObserver() override { return this; }
    // The canvas as a view.
    void OnUpdate(IDocObserver*, int hint, CAnimFrame*) override {
        log.push_back("canvas hint " + std::to_string(hint));
    }
    // For tests that care whether a call happened but not about its place in the sequence.
    bool Logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
};

// Another view (the frames list) that records every update with the frame's index.
struct RecordingView : IDocObserver {
    // Must be set before the first update that names a frame, as the index is looked up in it;
    // SetUp does so before it adds the observer.
    CAnimotraDoc* doc = nullptr;
    std::vector<std::pair<int, int>> updates;  // hint, frame index (-1 none)
    void OnUpdate(IDocObserver*, int hint, CAnimFrame* frame) override {
        // The index is worked out at the time of the update, so it tells where the frame stood
        // then, even if it moves or goes later.
        updates.push_back({hint, frame ? doc->GetFrameIndex(frame) : -1});
    }
};

struct RecordingPage : CAttachDocPage {
    std::vector<int> hints;
    void OnUpdate(CAttachDocPage*, int hint, CAnimFrame*) override { hints.push_back(hint); }
};

// The pixel rows of an Image, for comparing pictures.
inline std::vector<uint8_t> Pixels(const Image* img) {
    // Whole rows are copied, stride times height, so padding bytes count in a comparison too. The
    // height is widened first so that the product is made in 64 bits.
    const uint8_t* bits = DibGetBits(img);
    return {bits, bits + DibStride(img) * uint64_t(DibHeight(img))};
}

inline RefPtr<CFrameObject> SolidObject(int w, int h, COLORREF color, const std::string& name) {
    RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
    o->SetImage(CreateSolidDIB(w, h, color, 255));
    o->SetName(name);
    return o;
}

template <class S>
RefPtr<CFrameObject> ShapeObject(int kind, S* shape, const std::string& name) {
    // Takes hold of the new shape and draws it at once, so size, line and colour must be set
    // before the call. A later change to the shape shows only after another Render and SetImage.
    RefPtr<CFrameObject> o(new CFrameObject(kind));
    o->SetShape(shape);
    o->SetImage(shape->Render());
    o->SetName(name);
    return o;
}

inline RefPtr<CFrameObject> EllipseObject(double rx, double ry) {
    auto* s = new CEllipseShape;
    s->m_dRadiusX = rx;
    s->m_dRadiusY = ry;
    s->m_dLineWidth = 1;
    s->m_FillMode.crFill = RGB(0, 0, 255);
    return ShapeObject(kObjEllipse, s, "Ellipse - 1");
}

inline RefPtr<CFrameObject> RectObject(double w, double h) {
    auto* s = new CRectShape;
    s->m_dWidth = w;
    s->m_dHeight = h;
    s->m_dRoundness = 0;
    s->m_FillMode.crFill = RGB(0, 200, 0);
    return ShapeObject(kObjRectangle, s, "Rectangle - 1");
}

inline RefPtr<CFrameObject> PolygonObject() {
    auto* s = new CPolygonShape;
    // A triangle 12 wide and 10 high; the count given to SetPoints must match this array.
    const DPoint pts[] = {{0, 0}, {12, 0}, {6, 10}};
    s->SetPoints(pts, 3);
    s->m_dLineWidth = 1;
    s->m_FillMode.crFill = RGB(200, 0, 200);
    return ShapeObject(kObjPolygon, s, "Polygon - 1");
}

struct UndoFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the document, declared after the settings,
    // windows, view and page, goes before the things it points to.
    CSettings settings;
    FakeWindows windows;
    RecordingView framesView;
    RecordingPage page;
    std::unique_ptr<CAnimotraDoc> owned;
    CAnimotraDoc* doc = nullptr;

    // Builds the document directly, without undo steps, so each test starts with an empty history.
    // The observers are attached first and may already have recorded the building; a test that
    // reads their records clears them beforehand.
    void SetUp() override {
        owned = std::make_unique<CAnimotraDoc>(&windows, &settings);
        doc = owned.get();
        framesView.doc = doc;
        doc->AddObserver(&framesView);
        doc->AddObserver(&windows);
        doc->AttachPage(&page);
        doc->m_nWidth = 40;
        doc->m_nHeight = 30;
        RefPtr<CFrameObject> objects[] = {SolidObject(8, 6, RGB(255, 0, 0), "Obj - 1"),
                                          SolidObject(4, 4, RGB(0, 255, 0), "Obj - 2"),
                                          EllipseObject(6, 4), RectObject(10, 5), PolygonObject()};
        // Only object 1 has a shadow, which gives the shadow tests a known subject.
        objects[1]->UpdateShadow();
        for (auto& o : objects) doc->AddObject(o.get(), true);
        for (int f = 0; f < 3; ++f) {
            RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10 + f)));
            doc->AddFrame(frame.get());
            // Every object is placed in every frame, the hidden ones too, and in the order of the
            // object list, so index k means the same object in both.
            for (int k = 0; k < 5; ++k) {
                RefPtr<CObjectInstance> inst(new CObjectInstance);
                inst->SetObject(objects[k].get());
                // No two placements share a position, so a mix-up between frames or objects
                // changes the project bytes. Object 3 in frame 2, for example, is at left 2 * 3 +
                // 2 = 8 and top 3 + 3 * 2 = 9.
                inst->m_nLeft = 2 * k + f;
                inst->m_nTop = k + 3 * f;
                // Hides one placement in each frame: object 3 in frame 0, object 2 in frame 1 and
                // object 1 in frame 2. The one locked placement is the hidden one of frame 1.
                inst->m_bVisible = (k + f) % 4 != 3;
                inst->m_bLocked = k == 2 && f == 1;
                inst->m_nTransparency = uint8_t(10 * k);
                frame->m_instances.AddTail(inst.get());
            }
        }
        doc->m_session.currentFrame.reset(doc->GetFrame(0));
        doc->m_session.selectedFrames.AddTail(doc->GetFrame(0));
        doc->m_selectedObjects.AddTail(objects[1].get());
        // An empty string means the rule holds; a broken start would make the later checks
        // worthless.
        ASSERT_EQ(CheckCentralRule(*doc), "");
    }
    // Takes off what SetUp attached while the document is still alive, as the members are
    // destroyed only after this.
    void TearDown() override {
        doc->RemoveObserver(&windows);
        doc->RemoveObserver(&framesView);
        doc->DetachPage(&page);
    }

    // Both helpers read the lists as they are now, so after an insert, delete or reorder the same
    // number can mean another object.
    CFrameObject* Obj(int k) const { return doc->m_objects.GetAt(k); }
    CObjectInstance* Inst(int f, int k) const { return doc->GetFrame(f)->m_instances.GetAt(k); }

    // Equal bytes mean equal documents only as far as the project format goes; Census adds the
    // reference counts, which the bytes do not show.
    std::vector<uint8_t> Bytes() const {
        MemorySink sink;
        EXPECT_TRUE(doc->WriteProject(sink, nullptr));
        return sink.Data();
    }

    // Every frame, object, placement and shape reachable from the document or the session,
    // with its reference count.
    std::map<const CRefObject*, int> Census() const {
        std::map<const CRefObject*, int> counts;
        // Keyed by address, so an object met in all three frames has one entry. Null is passed
        // over, as for an image object without a shape, and plain pointers are used so that
        // counting adds no reference.
        auto note = [&](const CRefObject* p) {
            if (p) counts[p] = p->GetRefCount();
        };
        for (CAnimFrame* f : doc->Frames()) {
            note(f);
            for (CObjectInstance* i : f->m_instances) {
                note(i);
                note(i->GetObject());
            }
        }
        for (CFrameObject* o : doc->m_objects) {
            note(o);
            note(o->GetShape());
        }
        return counts;
    }

    void PushAndUndoRedo(std::unique_ptr<CUndoAction> action) {
        doc->m_undoManager.PushAction(std::move(action));
    }
};

}  // namespace animotra::test

namespace animotra::test {

// Runs the edit (which builds the action, pushes it and applies the change), then Undo, Redo,
// Undo, Redo: each Undo must give back the project bytes from before the edit and each Redo
// those after it, with the one-placement-per-object rule holding at every step and every
// reference count after the second cycle as it was after the first.
template <class Fixture, class Edit>
void ExpectExactCycle(Fixture& fx, Edit edit, bool changesBytes = true) {
    const std::vector<uint8_t> before = fx.Bytes();
    edit();
    // A fatal failure here leaves only this function; the calling test carries on with its own
    // checks.
    ASSERT_EQ(CheckCentralRule(*fx.doc), "");
    const std::vector<uint8_t> after = fx.Bytes();
    // A caller whose edit leaves the project bytes as they were passes false; undo and redo must
    // then still reproduce them.
    if (changesBytes) {
        EXPECT_TRUE(before != after) << "the edit changed nothing";
    }
    std::map<const CRefObject*, int> censusUndone, censusRedone;
    for (int round = 0; round < 2; ++round) {
        fx.doc->OnEditUndo();
        ASSERT_EQ(CheckCentralRule(*fx.doc), "") << "after undo " << round;
        EXPECT_TRUE(fx.Bytes() == before) << "undo " << round;
        // The baseline is taken after the first undo and not before the edit, because the pushed
        // action may hold references of its own. Round 0 compares it with itself; the real check
        // is in round 1, where a count that grows by one per cycle no longer matches.
        if (round == 0) censusUndone = fx.Census();
        EXPECT_EQ(fx.Census(), censusUndone) << "undo " << round;
        // Each round ends with a redo, so the edit is applied when the function returns and its
        // step is the next to undo.
        fx.doc->OnEditRedo();
        ASSERT_EQ(CheckCentralRule(*fx.doc), "") << "after redo " << round;
        EXPECT_TRUE(fx.Bytes() == after) << "redo " << round;
        if (round == 0) censusRedone = fx.Census();
        EXPECT_EQ(fx.Census(), censusRedone) << "redo " << round;
    }
}

// The name comes from the action itself, whose first word can change with its state. With nothing
// to undo the result is an empty string, so a comparison fails plainly instead of reading through
// null.
inline std::string UndoName(const CAnimotraDoc& doc) {
    const CUndoAction* a = doc.m_undoManager.GetUndoAction();
    return a ? a->GetName() : "";
}
inline std::string RedoName(const CAnimotraDoc& doc) {
    // The step that the next redo would run, there only after an undo; pushing is not enough.
    const CUndoAction* a = doc.m_undoManager.GetRedoAction();
    return a ? a->GetName() : "";
}

}  // namespace animotra::test
