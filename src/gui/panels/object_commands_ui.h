// The window side of the objects list's commands: their menu texts and icons, and the command
// and update handlers that run them on the document while the Edit page shows.
#pragma once

#include <QIcon>
#include <functional>
#include <vector>

#include "document/animotra_doc.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

// The objects panel's toolbar, in order; 0 stands for a separator.
inline constexpr int kObjectPanelCommands[] = {ID_OBJECT_NEW,
                                               ID_OBJECT_DUPLICATE,
                                               ID_OBJECT_DELETE,
                                               ID_OBJECT_TRIM,
                                               0,
                                               ID_ARRANGE_BRING_FORWARD,
                                               ID_ARRANGE_SEND_BACKWARD,
                                               ID_ARRANGE_BRING_TO_FRONT,
                                               ID_ARRANGE_SEND_BACKWARD_2,
                                               0,
                                               ID_OBJECT_COMBINE,
                                               ID_OBJECT_MAKE_FRAME_SINGLE};

struct ObjectCommandEntry {
    int id;
    const char* menuText;  // untranslated, context "ObjectCommands"
    const char* iconName;  // of the icon theme
};
// Every object command in menu order (the second backward button has no menu item).
const std::vector<ObjectCommandEntry>& ObjectCommandTexts();
QString ObjectCommandText(int id);
QIcon ObjectCommandIcon(int id);

// Installs the command and update handlers of the object commands on the target.
void BindObjectCommands(CCommandTarget& target, std::function<CAnimotraDoc*()> document,
                        std::function<bool()> editMode);

}  // namespace animotra::gui
