// Files added as frames after the current frame: where the frames and objects go, what the
// frames already there and the new ones hold, the selection, the undo to the exact bytes, and
// files that cannot be read.
#include "actions/files_as_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actions/undo_names.h"
#include "base/resource_ids.h"
#include "document/doc_open.h"
#include "files/save_roads.h"
#include "model/name_counters.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;

// A GIF of count frames, frame k a square of its own colour on a 16 x 12 canvas.
void WriteGif(const fs::path& path, const std::vector<COLORREF>& colours) {
    CAnimation a;
    a.m_nWidth = 16;
    a.m_nHeight = 12;
    a.m_nGifVersion = 2;
    for (COLORREF c : colours) {
        RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
        o->SetImage(CreateSolidDIB(16, 12, c, 255));
        a.m_objects.AddTail(o.get());
    }
    for (size_t k = 0; k < colours.size(); ++k) {
        RefPtr<CAnimFrame> f(new CAnimFrame(30));
        for (size_t j = 0; j < colours.size(); ++j) {
            RefPtr<CObjectInstance> p(new CObjectInstance);
            p->SetObject(a.m_objects.GetAt(int(j)));
            p->m_bVisible = j == k;
            f->m_instances.AddTail(p.get());
        }
        a.AddFrame(f.get());
    }
    ASSERT_TRUE(a.SaveToFile(path, {}, nullptr));
}

COLORREF PixelAt(const Image* img, int x, int y) {
    const uint8_t* p = DibPixel32(img, x, y);
    return RGB(p[2], p[1], p[0]);
}

struct FilesAsFramesTest : test::UndoFixture {
    fs::path dir = fs::temp_directory_path() / ("amt_frames_" + std::to_string(getpid()));
    CNameCounters counters;
    void SetUp() override {
        test::UndoFixture::SetUp();
        fs::create_directories(dir);
        COpenFileEnv env;
        env.settings = &settings;
        env.counters = &counters;
        doc->SetFileOpener(MakeFileOpener(env));
        WriteGif(dir / "two.gif", {RGB(255, 0, 0), RGB(0, 0, 255)});
        WriteGif(dir / "one.gif", {RGB(0, 255, 0)});
    }
    void TearDown() override {
        test::UndoFixture::TearDown();
        if (!getenv("KEEP")) fs::remove_all(dir);
    }
};

TEST_F(FilesAsFramesTest, FramesGoAfterTheCurrentFrameInFileOrderAndUndoExactly) {
    const int oldObjects = doc->m_objects.GetCount();
    CAnimFrame* old1 = doc->GetFrame(1);
    doc->Counters().ResetForNewDocument();
    test::ExpectExactCycle(*this, [&] {
        ASSERT_TRUE(AddFramesFromFiles(*doc, {dir / "two.gif", dir / "one.gif"}, true));
    });
    EXPECT_EQ(test::UndoName(*doc), "Undo Add image file(s)");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetFrameCount(), 6);
    EXPECT_EQ(doc->GetFrame(4), old1);  // the three new frames come right after frame 0
    // Frames 1-3 show the files' pictures, each its own object, the old objects hidden.
    const COLORREF shown[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
    for (int k = 0; k < 3; ++k) {
        CAnimFrame* f = doc->GetFrame(1 + k);
        EXPECT_EQ(f->m_nDelay, 30);
        ASSERT_EQ(f->CountVisibleInstances(), 1) << k;
        const CObjectInstance* top = f->GetTopVisibleInstance();
        EXPECT_GE(doc->m_objects.IndexOf(top->GetObject()), oldObjects);
        EXPECT_EQ(PixelAt(top->GetObject()->GetImage(), 3, 3), shown[k]) << k;
    }
    // Each file starts the selection again: the last file's frames are the selected ones.
    ASSERT_EQ(doc->m_session.selectedFrames.GetCount(), 1);
    EXPECT_EQ(doc->m_session.selectedFrames.GetAt(0), doc->GetFrame(3));
    // The old frames hold the new objects hidden, and the new ones the old objects.
    for (int f : {0, 4, 5})
        for (int k = oldObjects; k < doc->m_objects.GetCount(); ++k)
            EXPECT_FALSE(doc->GetFrame(f)->m_instances.GetAt(k)->m_bVisible) << f << " " << k;
    // The new objects are named by the counter and are the selected objects.
    ASSERT_EQ(doc->m_objects.GetCount(), oldObjects + 3);
    EXPECT_EQ(doc->m_objects.GetAt(oldObjects)->m_strName, "Obj - 1");
    EXPECT_EQ(doc->m_objects.GetAt(oldObjects + 2)->m_strName, "Obj - 3");
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 1);  // the last file's
    EXPECT_EQ(doc->m_selectedObjects.GetAt(0), doc->m_objects.GetAt(oldObjects + 2));
    EXPECT_TRUE(windows.reasonMessages.empty());
}

TEST_F(FilesAsFramesTest, UnreadableFilesAreNamedWithTheirReasonAndSkipped) {
    { std::ofstream(dir / "cut.gif", std::ios::binary) << "GIF89a\x10"; }
    ASSERT_TRUE(
        AddFramesFromFiles(*doc, {dir / "missing.png", dir / "cut.gif", dir / "one.gif"}, true));
    EXPECT_EQ(doc->GetFrameCount(), 4);
    EXPECT_EQ(windows.reasonMessages,
              (std::vector<std::string>{std::to_string(IDS_CANNOT_OPEN_FILE) + " missing.png " +
                                            std::to_string(IDS_OPEN_REASON_UNREADABLE),
                                        std::to_string(IDS_CANNOT_OPEN_FILE) + " cut.gif " +
                                            std::to_string(IDS_OPEN_REASON_DAMAGED)}));
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetFrameCount(), 3);
}

TEST_F(FilesAsFramesTest, WhenNoFileLoadsNothingChangesAndNoStepIsRecorded) {
    const std::vector<uint8_t> before = Bytes();
    const auto census = Census();
    std::ofstream(dir / "notes.txt") << "not a picture";
    EXPECT_FALSE(AddFramesFromFiles(*doc, {dir / "missing.gif", dir / "notes.txt"}, true));
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), nullptr);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(windows.reasonMessages.size(), 2u);
    EXPECT_EQ(windows.reasonMessages[1], std::to_string(IDS_CANNOT_OPEN_FILE) + " notes.txt " +
                                             std::to_string(IDS_PICTURE_KIND_UNSUPPORTED));
}

}  // namespace
}  // namespace animotra
