// The real canvas on the offscreen platform over a small document: a 120 x 90 canvas with two
// frames, an opaque red 40 x 30 image object at (10, 10) and a green rectangle shape object at
// (70, 50), both shown in both frames. Mouse messages go to the canvas's viewport as the
// windowing system would send them; message boxes are answered by a handler that records them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "../gui_test_app.h"
#include "base/byte_stream.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/zoom.h"
#include "gui/platform/string_table.h"
#include "model/frame_object.h"
#include "model/shape.h"
#include "raster/selection.h"

namespace animotra::gui::test {

// Builds a document and a live view for each test, turns canvas pixels into viewport mouse events,
// and compares whole documents by their saved bytes. A gesture helper passes its canvas points
// through At, which follows the view's present origin, zoom and scroll, and Send delivers the
// event before returning, so a test can check the document on its next line. An undo test takes
// Bytes first, makes its edit, then calls ExpectUndoRedo.
struct CanvasFixture : ::testing::Test {
    // Declared before doc, which holds a pointer to it: members are destroyed in reverse order, so
    // the settings outlive the document.
    CSettings settings;
    std::unique_ptr<CAnimotraDoc> doc;
    std::unique_ptr<CEditPictureView> view;
    QStringList messages;
    // Decides only boxes that offer a Yes button; set it to false before the action that asks.
    // Other boxes get Ok.
    bool answerYes = true;

    void SetUp() override {
        App();
        doc = std::make_unique<CAnimotraDoc>(nullptr, &settings);
        doc->m_nWidth = 120;
        doc->m_nHeight = 90;
        RefPtr<CFrameObject> image(new CFrameObject(kObjImage));
        image->SetImage(CreateSolidDIB(40, 30, RGB(255, 0, 0), 255));
        image->SetName("Obj - 1");
        auto* rect = new CRectShape;
        rect->m_dWidth = 20;
        rect->m_dHeight = 16;
        rect->m_dRoundness = 0;
        rect->m_dLineWidth = 0;
        rect->m_FillMode.crFill = RGB(0, 255, 0);
        RefPtr<CFrameObject> shape(new CFrameObject(kObjRectangle));
        shape->SetShape(rect);
        // Rendered after the size, line and fill are set, since the object's image is made from
        // the shape as it stands at this moment.
        shape->SetImage(rect->Render());
        shape->SetName("Rectangle - 1");
        doc->AddObject(image.get(), true);
        doc->AddObject(shape.get(), true);
        // Both frames place the same two objects, so an object is shared between frames while each
        // position belongs to one placement. Index 0 is the image and index 1 the rectangle, for
        // Obj and for Inst alike.
        for (int f = 0; f < 2; ++f) {
            RefPtr<CAnimFrame> frame(new CAnimFrame(10));
            doc->AddFrame(frame.get());
            AddPlacement(frame.get(), image.get(), 10, 10);
            AddPlacement(frame.get(), shape.get(), 70, 50);
        }
        view = std::make_unique<CEditPictureView>();
        view->resize(320, 260);
        view->AttachDocument(doc.get());
        view->show();
        view->OnUpdate(nullptr, HINT_FRAMES_CHANGED, doc->GetFrame(0));
        view->ResetEditState();
        SetMessageBoxHandler(
            [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
                messages << text;
                if (buttons & QMessageBox::Yes)
                    return answerYes ? QMessageBox::Yes : QMessageBox::No;
                return QMessageBox::Ok;
            });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        SetMessageBoxHandler(nullptr);
        view->ResetEditState();
        // The view goes while the document it is attached to still exists; doc is left to the
        // fixture's destructor.
        view.reset();
    }

    static CObjectInstance* AddPlacement(CAnimFrame* frame, CFrameObject* object, int x, int y) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(object);
        inst->m_nLeft = x;
        inst->m_nTop = y;
        inst->m_bVisible = true;
        frame->m_instances.AddTail(inst.get());
        return inst.get();
    }

    CFrameObject* Obj(int k) const { return doc->m_objects.GetAt(k); }
    CObjectInstance* Inst(int f, int k) const { return doc->GetFrame(f)->m_instances.GetAt(k); }
    // Null while nothing is selected; the session keeps ownership.
    COrvObjSelection* Selection() const { return doc->m_session.pixelSelection.get(); }

    // The client point over the top-left corner of a canvas pixel.
    QPoint At(Point image) const {
        // ImageToClient leaves scrolling out, so it is subtracted here: a result of (60, 40) with
        // a scroll of (15, 0) gives (45, 40).
        const Point s = ImageToClient(image, view->ImageOrigin(), view->GetZoom());
        const Point scroll = view->ScrollPosition();
        return {s.x - scroll.x, s.y - scroll.y};
    }
    void Send(QEvent::Type type, QPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = {}) {
        QWidget* vp = view->viewport();
        QMouseEvent e(type, QPointF(pt), QPointF(vp->mapToGlobal(pt)), button, buttons, mods);
        QApplication::sendEvent(vp, &e);
    }
    void Press(Point p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        Send(QEvent::MouseButtonPress, At(p), b, b, mods);
    }
    void Move(Point p, bool leftDown = true, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseMove, At(p), Qt::NoButton, leftDown ? Qt::LeftButton : Qt::NoButton,
             mods);
    }
    // Releases the left button only; a Press with another button needs its release sent through
    // Send. The held buttons are empty because Qt no longer counts the released one.
    void Release(Point p, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseButtonRelease, At(p), Qt::LeftButton, Qt::NoButton, mods);
    }
    // Sends the double-click event alone, without the press and release that come before it from a
    // real mouse or the release after it.
    void DoubleClick(Point p) {
        Send(QEvent::MouseButtonDblClick, At(p), Qt::LeftButton, Qt::LeftButton);
    }
    // Press, move in a few steps, release.
    void Drag(Point from, Point to, Qt::KeyboardModifiers mods = {}, int steps = 4) {
        Press(from, mods);
        // Multiplying before dividing makes the last move land exactly on the end point. From x 10
        // to 20 in 4 steps the moves go to 12, 15, 17 and 20.
        for (int i = 1; i <= steps; ++i)
            Move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, true,
                 mods);
        Release(to, mods);
    }
    void Click(Point p, Qt::KeyboardModifiers mods = {}) {
        Press(p, mods);
        Release(p, mods);
    }

    std::vector<uint8_t> Bytes() const {
        MemorySink sink;
        EXPECT_TRUE(doc->WriteProject(sink, nullptr));
        return sink.Data();
    }
    std::string UndoName() const {
        CUndoAction* a = doc->m_undoManager.GetUndoAction();
        return a ? a->GetName() : std::string();
    }
    // Undo gives back the bytes from before the edit, Redo those after it.
    void ExpectUndoRedo(const std::vector<uint8_t>& before, const std::string& name) {
        // Must be called right after the edit, with bytes taken just before it. One undo has to
        // restore everything, so an edit that left two undo steps fails here. The document ends in
        // its edited state.
        const std::vector<uint8_t> after = Bytes();
        EXPECT_NE(before, after) << "the edit changed nothing";
        EXPECT_EQ(UndoName(), name);
        doc->OnEditUndo();
        EXPECT_EQ(Bytes(), before) << "undo of " << name;
        doc->OnEditRedo();
        EXPECT_EQ(Bytes(), after) << "redo of " << name;
    }
    uint32_t PixelOf(const CFrameObject* o, int x, int y) const { return o->GetPixel(x, y); }
};

}  // namespace animotra::gui::test
