/*
 * Drives a document through its commands (new, open, save, undo, page updates and view refreshes)
 * without real windows. RecordingWindows takes the place of the user interface and turns the calls
 * that would show or change something into lines of text, which the tests search or compare as a
 * whole. DocTest joins that recorder, a settings object and the name counters to one document and
 * gives each test a scratch folder. A theme shared by the open and save tests is that a command
 * that fails must report it and leave the document's content, path and modified flag as they were.
 */
#include "document/animotra_doc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "../model/model_fixtures.h"
#include "base/memory_budget.h"
#include "base/settings.h"
#include "document/doc_open.h"
#include "document/refresh.h"
#include "imageio/image_io.h"
#include "large_projects.h"
#include "model/name_counters.h"
#include "model/shape.h"

namespace animotra {
namespace {

// The questions HasView, WorkspaceMode and StatusProgress leave no line in the log, so a test can
// compare the complete log with the exact list of actions it expects.
struct RecordingWindows : IDocWindows {
    std::vector<std::string> log;
    // HasView answers from this set, so a test takes a view out of it to act as if that window did
    // not exist.
    std::set<DocView> views = {DocView::FramesList, DocView::EditPicture, DocView::ObjectsList};
    // What the save prompt returns. Left empty, it acts as a user who cancels.
    std::optional<std::filesystem::path> answer;
    int mode = 0;
    bool HasView(DocView v) const override { return views.count(v) != 0; }
    void InvalidateView(DocView v) override {
        // The view is logged as its enum number, so EditPicture appears as "invalidate 1".
        log.push_back("invalidate " + std::to_string(int(v)));
    }
    void SetCurrentObject(CObjectInstance* i) override {
        // Only null or not null is recorded, so the log tells whether there was an object, not
        // which one.
        log.push_back(i ? "bar object" : "bar none");
    }
    void ResetCanvasEditState() override { log.push_back("reset canvas"); }
    void FreeOptimizedFrames() override { log.push_back("free optimized"); }
    void ActivateEditPage() override { log.push_back("edit page"); }
    void FillObjectsList(bool all) override { log.push_back(all ? "fill all" : "fill visible"); }
    void UpdatePanelTransparency() override { log.push_back("transparency"); }
    void AttachTracker(CObjectInstance* i) override {
        log.push_back(i ? "tracker" : "tracker none");
    }
    std::optional<std::filesystem::path> PromptSaveName(const std::filesystem::path& p,
                                                        bool) override {
        log.push_back("prompt " + p.string());
        return answer;
    }
    void AddToRecentFiles(const std::filesystem::path&) override { log.push_back("recent"); }
    void ShowMessage(int id, const std::string& arg) override {
        log.push_back("message " + std::to_string(id) + " " + arg);
    }
    void ShowMessageWithReason(int id, const std::string& arg, int reason) override {
        // This goes through ShowMessage and then adds its own line, so one call leaves two
        // entries: "message" with the id and argument, then "reason". A warning, by contrast, is a
        // single entry.
        ShowMessage(id, arg);
        log.push_back("reason " + std::to_string(reason));
    }
    void ShowWarningWithReason(int id, const std::string& arg, int reason, int n) override {
        log.push_back("warning " + std::to_string(id) + " " + arg + " " + std::to_string(reason) +
                      " " + std::to_string(n));
    }
    // There is no progress callback here, so opening and saving must work with a null one.
    CProgressCallback* StatusProgress() override { return nullptr; }
    int WorkspaceMode() const override { return mode; }
    bool Saw(const std::string& s) const {
        // An entry must match completely, but it may stand anywhere in the log. Tests that care
        // about order or about extra calls compare the log itself.
        return std::find(log.begin(), log.end(), s) != log.end();
    }
};

struct Page : CAttachDocPage {
    int calls = 0;
    void OnUpdate(CAttachDocPage*, int, CAnimFrame*) override { ++calls; }
};

struct DocTest : ::testing::Test {
    RecordingWindows windows;
    CSettings settings;
    CNameCounters counters;
    // The document is given pointers to the three members above. They are declared first, so they
    // are built before it and destroyed after it.
    CAnimotraDoc doc{&windows, &settings, &counters};
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Within one process the tests follow one another, and TearDown removes the folder after each.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("amt_doc_" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DocTest, NewDocumentIsOneFrameWithOrWithoutItsObject) {
    settings.InitTransparent = 1;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetFrameCount(), 1);
    EXPECT_EQ(doc.m_objects.GetCount(), 0);
    EXPECT_EQ(doc.m_nGifVersion, 2);

