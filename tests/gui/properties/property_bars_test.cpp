/*
 * Drives the object properties bar with key and mouse events and reads the outcome from the
 * document, the undo history and the drawn pictures. The shared fixture builds a document with
 * objects of six kinds; a test selects one, which loads its pages, edits it, checks field and undo
 * text, and in places undoes everything to compare the project's bytes. Text and symbol tests
 * start with a tool click on the canvas, after which typing or picking creates the object. Font
 * tests compare ink with glyphs FreeType draws from the font file, and the rule tests need no
 * window.
 */
#include "gui/properties/property_bars.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "../app_fixture.h"
#include "actions/text_object_commands.h"
#include "base/byte_stream.h"
#include "document/refresh.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_view.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/color_button.h"
#include "gui/controls/font_size_combo.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/controls/zoom.h"
#include "gui/platform/image_qt.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_rules.h"
#include "model/text_shape.h"
#include "text/listed_face.h"

namespace animotra::gui {
namespace {

using test::AppFixture;

// Writes the project into memory, so two states of a document can be compared byte for byte. A
// failed write is reported but does not stop the test.
std::vector<uint8_t> ProjectBytes(const CAnimotraDoc& doc) {
    MemorySink sink;
    EXPECT_TRUE(doc.WriteProject(sink, nullptr));
    return sink.Data();
}

// A family that the font list tells apart by its foundry ("C059 [UKWN]"), as this machine
// lists it; empty when every family comes from one foundry.
QString SuffixedFamily(const QFontComboBox* combo) {
    // The first name ending in a bracketed foundry is taken, so the family under test depends on
    // the fonts installed.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).endsWith(']') && combo->itemText(i).contains(" [")) {
            return combo->itemText(i);
        }
    return {};
}

// The regular font file fontconfig lists for the family and foundry of a listed name.
std::string RegularFileOf(const QString& listed) {
    // The name is split at its last opening bracket: "C059 [UKWN]" gives the family C059 and the
    // foundry UKWN. The caller must pass a name that has this suffix.
    const qsizetype open = listed.lastIndexOf(" [");
    const QByteArray family = listed.left(open).toUtf8();
    const QString foundry = listed.mid(open + 2).chopped(1).trimmed();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // Weight and slant are fixed, so a bold or italic file of the same family cannot be picked for
    // the comparison.
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Only the properties named here are filled in the listed fonts, so both that are read below
    // must be asked for.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FOUNDRY, nullptr);
    std::string file;
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont && file.empty(); ++i) {
            FcChar8 *path = nullptr, *found = nullptr;
            // Both strings belong to the font set. The path is copied into file before the set is
            // destroyed, and the loop stops at the first font whose foundry agrees, ignoring case
            // and outer spaces.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetString(set->fonts[i], FC_FOUNDRY, 0, &found) == FcResultMatch &&
                QString::fromUtf8(reinterpret_cast<const char*>(found))
                        .trimmed()
                        .compare(foundry, Qt::CaseInsensitive) == 0)
                file = reinterpret_cast<const char*>(path);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

// The ink of a picture (alpha or darkness over half), cut to its bounding box.
QImage Ink(const QImage& picture) {
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // An object's picture has an alpha channel, and there opacity decides. The FreeType
            // drawing comes without one, as white on black, so there a bright pixel is ink.
            const bool ink = picture.hasAlphaChannel() ? qAlpha(p) > 127 : qGray(p) > 127;
            if (!ink) continue;
            mask.scanLine(y)[x] = 255;
            // The box grows pixel by pixel from an empty rectangle, so it ends as the smallest one
            // holding all the ink.
            box |= QRect(x, y, 1, 1);
        }
    // A picture without ink gives a null image, which Overlap scores as 0.
    return box.isEmpty() ? QImage() : mask.copy(box);
}

// The text drawn by FreeType from the font file alone, white on black, at an em of px pixels.
QImage FreeTypeText(const std::string& file, const std::u32string& text, int px) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // Two ems of width for each character and three ems of height leave room around the text; the
    // baseline lies two ems down.
    QImage out(px * int(text.size()) * 2, px * 3, QImage::Format_Grayscale8);
    out.fill(0);
    // A font that cannot be opened gives a null image, so the comparison scores 0 instead of
    // crashing.
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file.c_str(), 0, &face)) return {};
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    int pen = px / 2;
    const int baseline = px * 2;
    for (char32_t c : text) {
        // A character that fails to load is left out and does not move the pen.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned y = 0; y < g->bitmap.rows; ++y)
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                // bitmap_top counts upwards from the baseline while image rows count downwards,
                // hence the subtraction.
                const int ox = pen + g->bitmap_left + int(x),
                          oy = baseline - g->bitmap_top + int(y);
                // Glyph pixels that fall outside the canvas are dropped, as the write below goes
                // straight into the row's memory.
                if (ox >= 0 && oy >= 0 && ox < out.width() && oy < out.height())
                    out.scanLine(oy)[ox] = g->bitmap.buffer[y * unsigned(g->bitmap.pitch) + x];
            }
        // The advance is in 64ths of a pixel; an advance of 1280 moves the pen by 20 pixels.
        pen += int(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return Ink(out.convertToFormat(QImage::Format_RGB32));
}

// How much two ink masks cover alike, the second scaled to the first's box: 1 is the same.
double Overlap(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return 0;
    // Scaling to the same box removes differences of size and position, so only the shape of the
    // ink counts.
    const QImage s = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool p = qGray(a.pixel(x, y)) > 127, q = qGray(s.pixel(x, y)) > 127;
            both += p && q;
            either += p || q;
        }
    // The result is shared ink over combined ink: 80 pixels in both and 100 in either give 0.8.
    // With no ink in either the answer is 0, not a division by zero.
    return either ? double(both) / either : 0;
}

// The file fontconfig gives for a family name taken whole.
std::string MatchedFile(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig expects both substitutions before a match. The match then yields the nearest font
    // even for a family it does not know, which is how a name with its foundry suffix ends at a
    // fallback face.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied before the match is destroyed. If there is no
    // match, the name stays empty.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    return file;
}

// A document of two 200 x 150 frames with one object of every kind, each placed in both.
struct PropertyBars : AppFixture {
    CObjectPropertiesTabedBar* bar = nullptr;
    // Keeps a reference to each object under its kind, so a test can reach it without searching
    // the document.
    std::map<int, RefPtr<CFrameObject>> objects;

