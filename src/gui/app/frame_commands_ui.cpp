/*
 * Supplies the texts of the frame commands, the dialog that asks which frames to reverse, and the
 * handlers that join command ids to the document actions. Most commands go through one local
 * helper, which looks up the document through the hooks and applies the same enabling test; adding
 * image files is wired separately because it works through a road, not a document. The hooks are
 * shared by all handlers and consulted each time a command runs or updates, so a document replaced
 * later is picked up without binding again.
 */
#include "gui/app/frame_commands_ui.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "actions/files_as_frames.h"
#include "actions/frame_commands.h"
#include "gui/controls/theme_icon.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {

const std::vector<FrameCommandText>& FrameCommandTexts() {
    // QT_TRANSLATE_NOOP only marks the texts for translation and leaves them in the source
    // language; whoever shows one must translate it in the "FrameCommands" context.
    static const std::vector<FrameCommandText> texts = {
        {ID_FRAMES_ADD, QT_TRANSLATE_NOOP("FrameCommands", "&Add Frame"), "list-add"},
        {ID_FRAMES_ADD_FROM_FILES,
         QT_TRANSLATE_NOOP("FrameCommands", "Add Frames from &Image Files..."), "insert-image"},
        {ID_FRAMES_ADD_FROM_AVI, QT_TRANSLATE_NOOP("FrameCommands", "Add Frames from A&VI..."),
         "video-x-generic"},
        {ID_FRAMES_DUPLICATE, QT_TRANSLATE_NOOP("FrameCommands", "D&uplicate Frames"), "edit-copy"},
        {ID_FRAMES_DELETE, QT_TRANSLATE_NOOP("FrameCommands", "&Delete Frames"), "edit-delete"},
        {ID_FRAMES_REVERSE, QT_TRANSLATE_NOOP("FrameCommands", "&Reverse Order..."),
         "object-flip-vertical"},
        {ID_FRAMES_MOVE_FIRST, QT_TRANSLATE_NOOP("FrameCommands", "Move to &First"), "go-top"},
        {ID_FRAMES_MOVE_LAST, QT_TRANSLATE_NOOP("FrameCommands", "Move to &Last"), "go-bottom"},
        {ID_FRAMES_MOVE_BACK, QT_TRANSLATE_NOOP("FrameCommands", "Move &Back One Place"), "go-up"},
        {ID_FRAMES_MOVE_FORWARD, QT_TRANSLATE_NOOP("FrameCommands", "Move F&orward One Place"),
         "go-down"},
    };
    return texts;
}

QIcon FrameCommandIcon(const char* name) {
    return ThemeIcon(name);
}