    settings.InitTransparent = 0;
    // This uses up one object name. The new object can only be called "Obj - 1" below if
    // OnNewDocument restarts the counter.
    counters.NextObjectName();  // restarted by the new road
    windows.mode = 2;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.m_objects.GetCount(), 1);
    EXPECT_EQ(doc.m_objects.GetAt(0)->m_strName, "Obj - 1");
    EXPECT_EQ(doc.m_selectedObjects.GetTail(), doc.m_objects.GetAt(0));
    EXPECT_TRUE(doc.GetFrame(0)->m_instances.GetAt(0)->m_bVisible);
    EXPECT_EQ(doc.m_session.selectedFrames.GetHead(), doc.GetFrame(0));
    EXPECT_TRUE(windows.Saw("edit page"));
    EXPECT_TRUE(windows.Saw("bar none"));
    EXPECT_EQ(CheckCentralRule(doc), "");
}

TEST_F(DocTest, BlankAnimationWithRemainingObjectsKeepsTheCentralRule) {
    RefPtr<CFrameObject> left = test::ImageObject(2, 2, 0);
    doc.AddObject(left.get(), false);
    doc.CreateBlankAnimation(8, 8, false, RGB(1, 2, 3));
    EXPECT_EQ(CheckCentralRule(doc), "");
    // The object that was there before gets a hidden placement in the new frame, and only the
    // placement after it is shown, so the blank picture is not covered by old content.
    EXPECT_FALSE(doc.GetFrame(0)->m_instances.GetAt(0)->m_bVisible);
    EXPECT_TRUE(doc.GetFrame(0)->m_instances.GetAt(1)->m_bVisible);
}

// A project whose drawing would pass the open's budget is refused with the reason, naming the
// file; the document stays as it was.
TEST_F(DocTest, OpenBeyondTheBudgetSaysWhy) {
    doc.OnNewDocument();
    CAnimation big;
    big.m_nWidth = big.m_nHeight = 100;
    RefPtr<CRectShape> rect(new CRectShape);
    rect->m_dWidth = 4000, rect->m_dHeight = 4000;
    RefPtr<CFrameObject> object(new CFrameObject(kObjRectangle));
    object->SetShape(rect.get());
    // The stored picture is a single pixel, so the file itself stays small. The cost comes from
    // the shape, which is drawn again at its full size on opening: one 4000 x 4000 picture at 4
    // bytes a pixel is already 64,000,000 bytes.
    object->SetImage(CreateTransparentDIB(1, 1));
    big.AddObject(object.get(), false);
    RefPtr<CAnimFrame> frame(new CAnimFrame());
    auto* placement = new CObjectInstance;
    placement->SetObject(object.get());
    frame->m_instances.AddTail(placement);
    big.AddFrame(frame.get());
    ASSERT_TRUE(big.WriteProject(dir / "big.amt", nullptr));
    // Keeping the pointer lets the test tell the same frame from an equal one that was built anew.
    CAnimFrame* before = doc.GetFrame(0);
    // 4000 x 4000 takes about 128 MB to draw: past a 64 MB budget, within the default one.
    COpenFileEnv env;
    env.memoryBudget = 64 << 20;
    env.settings = &settings;
    env.counters = &counters;
    doc.SetFileOpener(MakeFileOpener(env));
    EXPECT_FALSE(doc.OnOpenDocument(dir / "big.amt"));
    EXPECT_TRUE(windows.Saw("message " + std::to_string(IDS_CANNOT_OPEN_FILE) + " big.amt"));
    EXPECT_TRUE(windows.Saw("reason " + std::to_string(IDS_FILE_TOO_LARGE_TO_OPEN)));
    EXPECT_EQ(doc.GetFrame(0), before);
    // The cast comes before the shift because 3 << 30 is 3,221,225,472, more than a 32-bit int can
    // hold.
    env.memoryBudget = uint64_t(3) << 30;
    doc.SetFileOpener(MakeFileOpener(env));
    windows.log.clear();
    ASSERT_TRUE(doc.OnOpenDocument(dir / "big.amt"));
    // A width of 4000 shows that the picture was drawn from the shape and not taken from the one
    // stored pixel.
    EXPECT_EQ(DibWidth(doc.m_objects.GetAt(0)->GetImage()), 4000);
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The stream buffer iterator reads raw bytes and skips no whitespace, which a formatted read
    // would do. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The editor's two large projects at a tenth of each side reopen through the open road with a
// budget just above the pictures the document held when saved, and are refused with the reason
// just below it: the open prices what it really allocates.
TEST_F(DocTest, LargeProjectsReopenWithinWhatTheyHeld) {
    const struct {
        const char* name;
        void (*make)(CAnimation&, int);
    } cases[] = {{"rectangles", [](CAnimation& a, int d) { test::MakePastedRectangles(a, d); }},
                 {"pictures", [](CAnimation& a, int d) { test::MakeFullCanvasImages(a, d); }}};
    COpenFileEnv env;
    env.settings = &settings;
    env.counters = &counters;
    doc.SetFileOpener(MakeFileOpener(env));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimation made;
        // The second argument divides each side of the project, so 10 leaves about a hundredth of
        // the pixels and the test stays quick.
        c.make(made, 10);
        const uint64_t held = test::PictureBytes(made);
        const std::filesystem::path path = dir / (std::string(c.name) + ".amt");
        ASSERT_TRUE(made.WriteProject(path, nullptr));
        {
            // The margin is a sixteenth of what was held: with 16 MB of pictures, 17 MB must be
            // enough and 15 MB too little. Each budget lives in its own block so that the first
            // has ended before the second starts.
            ScopedMemoryBudget budget(held + held / 16);
            windows.log.clear();
            ASSERT_TRUE(doc.OnOpenDocument(path));
            EXPECT_EQ(test::PictureBytes(doc), held);
            const std::filesystem::path again = dir / "again.amt";
            ASSERT_TRUE(doc.WriteProject(again, nullptr));
            // Writing the reopened project again must give the same bytes, so neither the open nor
            // the save may lose or reorder anything.
            EXPECT_TRUE(FileBytes(again) == FileBytes(path));
        }
        {
            ScopedMemoryBudget budget(held - held / 16);
            windows.log.clear();
            EXPECT_FALSE(doc.OnOpenDocument(path));
            EXPECT_TRUE(windows.Saw("reason " + std::to_string(IDS_FILE_TOO_LARGE_TO_OPEN)));
        }
    }
}

TEST_F(DocTest, FailedOpenReportsAndKeepsTheDocument) {
    doc.OnNewDocument();
    // This intact file is the source of the damaged ones. Saving also gives the document a path,
    // which the failed opens below must not change.
    ASSERT_TRUE(doc.OnSaveDocument(dir / "good.amt"));
    std::vector<uint8_t> good;
    {
        std::ifstream in(dir / "good.amt", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(doc.m_objects.GetCount(), 1);  // the opaque object of a new document
    // Returns a copy of the intact file with four bytes replaced, lowest byte first, so each bad
    // file has just one fault. patched(28, 0) clears bytes 28 to 31, and patched(44, 7) writes 07
    // 00 00 00. The offsets are fixed, so they follow the layout of the file saved above.
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> d = good;
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
        return d;
    };
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> bad = {
        {"short.amt", {good.begin(), good.begin() + 20}},
        {"cut.amt", {good.begin(), good.end() - 1}},
        {"noframes.amt", patched(28, 0)},
        {"kind7.amt", patched(36 + 8, 7)},
        {"text.amt", std::vector<uint8_t>{'A', 'M', 'T', ' ', '2', '0', '0', '3', 'x'}},
    };
    CAnimFrame* before = doc.GetFrame(0);
    CFrameObject* object = doc.m_objects.GetAt(0);
    // The flag is set so that a failed open which cleared it would be noticed.
    doc.SetModifiedFlag(true);
    const auto path = doc.GetPathName();
    for (const auto& [name, bytes] : bad) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the document opens it.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        windows.log.clear();
        EXPECT_FALSE(doc.OnOpenDocument(dir / name)) << name;
        // Damaged, cut off or without frames: one reason for all of them.
        EXPECT_EQ(windows.log, (std::vector<std::string>{"message 61453 " + name, "reason 61791"}))
            << name;
        ASSERT_EQ(doc.GetFrameCount(), 1) << name;
        EXPECT_EQ(doc.GetFrame(0), before) << name;
        ASSERT_EQ(doc.m_objects.GetCount(), 1) << name;
        EXPECT_EQ(doc.m_objects.GetAt(0), object) << name;
        EXPECT_TRUE(doc.IsModified()) << name;
        EXPECT_EQ(doc.GetPathName(), path) << name;
    }
    windows.log.clear();
    EXPECT_FALSE(doc.OnOpenDocument(dir / "missing.amt"));
    // A file that is not there has its own reason, 61790, apart from the 61791 of files that were
    // read but not accepted.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"message 61453 missing.amt", "reason 61790"}));
}

TEST_F(DocTest, CutOffFileOpensWithWhatItHoldsAndSaysWhereItEnds) {
    COrvImageInfoPack gif;
    COrvGifExportData ex;
    gif.format = kFormatGIF;
    gif.gifExportData = &ex;
    gif.width = gif.height = 20;
    for (int i = 0; i < 3; ++i) {
        // The pack is itself the first frame; only the second and third are appended to it as
        // blocks.
        COrvSubImageBlock* b = i ? gif.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &gif;
        b->image = DibCreate(20, 20, 8, 256);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) DibRow(b->image.get(), y)[x] = uint8_t(x * y * 7 + i * 31);
        // The delays are 10, 20 and 30, so the 20 checked below identifies the second frame.
        b->delay = 10 * (i + 1);
    }
    MemorySink sink;
    ASSERT_EQ(SaveImageToSink(&gif, sink, nullptr), ORV_OK);
    // The last frame's data is longer than what is cut away.
    std::ofstream(dir / "cut.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(sink.Data().data()),
               std::streamsize(sink.Data().size() - 20));
    COpenFileEnv env;
    env.settings = &settings;
    env.counters = &counters;
    doc.SetFileOpener(MakeFileOpener(env));
    ASSERT_TRUE(doc.OnOpenDocument(dir / "cut.gif"));
    // The 20 missing bytes reach only into the third frame, so the two before it are complete and
    // are kept.
    EXPECT_EQ(doc.GetFrameCount(), 2);
    EXPECT_EQ(doc.GetFrame(1)->m_nDelay, 20);
    ASSERT_FALSE(windows.log.empty());
    // After the file name the warning carries the reason and then 2, the number of frames that
    // could be opened.
    EXPECT_EQ(windows.log.front(), "warning " + std::to_string(IDS_FILE_PARTLY_READ) + " cut.gif " +
                                       std::to_string(IDS_OPEN_REASON_CUT_OFF) + " 2");
}

