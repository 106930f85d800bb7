/*
 * Connects the Edit and Object commands to the document by giving a command id two handlers: one
 * does the work, the other decides whether the command is enabled. BindCanvasEditCommands makes
 * both from a pair of functions, and the handlers share one copy of the caller's hooks, through
 * which the document and the mode are looked up at the moment of use. The usual path is to check
 * or ask first, then call the document command, then pass its content to the clipboard or report
 * an empty selection. The context menus only collect the router's actions and refresh their state
 * before showing.
 */
#include "gui/app/canvas_edit_commands.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <memory>

#include "actions/canvas_commands.h"
#include "actions/document_commands.h"
#include "actions/object_list_commands.h"
#include "base/settings.h"
#include "gui/app/document_dialogs.h"
#include "gui/canvas/canvas_tool.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/platform/clipboard_adapter.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {
namespace {

void Inform(int id, QWidget* parent) {
    AppMessageBox(id, {}, QMessageBox::Information, QMessageBox::Ok, parent);
}

bool AskYes(const QString& text, QWidget* parent) {
    return AppMessageBox(text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, parent) ==
           QMessageBox::Yes;
}

// The returned function puts the question for the object it is given, so the document command that
// takes it needs no window of its own. It holds parent by value because it is used after this call
// has returned.
ConvertQuestion AskConvert(QWidget* parent) {
    return [parent](const CFrameObject& object) {
        return AskYes(QString::fromStdString(ConvertQuestionText(object)), parent);
    };
}

// The guard of the commands on the selected objects; true when the command may go on.
bool PassGuard(const CAnimotraDoc& doc, QWidget* parent) {
    // The guard answers with the id of the message to show and 0 when it has no objection, so the
    // id doubles as the condition.
    if (const int message = SelectedObjectsGuard(doc)) {
        Inform(message, parent);
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> PathsOf(const QStringList& files) {
    std::vector<std::filesystem::path> paths;
    for (const QString& f : files) paths.emplace_back(f.toStdString());
    return paths;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// ID_ADD_TEXT_HERE and ID_ADD_SYMBOL_HERE have icons here although BindCanvasEditCommands does not
// bind them.
const std::vector<EditCommandIcon>& EditCommandIcons() {
    static const std::vector<EditCommandIcon> icons = {
        {ID_EDIT_CUT, "edit-cut"},
        {ID_EDIT_COPY, "edit-copy"},
        {ID_EDIT_COPY_MERGED, "edit-copy-path"},
        {ID_EDIT_PASTE, "edit-paste"},
        {ID_EDIT_CLEAR, "edit-delete"},
        {ID_EDIT_SELECT_ALL, "edit-select-all"},
        {ID_EDIT_SELECT_NONE, "edit-select-none"},
        {ID_EDIT_INVERT_SELECTION, "edit-select-invert"},
        {ID_SPLIT_SELECTION, "transform-crop"},
        {ID_ADD_IMAGE_OBJECTS, "insert-image"},
        {ID_ADD_IMAGE_OBJECTS_AVI, "video-x-generic"},
        {ID_CANVAS_SIZE, "transform-crop-and-resize"},
        {ID_RESIZE_ANIMATION, "transform-scale"},
        {ID_OBJECT_PROPERTIES, "document-properties"},
        {ID_FRAMES_SAME_DELAY, "chronometer"},
        {ID_ADD_TEXT_HERE, "draw-text"},
        {ID_ADD_SYMBOL_HERE, "format-text-symbol"},
    };
    return icons;
}

void BindCanvasEditCommands(CCommandTarget& target, CanvasEditHooks hooks) {
    // The handlers live on in the target after this function returns, so they own the hooks
    // together instead of referring to the parameter.
    auto h = std::make_shared<CanvasEditHooks>(std::move(hooks));
    // The command handler tests only that there is a document; the Edit page and the command's own
    // condition are tested in the update handler. A run function that depends on more, such as a
    // usable selection, therefore has to test it and tell the user itself.
    const auto bind = [&target, h](int id, std::function<void(CAnimotraDoc&)> run,
                                   std::function<bool(const CAnimotraDoc&)> enabled) {
        target.OnCommand(id, [h, run] {
            if (CAnimotraDoc* doc = h->document()) run(*doc);
        });
        target.OnUpdate(id, [h, enabled](CCmdUI& ui) {
            const CAnimotraDoc* doc = h->document();
            ui.Enable(doc && h->editMode() && enabled(*doc));
        });
    };
    // Adds no condition of its own: the command still needs a document and the Edit page, which
    // bind tests before it calls this.
    const auto always = [](const CAnimotraDoc&) { return true; };
    const auto hasSelection = [](const CAnimotraDoc& doc) { return HasPixelSelection(doc); };
    QWidget* parent = h->parent;

    bind(ID_EDIT_SELECT_ALL, SelectAllPixels, always);
    bind(ID_EDIT_SELECT_NONE, SelectNoPixels, hasSelection);
    bind(ID_EDIT_INVERT_SELECTION, InvertPixelSelection, hasSelection);
    bind(
        ID_SPLIT_SELECTION,
        [parent](CAnimotraDoc& doc) {
            if (!CropObjectsToSelection(doc, AskConvert(parent)))
                Inform(IDS_SELECTION_EMPTY, parent);
        },
        [](const CAnimotraDoc& doc) {
            return HasPixelSelection(doc) && !SelectedVisibleInstances(doc).empty();
        });
    // The guard comes before the question, so the user is not asked to confirm a command that
    // would then be refused. RemoveSelection gets AskConvert for objects that need a decision on
    // the way, and its false result becomes the message about an empty selection.
    bind(
        ID_EDIT_CLEAR,
        [parent](CAnimotraDoc& doc) {
            if (!PassGuard(doc, parent)) return;
            if (!AskYes(QObject::tr("Are you sure clear the selection?"), parent)) return;
            if (!RemoveSelection(doc, kRemoveDelete, AskConvert(parent)))
                Inform(IDS_SELECTION_EMPTY, parent);
        },
        always);
    bind(
        ID_EDIT_COPY,
        [parent](CAnimotraDoc& doc) {
            if (!PassGuard(doc, parent)) return;
            if (auto content = CopySelection(doc))
                PutOnClipboard(*content);
            else
                Inform(IDS_SELECTION_EMPTY, parent);
        },
        always);
    // Unlike Copy, this changes the picture, so it asks as Clear does. A refusal returns before
    // CutSelection is called and leaves both document and clipboard as they were.
    bind(
        ID_EDIT_CUT,
        [parent](CAnimotraDoc& doc) {
            if (!PassGuard(doc, parent)) return;
            if (!AskYes(QObject::tr("Are you sure clear the selection?"), parent)) return;
            // Nothing is removed that did not reach the clipboard.
            if (auto content = CutSelection(doc, AskConvert(parent)))
                PutOnClipboard(*content);
            else
                Inform(IDS_SELECTION_EMPTY, parent);
        },
        always);
    bind(
        ID_EDIT_COPY_MERGED,
        [parent](CAnimotraDoc& doc) {
            // The merged picture is made from what the current frame shows, not from the selected
            // objects, so PassGuard is not used here. A missing frame or one with only hidden
            // objects is told apart from an empty selection by its own message.
            CAnimFrame* frame = doc.m_session.currentFrame.get();
            if (!frame || frame->CountVisibleInstances() == 0) {
                Inform(IDS_OBJECT_MUST_EXIST, parent);
                return;
            }
            if (auto content = CopyMerged(doc))
                PutOnClipboard(*content);
            else
                Inform(IDS_SELECTION_EMPTY, parent);
        },
        always);
    bind(
        ID_EDIT_PASTE,
        [parent](CAnimotraDoc& doc) {
            // Holds the id of the message that explains why the clipboard content was turned down,
            // 0 if it was not. It is read before the records are used, so refused content does not
            // reach PasteObjects.
            int refusal = 0;
            std::vector<CObjectPasteRecord> records =
                ReadClipboardRecords(doc.Counters(), &refusal);
            if (refusal) {
                Inform(refusal, parent);
                return;
            }
            PasteObjects(doc, std::move(records));
        },
        [](const CAnimotraDoc&) { return ClipboardCanPaste(); });

    // Once objects are added the canvas goes back to the select tool. The canvas hook may be null,
    // and then only the adding takes place.
    const auto afterAdding = [h] {
        if (h->canvas) h->canvas->SetToolMode(kToolSelect);
    };
    bind(
        ID_ADD_IMAGE_OBJECTS,
        [h, afterAdding](CAnimotraDoc& doc) {
            // An unset hook counts as a cancelled dialog: both give an empty list, and nothing is
            // added.
            const QStringList files = h->askImageFiles ? h->askImageFiles() : QStringList();
            if (files.isEmpty()) return;
            AddObjectsFromFiles(doc, PathsOf(files), true);
            afterAdding();
        },
        always);
    bind(
        ID_ADD_IMAGE_OBJECTS_AVI,
        [h, afterAdding](CAnimotraDoc& doc) {
            const QString file = h->askVideoFile ? h->askVideoFile() : QString();
            if (file.isEmpty()) return;
            AddObjectsFromFiles(doc, PathsOf({file}), false);
            afterAdding();
        },
        always);
    bind(
        ID_OBJECT_PROPERTIES,
        [h](CAnimotraDoc& doc) {
            if (h->showPropertiesBar) h->showPropertiesBar();
            // The selection holds objects, but the properties bar works on an instance, so the
            // last selected object is looked up in the current frame. Without a frame or a
            // selection current stays null, which is passed on as no current object.
            CObjectInstance* current = nullptr;
            if (CAnimFrame* frame = doc.m_session.currentFrame.get();
                frame && !doc.m_selectedObjects.IsEmpty())
                current = frame->m_instances.GetByObject(doc.m_selectedObjects.GetTail());
            if (doc.Windows()) doc.Windows()->SetCurrentObject(current);
        },
        [](const CAnimotraDoc& doc) { return !SelectedVisibleInstances(doc).empty(); });

    bind(
        ID_FRAMES_SAME_DELAY,
        [parent](CAnimotraDoc& doc) {
            // The second argument decides whether the dialog offers the selected frames at all.
            // Choice() is 1 for all frames, so the comparison below hands MakeSameDelay true for
            // all and false for the selected ones.
            CMakeSameDelayDialog dialog(doc.Settings().DefaultDelay,
                                        !doc.m_session.selectedFrames.IsEmpty(), parent);
            if (dialog.exec() != QDialog::Accepted) return;
            MakeSameDelay(doc, dialog.Delay(), dialog.Choice() == 1);
        },
        [](const CAnimotraDoc& doc) { return doc.GetFrameCount() > 0; });
    bind(
        ID_CANVAS_SIZE,
        [parent](CAnimotraDoc& doc) {
            CCanvasSizeDialog dialog(doc.Settings(), doc.m_nWidth, doc.m_nHeight, parent);
            if (dialog.exec() != QDialog::Accepted) return;
            const int w = dialog.Sizes()->NewWidth(), h = dialog.Sizes()->NewHeight();
            // The dialog's accept() has already stored the anchor or offset in the settings, where
            // CanvasContentOffset reads it. The offset is worked out as an argument, thus from the
            // old width and height, before ResizeCanvas can change them.
            ResizeCanvas(doc, w, h,
                         CanvasContentOffset(doc.Settings(), doc.m_nWidth, doc.m_nHeight, w, h));
        },
        always);
    bind(
        ID_RESIZE_ANIMATION,
        [parent](CAnimotraDoc& doc) {
            CResizeDialog dialog(doc.m_nWidth, doc.m_nHeight, doc.Settings().PreserveRatio != 0,
                                 parent);
            if (dialog.exec() != QDialog::Accepted) return;
            // CResizeDialog is given no settings to write to, unlike the canvas size dialog, so
            // the choice is remembered here, and only after OK.
            doc.Settings().PreserveRatio = dialog.Sizes()->KeepProportion() ? 1 : 0;
            ResizeAnimation(doc, dialog.Sizes()->NewWidth(), dialog.Sizes()->NewHeight());
        },
        always);
}

void ShowSelectionContextMenu(CCommandRouter& router, QPoint at, QWidget* parent) {
    QMenu menu(parent);
    for (int id : {ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_NONE, ID_EDIT_INVERT_SELECTION})
        if (QAction* a = router.ActionFor(id)) menu.addAction(a);
    // Done after filling and just before showing, so the entries appear with their present enabled
    // state. The actions stay the router's: adding them to a QMenu does not hand over ownership,
    // and the local menu can go away without them.
    router.UpdateAll();
    menu.exec(at);
}

// The entries depend on the selected rows. With none there are only the three that add something;
// one row brings duplicate, delete, trim and properties; two or more bring combine as well. Making
// the frame single depends on the visible instances instead, so it can appear with nothing
// selected.
void ShowObjectContextMenu(CCommandRouter& router, const CAnimotraDoc& doc, QPoint at,
                           QWidget* parent) {
    QMenu menu(parent);
    const auto add = [&](int id) {
        if (QAction* a = router.ActionFor(id)) menu.addAction(a);
    };
    add(ID_ADD_TEXT_HERE);
    add(ID_ADD_SYMBOL_HERE);
    add(ID_OBJECT_NEW);
    const CAnimFrame* frame = doc.m_session.currentFrame.get();
    const int rows = int(SelectedRows(doc, frame).size());
    if (rows > 0)
        for (int id : {ID_OBJECT_DUPLICATE, ID_OBJECT_DELETE, ID_OBJECT_TRIM}) add(id);
    if (rows > 1) add(ID_OBJECT_COMBINE);
    if (frame && frame->CountVisibleInstances() > 1) add(ID_OBJECT_MAKE_FRAME_SINGLE);
    if (rows > 0) add(ID_OBJECT_PROPERTIES);
    router.UpdateAll();
    menu.exec(at);
}

}  // namespace animotra::gui
