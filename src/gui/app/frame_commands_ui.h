// The window side of the frame commands: their menu texts and icons, the questions they ask
// (delete? which frames to reverse?) and their command and update handlers, which run the
// document's frame commands on the Edit page.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <functional>

#include "document/animotra_doc.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"

class QRadioButton;

namespace animotra::gui {

// The frames toolbar and the list's context menu, in order; 0 stands for a separator.
inline constexpr int kFrameListCommands[] = {ID_FRAMES_ADD,
                                             ID_FRAMES_ADD_FROM_FILES,
                                             ID_FRAMES_ADD_FROM_AVI,
                                             0,
                                             ID_FRAMES_DUPLICATE,
                                             ID_FRAMES_DELETE,
                                             0,
                                             ID_FRAMES_REVERSE,
                                             0,
                                             ID_FRAMES_MOVE_FIRST,
                                             ID_FRAMES_MOVE_LAST,
                                             ID_FRAMES_MOVE_BACK,
                                             ID_FRAMES_MOVE_FORWARD};

struct FrameCommandText {
    int id;
    const char* menuText;
    const char* iconName;
};
// Every frame command with its menu text (untranslated) and icon name, in menu order.
const std::vector<FrameCommandText>& FrameCommandTexts();
// An icon of the icon theme by its freedesktop name.
QIcon FrameCommandIcon(const char* name);

// Which frames Reverse Order turns round: the selected ones (0) or all (1).
class CReverseFramesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CReverseFramesDialog(QWidget* parent = nullptr);
    int Choice() const;
    void SetChoice(int choice);

private:
    QRadioButton* m_selected;
    QRadioButton* m_all;
};

struct FrameCommandHooks {
    std::function<CAnimotraDoc*()> document;
    std::function<bool()> editMode;  // the main view shows its Edit page
    QWidget* parent = nullptr;       // of the questions
    // The image files to add as frames, in the order the dialog gives them (empty: cancelled).
    std::function<QStringList()> askImageFiles;
    // The road that adds image files as frames after the current one; while there is none,
    // the command is disabled.
    std::function<std::function<void(const QStringList&)>()> imageFilesRoad;
    // The video file whose frames to add (empty: cancelled).
    std::function<QString()> askVideoFile;
};
// Installs the command and update handlers of every frame command on the target.
void BindFrameCommands(CCommandTarget& target, FrameCommandHooks hooks);

}  // namespace animotra::gui