TEST_F(DocTest, ProjectOpensAsStoredAndSavesInPlaceWhileOtherFilesPrompt) {
    doc.OnNewDocument();
    RefPtr<CFrameObject> extra = test::ImageObject(2, 2, 0, 255, "mine");
    doc.AddObject(extra.get(), false);
    test::Place(*doc.GetFrame(0), extra.get(), 1, 1, false);
    // The extension is in capitals, and the save must still take the file for a project and write
    // it without a prompt.
    const auto path = dir / "p.AMT";
    ASSERT_TRUE(doc.DoSave(path, true));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(windows.Saw("prompt " + path.string()));

    CAnimotraDoc other{&windows, &settings, &counters};
    ASSERT_TRUE(other.OnOpenDocument(path));
    EXPECT_EQ(other.m_objects.GetAt(1)->m_strName, "mine");
    EXPECT_FALSE(other.GetFrame(0)->m_instances.GetAt(1)->m_bVisible);
    // The size is noted on opening and must be that of the whole file on disk.
    EXPECT_EQ(other.m_nOpenedFileSize, int(std::filesystem::file_size(path)));

    // A document from another kind of file is saved through the name prompt; cancelling
    // saves nothing.
    other.SetModifiedFlag(true);
    windows.answer.reset();
    EXPECT_FALSE(other.DoSave(dir / "p.gif", true));
    // The prompt offers the path the document was opened from, not the .gif name that was passed
    // in. The first save logged no prompt, so this entry comes from the second.
    EXPECT_TRUE(windows.Saw("prompt " + path.string()));
    EXPECT_TRUE(other.IsModified());
}