    void SetUp() override {
        AppFixture::SetUp();
        Start();
        bar = frame->PropertiesTabs();
        CAnimotraDoc& doc = Doc();
        doc.DeleteContents();
        doc.CreateBlankAnimation(200, 150, true, 0);
        // The second frame has to exist before the first Add, because Add places an instance in
        // each frame present at that moment.
        doc.AddFrame(RefPtr<CAnimFrame>(new CAnimFrame(10)).get());
        Add(kObjImage, nullptr, "Obj - 1");
        auto* ellipse = new CEllipseShape;
        ellipse->m_dRadiusX = 10;
        ellipse->m_dRadiusY = 3;
        ellipse->m_dLineWidth = 2;
        Add(kObjEllipse, ellipse, "Ellipse - 1");
        auto* rect = new CRectShape;
        rect->m_dWidth = 100;
        rect->m_dHeight = 50;
        rect->m_dLineWidth = 3;
        rect->m_FillMode.crFill = 0x00FF00;
        Add(kObjRectangle, rect, "Rectangle - 1");
        auto* poly = new CPolygonShape;
        const Point pts[] = {{0, 0}, {400, 0}, {200, 100}};
        poly->SetPoints(pts, 3);
        poly->m_dLineWidth = 1;
        // The points span 400 x 100, so at a scale of 0.25 the polygon measures 100 x 25.
        poly->m_dScaleX = poly->m_dScaleY = 0.25;
        Add(kObjPolygon, poly, "Polygon - 1");
        auto* text = new CTextShape;
        CTextRunArray runs(1);
        runs[0].m_strFace = "DejaVu Sans";
        // Sizes are in twentieths of a point: 480 is 24 points.
        runs[0].m_nSize = 480;
        runs[0].SetText(std::u16string_view(u"Hello world"));
        text->SetRuns(runs);
        Add(kObjText, text, "Text - 1");
        auto* symbol = new CTextShape;
        // The same run is used again, so the symbol shares the text's face and size and differs in
        // character set and text. U+F041 is code 0x41 moved up by 0xF000, the form in which picked
        // symbols are stored further down.
        runs[0].m_nCharSet = 2;
        runs[0].SetText(std::u16string_view(u"\uF041"));
        symbol->SetRuns(runs);
        Add(kObjSymbol, symbol, "Symbol - 1");
        // The objects were put into the document directly, so the views are told of it here.
        doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, doc.GetFrame(0));
        // Building the document must not count as editing: with the history empty, undoing
        // everything in a test leads back to exactly this state.
        doc.m_undoManager.Clear();
        doc.SetModifiedFlag(false);
    }

    // Builds an object of the given kind and places it at (10, 20) in each frame. With a shape the
    // picture is rendered from it; with null the object becomes a plain red picture of 40 x 30.
    // The object is also stored under its kind, replacing an earlier one of that kind.
    void Add(int kind, CShape* shape, const char* name) {
        RefPtr<CFrameObject> o(new CFrameObject(kind));
        if (shape) {
            o->SetShape(shape);
            o->SetImage(shape->Render());
        } else {
            o->SetImage(CreateSolidDIB(40, 30, 0x0000FF, 255));
        }
        o->SetName(name);
        Doc().AddObject(o.get(), true);
        for (CAnimFrame* f : Doc().Frames()) {
            // Each frame gets an instance of its own, so position, visibility and transparency can
            // differ between frames while the object is shared.
            RefPtr<CObjectInstance> inst(new CObjectInstance);
            inst->SetObject(o.get());
            inst->m_nLeft = 10;
            inst->m_nTop = 20;
            inst->m_bVisible = true;
            f->m_instances.AddTail(inst.get());
        }
        objects[kind] = o;
    }

    // Selects the object as the canvas and the objects list do.
    CObjectInstance* Select(int kind) {
        Doc().m_selectedObjects.ReleaseAll();
        Doc().m_selectedObjects.AddTail(objects[kind].get());
        // The selection list was changed directly, so this call is what makes the bar load the
        // object; the instance returned is the one its edits will write to.
        RefreshPropertiesBar(Doc());
        return bar->CurrentInstance();
    }
    QStringList Labels() const {
        QStringList labels;
        for (int i = 0; i < bar->count(); ++i) labels << bar->tabText(i);
        return labels;
    }
    // Reads the text the Undo menu item would show, which names the newest step.
    std::string UndoText() const { return Doc().OnUpdateEditUndo().text; }
    CAnimotraDoc& Doc() const { return shell->Doc(); }
    // Runs Undo until the history is empty, which brings back the state SetUp left, as it cleared
    // the history last.
    void UndoAll() {
        while (Doc().m_undoManager.UndoCount() > 0) Doc().OnEditUndo();
    }
    // Types the value into the edit as the user does, replacing what it shows.
    static void Type(CIntegerEdit* edit, const QString& value) {
        // With everything selected, the first key replaces the old number. The keys arrive one at
        // a time, so "150" passes through 1 and 15 on its way.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }
    // A click of the tool on the canvas pixel, as the windowing system sends it.
    void ClickWithTool(int tool, Point image) {
        // Turns an image pixel into a viewport point: zoom and image origin give the client
        // position, and the scroll offset is then taken away.
        CEditPictureView* canvas = frame->View()->EditPictureView();
        canvas->SetToolMode(tool);
        const Point c = ImageToClient(image, canvas->ImageOrigin(), canvas->GetZoom());
        const Point scroll = canvas->ScrollPosition();
        const QPoint at(c.x - scroll.x, c.y - scroll.y);
        QWidget* vp = canvas->viewport();
        // The second value is the set of buttons held after the event: left at the press, none at
        // the release. The button that caused the event is the left one in both.
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent e(type, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::LeftButton, buttons,
                          {});
            // sendEvent delivers at once, so the tool has acted by the time this method returns.
            QApplication::sendEvent(vp, &e);
        }
    }
    // Picks one of the colour button's basic colours from its drop-down.
    static void PickColor(CColorButton* button, unsigned color) {
        // Each colour entry carries its value as data, with red in the low byte, so 0x0000FF is
        // red. A colour that the menu lacks triggers nothing, and the caller's check of the field
        // then fails.
        for (QAction* a : button->menu()->actions())
            if (a->data().isValid() && a->data().toUInt() == color) a->trigger();
    }
};

TEST_F(PropertyBars, EachKindShowsItsTabSet) {
    EXPECT_EQ(Labels(), QStringList{"No Object"});
    // The links of the empty page tell how to get an object.
    const auto links = bar->BlankBar()->findChildren<CCommandHyperLink*>();
    ASSERT_EQ(links.size(), 7);
    // The link is found by its place among the page's links, so a change in their order breaks
    // this check. The message it opens is caught by the fixture in messages.
    emit links[5]->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("text tool")) << messages[0].toStdString();
    // Each row names the page that must come first. Text and symbol objects share one general
    // page, so for them the second label tells the kinds apart.
    const struct {
        int kind;
        QStringList labels;
        QWidget* (*first)(CObjectPropertiesTabedBar*);
    } cases[] = {
        {kObjImage,
         {"General", "Shadow"},
         [](auto* b) -> QWidget* { return b->ImageGeneralBar(); }},
        {kObjEllipse,
         {"General", "Fill and Stroke", "Shadow"},
         [](auto* b) -> QWidget* { return b->EllipseGeneralBar(); }},
        {kObjRectangle,
         {"General", "Fill and Stroke", "Shadow"},
         [](auto* b) -> QWidget* { return b->RectGeneralBar(); }},
        {kObjPolygon,
         {"General", "Fill and Stroke", "Shadow"},
         [](auto* b) -> QWidget* { return b->PolygonGeneralBar(); }},
        {kObjText,
         {"General", "Text", "Appearance", "Shadow"},
         [](auto* b) -> QWidget* { return b->TextGeneralBar(); }},
        {kObjSymbol,
         {"General", "Symbol", "Appearance", "Shadow"},
         [](auto* b) -> QWidget* { return b->TextGeneralBar(); }},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Select(c.kind), nullptr) << c.kind;
        EXPECT_EQ(Labels(), c.labels) << c.kind;
        EXPECT_EQ(bar->widget(0), c.first(bar)) << c.kind;
    }
    // The symbol was the last case, and selecting it opened its second tab by itself.
    EXPECT_EQ(bar->currentIndex(), 1);  // the Symbol tab
    EXPECT_EQ(bar->widget(1), bar->SymbolBar());
    // Another object of the same kind keeps the tabs and the active tab.
    bar->setCurrentIndex(3);
    Select(kObjSymbol);
    EXPECT_EQ(bar->currentIndex(), 3);
    Doc().m_selectedObjects.ReleaseAll();
    RefreshPropertiesBar(Doc());
    EXPECT_EQ(Labels(), QStringList{"No Object"});
    // With nothing selected, both the bar and the session must let go of the instance, or a later
    // edit would still reach it.
    EXPECT_EQ(bar->CurrentInstance(), nullptr);
    EXPECT_EQ(Doc().m_session.currentInstance.get(), nullptr);
}

