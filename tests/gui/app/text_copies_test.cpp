// Copies of text and symbol objects made through the window's commands (duplicate, the fade
// effect in and out, copy and paste) are saved, reopened and still edited as text.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <fstream>
#include <iterator>

#include "../app_fixture.h"
#include "document/refresh.h"
#include "gui/app/animotra_view.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/effects/effects_page.h"
#include "gui/platform/command_ids.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_bars.h"
#include "model/text_shape.h"

namespace animotra::gui::test {
namespace {

const std::u16string kText = u"Hello";
// A symbol keeps its character in the symbol fonts' private range; its bar shows the code.
const std::u16string kSymbol = u"\uF041";
const std::u16string kTextEdited = u"Hello!";
const std::u16string kSymbolEdited = u"\uF042";

CFrameObject* AddTextObject(CAnimation& a, int kind, const std::u16string& chars) {
    auto* shape = new CTextShape;
    CTextRunArray runs(1);
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 400;
    runs[0].m_nCharSet = kind == kObjSymbol ? 2 : 1;
    runs[0].SetText(std::u16string_view(chars));
    shape->SetRuns(runs);
    RefPtr<CFrameObject> o(new CFrameObject(kind));
    o->SetShape(shape);
    o->SetImage(shape->Render());
    o->SetName(kind == kObjSymbol ? "Symbol - 1" : "Text - 1");
    a.m_objects.AddTail(o.get());
    return o.get();
}

std::u16string ShapeText(const CFrameObject* o) {
    const auto* shape = dynamic_cast<const CTextShape*>(o->GetShape());
    if (!shape) return u"<no text shape>";
    std::u16string s;
    for (const CTextRun& r : shape->m_Runs) s += r.Text();
    return s;
}

struct TextCopies : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        CAnimation a;
        a.m_nWidth = 160;
        a.m_nHeight = 90;
        RefPtr<CFrameObject> sky(new CFrameObject(kObjImage));
        sky->SetImage(CreateSolidDIB(160, 90, RGB(150, 200, 240), 255));
        sky->SetName("Sky");
        a.m_objects.AddTail(sky.get());
        AddTextObject(a, kObjText, kText);
        AddTextObject(a, kObjSymbol, kSymbol);
        RefPtr<CAnimFrame> f(new CAnimFrame(uint16_t(20)));
        for (CFrameObject* o : a.m_objects) {
            auto* p = new CObjectInstance;
            p->SetObject(o);
            p->m_nLeft = o == sky.get() ? 0 : 20;
            p->m_nTop = 10;
            p->m_bVisible = true;
            f->m_instances.AddTail(p);
        }
        a.AddFrame(f.get());
        project = dir.filePath("texts.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        Start({project});
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // Selects the object and shows the first frame where it is visible, as a click on it in
    // the frames list and on the canvas would.
    void Select(CFrameObject* o) {
        for (CAnimFrame* f : Doc().Frames()) {
            CObjectInstance* i = f->m_instances.GetByObject(o);
            if (i && i->m_bVisible) {
                Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, f);
                break;
            }
        }
        Doc().m_selectedObjects.ReleaseAll();
        Doc().m_selectedObjects.AddTail(o);
        RefreshPropertiesBar(Doc());
    }
    CFrameObject* FirstOfKind(int kind) {
        for (CFrameObject* o : Doc().m_objects)
            if (o->m_nKind == kind) return o;
        return nullptr;
    }
    // Every text and symbol object with its text, in object order.
    std::vector<std::pair<int, std::u16string>> Texts() {
        std::vector<std::pair<int, std::u16string>> out;
        for (CFrameObject* o : Doc().m_objects)
            if (o->m_nKind == kObjText || o->m_nKind == kObjSymbol)
                out.emplace_back(o->m_nKind, ShapeText(o));
        return out;
    }
    void Fade(CFrameObject* o, bool entry) {
        Select(o);
        frame->Router().UpdateAll();
        QAction* fade = frame->Router().ActionFor(ID_EFFECT_FADE);
        ASSERT_TRUE(fade && fade->isEnabled());
        fade->trigger();
        CEffectsOptionsDlgBar* bar = frame->View()->EffectsPage()->Bar();
        bar->findChild<QRadioButton*>(BarControlName(IDC_EFFECT_OBJECT))->click();
        bar->findChild<QRadioButton*>(BarControlName(entry ? IDC_EFFECT_ENTRY : IDC_EFFECT_EXIT))
            ->click();
        const int before = Doc().m_objects.GetCount();
        bar->findChild<QPushButton*>(BarControlName(IDC_EFFECT_ADD))->click();
        ASSERT_GT(Doc().m_objects.GetCount(), before);
        ASSERT_EQ(frame->View()->WorkspaceMode(), 0);
    }
    void SaveAndReopen() {
        ASSERT_TRUE(Choose({"File"}, ID_FILE_SAVE));
        ASSERT_EQ(messages, QStringList{});
        ASSERT_FALSE(Doc().IsModified());
        AnswerDialog(project);
        ASSERT_TRUE(Choose({"File"}, ID_FILE_OPEN));
        ASSERT_EQ(messages, QStringList{}) << "the saved project reopens";
    }
    QString project;
};

TEST_F(TextCopies, DuplicateFadeAndPasteReopenWithTheirTextEditable) {
    const int text = kObjText, symbol = kObjSymbol;
    for (int kind : {text, symbol}) {
        SCOPED_TRACE(kind);
        Select(FirstOfKind(kind));
        ASSERT_TRUE(Choose({"Object"}, ID_OBJECT_DUPLICATE));
        Select(FirstOfKind(kind));
        ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_COPY));
        ASSERT_TRUE(Choose({"Edit"}, ID_EDIT_PASTE));
        ASSERT_NO_FATAL_FAILURE(Fade(FirstOfKind(kind), true));
        ASSERT_NO_FATAL_FAILURE(Fade(FirstOfKind(kind), false));
    }
    const auto made = Texts();
    ASSERT_GT(made.size(), 12u);  // two of each: the original, duplicate, paste, fade pieces
    for (const auto& [kind, chars] : made) EXPECT_EQ(chars, kind == kObjText ? kText : kSymbol);

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(Texts(), made);
    EXPECT_EQ(CheckCentralRule(Doc()), "");

    // The last copy of each kind shows its text in its bar and takes an edit there: typing
    // in the text bar, a pick in the symbol grid.
    CObjectPropertiesTabedBar* bar = frame->PropertiesTabs();
    CFrameObject* lastText = nullptr;
    CFrameObject* lastSymbol = nullptr;
    for (CFrameObject* o : Doc().m_objects) {
        if (o->m_nKind == kObjText) lastText = o;
        if (o->m_nKind == kObjSymbol) lastSymbol = o;
    }
    ASSERT_TRUE(lastText && lastSymbol);
    Select(lastText);
    CRichTextEdit* edit = bar->TextBar()->RichEdit();
    EXPECT_EQ(edit->toPlainText().toStdU16String(), kText);
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    edit->setFocus();
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(ShapeText(lastText), kTextEdited);
    Select(lastSymbol);
    EXPECT_EQ(bar->SymbolBar()->RichEdit()->toPlainText(), QStringLiteral("A"));
    bar->SymbolBar()->OnSymbolPicked('B');
    EXPECT_EQ(ShapeText(lastSymbol), kSymbolEdited);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    auto edited = made;
    for (auto it = edited.rbegin(); it != edited.rend(); ++it)
        if (it->first == kObjText) {
            it->second = kTextEdited;
            break;
        }
    for (auto it = edited.rbegin(); it != edited.rend(); ++it)
        if (it->first == kObjSymbol) {
            it->second = kSymbolEdited;
            break;
        }
    EXPECT_EQ(Texts(), edited) << "only the two edited copies changed";
}

// A project the reader would refuse (here a text object that lost its text, as copies once
// did) is not written: the user's file stays, the document stays modified, and the message says
// why.
TEST_F(TextCopies, ASaveThatWouldNotReopenKeepsTheFileAndSaysWhy) {
    const std::vector<uint8_t> before = [&] {
        std::ifstream in(project.toStdString(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    FirstOfKind(kObjText)->SetShape(nullptr);
    Doc().SetModifiedFlag(true);
    ASSERT_TRUE(Choose({"File"}, ID_FILE_SAVE));
    EXPECT_EQ(messages, QStringList{FormatMessage(IDS_SAVE_FAILED, project) + '\n' +
                                    LoadStringText(IDS_SAVE_WOULD_NOT_REOPEN)});
    EXPECT_TRUE(Doc().IsModified());
    std::ifstream in(project.toStdString(), std::ios::binary);
    EXPECT_TRUE(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == before);
}

}  // namespace
}  // namespace animotra::gui::test
