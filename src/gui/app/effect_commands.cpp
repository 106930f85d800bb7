/*
 * Ties each transition effect's command to the view, choosing the effect by name rather than by
 * index. The installed handlers hold a reference to the view, so it must outlive them.
 */
#include "gui/app/effect_commands.h"

#include "effects/transitions.h"
#include "gui/app/animotra_view.h"
#include "gui/app/workspace_modes.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

QString EffectName(int index) {
    // Built on the first call and then reused; an index without an effect gives an empty string.
    static const CTransitionEffectSet effects;
    const CTransitionEffect* e = effects.At(index);
    return e ? QString::fromStdString(e->GetName()) : QString();
}

bool EffectCommandsEnabled(int workspaceMode) {
    return workspaceMode == kModeEdit || workspaceMode == kModeEffects;
}

void InstallEffectCommands(CCommandTarget& target, CAnimotraView& view) {
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        const int id = kTransitionEffectCommands[size_t(k)];
        // k is captured by value, so each handler keeps its own index after the loop moves on.
        target.OnCommand(id, [&view, k] { view.SelectEffect(EffectName(k)); });
        target.OnUpdate(
            id, [&view](CCmdUI& ui) { ui.Enable(EffectCommandsEnabled(view.WorkspaceMode())); });
    }
}

}  // namespace animotra::gui
