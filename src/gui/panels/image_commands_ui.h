// The Image menu's commands: the ten adjustments, each opening its before-and-after window, and
// the eight one-click commands; all of them on the Edit page only.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

#include "document/animotra_doc.h"
#include "gui/platform/command_router.h"

class QWidget;

namespace animotra::gui {

class CAdjustmentFrame;

struct ImageCommandEntry {
    int id;
    const char* menuText;  // untranslated, context "ImageCommands"
    const char* iconName;
};
// The adjustments, then the one-click commands, in menu order.
const std::vector<ImageCommandEntry>& AdjustmentCommandTexts();
const std::vector<ImageCommandEntry>& QuickImageCommandTexts();
QString ImageCommandText(int id);
QIcon ImageCommandIcon(int id);

struct ImageCommandHooks {
    std::function<CAnimotraDoc*()> document;
    std::function<bool()> editMode;
    QWidget* mainWindow = nullptr;  // hidden while an adjustment window is open
    // Told of every adjustment window that opens (tests take it from here).
    std::function<void(CAdjustmentFrame*)> opened;
};
void BindImageCommands(CCommandTarget& target, ImageCommandHooks hooks);

}  // namespace animotra::gui