TEST_F(PropertyBars, GeneralEditsPushOneStepEachAndUndoGivesTheProjectBack) {
    const std::vector<uint8_t> before = ProjectBytes(Doc());
    CObjectInstance* inst = Select(kObjRectangle);
    auto* general = bar->RectGeneralBar();
    Type(general->XEdit(), "35");
    EXPECT_EQ(inst->m_nLeft, 35);
    EXPECT_EQ(UndoText(), "Undo Offset Object");
    // The same value again pushes nothing.
    const size_t steps = Doc().m_undoManager.UndoCount();
    general->XEdit()->selectAll();
    // The paste puts the whole number in at once, without the passing value 3 that typing would
    // produce.
    general->XEdit()->PasteText("35");
    EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps);
    // Keep proportions: 100 x 50 with width 150 gives height 75.
    Type(general->WidthEdit(), "150");
    auto* rect = static_cast<CRectShape*>(objects[kObjRectangle]->GetShape());
    // The width counts from the 100 before typing, not from the digits passed on the way: 50 * 150
    // / 100 = 75.
    EXPECT_EQ(rect->m_dWidth, 150);
    EXPECT_EQ(rect->m_dHeight, 75);
    EXPECT_EQ(general->HeightEdit()->Value(), 75);
    // The picture is wider than the shape by the stroke of 3.
    EXPECT_EQ(objects[kObjRectangle]->m_nWidth, 150 + 3);
    EXPECT_EQ(UndoText(), "Undo Scale Object");
    Type(general->AngleEdit(), "30");
    EXPECT_DOUBLE_EQ(rect->GetAngle(), 30);
    EXPECT_EQ(UndoText(), "Undo Rotate Object");
    Type(general->RoundnessEdit(), "10");
    EXPECT_EQ(UndoText(), "Undo Modify Roundness");
    Type(general->TransparencyEdit(), "80");
    EXPECT_EQ(inst->m_nTransparency, 80);
    EXPECT_EQ(UndoText(), "Undo Modify Object's Transparency");
    general->VisibleCheck()->click();
    EXPECT_FALSE(inst->m_bVisible);
    EXPECT_EQ(UndoText(), "Undo Object Visible/Invisible");
    QTest::keyClicks(general->NameEdit(), "X");
    EXPECT_EQ(objects[kObjRectangle]->GetName(), "Rectangle - 1X");
    EXPECT_EQ(UndoText(), "Undo Modify Object's Name");
    // Locking disables the position at once and after a reload.
    general->LockCheck()->click();
    EXPECT_EQ(UndoText(), "Undo Lock/Unlock Object");
    EXPECT_FALSE(general->XEdit()->isEnabled());
    // Going to another object and back loads the page anew, so the disabled field now comes from
    // the stored lock and not from the click.
    Select(kObjEllipse);
    Select(kObjRectangle);
    EXPECT_FALSE(general->YEdit()->isEnabled());
    // Keep proportions changes no history.
    const size_t count = Doc().m_undoManager.UndoCount();
    general->KeepRatioCheck()->click();
    EXPECT_EQ(Doc().m_undoManager.UndoCount(), count);
    EXPECT_FALSE(objects[kObjRectangle]->m_bKeepAspectRatio);
    // The flag is changed outside the history, so UndoAll would not restore it; it is put back by
    // hand before the bytes are compared.
    objects[kObjRectangle]->m_bKeepAspectRatio = true;
    UndoAll();
    EXPECT_EQ(ProjectBytes(Doc()), before);
}

TEST_F(PropertyBars, EllipseAndPolygonSizesFollowTheirRules) {
    Select(kObjEllipse);
    auto* e = bar->EllipseGeneralBar();
    Type(e->RadiusXEdit(), "15");
    auto* shape = static_cast<CEllipseShape*>(objects[kObjEllipse]->GetShape());
    EXPECT_EQ(shape->m_dRadiusX, 15);
    // The result starts from the radii before typing, 3 and 10. Starting again from a value
    // rounded after the first digit would give a different number.
    EXPECT_EQ(shape->m_dRadiusY, 5);  // floor(3 * 1.5 + 0.5)
    EXPECT_EQ(UndoText(), "Undo Modify Horizontal Radius");
    // A polygon 400 pixels wide offers 1 to 500 percent across, 1 to 2000 down (100 high).
    Select(kObjPolygon);
    auto* p = bar->PolygonGeneralBar();
    // The limits keep a side between 1 and 2000 pixels: 2000 / 400 is 500 percent across, and 2000
    // / 100 is 2000 percent down.
    EXPECT_EQ(p->ScaleXEdit()->Minimum(), 1);
    EXPECT_EQ(p->ScaleXEdit()->Maximum(), 500);
    EXPECT_EQ(p->ScaleYEdit()->Maximum(), 2000);
    EXPECT_EQ(p->ScaleXEdit()->Value(), 25);
    Type(p->ScaleXEdit(), "50");
    auto* poly = objects[kObjPolygon]->GetShape();
    EXPECT_DOUBLE_EQ(poly->m_dScaleX, 0.5);
    // The vertical scale follows, since proportions are kept: both go from 0.25 to 0.5.
    EXPECT_DOUBLE_EQ(poly->m_dScaleY, 0.5);
    EXPECT_EQ(UndoText(), "Undo Scale Object");
}

TEST_F(PropertyBars, AnImageBecomesTransformableAndPlainAgain) {
    Select(kObjImage);
    auto* g = bar->ImageGeneralBar();
    CFrameObject* o = objects[kObjImage].get();
    Type(g->WidthEdit(), "80");
    // Once its size differs from that of its own pixels, the picture needs a transform, and the
    // object changes kind.
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->m_nWidth, 80);
    EXPECT_EQ(o->m_nHeight, 60);  // kept proportions
    EXPECT_EQ(UndoText(), "Undo Scale Object");
    Type(g->WidthEdit(), "40");
    // Back at the original 40 pixels the transform is not needed: the kind returns and the shape
    // is dropped.
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->m_nWidth, 40);
    EXPECT_EQ(o->GetShape(), nullptr);
    g->FilterCombo()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    emit g->FilterCombo()->activated(2);
    EXPECT_EQ(o->m_nResamplingFilter, 2);
    EXPECT_EQ(UndoText(), "Undo Modify Transform Filter");
}

TEST_F(PropertyBars, FillAndStrokeNeverLeaveAShapeInvisible) {
    Select(kObjRectangle);
    auto* fs = bar->FillStrokeBar();
    auto* rect = static_cast<CRectShape*>(objects[kObjRectangle]->GetShape());
    EXPECT_TRUE(fs->StrokeCheck()->isChecked());
    EXPECT_EQ(fs->WidthEdit()->Value(), 3);
    fs->StrokeCheck()->click();
    EXPECT_EQ(rect->m_dLineWidth, 0);
    // Fill is now all that shows, so its check is locked; the other way round, the stroke check is
    // locked once the fill is off.
    EXPECT_FALSE(fs->FillCheck()->isEnabled());
    EXPECT_EQ(UndoText(), "Undo Modify Stroked Width");
    // Selecting another object and returning makes the page read the shape again.
    Select(kObjEllipse);
    Select(kObjRectangle);
    EXPECT_EQ(fs->WidthEdit()->Value(), 8);  // shown for an unstroked shape
    EXPECT_FALSE(fs->WidthEdit()->isEnabled());
    fs->StrokeCheck()->click();
    // Turning the stroke on takes the 8 that the field shows; the earlier width of 3 is not
    // remembered.
    EXPECT_EQ(rect->m_dLineWidth, 8);
    fs->FillCheck()->click();
    EXPECT_FALSE(rect->m_bFilled);
    EXPECT_FALSE(fs->StrokeCheck()->isEnabled());
    // Fill modes mean nothing for an unfilled shape, so their buttons are disabled with the fill.
    EXPECT_FALSE(fs->ModeButton(2)->isEnabled());
    EXPECT_EQ(UndoText(), "Undo Fill/Unfill Shape");
    fs->FillCheck()->click();
    QTest::mouseClick(fs->ModeButton(3), Qt::LeftButton);
    EXPECT_EQ(rect->m_FillMode.nFillMode, 3);
    // The caption follows the mode: a gradient names its two colours, while mode 0 goes back to a
    // single filled colour.
    EXPECT_EQ(fs->Label1()->text(), "Gradient Color1");
    EXPECT_EQ(UndoText(), "Undo Modify Filled Mode");
    QTest::mouseClick(fs->ModeButton(0), Qt::LeftButton);
    EXPECT_EQ(fs->Label2()->text(), "Filled Color");
    PickColor(fs->StrokeColor(), 0x0000FF);
    EXPECT_EQ(rect->m_FillMode.crStroke, 0x0000FFu);
    EXPECT_EQ(UndoText(), "Undo Modify Stroked Color");
    // Picking the colour already set must leave the history as it is.
    const size_t steps = Doc().m_undoManager.UndoCount();
    PickColor(fs->StrokeColor(), 0x0000FF);
    EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps);
    PickColor(fs->FillColor(), 0xFF0000);
    EXPECT_EQ(rect->m_FillMode.crFill, 0xFF0000u);
    EXPECT_EQ(UndoText(), "Undo Modify Filled Color");
    // A fill mode from a file outside the six shows the nearest one.
    rect->m_FillMode.nFillMode = 40;
    Select(kObjEllipse);
    Select(kObjRectangle);
    EXPECT_EQ(fs->CheckedMode(), 5);
}

