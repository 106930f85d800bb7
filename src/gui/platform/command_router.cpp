/*
 * Finds the target in a chain that answers a command id, and copies the command's state onto its
 * bound actions. Triggering an action leads to Execute, which checks QueryState, runs a handler
 * and then refreshes through UpdateAll. Binding, menus about to open and UpdateAll write state
 * through Apply. The chain is fetched anew for each lookup, so it can change between commands.
 */
#include "gui/platform/command_router.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

namespace animotra::gui {

void CCommandTarget::OnCommandRange(int first, int last, std::function<void(int)> handler) {
    // Both ends are included: 5 to 7 fills 5, 6 and 7, each with its own copy of the handler. An
    // id registered before is replaced.
    for (int id = first; id <= last; ++id) m_commands[id] = [handler, id] { handler(id); };
}

void CCommandTarget::OnUpdateRange(int first, int last, std::function<void(int, CCmdUI&)> handler) {
    for (int id = first; id <= last; ++id)
        m_updates[id] = [handler, id](CCmdUI& ui) { handler(id, ui); };
}

bool CCommandTarget::RunCommand(int id) const {
    auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    it->second();
    return true;
}

bool CCommandTarget::RunUpdate(int id, CCmdUI& ui) const {
    auto it = m_updates.find(id);
    if (it == m_updates.end()) return false;
    it->second(ui);
    return true;
}

CCommandRouter::CCommandRouter(Chain chain, QObject* parent)
    : QObject(parent), m_chain(std::move(chain)) {}

bool CCommandRouter::Execute(int id) {
    if (!QueryState(id).enabled) return false;
    for (CCommandTarget* target : m_chain())
        if (target && target->RunCommand(id)) {
            UpdateAll();
            return true;
        }
    return false;
}

CCmdUI CCommandRouter::QueryState(int id) const {
    const auto chain = m_chain();
    CCmdUI ui;
    // The state starts enabled, so an update handler that sets only the check mark or text leaves
    // the command enabled.
    for (CCommandTarget* target : chain)
        if (target && target->RunUpdate(id, ui)) return ui;
    ui.enabled = false;
    for (CCommandTarget* target : chain)
        if (target && target->HasCommand(id)) ui.enabled = true;
    return ui;
}

QAction* CCommandRouter::Bind(QAction* action, int id) {
    action->setData(id);
    m_actions.emplace(id, action);
    // Saved before Apply runs, since Apply may replace the text and needs this one when no handler
    // sets any.
    m_baseTexts.emplace(id, action->text());
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    Apply(action, id);
    return action;
}

QAction* CCommandRouter::ActionFor(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second.data();
}

void CCommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* a : menu->actions())
            if (a->data().isValid()) Apply(a, a->data().toInt());
    });
}

void CCommandRouter::UpdateAll() {
    // Several actions may share an id. The QPointer turns null when its action is destroyed, so
    // such entries are passed over.
    for (auto& [id, action] : m_actions)
        if (action) Apply(action, id);
    for (const auto& hook : m_afterUpdate) hook();
}

void CCommandRouter::UpdateAfterUserEvents() {
    qApp->installEventFilter(this);
}

bool CCommandRouter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
            // The filter sees the event before its receiver does, so the update waits for the
            // event loop. Further releases before the timer fires find the flag set and add no
            // second pass.
            if (!m_updatePending) {
                m_updatePending = true;
                QTimer::singleShot(0, this, [this] {
                    m_updatePending = false;
                    UpdateAll();
                });
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void CCommandRouter::Apply(QAction* action, int id) const {
    const CCmdUI ui = QueryState(id);
    // Setting state is not a user action: no toggled() handler may fire.
    QSignalBlocker block(action);
    action->setEnabled(ui.enabled);
    if (action->isCheckable()) action->setChecked(ui.checked);
    if (ui.text) {
        action->setText(MenuTextOf(*ui.text));
        // With "&Undo\nUndo move" the break is at 5: the action shows "&Undo" and the tooltip is
        // "Undo move".
        const int nl = ui.text->indexOf('\n');
        // Without a tooltip half the tooltip follows the text again ("Can't Undo" must not
        // stay once there is something to undo).
        action->setToolTip(nl >= 0 ? ui.text->mid(nl + 1).remove('&') : QString());
    } else if (auto it = m_baseTexts.find(id); it != m_baseTexts.end()) {
        action->setText(it->second);
    }
}

QString MenuTextOf(const QString& text) {
    const int nl = text.indexOf('\n');
    return nl < 0 ? text : text.left(nl);
}

}  // namespace animotra::gui
