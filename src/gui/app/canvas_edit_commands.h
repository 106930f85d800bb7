// The window side of the Edit and Object menus' canvas and document commands: their questions,
// messages, dialogs and the clipboard, around the document's commands. The handlers go on the
// document's link of the routing; the canvas's own align commands and arrow keys are bound by
// the canvas itself.
#pragma once

#include <QPoint>
#include <QStringList>
#include <functional>
#include <vector>

#include "document/animotra_doc.h"
#include "gui/platform/command_router.h"

class QWidget;

namespace animotra::gui {

class CEditPictureView;

struct CanvasEditHooks {
    std::function<CAnimotraDoc*()> document;
    std::function<bool()> editMode;  // the main view shows its Edit page
    CEditPictureView* canvas = nullptr;
    QWidget* parent = nullptr;  // of the questions and dialogs
    // The image files to add as objects (empty: cancelled) and the one video file.
    std::function<QStringList()> askImageFiles;
    std::function<QString()> askVideoFile;
    // Shows the object-properties bar.
    std::function<void()> showPropertiesBar;
};

struct EditCommandIcon {
    int id;
    const char* themeName;
};
// The icon-theme names of the Edit, Object and Frames commands built here.
const std::vector<EditCommandIcon>& EditCommandIcons();

// Installs the command and update handlers on the document's link.
void BindCanvasEditCommands(CCommandTarget& target, CanvasEditHooks hooks);

// The canvas's two context menus, of router-bound actions, shown at a screen point.
void ShowSelectionContextMenu(CCommandRouter& router, QPoint at, QWidget* parent);
void ShowObjectContextMenu(CCommandRouter& router, const CAnimotraDoc& doc, QPoint at,
                           QWidget* parent);

}  // namespace animotra::gui
