/*
 * Switches the main view's page by leaving the old mode before entering the new one, and remembers
 * which Edit bars were showing so that they can be restored.
 */
#include "gui/app/workspace_modes.h"

namespace animotra::gui {

bool CWorkspaceModeMachine::OnChangeActiveTab(int mode) {
    if (mode < kModeEdit || mode > kModePreview || mode == m_mode) return false;
    m_modes.SetMode(m_mode, false);
    m_mode = mode;
    m_modes.SetMode(m_mode, true);
    return true;
}

void CEditBarsMemory::Leave(IEditBars& bars) {
    // Each visibility is read before its bar is hidden, or Enter would restore nothing.
    m_propertiesWasVisible = bars.IsPropertiesBarVisible();
    bars.ShowPropertiesBar(false);
    m_panelWasVisible = bars.IsObjectsPanelVisible();
    bars.ShowObjectsPanel(false);
}

void CEditBarsMemory::Enter(IEditBars& bars) {
    if (m_propertiesWasVisible && !bars.IsPropertiesBarVisible()) bars.ShowPropertiesBar(true);
    if (m_panelWasVisible && !bars.IsObjectsPanelVisible()) bars.ShowObjectsPanel(true);
}

}  // namespace animotra::gui
