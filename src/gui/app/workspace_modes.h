// The pages of the main view and the rules for switching between them: leaving one mode and
// entering the next always come in pairs, and the Edit page's bars come back as they were.
#pragma once

namespace animotra::gui {

enum WorkspaceModeId { kModeEdit = 0, kModeEffects = 1, kModeOptimize = 2, kModePreview = 3 };

class IWorkspaceModes {
public:
    virtual ~IWorkspaceModes() = default;
    // Enter (true) or leave (false) one mode.
    virtual void SetMode(int mode, bool enter) = 0;
};

class CWorkspaceModeMachine {
public:
    explicit CWorkspaceModeMachine(IWorkspaceModes& modes) : m_modes(modes) {}
    int Mode() const { return m_mode; }
    // Leaves the current mode, switches, enters the new one. A mode outside 0..3 or the mode
    // already shown does nothing; returns whether the mode changed.
    bool OnChangeActiveTab(int mode);

private:
    IWorkspaceModes& m_modes;
    int m_mode = kModeEdit;
};

// The two Edit-page bars of the main frame as the Edit mode sees them.
class IEditBars {
public:
    virtual ~IEditBars() = default;
    virtual bool IsPropertiesBarVisible() const = 0;
    virtual bool IsObjectsPanelVisible() const = 0;
    virtual void ShowPropertiesBar(bool show) = 0;
    virtual void ShowObjectsPanel(bool show) = 0;
};

// Hides the Edit bars while another page shows and brings back those that were visible.
class CEditBarsMemory {
public:
    void Leave(IEditBars& bars);
    void Enter(IEditBars& bars);

private:
    bool m_propertiesWasVisible = false;
    bool m_panelWasVisible = false;
};

}  // namespace animotra::gui
