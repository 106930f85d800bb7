// The window side of the document's Save As, Export Frames and web page commands: the menu
// items, the save dialog of each format with its options, and the hand-over to the document's
// commands, which show the status-bar progress and report failures.
#pragma once

#include <QString>
#include <span>

#include "base/resource_ids.h"

class QMenu;
class QWidget;

namespace animotra {
class CAnimotraDoc;
}

namespace animotra::gui {

class CCommandTarget;

// One item of the File menu's Save As and Export Frames submenus.
struct ExportMenuItem {
    int id;
    const char* text;
};
std::span<const ExportMenuItem> SaveAsMenuItems();
std::span<const ExportMenuItem> ExportFramesMenuItems();

class CSaveAsCommands {
public:
    CSaveAsCommands(CAnimotraDoc& doc, QWidget* parent) : m_doc(doc), m_parent(parent) {}

    // The command and update handlers of every Save As and Export Frames id.
    void Register(CCommandTarget& target);

    void OnSaveAsGif();
    void OnSaveAsPsd();
    void OnSaveAsAni();
    void OnSaveAsCur();
    void OnSaveAsIco();
    void OnSaveAsAvi();
    void OnSaveAsSwf();
    // formatCode: the CurrentFilter code (1 GIF .. 11 ANI).
    void OnExportFrames(int formatCode);
    void OnExportHtml();
    void OnPreviewGifInBrowser();
    void OnPreviewFlashInBrowser();

private:
    QString InitialName(const char* extension) const;
    CAnimotraDoc& m_doc;
    QWidget* m_parent;
};

}  // namespace animotra::gui