TEST_F(PropertyBars, ShadowOfEveryTypeIsBuiltWhereTheObjectComputesIt) {
    Select(kObjImage);
    auto* sb = bar->ShadowBar();
    CFrameObject* o = objects[kObjImage].get();
    EXPECT_FALSE(sb->OffsetXEdit()->isEnabled());
    sb->ShadowCheck()->click();
    EXPECT_TRUE(o->HasShadow());
    EXPECT_EQ(UndoText(), "Undo Attach/Unattach Shadow");
    // Types 1 to 5 are placed by offsets and 6 to 9 by a skew, and the page shows the fields of
    // the chosen group.
    for (int t = 1; t <= 9; ++t) {
        QTest::mouseClick(sb->TypeButton(t), Qt::LeftButton);
        EXPECT_EQ(o->m_nShadowType, t);
        EXPECT_TRUE(sb->TypeButton(t)->GetCheck());
        ASSERT_TRUE(o->HasShadow());
        // An object of the same settings builds the same shadow at the same place.
        CFrameObject twin(kObjImage);
        // The twin needs the same 40 x 30 picture, because a shadow's size and place depend on the
        // picture as well as on the settings.
        twin.SetImage(CreateSolidDIB(40, 30, 0x0000FF, 255));
        twin.CopyShadowSettings(*o);
        twin.UpdateShadow();
        EXPECT_EQ(o->m_nShadowX, twin.m_nShadowX) << t;
        EXPECT_EQ(o->m_nShadowY, twin.m_nShadowY) << t;
        EXPECT_EQ(DibWidth(o->GetShadowImage()), DibWidth(twin.GetShadowImage())) << t;
        // Visibility is asked relative to the page, since the main window is not shown in this
        // test and plain isVisible would be false.
        EXPECT_EQ(sb->OffsetXEdit()->isVisibleTo(sb), t <= 5) << t;
        EXPECT_EQ(sb->SkewEdit()->isVisibleTo(sb), t > 5) << t;
    }
    EXPECT_EQ(UndoText(), "Undo Modify Shadow Type");
    const size_t steps = Doc().m_undoManager.UndoCount();
    // Type 9 is still chosen from the loop, so this click changes nothing and must push nothing.
    QTest::mouseClick(sb->TypeButton(9), Qt::LeftButton);
    EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps);
    Type(sb->SkewEdit(), "45");
    EXPECT_EQ(o->m_nShadowSkew, 45);
    EXPECT_EQ(UndoText(), "Undo Skew Shadow");
    PickColor(sb->ColorButton(), 0x808080);
    EXPECT_EQ(o->m_crShadowColor, 0x808080u);
    // A type from a file that no button shows.
    o->m_nShadowType = 12;
    Select(kObjEllipse);
    Select(kObjImage);
    // Unlike the fill mode, an unknown shadow type is not moved to a neighbour: no button is
    // checked.
    for (int t = 1; t <= 9; ++t) EXPECT_FALSE(sb->TypeButton(t)->GetCheck()) << t;
    sb->ShadowCheck()->click();
    EXPECT_FALSE(o->HasShadow());
}

// A number typed key by key into a field is one undo step once the field is left or Enter
// confirms it: the step gives back the value from before, and the value kept is the number
// typed or, beyond the field's range, its limit.
TEST_F(PropertyBars, ATypedNumberIsOneUndoStep) {
    CFramePropertiesPage* page = frame->AnimationViewBar()->FramePage();
    frame->show();
    frame->activateWindow();
    // Focus changes reach the fields only in an active window, and half of the cases end an edit
    // by leaving the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The instance is looked up at every call, so the value read after an undo is the one the
    // frame holds then.
    const auto shown = [&](int kind) {
        return Doc().GetFrame(0)->m_instances.GetByObject(objects[kind].get());
    };
    const auto rect = [&] { return static_cast<CRectShape*>(objects[kObjRectangle]->GetShape()); };
    const struct {
        const char* name;
        int kind;
        // Both accessors are functions: the edit is fetched after its object has been selected,
        // and the field is read before the edit, after it and after the undo.
        std::function<CIntegerEdit*()> edit;
        const char* typed;
        std::function<int()> field;
        // Numbers beyond the range stop at its limit: a delay of -5 becomes 0, a transparency of
        // 300 becomes 255 and a width of 0 becomes 1.
        int kept;
        bool enter;  // else the focus leaves
    } cases[] = {
        {"delay", kObjImage, [&] { return page->Delay()->Edit(); }, "150",
         [&] { return int(Doc().GetFrame(0)->m_nDelay); }, 150, true},
        {"a minus delay is the least", kObjImage, [&] { return page->Delay()->Edit(); }, "-5",
         [&] { return int(Doc().GetFrame(0)->m_nDelay); }, 0, false},
        {"transparency", kObjImage, [&] { return bar->ImageGeneralBar()->TransparencyEdit(); },
         "120", [&] { return int(shown(kObjImage)->m_nTransparency); }, 120, false},
        {"transparency past its end", kObjImage,
         [&] { return bar->ImageGeneralBar()->TransparencyEdit(); }, "300",
         [&] { return int(shown(kObjImage)->m_nTransparency); }, 255, true},
        {"position", kObjImage, [&] { return bar->ImageGeneralBar()->XEdit(); }, "-150",
         [&] { return shown(kObjImage)->m_nLeft; }, -150, false},
        {"size", kObjRectangle, [&] { return bar->RectGeneralBar()->WidthEdit(); }, "180",
         [&] { return int(rect()->m_dWidth); }, 180, true},
        {"size short of its range", kObjRectangle,
         [&] { return bar->RectGeneralBar()->WidthEdit(); }, "0",
         [&] { return int(rect()->m_dWidth); }, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.kind);
        // The frame the frames list shows, as choosing its row does.
        page->SetFrame(Doc().GetFrame(0));
        CIntegerEdit* edit = c.edit();
        const int before = c.field();
        // The count is taken after selecting, so only steps pushed by the typing are measured.
        const size_t steps = Doc().m_undoManager.UndoCount();
        Type(edit, c.typed);
        if (c.enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            frame->View()->EditPictureView()->setFocus();
        if (!c.enter) {
            EXPECT_FALSE(edit->hasFocus());
        }
        // Document and field have to agree: the field must not go on showing the number typed when
        // a limit was stored.
        EXPECT_EQ(c.field(), c.kept);
        EXPECT_EQ(edit->text().toInt(), c.kept);
        // Three keys make one step; without joining them, Undo would stop at a half-typed number.
        EXPECT_EQ(Doc().m_undoManager.UndoCount(), steps + 1);
        if (std::string(c.name).find("delay") != std::string::npos) {
            EXPECT_EQ(UndoText(), "Undo Modify Frame's Delay");
        }
        Doc().OnEditUndo();
        // A single undo must reach the value from before the first key.
        EXPECT_EQ(c.field(), before);
    }
}

// A control of a value that cannot change now looks so: with the shadow off every control of
// the Shadow page but its check is disabled, labels and icons too; the stroke width's arrows
// follow the width's edit.
TEST_F(PropertyBars, ControlsOfValuesThatCannotChangeLookDisabled) {
    Select(kObjImage);
    auto* sb = bar->ShadowBar();
    // The shadow starts off. The click at the end of the first pass turns it on for the second.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "shadow on" : "shadow off");
        int labels = 0;
        for (QWidget* w : sb->findChildren<QWidget*>()) {
            // The check itself stays usable, and rows hidden for the present shadow type are left
            // out.
            if (w == sb->ShadowCheck() || !w->isVisibleTo(sb)) continue;
            EXPECT_EQ(w->isEnabled(), on)
                << w->metaObject()->className() << " " << w->objectName().toStdString();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                ++labels;
                // What a disabled label shows differs from its enabled look.
                if (!on) {
                    // The label is enabled for a moment to compare its two looks, then disabled
                    // again so that the remaining widgets are checked in the right state.
                    const QImage off = label->grab().toImage();
                    label->setEnabled(true);
                    EXPECT_NE(label->grab().toImage(), off) << label->text().toStdString();
                    label->setEnabled(false);
                }
            }
        }
        EXPECT_GE(labels, 11);  // "Color:", five captions and five icons of the shown rows
        sb->ShadowCheck()->click();
    }

    Select(kObjRectangle);
    auto* fs = bar->FillStrokeBar();
    // The arrows are found by object name, so renaming that widget breaks this lookup.
    auto* spin = fs->findChild<CSpinButtons*>(QStringLiteral("StrokeWidthEditSpin"));
    ASSERT_NE(spin, nullptr);
    // The rectangle starts with a stroke, so the first click removes it, which matches false, and
    // the second brings it back.
    for (const bool stroked : {false, true}) {
        fs->StrokeCheck()->click();
        EXPECT_EQ(fs->WidthEdit()->isEnabled(), stroked);
        EXPECT_EQ(spin->isEnabled(), stroked);
        for (QToolButton* arrow : spin->findChildren<QToolButton*>())
            EXPECT_EQ(arrow->isEnabled(), stroked);
    }
}