TEST_F(DocTest, FailedSaveKeepsModifiedAndTheExistingFile) {
    doc.OnNewDocument();
    const auto path = dir / "keep.amt";
    std::ofstream(path) << "users data";
    doc.SetModifiedFlag(true);
    // Saving into a folder that does not exist fails cleanly.
    windows.answer = dir / "nowhere" / "x.amt";
    // Without a path the save has to ask for one, and the answer prepared above leads into the
    // missing folder.
    EXPECT_FALSE(doc.DoSave(std::nullopt, true));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    // The name from the prompt may become the document's path only once the file is written.
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(DocTest, PagesAndViewsAreToldExceptTheSender) {
    Page a, b;
    doc.AttachPage(&a);
    doc.AttachPage(&b);
    doc.AttachPage(&a);
    EXPECT_EQ(a.m_pDocument, &doc);
    doc.UpdateAllPages(&a, HINT_OBJECTS_CHANGED, nullptr);
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 1);
    // Both pages fit the requested type, and the one attached first is returned.
    EXPECT_EQ(doc.FindAttachedPage<Page>(), &a);
}

TEST_F(DocTest, UndoMarksModifiedAndRefreshSkipsMissingViews) {
    doc.OnNewDocument();
    doc.m_undoManager.PushAction(std::make_unique<CUndoAction>());
    // Clearing the flag after the push means that only the undo itself can set it again.
    doc.SetModifiedFlag(false);
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified());
    windows.mode = 1;
    EXPECT_FALSE(doc.OnUpdateEditRedo().enabled);

    windows.views = {DocView::EditPicture};
    windows.log.clear();
    RefreshFrameViewsAndObjectList(doc);
    // The log must hold just this entry: the frames list is not invalidated and the objects list
    // is not filled, since neither view exists now.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate 1"}));

    // The tracker lets go of a placement whose object left the animation.
    doc.m_session.trackerTarget.reset(doc.GetFrame(0)->m_instances.GetAt(0));
    windows.log.clear();
    ReattachTransformTracker(doc);
    EXPECT_EQ(windows.log, (std::vector<std::string>{"tracker"}));
    // Removing the object from the list may drop the list's reference. This one keeps the object
    // alive while the placement still refers to it.
    RefPtr<CFrameObject> keep(doc.m_objects.GetAt(0));
    doc.m_objects.Remove(keep.get());
    ReattachTransformTracker(doc);
    EXPECT_EQ(windows.log.back(), "tracker none");
    // The session must forget the target too, not only the window, or a later refresh would attach
    // the tracker to it again.
    EXPECT_FALSE(doc.m_session.trackerTarget);

    doc.m_session.currentFrame.reset(doc.GetFrame(0));
    RefreshPropertiesBar(doc);
    EXPECT_EQ(windows.log.back(), "bar object");
}

}  // namespace
}  // namespace animotra
