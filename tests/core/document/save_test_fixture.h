// A document with recording windows for the save and export tests, and builders of small
// animations whose frames are easy to tell apart.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../imageio/io_test_util.h"
#include "../model/model_fixtures.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "imageio/image_io.h"
#include "model/name_counters.h"

namespace animotra::test {

// Records what the status bar was told.
struct RecordingProgress : CProgressCallback {
    // Entries keep call order and hold plain text, such as "begin Writing 3 0", "pos 2" and "end",
    // so a test can compare the whole run or count one kind of entry.
    std::vector<std::string> log;
    void Begin(const std::string& text, int range, int start) override {
        log.push_back("begin " + text + " " + std::to_string(range) + " " + std::to_string(start));
    }
    // Steps leave no entry in the log; tests see progress only through Begin, SetPos and End.
    int Step(double) override { return 0; }
    void SetPos(int pos) override { log.push_back("pos " + std::to_string(pos)); }
    void End() override { log.push_back("end"); }
    // Finding the prefix at position 0 makes this a starts-with test, so "pos 1" also counts "pos
    // 10".
    int Count(const std::string& prefix) const {
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
};

// Stands in for the user interface: the view calls do nothing, while messages, status progress and
// opened pages are kept for the test to compare.
struct SaveWindows : IDocWindows {
    std::vector<std::string> messages;
    RecordingProgress progress;
    bool HasView(DocView) const override { return false; }
    void InvalidateView(DocView) override {}
    void SetCurrentObject(CObjectInstance*) override {}
    void ResetCanvasEditState() override {}
    void FreeOptimizedFrames() override {}
    void ActivateEditPage() override {}
    void FillObjectsList(bool) override {}
    void UpdatePanelTransparency() override {}
    void AttachTracker(CObjectInstance*) override {}
    // Answers as if no name was chosen, so a save that should succeed must be given its path by
    // the test.
    std::optional<std::filesystem::path> PromptSaveName(const std::filesystem::path&,
                                                        bool) override {
        return std::nullopt;
    }
    void AddToRecentFiles(const std::filesystem::path&) override {}
    void ShowMessage(int id, const std::string& arg) override {
        // An entry is the id alone, or the id, one space and the argument, as in "61461 out.avi".
        messages.push_back(std::to_string(id) + (arg.empty() ? "" : " " + arg));
    }
    CProgressCallback* StatusProgress() override { return &progress; }
    int WorkspaceMode() const override { return 0; }
    std::vector<std::filesystem::path> opened;  // pages opened in the browser
    void OpenInBrowser(const std::filesystem::path& page) override { opened.push_back(page); }
};

// The document is given pointers to the windows, settings and counters, so they are declared
// before it: built first, destroyed last.
struct SaveTest : ::testing::Test {
    SaveWindows windows;
    CSettings settings;
    CNameCounters counters;
    CAnimotraDoc doc{&windows, &settings, &counters};
    ScratchDir dir;

    void SetUp() override {
        // Only id 61460 has text here; other ids give an empty string. TearDown removes the
        // provider so it does not outlast the test.
        SetMessageTextProvider([](int id) { return id == 61460 ? std::string("Writing ") : ""; });
    }
    void TearDown() override { SetMessageTextProvider(nullptr); }

    // A canvas with n frames; frame k shows its own opaque square of colour Color(k) at (1, 1)
    // over transparency, every other object hidden, so each frame holds every object.
    void MakeFrames(int w, int h, int n, int side = 4) {
        doc.m_nWidth = w, doc.m_nHeight = h;
        // The objects are all made before the first frame, because each frame places every one of
        // them, later ones included: n = 3 gives nine placements.
        std::vector<RefPtr<CFrameObject>> objects;
        for (int k = 0; k < n; ++k) {
            objects.push_back(ImageObject(side, side, Color(k), 255, "Obj " + std::to_string(k)));
            doc.m_objects.AddTail(objects.back().get());
        }
        for (int k = 0; k < n; ++k) {
            CAnimFrame* f = NewFrame(doc, uint16_t(10 + k));
            for (int j = 0; j < n; ++j) Place(*f, objects[size_t(j)].get(), 1, 1, j == k);
        }
    }
    // k = 0, 1, 2 give (40, 200, 90), (90, 170, 90), (140, 140, 90). From k = 5 red passes 255 and
    // wraps: 290 becomes 34.
    static COLORREF Color(int k) { return RGB(uint8_t(40 + 50 * k), uint8_t(200 - 30 * k), 90); }

    std::set<std::string> FilesInDir() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename() != "script.py") names.insert(e.path().filename().string());
        return names;
    }
};

}  // namespace animotra::test