// Every value edit of the Appearance and Shadow pages, typed: the field it writes, the undo
// step it pushes, a picture rendered again; then Undo gives back the project's bytes.
TEST_F(PropertyBars, AppearanceAndShadowValuesEditTheirFields) {
    const std::vector<uint8_t> before = ProjectBytes(Doc());
    Select(kObjText);
    CFrameObject* o = objects[kObjText].get();
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    auto* look = bar->AppearanceBar();
    // The outline starts off, and its fields open only with it, so the check comes before the
    // outline edits in the table.
    look->OutlineCheck()->click();
    EXPECT_TRUE(shape->m_bOutlineOn);
    EXPECT_TRUE(look->ThicknessEdit()->isEnabled());
    EXPECT_EQ(UndoText(), "Undo Attach/Unattach Outline");
    auto* shadow = bar->TextShadowBar();
    shadow->ShadowCheck()->click();
    ASSERT_TRUE(o->HasShadow());
    // Type 7 is one of the skewed shadows, for which the skew field typed into below is shown.
    QTest::mouseClick(shadow->TypeButton(7), Qt::LeftButton);
    const struct {
        CIntegerEdit* edit;
        const char* value;
        std::function<double()> field;
        double expected;
        const char* undo;
    } edits[] = {
        {look->ThicknessEdit(), "7", [&] { return shape->m_dOutlineThickness; }, 7,
         "Undo Modify Outline's Thickness"},
        {look->OutlineTransparencyEdit(), "90", [&] { return shape->m_nOutlineTransparency; }, 90,
         "Undo Modify Outline's Transparency"},
        {look->SmoothnessEdit(), "12", [&] { return shape->m_nOutlineSmoothness; }, 12,
         "Undo Modify Outline's Smoothness"},
        {shadow->SkewEdit(), "40", [&] { return o->m_nShadowSkew; }, 40, "Undo Skew Shadow"},
        {shadow->PerspectiveEdit(), "60", [&] { return o->m_nShadowPerspective; }, 60,
         "Undo Modify Perspective"},
        {shadow->SizeEdit(), "150", [&] { return o->m_nShadowSize; }, 150,
         "Undo Modify Shadow's Size"},
        {shadow->SmoothEdit(), "9", [&] { return o->m_nShadowBlur; }, 9, "Undo Smooth Shadow"},
    };
    for (const auto& e : edits) {
        // Both pictures are copied before the edit, so they keep the old look when the object
        // renders again.
        const QImage picture = DibToQImage(o->GetImage()).copy();
        const QImage shade = DibToQImage(o->GetShadowImage()).copy();
        // The size's range starts at 50, so its first digits alone are refused: it is pasted.
        if (e.edit == shadow->SizeEdit()) {
            e.edit->selectAll();
            e.edit->PasteText(e.value);
        } else {
            Type(e.edit, e.value);
        }
        EXPECT_EQ(e.field(), e.expected) << e.undo;
        EXPECT_EQ(UndoText(), e.undo);
        // The undo text tells which picture must change: outline steps redraw the object itself,
        // the others redraw its shadow.
        const bool outline = std::string(e.undo).find("Outline") != std::string::npos;
        if (outline)
            EXPECT_NE(DibToQImage(o->GetImage()), picture) << e.undo;
        else
            EXPECT_NE(DibToQImage(o->GetShadowImage()), shade) << e.undo;
    }
    // The shadow's transparency is applied where it is drawn; the picture stays.
    Type(shadow->TransparencyEdit(), "30");
    EXPECT_EQ(o->m_nShadowTransparency, 30);
    EXPECT_EQ(UndoText(), "Undo Modify Shadow's Transparency");
    // Type 2 brings back the offset fields, which are hidden while a skewed type is chosen.
    QTest::mouseClick(shadow->TypeButton(2), Qt::LeftButton);
    Type(shadow->OffsetXEdit(), "12");
    EXPECT_EQ(o->m_nShadowOffsetX, 12);
    Type(shadow->OffsetYEdit(), "8");
    EXPECT_EQ(o->m_nShadowOffsetY, 8);
    EXPECT_EQ(UndoText(), "Undo Offset Shadow");
    PickColor(look->Color2(), 0x00FFFF);
    EXPECT_EQ(shape->m_FillMode.crFill, 0x00FFFFu);
    EXPECT_EQ(UndoText(), "Undo Modify Filled Color");
    EXPECT_FALSE(look->Color1()->isEnabled());  // mode 0 paints one colour
    QTest::mouseClick(look->ModeButton(4), Qt::LeftButton);
    EXPECT_EQ(shape->m_FillMode.nFillMode, 4);
    // Mode 4 paints with two colours, so the first colour button opens as well.
    EXPECT_TRUE(look->Color1()->isEnabled());
    PickColor(look->Color1(), 0x800000);
    // On this page the first colour goes into crStroke and the second into crFill.
    EXPECT_EQ(shape->m_FillMode.crStroke, 0x800000u);
    EXPECT_EQ(UndoText(), "Undo Modify stroked Color");
    PickColor(look->OutlineColor(), 0x0000FF);
    EXPECT_EQ(shape->m_crOutline, 0x0000FFu);
    EXPECT_EQ(UndoText(), "Undo Modify Outline's Color");
    UndoAll();
    // Equal bytes show that each step kept all it changed, including the outline and shadow
    // switches.
    EXPECT_EQ(ProjectBytes(Doc()), before);
}

// Each test starts with the text tool already clicked at (30, 40): the text page is ready, but no
// object exists until something is typed.
struct TextTyping : PropertyBars {
    CEditTextDlgBar* text = nullptr;
    void SetUp() override {
        PropertyBars::SetUp();
        text = bar->TextBar();
        // The window is shown before the click, as the canvas must be laid out for the pixel to
        // map to a viewport point.
        frame->show();
        ClickWithTool(kToolText, {30, 40});
    }
    // New objects are appended, so the last one is the one just typed.
    CFrameObject* NewObject() const { return Doc().m_objects.GetTail(); }
};

