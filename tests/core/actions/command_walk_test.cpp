// Seeded random walks over the document's commands, as the window runs them: new objects,
// copy and paste, cut, delete, duplicate, combine, frame commands, transition effects, banner
// text, resizes, undo and redo, over a project holding every object kind. Each walk ends in a
// save through the project writer, a reopen and a second save that must give the same bytes.
// A failing walk prints its seed; ANIMOTRA_WALK_SEED=<seed> ANIMOTRA_WALKS=1 replays it alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "actions/banner_frames.h"
#include "actions/canvas_commands.h"
#include "actions/document_commands.h"
#include "actions/effect_frames.h"
#include "actions/frame_commands.h"
#include "actions/image_process_commands.h"
#include "actions/object_list_commands.h"
#include "effects/banner.h"
#include "effects/effect_pieces.h"
#include "effects/transitions.h"
#include "model/clipboard_records.h"
#include "model/name_counters.h"
#include "model/project_file.h"
#include "model/text_shape.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}

RefPtr<CFrameObject> TextObject(int kind, std::u16string_view chars) {
    auto* shape = new CTextShape;
    CTextRunArray runs(1);
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 200;
    runs[0].m_nCharSet = kind == kObjSymbol ? 2 : 1;
    runs[0].SetText(chars);
    shape->SetRuns(runs);
    shape->m_FillMode.crFill = RGB(200, 30, 30);
    return test::ShapeObject(kind, shape, kind == kObjSymbol ? "Symbol - 1" : "Text - 1");
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct CommandWalk : test::UndoFixture {
    std::mt19937 rng;
    CTransitionEffectSet effects;
    CNameCounters counters;
    std::vector<uint8_t> clipboard;
    std::ostringstream steps;  // the walk's commands, for a failure's report
    int effectsAdded = 0, bannersAdded = 0, pasted = 0;

    void SetUp() override {
        UndoFixture::SetUp();
        settings.UndoMaxTimes = 1000;
        settings.GeneratedFramesCount = 2;
        for (auto o : {TextObject(kObjText, u"Hi"), TextObject(kObjSymbol, u"\uF041")}) {
            doc->AddObject(o.get(), true);
            for (CAnimFrame* f : doc->Frames()) {
                RefPtr<CObjectInstance> inst(new CObjectInstance);
                inst->SetObject(o.get());
                inst->m_nLeft = 3;
                inst->m_nTop = 2;
                inst->m_bVisible = true;
                f->m_instances.AddTail(inst.get());
            }
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    CAnimFrame* Current() const { return doc->m_session.currentFrame.get(); }
    void Show(CAnimFrame* f) {
        doc->m_session.currentFrame.reset(f);
        doc->m_session.selectedFrames.ReleaseAll();
        doc->m_session.selectedFrames.AddTail(f);
    }
    // Selects a few objects shown in the current frame, text and symbols most often, as clicks
    // on the canvas do.
    void SelectSome() {
        doc->m_selectedObjects.ReleaseAll();
        std::vector<CFrameObject*> shown, texts;
        for (CObjectInstance* i : Current()->m_instances)
            if (i->m_bVisible && i->GetObject()) {
                shown.push_back(i->GetObject());
                if (i->GetObject()->m_nKind >= kObjText) texts.push_back(i->GetObject());
            }
        if (shown.empty()) return;
        if (!texts.empty() && Pick(2)) {
            doc->m_selectedObjects.AddTail(texts[size_t(Pick(int(texts.size())))]);
            return;
        }
        for (int n = 1 + Pick(2); n > 0; --n)
            doc->m_selectedObjects.AddUnique(shown[size_t(Pick(int(shown.size())))]);
    }

    void Step() {
        if (!Current() || doc->GetFrameIndex(Current()) < 0) Show(doc->GetFrame(0));
        if (Pick(3) == 0) Show(doc->GetFrame(Pick(doc->GetFrameCount())));
        SelectSome();
        const int command = Pick(16);
        steps << command << ' ';
        switch (command) {
            case 0:
                NewObject(*doc);
                break;
            case 1:
                if (auto content = CopySelection(*doc)) clipboard = content->objects;
                break;
            case 2: {
                std::vector<CObjectPasteRecord> records;
                if (!clipboard.empty() &&
                    ReadClipboardObjects(clipboard.data(), clipboard.size(), counters, records)) {
                    PasteObjects(*doc, std::move(records));
                    ++pasted;
                }
                break;
            }
            case 3:
                if (auto content = CutSelection(*doc, [](const CFrameObject&) { return true; }))
                    clipboard = content->objects;
                break;
            case 4:
                // The canvas's Delete: the selected objects shown in this frame go.
                if (SelectedObjectsGuard(*doc) == 0) RemoveSelectedObjects(*doc, kRemoveDelete);
                break;
            case 5:
                DuplicateSelectedObjects(*doc);
                break;
            case 6:
                if (CanCombineObjects(*doc)) CombineSelectedObjects(*doc);
                break;
            case 7:
                switch (Pick(4)) {
                    case 0:
                        AddNewFrame(*doc);
                        break;
                    case 1:
                        DuplicateSelectedFrames(*doc);
                        break;
                    case 2:
                        if (doc->GetFrameCount() > 1) DeleteSelectedFrames(*doc);
                        break;
                    default:
                        ReverseFrameOrder(*doc, false);
                }
                break;
            case 8:
            case 9:
                Effect();
                break;
            case 10:
                Banner();
                break;
            case 11:
                if (Pick(2))
                    ResizeAnimation(*doc, doc->m_nWidth + Pick(9) - 4, doc->m_nHeight + Pick(5));
                else
                    ResizeCanvas(*doc, doc->m_nWidth + 3, doc->m_nHeight, {Pick(3), 0});
                break;
            case 12:
                if (CanMakeFrameSingleObject(*doc)) MakeFrameSingleObject(*doc);
                break;
            case 13: {
                // A one-click pixel command: it must change only the pictures it was given,
                // never one that a copy, another frame or an undo step still shares.
                const auto& processes = QuickImageProcesses();
                ApplyPixelProcessToSelection(*doc, processes[Pick(int(processes.size()))], nullptr);
                break;
            }
            default:
                for (int n = 1 + Pick(3); n > 0; --n) doc->OnEditUndo();
                for (int n = Pick(3); n > 0; --n) doc->OnEditRedo();
        }
    }

    // A transition effect of the list, on the selected object or the whole frame, in or out.
    void Effect() {
        CTransitionEffect* e = effects.At(Pick(kTransitionEffectCount));
        const bool object = e->Has(TF_OBJECT_ALLOWED) && (!e->Has(TF_WHOLE_FRAME) || Pick(2)) &&
                            !doc->m_selectedObjects.IsEmpty();
        if (!object && !e->Has(TF_WHOLE_FRAME)) return;
        if (e->Has(TF_TEXT_ONLY) &&
            (!object || doc->m_selectedObjects.GetHead()->m_nKind != kObjText))
            return;
        e->Set(TF_APPLY_TO_OBJECT, object);
        e->Set(TF_ENTRY, Pick(2) != 0);
        if (e->Has(TF_FADE_ALLOWED)) e->Set(TF_FADE, Pick(2) != 0);
        CEffectPieceSource source;
        source.m_pEffect = e;
        if (!source.BuildFrameComposite(*Current(), doc->m_nWidth, doc->m_nHeight)) return;
        if (AddEffectToAnimation(*doc, source)) ++effectsAdded;
    }

    // Banner text of the selected text (or a new one) entering and leaving over the current
    // frame.
    void Banner() {
        CBannerSettings s;
        CFrameObject* selected = doc->m_selectedObjects.GetHead();
        RefPtr<CFrameObject> text = selected && selected->m_nKind == kObjText
                                        ? RefPtr(selected)
                                        : TextObject(kObjText, u"Go");
        s.textObject = text;
        s.textPos = {Pick(10), Pick(10)};
        s.nCanvasWidth = doc->m_nWidth;
        s.nCanvasHeight = doc->m_nHeight;
        s.area = {0, 0, doc->m_nWidth, doc->m_nHeight};
        s.bEnterOn = true;
        s.nEnterEffect = Pick(4);
        s.nEnterFrames = 2;
        s.bExitOn = Pick(2) != 0;
        s.nExitEffect = Pick(4);
        s.nExitFrames = 2;
        s.pBackground = BannerBaseFrame(*doc);
        CBannerFrameArray frames;
        if (GenerateBannerFrames(s, frames, nullptr) == kBannerDone)
            if (InsertBannerFrames(*doc, frames, s)) ++bannersAdded;
    }
};

// Enough walks that a copy which drops a kind's record (a text duplicate once did) fails in
// every run: most walks copy a text or a symbol several times.
TEST_F(CommandWalk, EverySavedWalkReopensAndResavesTheSameBytes) {
    const unsigned base = EnvNumber("ANIMOTRA_WALK_SEED", 20261219u);
    const unsigned walks = EnvNumber("ANIMOTRA_WALKS", 40);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("amt_walk_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "walk.amt";
    const std::vector<uint8_t> start = Bytes();
    for (unsigned w = 0; w < walks; ++w) {
        const unsigned seed = base + w;
        // Every walk starts from the same project.
        CAnimation fresh;
        MemorySource source(start);
        ASSERT_TRUE(fresh.ReadProject(source, nullptr, nullptr));
        doc->DeleteContents();
        doc->m_nWidth = fresh.m_nWidth;
        doc->m_nHeight = fresh.m_nHeight;
        for (CFrameObject* o : fresh.m_objects) doc->AddObject(o, false);
        for (CAnimFrame* f : fresh.Frames()) doc->AddFrame(f);
        doc->m_undoManager.Clear();
        doc->m_session.currentFrame.reset(doc->GetFrame(0));
        rng.seed(seed);
        steps.str("");
        for (int n = 0; n < 25; ++n) {
            Step();
            ASSERT_EQ(CheckCentralRule(*doc), "")
                << "seed " << seed << ", commands " << steps.str();
        }
        int why = 0;
        ASSERT_TRUE(doc->WriteProject(path, nullptr, &why))
            << "seed " << seed << " could not be saved (reason " << why << "), commands "
            << steps.str();
        CAnimation reopened;
        LoadFlags flags;
        ASSERT_TRUE(reopened.ReadProject(path, nullptr, &flags))
            << "seed " << seed << " does not reopen (reason " << flags.failureReason
            << "), commands " << steps.str();
        MemorySink again;
        ASSERT_TRUE(reopened.WriteProject(again, nullptr));
        ASSERT_TRUE(again.Data() == FileBytes(path))
            << "seed " << seed << " resaves to other bytes, commands " << steps.str();
    }
    std::filesystem::remove_all(dir);
    // The walks reach the generators and the clipboard, not only the simple commands.
    EXPECT_GT(effectsAdded, 0);
    EXPECT_GT(bannersAdded, 0);
    EXPECT_GT(pasted, 0);
}

}  // namespace
}  // namespace animotra
