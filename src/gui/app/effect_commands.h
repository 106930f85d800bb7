// The Effects menu: one command per transition effect. Each shows the Effects page with its
// effect chosen; all of them are enabled while the Edit or the Effects page shows.
#pragma once

#include <QString>

class QMenu;

namespace animotra::gui {

class CAnimotraView;
class CCommandTarget;

void InstallEffectCommands(CCommandTarget& target, CAnimotraView& view);
// The effect's name as the list and the menu show it.
QString EffectName(int index);
// Whether the effect commands are enabled in a workspace mode.
bool EffectCommandsEnabled(int workspaceMode);

}  // namespace animotra::gui