TEST_F(TextTyping, TypingCreatesTheObjectAndEmptyingDeletesIt) {
    EXPECT_EQ(Labels(), (QStringList{"General", "Text", "Appearance", "Shadow"}));
    // There is no object yet to name, though the position of the click is shown already.
    EXPECT_FALSE(bar->TextGeneralBar()->NameEdit()->isEnabled());
    EXPECT_EQ(bar->TextGeneralBar()->XEdit()->Value(), 30);
    EXPECT_EQ(bar->TextGeneralBar()->YEdit()->Value(), 40);
    QSignalSpy created(bar, &CObjectPropertiesTabedBar::textObjectCreated);
    QSignalSpy deleted(bar, &CObjectPropertiesTabedBar::textObjectDeleted);
    const int objectsBefore = Doc().m_objects.GetCount();
    // Only line breaks make nothing.
    QTest::keyClick(text->RichEdit(), Qt::Key_Return);
    EXPECT_EQ(Doc().m_objects.GetCount(), objectsBefore);
    text->RichEdit()->Clear();
    QTest::keyClicks(text->RichEdit(), "Hi");
    // Two characters, one creation: the first key makes the object, the second only changes it.
    ASSERT_EQ(created.count(), 1);
    ASSERT_EQ(Doc().m_objects.GetCount(), objectsBefore + 1);
    CFrameObject* o = NewObject();
    EXPECT_EQ(o->m_nKind, kObjText);
    // Searching backwards from position 0 can match only there, so this tests for the prefix.
    EXPECT_EQ(o->GetName().rfind("Text - ", 0), 0u);
    EXPECT_EQ(UndoText(), "Undo Modify Text or Its Style");  // the second character
    CObjectInstance* inst = bar->CurrentInstance();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->m_nLeft, 30);
    EXPECT_TRUE(inst->m_bVisible);
    // The new object gets an instance in both frames but is visible only in the current one.
    EXPECT_FALSE(Doc().GetFrame(1)->m_instances.GetByObject(o)->m_bVisible);
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    ASSERT_EQ(shape->m_Runs.size(), 1u);
    EXPECT_EQ(shape->m_Runs[0].Text(), u"Hi");
    EXPECT_EQ(shape->m_Runs[0].m_strFace, "Arial");
    EXPECT_EQ(shape->m_Runs[0].m_nSize, 480);
    // The pages' defaults: no outline, thickness 4, the paint toolbar's colours, no shadow.
    EXPECT_FALSE(shape->m_bOutlineOn);
    EXPECT_EQ(shape->m_dOutlineThickness, 4);
    const CEditPictureFrameWnd* page = frame->View()->EditFrame();
    EXPECT_EQ(shape->m_FillMode.crStroke, page->GetStrokeColor());
    EXPECT_EQ(shape->m_FillMode.crFill, page->GetFillColor());
    EXPECT_FALSE(o->HasShadow());
    EXPECT_EQ(o->m_nShadowOffsetX, 3);
    EXPECT_EQ(o->m_nShadowBlur, 3);
    EXPECT_EQ(o->m_crShadowColor, 0u);
    EXPECT_TRUE(bar->TextGeneralBar()->NameEdit()->isEnabled());
    EXPECT_EQ(Doc().m_selectedObjects.GetTail(), o);
    // The scale edits follow the new text's extent.
    const PercentRange range = ScalePercentRange(shape->m_dExtentWidth, true);
    EXPECT_GT(shape->m_dExtentWidth, 0);
    EXPECT_EQ(bar->TextGeneralBar()->ScaleXEdit()->Minimum(), range.lo);
    EXPECT_EQ(bar->TextGeneralBar()->ScaleXEdit()->Maximum(), range.hi);
    // Emptying it deletes it in every frame, with one step.
    text->RichEdit()->selectAll();
    QTest::keyClick(text->RichEdit(), Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_FALSE(Doc().m_objects.Contains(o));
    for (CAnimFrame* f : Doc().Frames()) EXPECT_EQ(f->m_instances.GetByObject(o), nullptr);
    EXPECT_EQ(UndoText(), "Undo Delete Object(s)");
    EXPECT_EQ(bar->CurrentInstance(), nullptr);
    EXPECT_FALSE(Doc().m_selectedObjects.Contains(o));
    // The canvas must drop its tracker too, or it would go on pointing at an object that has left
    // the document.
    EXPECT_EQ(Doc().m_session.trackerTarget.get(), nullptr);
    EXPECT_FALSE(bar->AppearanceBar()->Color2()->isEnabled());
    // The text tabs stay open after the deletion, so typing can go on at once.
    EXPECT_EQ(Labels(), (QStringList{"General", "Text", "Appearance", "Shadow"}));
    // Typing again brings the same object back with what is typed now.
    QTest::keyClicks(text->RichEdit(), "Yo");
    ASSERT_TRUE(Doc().m_objects.Contains(o));
    EXPECT_EQ(static_cast<CTextShape*>(o->GetShape())->m_Runs[0].Text(), u"Yo");
    // The instance the bar edits must be the very one in the frame, or later edits would change
    // something nobody sees.
    EXPECT_EQ(Doc().GetFrame(0)->m_instances.GetByObject(o), bar->CurrentInstance());
    // Undo takes the steps back one by one: the object leaves every frame with its Add.
    while (Doc().m_objects.Contains(o)) Doc().OnEditUndo();
    for (CAnimFrame* f : Doc().Frames()) EXPECT_EQ(f->m_instances.GetByObject(o), nullptr);
}

TEST_F(TextTyping, BoldOnAWordSplitsTheRunAndUndoKeepsEditAndObjectAgreed) {
    QTest::keyClicks(text->RichEdit(), "one two");
    CFrameObject* o = NewObject();
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    QTextCursor c = text->RichEdit()->textCursor();
    // Characters 4 to 7 of "one two" are the word "two".
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    text->RichEdit()->setTextCursor(c);
    QTest::mouseClick(text->BoldButton(), Qt::LeftButton);
    ASSERT_EQ(shape->m_Runs.size(), 2u);
    EXPECT_EQ(shape->m_Runs[0].Text(), u"one ");
    EXPECT_FALSE(shape->m_Runs[0].m_bBold);
    EXPECT_EQ(shape->m_Runs[1].Text(), u"two");
    EXPECT_TRUE(shape->m_Runs[1].m_bBold);
    EXPECT_EQ(UndoText(), "Undo Modify Text or Its Style");
    // Compares the runs shown in the edit with those in the object. After undo and redo the edit
    // has to be loaded again, or the next key would write the old text back.
    const auto agree = [&] {
        const CTextRunArray shown = text->RichEdit()->GetRuns();
        ASSERT_EQ(shown.size(), shape->m_Runs.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].Text(), shape->m_Runs[i].Text());
            EXPECT_EQ(shown[i].m_bBold, shape->m_Runs[i].m_bBold);
        }
    };
    Doc().OnEditUndo();
    EXPECT_EQ(shape->m_Runs.size(), 1u);
    agree();
    Doc().OnEditRedo();
    EXPECT_EQ(shape->m_Runs.size(), 2u);
    agree();
    // A size from the size list for the selected word.
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    text->RichEdit()->setTextCursor(c);
    CXFontSizeComboBox* size = text->SizeCombo();
    // 720 is 36 points. The list holds the sizes of the face, so the index is looked up, and a
    // negative one means that none was found.
    const int big = size->FindNearestSize(720);
    ASSERT_GE(big, 0);
    size->setCurrentIndex(big);
    emit size->activated(big);
    // The three runs are "one" at the new size, the space at the old size, and the bold "two".
    ASSERT_EQ(shape->m_Runs.size(), 3u);
    EXPECT_EQ(shape->m_Runs[0].Text(), u"one");
    EXPECT_EQ(shape->m_Runs[0].m_nSize, 720);
    EXPECT_EQ(shape->m_Runs[1].m_nSize, 480);
    Doc().OnEditUndo();
    // The caret follower shows the selection's styles.
    c.setPosition(5);
    text->RichEdit()->setTextCursor(c);
    // The button is set wrong on purpose, so the check below passes only if FollowCaret reads the
    // bold style at the caret.
    text->BoldButton()->SetCheck(false);
    text->FollowCaret();
    EXPECT_TRUE(text->BoldButton()->GetCheck());
}

TEST_F(TextTyping, OutlineSpacingAndOffsetSurviveSaveAndOpen) {
    // Set before the first character, they go into what is typed.
    QTest::mouseClick(text->OutlineButton(), Qt::LeftButton);
    Type(text->SpacingEdit(), "6");
    Type(text->OffsetEdit(), "-4");
    QTest::mouseClick(text->AlignButton(kAlignCenter), Qt::LeftButton);
    // Typing the spacing and the offset moved the focus into those edits, so it goes back to the
    // text first.
    text->RichEdit()->setFocus();
    QTest::keyClicks(text->RichEdit(), "Out");
    CFrameObject* o = NewObject();
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    ASSERT_EQ(shape->m_Runs.size(), 1u);
    EXPECT_TRUE(shape->m_Runs[0].m_bOutline);
    EXPECT_EQ(shape->m_Runs[0].m_nSpacing, 6);
    EXPECT_EQ(shape->m_Runs[0].m_nOffset, -4);
    EXPECT_EQ(shape->m_nAlignment, kAlignCenter);
    // Opening the file replaces the document's objects, so the text is found again by name and not
    // through the old pointer.
    const std::string name = o->GetName();
    const QString path = dir.filePath("text.amt");
    ASSERT_TRUE(Doc().OnSaveDocument(path.toStdString()));
    ASSERT_TRUE(shell->OpenDocument(path));
    CFrameObject* back = nullptr;
    for (CFrameObject* obj : Doc().m_objects)
        if (obj->GetName() == name) back = obj;
    ASSERT_NE(back, nullptr);
    auto* again = static_cast<CTextShape*>(back->GetShape());
    ASSERT_EQ(again->m_Runs.size(), 1u);
    EXPECT_EQ(again->m_Runs[0].Text(), u"Out");
    EXPECT_TRUE(again->m_Runs[0].m_bOutline);
    EXPECT_EQ(again->m_Runs[0].m_nSpacing, 6);
    EXPECT_EQ(again->m_Runs[0].m_nOffset, -4);
    EXPECT_EQ(again->m_nAlignment, kAlignCenter);
}

