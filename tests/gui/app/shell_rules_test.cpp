// Pure rules of the shell: the project name proposal, the drop decision and the mode machine.
#include <gtest/gtest.h>

#include <QStringList>

#include "gui/app/doc_manager.h"
#include "gui/app/drop_decision.h"
#include "gui/app/workspace_modes.h"

namespace animotra::gui {
namespace {

// Checks decisions of the shell that need no window: each test passes plain values to a function
// or a small state object and compares the result. Name proposals and drop choices depend on their
// arguments alone. The mode machine and the bar memory carry state from call to call, so the order
// of calls in their tests is part of what is tested, and they reach the shell through interfaces
// that the two small structs here implement.
TEST(ProposeProjectFileName, ReplacesOrAppendsTheExtensionOfTheLastComponent) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/home/u/walk.gif", "/home/u/walk.amt"},
        {"walk", "walk.amt"},
        {"anim.gif", "anim.amt"},
        {".gif", ".gif.amt"},
        {"/home/u/.gif", "/home/u/.gif.amt"},
        {"/home/u/my.dir/walk", "/home/u/my.dir/walk.amt"},
        {"/home/u/my.dir/walk.tar.gz", "/home/u/my.dir/walk.tar.amt"},
        {"walk.amt", "walk.amt"},
        {"walk.", "walk.amt"},
        {"", ".amt"},
    };
    // A dot counts as the start of an extension only inside the last component and not at its
    // front: ".gif" becomes ".gif.amt", and the dot in "my.dir" is left alone. One extension goes
    // at most, so "walk.tar.gz" gives "walk.tar.amt".
    for (const auto& c : cases) EXPECT_EQ(ProposeProjectFileName(c.in), c.out) << c.in;
    // No fixed buffer: a name far beyond 260 characters keeps its folder whole.
    const std::string deep = "/" + std::string(400, 'd') + ".x/walk";
    // The folder ends in ".x", so a search for the last dot that ignored the slash would cut the
    // path there and lose "/walk".
    EXPECT_EQ(ProposeProjectFileName(deep), deep + ".amt");
}

TEST(OpenFilters, EachEntryNamesItsPatternsOnce) {
    const QString f = OpenImageFilter();
    EXPECT_TRUE(f.contains("TIFF (Tag Image File Format) (*.tif *.tiff)"));
    EXPECT_FALSE(f.contains(" *tiff"));
    EXPECT_TRUE(f.startsWith("All Supported Formats (*.amt *.gif *.bmp"));
    // Fourteen separators mean fifteen entries.
    EXPECT_EQ(f.count(";;"), 14);
    for (const QString& entry : f.split(";;")) {
        // The description may hold parentheses too, so the last "(" is the one that opens the
        // patterns: the TIFF entry yields "*.tif *.tiff" once the closing bracket is chopped.
        const QString patterns = entry.mid(entry.lastIndexOf('(') + 1).chopped(1);
        QStringList seen;
        for (const QString& p : patterns.split(' ')) {
            EXPECT_FALSE(seen.contains(p, Qt::CaseInsensitive)) << entry.toStdString();
            seen << p;
        }
    }
    EXPECT_EQ(ProjectFileFilter(), "Orvanta Animotra File (*.amt)");
}

TEST(DropDecision, TableOfCases) {
    EXPECT_FALSE(DropAsksFirst(false, true));
    EXPECT_FALSE(DropAsksFirst(true, false));
    EXPECT_TRUE(DropAsksFirst(true, true));
    const struct {
        int files;
        bool hasFrames;
        int handling;
        std::optional<bool> answer;
        DropAction expected;
    } cases[] = {
        {0, true, 0, std::nullopt, DropAction::None},
        {1, false, 0, std::nullopt, DropAction::OpenOne},
        {3, false, 0, std::nullopt, DropAction::OpenSeveral},
        {1, true, 0, std::nullopt, DropAction::AddFrames},
        {2, true, 0, true, DropAction::AddFrames},
        {1, true, 1, true, DropAction::OpenOne},
        {4, true, 1, true, DropAction::OpenSeveral},
        {2, true, 0, false, DropAction::None},  // Cancel in the question
        {1, true, 1, false, DropAction::None},
    };
    // An answer of false wins over everything else. Otherwise an empty document opens the files,
    // and with frames present handling 0 adds them while 1 opens them, the file count choosing
    // between OpenOne and OpenSeveral.
    for (const auto& c : cases)
        EXPECT_EQ(DecideDrop(c.files, c.hasFrames, c.handling, c.answer), c.expected)
            << c.files << " " << c.hasFrames << " " << c.handling;
}

struct RecordingModes : IWorkspaceModes {
    std::vector<std::pair<int, bool>> calls;
    void SetMode(int mode, bool enter) override { calls.emplace_back(mode, enter); }
};

TEST(WorkspaceModeMachine, LeavesAndEntersInPairsAndIgnoresSameOrInvalidTabs) {
    RecordingModes modes;
    CWorkspaceModeMachine machine(modes);
    EXPECT_EQ(machine.Mode(), kModeEdit);
    EXPECT_FALSE(machine.OnChangeActiveTab(0));
    EXPECT_FALSE(machine.OnChangeActiveTab(4));
    EXPECT_FALSE(machine.OnChangeActiveTab(-1));
    EXPECT_TRUE(modes.calls.empty());
    EXPECT_TRUE(machine.OnChangeActiveTab(2));
    EXPECT_FALSE(machine.OnChangeActiveTab(2));  // the active tab again: no recompute
    EXPECT_TRUE(machine.OnChangeActiveTab(3));
    EXPECT_TRUE(machine.OnChangeActiveTab(0));
    using C = std::vector<std::pair<int, bool>>;
    // Each change leaves the old mode before it enters the new one, so three accepted changes give
    // six calls.
    EXPECT_EQ(modes.calls,
              (C{{0, false}, {2, true}, {2, false}, {3, true}, {3, false}, {0, true}}));
    EXPECT_EQ(machine.Mode(), kModeEdit);
}

struct FakeBars : IEditBars {
    bool props = true, panel = true;
    bool IsPropertiesBarVisible() const override { return props; }
    bool IsObjectsPanelVisible() const override { return panel; }
    void ShowPropertiesBar(bool s) override { props = s; }
    void ShowObjectsPanel(bool s) override { panel = s; }
};

TEST(EditBarsMemory, HiddenBarsStayHiddenVisibleOnesComeBack) {
    FakeBars bars;
    CEditBarsMemory memory;
    bars.panel = false;  // the user hid the panel on the Edit page
    memory.Leave(bars);
    EXPECT_FALSE(bars.props);
    EXPECT_FALSE(bars.panel);
    memory.Enter(bars);
    EXPECT_TRUE(bars.props);
    EXPECT_FALSE(bars.panel);
    // The second Leave must replace what the first one remembered, or the panel would stay hidden.
    bars.panel = true;
    memory.Leave(bars);
    memory.Enter(bars);
    EXPECT_TRUE(bars.panel);
}

}  // namespace
}  // namespace animotra::gui
