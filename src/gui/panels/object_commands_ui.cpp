/*
 * Supplies the texts and icons of the object commands and connects their ids to the functions that
 * edit the document. The static table serves the two lookups, while BindObjectCommands gives each
 * id it binds a run function and a condition. Both handlers fetch the document when they are
 * called, so they follow a change of document without being bound again. The edit-page test and
 * the condition only grey the command out; the command handler itself checks just that a document
 * exists.
 */
#include "gui/panels/object_commands_ui.h"

#include <QCoreApplication>
#include <memory>

#include "actions/object_list_commands.h"
#include "gui/controls/theme_icon.h"

namespace animotra::gui {

const std::vector<ObjectCommandEntry>& ObjectCommandTexts() {
    static const std::vector<ObjectCommandEntry> texts = {
        {ID_OBJECT_NEW, QT_TRANSLATE_NOOP("ObjectCommands", "&New Object"), "layer-new"},
        {ID_OBJECT_DUPLICATE, QT_TRANSLATE_NOOP("ObjectCommands", "D&uplicate Objects"),
         "layer-duplicate"},
        {ID_OBJECT_DELETE, QT_TRANSLATE_NOOP("ObjectCommands", "&Delete Objects"), "layer-delete"},
        {ID_OBJECT_TRIM, QT_TRANSLATE_NOOP("ObjectCommands", "&Trim Transparent Border"),
         "transform-crop"},
        {ID_ARRANGE_BRING_FORWARD, QT_TRANSLATE_NOOP("ObjectCommands", "Bring &Forward"),
         "object-order-raise"},
        {ID_ARRANGE_SEND_BACKWARD, QT_TRANSLATE_NOOP("ObjectCommands", "Send &Backward"),
         "object-order-lower"},
        {ID_ARRANGE_BRING_TO_FRONT, QT_TRANSLATE_NOOP("ObjectCommands", "Bring to F&ront"),
         "object-order-front"},
        {ID_ARRANGE_SEND_BACKWARD_2, QT_TRANSLATE_NOOP("ObjectCommands", "Send Backward"),
         "layer-lower"},
        {ID_OBJECT_COMBINE, QT_TRANSLATE_NOOP("ObjectCommands", "&Merge into One Object"),
         "object-group"},
        {ID_OBJECT_MAKE_FRAME_SINGLE,
         QT_TRANSLATE_NOOP("ObjectCommands", "Make the Frame &One Object"), "merge"},
        {ID_OBJECT_SHOW_DETAILS, QT_TRANSLATE_NOOP("ObjectCommands", "Show &Details"),
         "view-list-details"},
    };
    return texts;
}

// Searches the table in order and translates the match at the time of the call; an id that is not
// in the table gives an empty string.
QString ObjectCommandText(int id) {
    for (const ObjectCommandEntry& t : ObjectCommandTexts())
        if (t.id == id) return QCoreApplication::translate("ObjectCommands", t.menuText);
    return {};
}

QIcon ObjectCommandIcon(int id) {
    for (const ObjectCommandEntry& t : ObjectCommandTexts())
        if (t.id == id) return ThemeIcon(t.iconName);
    return {};
}

void BindObjectCommands(CCommandTarget& target, std::function<CAnimotraDoc*()> document,
                        std::function<bool()> editMode) {
    // The handlers outlive this call, so they hold the two callbacks through shared pointers
    // instead of each copying them.
    auto doc = std::make_shared<std::function<CAnimotraDoc*()>>(std::move(document));
    auto edit = std::make_shared<std::function<bool()>>(std::move(editMode));
    // Registers one command. The helper captures the locals by reference and is used only inside
    // this function, while the handlers it installs take their own copies of what they need.
    const auto bind = [&](int id, std::function<void(CAnimotraDoc&)> run,
                          std::function<bool(const CAnimotraDoc&)> enabled) {
        target.OnCommand(id, [doc, run] {
            if (CAnimotraDoc* d = (*doc)()) run(*d);
        });
        // The order of the tests matters: the condition takes a reference, so it may be asked only
        // after the document is known to exist.
        target.OnUpdate(id, [doc, edit, enabled](CCmdUI& ui) {
            CAnimotraDoc* d = (*doc)();
            ui.Enable(d && (*edit)() && enabled(*d));
        });
    };
    // For a command that needs nothing beyond a document and the Edit page.
    const auto always = [](const CAnimotraDoc&) { return true; };
    bind(
        ID_OBJECT_NEW, [](CAnimotraDoc& d) { NewObject(d); }, always);
    bind(
        ID_OBJECT_DUPLICATE, [](CAnimotraDoc& d) { DuplicateSelectedObjects(d); }, HasSelectedRows);
    bind(
        ID_OBJECT_DELETE, [](CAnimotraDoc& d) { DeleteSelectedObjects(d); }, HasSelectedRows);
    bind(
        ID_OBJECT_TRIM, [](CAnimotraDoc& d) { TrimSelectedObjects(d); }, HasSelectedRows);
    bind(
        ID_OBJECT_COMBINE, [](CAnimotraDoc& d) { CombineSelectedObjects(d); }, CanCombineObjects);
    bind(
        ID_OBJECT_MAKE_FRAME_SINGLE, [](CAnimotraDoc& d) { MakeFrameSingleObject(d); },
        CanMakeFrameSingleObject);
    bind(
        ID_ARRANGE_BRING_FORWARD, [](CAnimotraDoc& d) { BringForward(d); }, CanArrangeObjects);
    bind(
        ID_ARRANGE_BRING_TO_FRONT, [](CAnimotraDoc& d) { BringToFront(d); }, CanArrangeObjects);
    // Both backward ids run the same function under the same condition, so the two buttons act
    // alike.
    for (int id : {ID_ARRANGE_SEND_BACKWARD, ID_ARRANGE_SEND_BACKWARD_2})
        bind(
            id, [](CAnimotraDoc& d) { SendBackward(d); }, CanArrangeObjects);
}

}  // namespace animotra::gui