TEST_F(TextTyping, ATextBroughtBackByUndoTakesTheNextEdit) {
    QTest::keyClicks(text->RichEdit(), "ab");
    CFrameObject* o = NewObject();
    text->RichEdit()->selectAll();
    QTest::keyClick(text->RichEdit(), Qt::Key_Delete);
    ASSERT_FALSE(Doc().m_objects.Contains(o));
    Doc().OnEditUndo();  // the delete
    ASSERT_TRUE(Doc().m_objects.Contains(o));
    // Undo must hand the bar the instance that is back in the frame; only then does the next key
    // change the restored text.
    ASSERT_EQ(bar->CurrentInstance(), Doc().GetFrame(0)->m_instances.GetByObject(o));
    EXPECT_EQ(text->RichEdit()->toPlainText(), "ab");
    QTextCursor end = text->RichEdit()->textCursor();
    // The caret goes to the end so that the new character makes "abc".
    end.movePosition(QTextCursor::End);
    text->RichEdit()->setTextCursor(end);
    QTest::keyClicks(text->RichEdit(), "c");
    EXPECT_EQ(static_cast<CTextShape*>(o->GetShape())->m_Runs[0].Text(), u"abc");
}

// The ink of the listed family's own file and of the face fontconfig falls back to for the
// name taken whole: a picture drawn in the listed face covers like the first, not the second.
struct FaceInk {
    // own is the file of the listed family and foundry; fallback is the file fontconfig chooses
    // when the whole listed name is taken for a family.
    std::string own, fallback;
    explicit FaceInk(const QString& listed)
        : own(RegularFileOf(listed)), fallback(MatchedFile(listed.toUtf8().toStdString())) {}
    void Expect(const Image* picture, const std::u32string& text, int px) const {
        const QImage ours = Ink(DibToQImage(picture));
        // px has to be the em in pixels at which the object was rendered. Two bounds are needed:
        // the picture must be close to its own face and clearly further from the fallback.
        const double same = Overlap(ours, FreeTypeText(own, text, px));
        const double other = Overlap(ours, FreeTypeText(fallback, text, px));
        // Anti-aliasing and whole-pixel advances differ between the two drawings; another face
        // differs far more.
        EXPECT_GT(same, 0.8) << own;
        EXPECT_LT(other, same - 0.3) << fallback;
    }
};

TEST_F(TextTyping, AFamilyListedWithItsFoundryDrawsInThatFaceAndReopensSo) {
    QFontComboBox* combo = text->FontCombo();
    const QString listed = SuffixedFamily(combo);
    if (listed.isEmpty()) GTEST_SKIP() << "no family of this machine comes from two foundries";
    const FaceInk ink(listed);
    ASSERT_FALSE(ink.own.empty());
    // If both names led to one file, the drawing could not show which of them had been used.
    ASSERT_NE(ink.own, ink.fallback);
    combo->setCurrentIndex(combo->findText(listed));
    // As with other combos, a choice made from code does not emit activated, so the signal is sent
    // by hand.
    emit combo->activated(combo->currentIndex());
    QTest::keyClicks(text->RichEdit(), "Rag");
    CFrameObject* o = NewObject();
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    ASSERT_EQ(shape->m_Runs.size(), 1u);
    EXPECT_EQ(QString::fromStdString(shape->m_Runs[0].m_strFace), listed);
    ink.Expect(o->GetImage(), U"Rag", 32);  // 24 points at 96 dots an inch

    // The project keeps the name; the reopened text draws the same picture.
    const std::string name = o->GetName();
    const QImage before = DibToQImage(o->GetImage());
    const QString path = dir.filePath("face.amt");
    ASSERT_TRUE(Doc().OnSaveDocument(path.toStdString()));
    ASSERT_TRUE(shell->OpenDocument(path));
    CFrameObject* back = nullptr;
    for (CFrameObject* obj : Doc().m_objects)
        if (obj->GetName() == name) back = obj;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CTextShape*>(back->GetShape())->m_Runs[0].m_strFace,
              listed.toStdString());
    // The text is rendered anew instead of using the stored picture, which shows that the face is
    // found from the name kept in the project.
    ImagePtr again = back->GetShape()->Render();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DibToQImage(again.get()), before);
    // The caret in the reopened text shows its face in the combo.
    Doc().m_selectedObjects.ReleaseAll();
    Doc().m_selectedObjects.AddTail(back);
    RefreshPropertiesBar(Doc());
    text->RichEdit()->selectAll();
    // Selecting the text does not have to move the combo by itself, so the follower is called
    // directly before the combo is read.
    text->FollowCaret();
    EXPECT_EQ(combo->currentText(), listed);
}

TEST_F(PropertyBars, ASymbolFaceListedWithItsFoundryFillsGridSizesAndObject) {
    frame->show();
    ClickWithTool(kToolSymbol, {5, 6});
    auto* sym = bar->SymbolBar();
    QFontComboBox* combo = sym->FontCombo();
    // Without a symbol font the bar starts on a face with every character of its grid, and
    // the size list holds that face's sizes.
    if (combo->writingSystem() == QFontDatabase::Any) {
        EXPECT_TRUE(ListedFaceCovers(combo->currentText().toStdString(), kFirstSymbolCode, 255))
            << combo->currentText().toStdString();
    }
    EXPECT_GT(sym->SizeCombo()->count(), 0);
    const QString listed = SuffixedFamily(combo);
    if (listed.isEmpty()) GTEST_SKIP() << "no family of this machine comes from two foundries";
    const FaceInk ink(listed);
    // Unlike the text test, this one does not require the two files to differ here; the bounds in
    // Expect judge the drawing.
    ASSERT_FALSE(ink.own.empty());
    combo->setCurrentIndex(combo->findText(listed));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(sym->Grid()->FaceName(), listed);
    sym->SizeCombo()->FillSizes(listed);
    EXPECT_GT(sym->SizeCombo()->count(), 0);
    CSymbolsListWnd* grid = sym->Grid();
    // Sixteen columns of 32 pixels need 512, so at this size the whole row fits.
    grid->resize(560, 300);
    // Code 82 ("R") is cell 49: fourth row, second column.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(32 + 5, 3 * 32 + 5));
    CFrameObject* o = Doc().m_objects.GetTail();
    ASSERT_EQ(o->m_nKind, kObjSymbol);
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    ASSERT_EQ(shape->m_Runs.size(), 1u);
    // The stored character is 0xF000 plus the code: 82 is 0x52.
    EXPECT_EQ(shape->m_Runs[0].Text(), u"\uF052");
    EXPECT_EQ(QString::fromStdString(shape->m_Runs[0].m_strFace), listed);
    ink.Expect(o->GetImage(), U"R", 48);  // 36 points
}

