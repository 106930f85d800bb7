/*
 * Checks how a command number finds its handler and its state along an ordered chain of targets.
 * Each test puts handlers on some of the targets, gives the router a callback that returns the
 * chain, and then executes or queries numbers. The last test binds a menu action and lets the
 * menu's opening signal refresh it.
 */
#include "gui/platform/command_router.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "../gui_test_app.h"

namespace animotra::gui {
namespace {

// The list gives the order in which targets are asked, view first and app last. It points at this
// object's members, so the chain must outlive the router that captures it.
struct Chain {
    CCommandTarget view, doc, frame, app;
    std::vector<CCommandTarget*> Targets() { return {&view, &doc, &frame, &app}; }
};

TEST(CommandRouter, FirstTargetInChainRunsTheCommand) {
    test::App();
    Chain c;
    std::vector<std::string> ran;
    c.app.OnCommand(1, [&] { ran.push_back("app"); });
    c.doc.OnCommand(1, [&] { ran.push_back("doc"); });
    c.app.OnCommand(2, [&] { ran.push_back("app2"); });
    CCommandRouter router([&] { return c.Targets(); });
    // Both doc and app hold command 1; doc comes earlier, so app's handler must stay silent.
    EXPECT_TRUE(router.Execute(1));
    EXPECT_TRUE(router.Execute(2));
    EXPECT_FALSE(router.Execute(3));  // nobody handles it
    EXPECT_EQ(ran, (std::vector<std::string>{"doc", "app2"}));
}

TEST(CommandRouter, StateComesFromFirstUpdateHandlerElseFromHandlerPresence) {
    test::App();
    Chain c;
    c.frame.OnCommand(10, [] {});
    c.app.OnCommand(11, [] {});
    c.app.OnUpdate(11, [](CCmdUI& ui) { ui.Enable(false); });
    c.view.OnUpdate(11, [](CCmdUI& ui) { ui.SetCheck(); });  // the view decides first
    CCommandRouter router([&] { return c.Targets(); });
    EXPECT_TRUE(router.QueryState(10).enabled);
    EXPECT_FALSE(router.QueryState(12).enabled);
    // The view's handler sets only the check and keeps the enabled default, so the app's
    // Enable(false) must not show here.
    const CCmdUI s11 = router.QueryState(11);
    EXPECT_TRUE(s11.enabled);
    EXPECT_TRUE(s11.checked);
}

TEST(CommandRouter, DisabledCommandDoesNotRunFromAnAccelerator) {
    test::App();
    Chain c;
    int runs = 0;
    bool allowed = false;
    c.doc.OnCommand(5, [&] { ++runs; });
    c.doc.OnUpdate(5, [&](CCmdUI& ui) { ui.Enable(allowed); });
    CCommandRouter router([&] { return c.Targets(); });
    // The update handler is consulted before the command runs, so this refused call leaves runs at
    // 0.
    EXPECT_FALSE(router.Execute(5));
    allowed = true;
    EXPECT_TRUE(router.Execute(5));
    EXPECT_EQ(runs, 1);
}

TEST(CommandRouter, BoundActionFollowsUpdatesWithoutFiringToggled) {
    test::App();
    Chain c;
    bool checked = false;
    QString text = QStringLiteral("Undo Paint line\nUndo Paint line");
    c.doc.OnCommand(7, [] {});
    c.doc.OnUpdate(7, [&](CCmdUI& ui) {
        ui.SetCheck(checked);
        ui.SetText(text);
    });
    CCommandRouter router([&] { return c.Targets(); });
    QMenu menu;
    QAction* a = menu.addAction(QStringLiteral("&Undo"));
    a->setCheckable(true);
    int toggles = 0;
    QObject::connect(a, &QAction::toggled, [&] { ++toggles; });
    router.Bind(a, 7);
    router.WatchMenu(&menu);
    EXPECT_EQ(a->text(), "Undo Paint line");
    checked = true;
    text = QStringLiteral("Can't &Undo\nCan't &Undo");
    emit menu.aboutToShow();
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(a->text(), "Can't &Undo");
    // The tooltip drops the mnemonic ampersand that the label keeps.
    EXPECT_EQ(a->toolTip(), "Can't Undo");
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(router.ActionFor(7), a);
    EXPECT_EQ(a->data().toInt(), 7);
}

}  // namespace
}  // namespace animotra::gui
