// Command routing: a command goes to the active view, then the document, the main frame and the
// application; the first target with a handler runs it. Update handlers set a command's enabled,
// checked and text state; they run before a menu opens and after each user event, so menu items
// and toolbar buttons always show the state the rules give.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace animotra::gui {

// The state an update handler fills in. A command nobody handles is disabled.
struct CCmdUI {
    bool enabled = true;
    bool checked = false;
    std::optional<QString> text;  // menu text; a "\n" separates the tooltip
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    void SetText(QString t) { text = std::move(t); }
};

// One link of the routing chain, with its command and update handlers keyed by id.
class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    void OnCommand(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    void OnCommandRange(int first, int last, std::function<void(int)> handler);
    void OnUpdate(int id, std::function<void(CCmdUI&)> handler) {
        m_updates[id] = std::move(handler);
    }
    void OnUpdateRange(int first, int last, std::function<void(int, CCmdUI&)> handler);

    bool HasCommand(int id) const { return m_commands.count(id) != 0; }
    bool RunCommand(int id) const;
    bool RunUpdate(int id, CCmdUI& ui) const;

private:
    std::map<int, std::function<void()>> m_commands;
    std::map<int, std::function<void(CCmdUI&)>> m_updates;
};

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<CCommandTarget*>()>;
    explicit CCommandRouter(Chain chain, QObject* parent = nullptr);

    // Runs the command on the first target of the chain that handles it; false when none does or
    // when its update handler disables it (a disabled command must not run from an accelerator).
    bool Execute(int id);
    // The state of a command: the first target with an update handler decides; without one the
    // command is enabled exactly when some target handles it.
    CCmdUI QueryState(int id) const;

    // The action carries the id: triggering it routes the command, updates set its state.
    QAction* Bind(QAction* action, int id);
    QAction* ActionFor(int id) const;
    // Update handlers run when the menu is about to show.
    void WatchMenu(QMenu* menu);
    // Updates every bound action now, then runs the after-update hooks.
    void UpdateAll();
    // Runs after every update of all commands: state shown outside the commands (the title's
    // modified mark, the lock-key panes) follows the same moments.
    void OnAfterUpdate(std::function<void()> hook) { m_afterUpdate.push_back(std::move(hook)); }
    // Updates after every key and mouse release in the application (coalesced into one pass).
    void UpdateAfterUserEvents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(QAction* action, int id) const;
    Chain m_chain;
    std::multimap<int, QPointer<QAction>> m_actions;
    std::map<int, QString> m_baseTexts;
    std::vector<std::function<void()>> m_afterUpdate;
    bool m_updatePending = false;
};

// The menu-item part of a "menu text\ntooltip" string.
QString MenuTextOf(const QString& text);

}  // namespace animotra::gui