TEST_F(PropertyBars, PickingASymbolMakesASymbolObject) {
    frame->show();
    ClickWithTool(kToolSymbol, {5, 6});
    auto* sym = bar->SymbolBar();
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_TRUE(sym->RichEdit()->isReadOnly());
    EXPECT_EQ(sym->Grid()->FaceName(), sym->FontCombo()->currentText());
    // No symbol font on this machine: the grid says what it shows instead.
    if (sym->FontCombo()->writingSystem() == QFontDatabase::Any) {
        EXPECT_FALSE(sym->FontNote()->text().isEmpty());
    }
    CSymbolsListWnd* grid = sym->Grid();
    // The grid is made wide enough for all sixteen columns before the click is aimed by pixels.
    grid->resize(560, 300);
    // Cell 17 is code 50: second row, second column.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(32 + 5, 32 + 5));
    CFrameObject* o = Doc().m_objects.GetTail();
    ASSERT_EQ(o->m_nKind, kObjSymbol);
    EXPECT_EQ(o->GetName().rfind("Symbol - ", 0), 0u);
    auto* shape = static_cast<CTextShape*>(o->GetShape());
    ASSERT_EQ(shape->m_Runs.size(), 1u);
    // The first cell is code 33, so cell 17 is 33 + 17 = 50, or 0x32.
    EXPECT_EQ(shape->m_Runs[0].Text(), u"\uF032");
    EXPECT_EQ(shape->m_Runs[0].m_nCharSet, 2);
    EXPECT_EQ(UndoText(), "Undo Add  Symbol");
    // Another pick replaces the character.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5, 5));
    // The click at (5, 5) falls in cell 0, code 33, or 0x21. The object is the same one, with its
    // run rewritten.
    EXPECT_EQ(shape->m_Runs[0].Text(), u"\uF021");
    // The preview box shows the one character at the chosen size, never a scroll bar.
    QApplication::processEvents();
    EXPECT_FALSE(sym->RichEdit()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(sym->RichEdit()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(UndoText(), "Undo Modify Symbol or Its Style");
    QTest::mouseClick(sym->BoldButton(), Qt::LeftButton);
    EXPECT_TRUE(shape->m_Runs[0].m_bBold);
    // Reloading a bold symbol keeps the button checked.
    Select(kObjText);
    // Select would take the fixture's own symbol from the map, so the picked object is put into
    // the selection by hand.
    Doc().m_selectedObjects.ReleaseAll();
    Doc().m_selectedObjects.AddTail(o);
    RefreshPropertiesBar(Doc());
    EXPECT_TRUE(sym->BoldButton()->GetCheck());
    // The edit shows the plain character, while the object's run keeps the one in the 0xF000
    // range.
    EXPECT_EQ(sym->RichEdit()->toPlainText(), "!");  // code 33, as the toolkit draws it
    // What the grid paints differs from an empty grid: it shows the font's characters.
    QImage painted = grid->Render();
    QImage blank(painted.size(), painted.format());
    // The fill has to be the grid's own background colour; with another colour the images would
    // differ even if no character were painted.
    blank.fill(QColor(0xFB, 0xFB, 0xFB));
    EXPECT_NE(painted, blank);
}

TEST(PropertyRules, ScaleRangesAndKeptProportions) {
    // The low limit is the percent that still leaves one pixel: 100 / 3 is 33.3, so 34. The high
    // one reaches 2000 pixels: 200000 / 3 gives 66666, fraction dropped. For a text 100 / 6 = 16.7
    // becomes 18, one more than for a shape. Extents of 0 or less count as 1.
    const struct {
        double extent;
        bool text;
        int lo, hi;
    } ranges[] = {
        {400, false, 1, 500},    {100, false, 1, 2000},   {3, false, 34, 66666},
        {3, true, 34, 66666},    {7, false, 15, 28571},   {7, true, 15, 28571},
        {6, false, 17, 33333},   {6, true, 18, 33333},     // a text rounds up more
        {0, false, 100, 200000}, {-5, true, 101, 200000},  // no division by zero
    };
    for (const auto& r : ranges) {
        const PercentRange got = ScalePercentRange(r.extent, r.text);
        EXPECT_EQ(got.lo, r.lo) << r.extent << " " << r.text;
        EXPECT_EQ(got.hi, r.hi) << r.extent << " " << r.text;
    }
    EXPECT_EQ(RectangleOtherSide(50, 150, 100), 75);
    // 50 * 1 / 100 is 0.5, which becomes 1, so a side does not vanish.
    EXPECT_EQ(RectangleOtherSide(50, 1, 100), 1);
    // An old side of 0 gives no ratio, so the other side stays as it was.
    EXPECT_EQ(RectangleOtherSide(50, 10, 0), 50);
    // 3 * 15 / 10 = 4.5 is rounded up to 5.
    EXPECT_EQ(EllipseOtherRadius(3, 15, 10), 5);
    // Here the ratio comes from the picture's own size: 80 * 30 / 40 = 60. With an own width of 0
    // the requested 80 is returned.
    EXPECT_EQ(ImageOtherSide(80, 40, 30), 60);
    EXPECT_EQ(ImageOtherSide(80, 0, 30), 80);
    EXPECT_EQ(ClampFillMode(-3), 0);
    EXPECT_EQ(ClampFillMode(9), 5);
}

TEST(PropertyRules, SymbolCellsAndFillStrokeEnabling) {
    // A cell is the row times 16 plus the column, after adding the scroll offset: (6 * 32, 13 *
    // 32) gives 13 * 16 + 6 = 214. In the row scrolled by 400, x becomes 600, beyond the 512
    // pixels of the columns. The last cell is 222, since codes run from 33 to 255.
    const struct {
        int x, y, sx, sy, cell;
    } cells[] = {
        {0, 0, 0, 0, 0},
        {31, 31, 0, 0, 0},
        {32, 0, 0, 0, 1},
        {511, 0, 0, 0, 15},
        {512, 0, 0, 0, -1},  // past the sixteenth column
        {0, 32, 0, 0, 16},
        {200, 10, 400, 0, -1},
        {6 * 32, 13 * 32, 0, 0, 214},
        {15 * 32, 13 * 32, 0, 0, -1},  // cell 223, after code 255
        {14 * 32, 13 * 32, 0, 0, 222},
        {-1, 0, 0, 0, -1},
    };
    for (const auto& c : cells)
        EXPECT_EQ(SymbolCellAt(c.x, c.y, c.sx, c.sy), c.cell) << c.x << "," << c.y;
    // The arguments are the line width and whether the shape is filled. With no stroke the fill
    // must stay, so its check is locked, and 8 is offered as the width.
    FillStrokeEnabling s = FillStrokeState(0, true);
    EXPECT_FALSE(s.stroked);
    EXPECT_FALSE(s.fillCheck);
    EXPECT_TRUE(s.strokeCheck);
    EXPECT_EQ(s.widthShown, 8);
    s = FillStrokeState(2.6, false);
    EXPECT_TRUE(s.fillCheck);
    EXPECT_FALSE(s.strokeCheck);
    EXPECT_FALSE(s.modeButtons);
    // The field holds whole numbers, so 2.6 is shown as 3.
    EXPECT_EQ(s.widthShown, 3);
    s = FillStrokeState(0, false);  // from a file: neither, and both checks free
    // With neither fill nor stroke, locking either check would leave the user less to turn on, so
    // both are free.
    EXPECT_TRUE(s.fillCheck && s.strokeCheck);
}

}  // namespace
}  // namespace animotra::gui

namespace animotra::gui {
namespace {

// One picture of the bar for each kind's tab set, with the kind's first page and its second.
TEST(Screenshot, ObjectPropertiesBarOfEveryKind) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    // The fixture is abstract until it has a test body, so an empty one makes it usable as a plain
    // object. The framework does not run such an object: SetUp and TearDown are called by hand.
    struct Shots : PropertyBars {
        void TestBody() override {}
    } shots;
    shots.SetUp();
    CMainFrame* frame = shots.frame;
    frame->resize(1100, 800);
    frame->show();
    QDir().mkpath(QString::fromLocal8Bit(out));
    const struct {
        int kind;
        const char* name;
    } kinds[] = {{kObjImage, "image"},     {kObjRectangle, "rectangle"}, {kObjEllipse, "ellipse"},
                 {kObjPolygon, "polygon"}, {kObjText, "text"},           {kObjSymbol, "symbol"}};
    for (const auto& k : kinds) {
        shots.Select(k.kind);
        for (int tab = 0; tab < shots.bar->count(); ++tab) {
            shots.bar->setCurrentIndex(tab);
            // The wait runs the event loop, so the new page is laid out and painted before it is
            // grabbed.
            QTest::qWait(100);
            const QString path = QDir(QString::fromLocal8Bit(out))
                                     .filePath(QStringLiteral("properties-%1-%2.png")
                                                   .arg(QString::fromLatin1(k.name))
                                                   .arg(tab));
            EXPECT_TRUE(frame->ObjectPropertiesBar()->grab().save(path)) << path.toStdString();
        }
    }
    // The last picture shows the page for an empty selection, which the loop over kinds does not
    // reach.
    shots.Doc().m_selectedObjects.ReleaseAll();
    RefreshPropertiesBar(shots.Doc());
    QTest::qWait(100);
    EXPECT_TRUE(frame->ObjectPropertiesBar()->grab().save(
        QDir(QString::fromLocal8Bit(out)).filePath("properties-none.png")));
    shots.TearDown();
}

}  // namespace
}  // namespace animotra::gui
