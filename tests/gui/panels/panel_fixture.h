// A project of six objects over two frames of a 160 x 100 canvas: a sky, a red and a blue
// square (the blue one with a drop shadow), a green rectangle and an orange ellipse, and a
// yellow square hidden in the first frame; the red square is locked there. Written as a
// project and opened as the user would.
#pragma once

#include <QApplication>

#include "../app_fixture.h"
#include "gui/app/animotra_view.h"
#include "gui/panels/object_panel_bar.h"
#include "gui/panels/objects_list_view.h"
#include "model/shape.h"

namespace animotra::gui::test {

inline void MakeSixObjects(CAnimation& a) {
    a.m_nWidth = 160;
    a.m_nHeight = 100;
    a.m_nGifVersion = 2;
    const auto image = [&](int w, int h, COLORREF c, const char* name) {
        RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
        o->SetImage(CreateSolidDIB(w, h, c, 255));
        o->SetName(name);
        a.m_objects.AddTail(o.get());
        return o;
    };
    image(160, 100, RGB(150, 200, 240), "Sky");
    image(30, 30, RGB(220, 40, 40), "Red");
    RefPtr<CFrameObject> blue = image(26, 20, RGB(40, 60, 220), "Blue");
    blue->UpdateShadow();
    {
        auto* s = new CRectShape;
        s->m_dWidth = 40;
        s->m_dHeight = 24;
        s->m_FillMode.crFill = RGB(40, 180, 60);
        RefPtr<CFrameObject> o(new CFrameObject(kObjRectangle));
        o->SetShape(s);
        o->SetImage(s->Render());
        o->SetName("Rectangle - 1");
        a.m_objects.AddTail(o.get());
    }
    {
        auto* s = new CEllipseShape;
        s->m_dRadiusX = 18;
        s->m_dRadiusY = 12;
        s->m_FillMode.crFill = RGB(240, 140, 20);
        RefPtr<CFrameObject> o(new CFrameObject(kObjEllipse));
        o->SetShape(s);
        o->SetImage(s->Render());
        o->SetName("Ellipse - 1");
        a.m_objects.AddTail(o.get());
    }
    image(16, 16, RGB(240, 230, 40), "Yellow");
    const Point at[6] = {{0, 0}, {10, 10}, {50, 30}, {100, 12}, {90, 60}, {20, 70}};
    for (int f = 0; f < 2; ++f) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(20)));
        for (int k = 0; k < 6; ++k) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(k));
            p->m_nLeft = at[k].x + 5 * f;
            p->m_nTop = at[k].y;
            p->m_bVisible = !(k == 5 && f == 0);
            p->m_bLocked = k == 1 && f == 0;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

struct PanelFixture : AppFixture {
    void StartWithSix() {
        CAnimation a;
        MakeSixObjects(a);
        const QString project = dir.filePath("six.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        Start({project});
        ASSERT_EQ(Doc().m_objects.GetCount(), 6);
        Doc().m_selectedObjects.ReleaseAll();
        List()->Fill(Doc().Settings().ShowAllItems != 0);
    }
    CObjectPanelBar* Panel() { return frame->ObjectPanelBar(); }
    CObjectsListView* List() { return Panel()->List(); }
    CObjectInstance* Row(int r) { return List()->Model()->Row(r); }
    CFrameObject* Obj(int k) { return Doc().m_objects.GetAt(k); }
    QPoint CellCentre(int row, int cell) { return List()->CellRect(row, cell).center(); }
    QPoint RowPoint(int row) {
        const QRect r = List()->visualRect(List()->Model()->index(row));
        return {r.right() - 10, r.center().y()};
    }
};

}  // namespace animotra::gui::test