CReverseFramesDialog::CReverseFramesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReverseFramesDialog"));
    setWindowTitle(tr("Reverse Order"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Reverse"));
    auto* groupLayout = new QVBoxLayout(group);
    m_selected = new QRadioButton(tr("The &selected frames"));
    m_all = new QRadioButton(tr("&All frames"));
    m_selected->setObjectName(QStringLiteral("ReverseSelected"));
    m_all->setObjectName(QStringLiteral("ReverseAll"));
    groupLayout->addWidget(m_selected);
    groupLayout->addWidget(m_all);
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // one stays chosen.
    m_selected->setChecked(true);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// 0 stands for the selected frames and 1 for all of them; SetChoice takes the same values and
// treats anything but 1 as 0.
int CReverseFramesDialog::Choice() const {
    return m_all->isChecked() ? 1 : 0;
}

void CReverseFramesDialog::SetChoice(int choice) {
    (choice == 1 ? m_all : m_selected)->setChecked(true);
}

void BindFrameCommands(CCommandTarget& target, FrameCommandHooks hooks) {
    // The handlers run after this function has returned, so they share ownership of one copy of
    // the hooks instead of referring to the parameter.
    auto h = std::make_shared<FrameCommandHooks>(std::move(hooks));
    const auto bind = [&target, h](int id, std::function<void(CAnimotraDoc&)> run,
                                   std::function<bool(const CAnimotraDoc&)> enabled) {
        target.OnCommand(id, [h, run] {
            // Without a document the command does nothing, even if it is sent while its menu item
            // is disabled.
            if (CAnimotraDoc* doc = h->document()) run(*doc);
        });
        target.OnUpdate(id, [h, enabled](CCmdUI& ui) {
            CAnimotraDoc* doc = h->document();
            // The null test must come first, because enabled takes the document by reference.
            ui.Enable(doc && h->editMode() && enabled(*doc));
        });
    };
    const auto always = [](const CAnimotraDoc&) { return true; };
    bind(
        ID_FRAMES_ADD, [](CAnimotraDoc& doc) { AddNewFrame(doc); }, always);
    bind(
        ID_FRAMES_DUPLICATE, [](CAnimotraDoc& doc) { DuplicateSelectedFrames(doc); },
        HasSelectedFrames);
    bind(
        ID_FRAMES_DELETE,
        [h](CAnimotraDoc& doc) {
            // Anything but Yes, closing the box included, keeps the frames.
            if (AppMessageBox(QObject::tr("Are you sure delete all selected frames?"),
                              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                              h->parent) != QMessageBox::Yes)
                return;
            DeleteSelectedFrames(doc);
        },
        HasSelectedFrames);
    bind(
        ID_FRAMES_REVERSE,
        [h](CAnimotraDoc& doc) {
            // This value stands when no question is needed, and then the whole animation is
            // reversed. When the dialog is shown, choice 0 makes it true and choice 1 leaves it
            // false.
            bool selectedOnly = false;
            if (ReverseAsksWhichFrames(doc)) {
                CReverseFramesDialog dialog(h->parent);
                if (dialog.exec() != QDialog::Accepted) return;
                selectedOnly = dialog.Choice() == 0;
            }
            ReverseFrameOrder(doc, selectedOnly);
        },
        CanReverseFrames);
    const std::pair<int, FrameMove> moves[] = {{ID_FRAMES_MOVE_FIRST, FrameMove::ToFirst},
                                               {ID_FRAMES_MOVE_LAST, FrameMove::ToLast},
                                               {ID_FRAMES_MOVE_BACK, FrameMove::Backward},
                                               {ID_FRAMES_MOVE_FORWARD, FrameMove::Forward}};
    // Each pair's move is copied into both of its lambdas, so the enabling test and the action
    // agree on the direction.
    for (const auto& [id, move] : moves)
        bind(
            id, [move](CAnimotraDoc& doc) { MoveSelectedFrames(doc, move); },
            [move](const CAnimotraDoc& doc) { return CanMoveSelectedFrames(doc, move); });
    target.OnCommand(ID_FRAMES_ADD_FROM_FILES, [h] {
        // The road is fetched before the user is asked, so nobody picks files that have nowhere to
        // go. A missing hook counts as no road, and an empty list, as after a cancelled dialog,
        // adds nothing.
        const auto road = h->imageFilesRoad ? h->imageFilesRoad() : nullptr;
        if (!road || !h->askImageFiles) return;
        const QStringList files = h->askImageFiles();
        if (!files.isEmpty()) road(files);
    });
    target.OnUpdate(ID_FRAMES_ADD_FROM_FILES, [h](CCmdUI& ui) {
        // Whether the hook is set is tested before it is called, since calling an empty
        // std::function throws.
        ui.Enable(h->document() && h->editMode() && h->imageFilesRoad &&
                  h->imageFilesRoad() != nullptr);
    });
    bind(
        ID_FRAMES_ADD_FROM_AVI,
        [h](CAnimotraDoc& doc) {
            // A missing hook and an empty answer both end as an empty name, which leaves the
            // document alone.
            const QString file = h->askVideoFile ? h->askVideoFile() : QString();
            if (!file.isEmpty())
                AddFramesFromFiles(doc, {std::filesystem::path(file.toStdString())}, false);
        },
        always);
}

}  // namespace animotra::gui
