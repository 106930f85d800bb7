/*
 * Turns message ids into translated text and shows that text in modal message boxes. An id is
 * looked up in a constant table, its English text is translated, a placeholder is filled in, and
 * the result goes to the AppMessageBox overload that takes text, which both overloads share. There
 * a process-wide handler, if one is set, answers in place of the box; otherwise a requested
 * termination suppresses it. A handler therefore has to be set before the first message it is
 * meant to answer.
 */
#include "gui/platform/string_table.h"

#include <QCoreApplication>
#include <QWidget>
#include <map>

#include "gui/platform/termination.h"

namespace animotra::gui {
namespace {

// One message of the table. The order of entries carries no meaning for the lookup, which compares
// ids one by one, so a new message can go anywhere. If two entries had the same id, the earlier
// one would win and the later one would never be shown.
struct Entry {
    // Most ids are named constants, but the nine anchor names use IDS_ANCHOR_TOP_LEFT plus 0 to 8,
    // row by row from the top left: plus 4 is the centre and plus 8 the bottom right. Those nine
    // values must stay consecutive and free of other messages.
    int id;
    // The English source text, which is also the key that finds its translation, so rewording it
    // here detaches existing translations until they are updated. It points to a string literal
    // and is never freed. Trailing spaces, as in "Loading ", are part of the text and of the key.
    const char* text;
};

// Texts are marked for translation in the "StringTable" context.
constexpr Entry kStrings[] = {
    {IDS_APP_TITLE, QT_TRANSLATE_NOOP("StringTable", "Orvanta Animotra")},
    {IDS_SAVE_AS_TITLE, QT_TRANSLATE_NOOP("StringTable", "Save As")},
    {IDS_SAVE_COPY_AS_TITLE, QT_TRANSLATE_NOOP("StringTable", "Save Copy As")},
    {IDS_OUT_OF_MEMORY, QT_TRANSLATE_NOOP("StringTable", "There is not enough memory.")},
    {IDS_CANNOT_CREATE_FILE, QT_TRANSLATE_NOOP("StringTable", "Cannot create the file %s.")},
    {IDS_LOADING_FILE, QT_TRANSLATE_NOOP("StringTable", "Loading ")},
    {IDS_CANNOT_OPEN_FILE, QT_TRANSLATE_NOOP("StringTable", "Cannot open the file %s.")},
    {IDS_IMPORT_FAILED_GO_ON,
     QT_TRANSLATE_NOOP("StringTable", "Cannot open the file %s.\nContinue with the next file?")},
    {IDS_ICO_TOO_LARGE,
     QT_TRANSLATE_NOOP("StringTable",
                       "The image is larger than 255 pixels and cannot be saved as an icon.")},
    {IDS_CUR_TOO_LARGE,
     QT_TRANSLATE_NOOP("StringTable",
                       "The image is larger than 255 pixels and cannot be saved as a cursor.")},
    {IDS_ANI_TOO_LARGE, QT_TRANSLATE_NOOP("StringTable",
                                          "The image is larger than 255 pixels and cannot be "
                                          "saved as an animated cursor.")},
    {IDS_MATTE_WHITE, QT_TRANSLATE_NOOP("StringTable", "White")},
    {IDS_MATTE_BLACK, QT_TRANSLATE_NOOP("StringTable", "Black")},
    {IDS_MATTE_CUSTOM, QT_TRANSLATE_NOOP("StringTable", "Other Color...")},
    {IDS_MATTE_NONE, QT_TRANSLATE_NOOP("StringTable", "None")},
    {IDS_EFFECT_NO_OBJECT,
     QT_TRANSLATE_NOOP("StringTable",
                       "The frame holds no object, so no frames or effects can be added to it.")},
    {IDS_EFFECT_BUILDING_FRAMES, QT_TRANSLATE_NOOP("StringTable", "Building frames...")},
    {IDS_EFFECT_NO_VISIBLE_OBJECT,
     QT_TRANSLATE_NOOP("StringTable", "The frame holds no visible object.")},
    {IDS_CREATING_FRAMES, QT_TRANSLATE_NOOP("StringTable", "Creating frames...")},
    {IDS_CREATING_FRAMES_FAILED, QT_TRANSLATE_NOOP("StringTable", "Creating the frames failed.")},
    {IDS_WRITING_FILE, QT_TRANSLATE_NOOP("StringTable", "Writing ")},
    {IDS_SAVE_FAILED, QT_TRANSLATE_NOOP("StringTable", "Saving to the file %s failed.")},
    {IDS_ERROR, QT_TRANSLATE_NOOP("StringTable", "Error")},
    {IDS_BANNER_ENTER_TEXT, QT_TRANSLATE_NOOP("StringTable", "Please enter the banner's text.")},
    {IDS_BANNER_ENABLE_EFFECT,
     QT_TRANSLATE_NOOP("StringTable", "Please enable at least one effect: Enter or Exit.")},
    {IDS_BANNER_FAILED, QT_TRANSLATE_NOOP("StringTable", "Creating the banner failed.")},
    {IDS_BANNER_TOO_LARGE,
     QT_TRANSLATE_NOOP("StringTable",
                       "The banner's frames would need more memory than a banner may use. "
                       "Use fewer frames, a smaller text or another effect.")},
    {IDS_NO_AUDIO_STREAM,
     QT_TRANSLATE_NOOP("StringTable",
                       "The file %s has no audio stream.\nChoose another file for the sound, "
                       "or export the video without sound.")},
    {IDS_SAVING_PROJECT, QT_TRANSLATE_NOOP("StringTable", "Saving ")},
    {IDS_LOCKED_CANNOT_MOVE,
     QT_TRANSLATE_NOOP("StringTable", "Locked objects cannot be moved. Unlock them first.")},
    {IDS_NO_TRANSPARENT_BORDER,
     QT_TRANSLATE_NOOP("StringTable",
                       "The selected objects have no transparent border to remove.")},
    {IDS_MERGE_NOTHING_VISIBLE,
     QT_TRANSLATE_NOOP("StringTable",
                       "An object that is not visible cannot be selected. Show the objects to "
                       "merge first.")},
    {IDS_NEED_ONE_OBJECT, QT_TRANSLATE_NOOP("StringTable", "There must be at least one object.")},
    {IDS_NO_OBJECT_CHOSEN,
     QT_TRANSLATE_NOOP("StringTable", "No object was chosen for the change.")},
    {IDS_ALREADY_IN_FRONT,
     QT_TRANSLATE_NOOP("StringTable", "The selected object is already in front.")},
    {IDS_ALREADY_AT_BACK,
     QT_TRANSLATE_NOOP("StringTable", "The selected object is already at the back.")},
    {IDS_ERASE_NO_OBJECT, QT_TRANSLATE_NOOP("StringTable", "There is no object to erase.")},
    {IDS_ERASE_NO_SELECTION, QT_TRANSLATE_NOOP("StringTable", "Choose the object to erase first.")},
    {IDS_PAINT_NO_OBJECT, QT_TRANSLATE_NOOP("StringTable", "There is no object to paint on.")},
    {IDS_PAINT_NO_SELECTION,
     QT_TRANSLATE_NOOP("StringTable", "Choose the object to paint on first.")},
    {IDS_FILL_NO_OBJECT,
     QT_TRANSLATE_NOOP("StringTable", "An object must exist in this frame before filling.")},
    {IDS_FILL_TRANSPARENT_OFF,
     QT_TRANSLATE_NOOP("StringTable",
                       "Filling transparent areas is turned off. Turn it on in the fill "
                       "options to fill here.")},
    {IDS_FILL_OUTSIDE_SELECTION,
     QT_TRANSLATE_NOOP("StringTable", "If you have made a selection area, please click on it!")},
    {IDS_SELECTION_EMPTY,
     QT_TRANSLATE_NOOP("StringTable", "The selection is empty or fully transparent.")},
    {IDS_ANCHOR_TOP_LEFT, QT_TRANSLATE_NOOP("StringTable", "Top left")},
    {IDS_ANCHOR_TOP_LEFT + 1, QT_TRANSLATE_NOOP("StringTable", "Top centre")},
    {IDS_ANCHOR_TOP_LEFT + 2, QT_TRANSLATE_NOOP("StringTable", "Top right")},
    {IDS_ANCHOR_TOP_LEFT + 3, QT_TRANSLATE_NOOP("StringTable", "Middle left")},
    {IDS_ANCHOR_TOP_LEFT + 4, QT_TRANSLATE_NOOP("StringTable", "Centre")},
    {IDS_ANCHOR_TOP_LEFT + 5, QT_TRANSLATE_NOOP("StringTable", "Middle right")},
    {IDS_ANCHOR_TOP_LEFT + 6, QT_TRANSLATE_NOOP("StringTable", "Bottom left")},
    {IDS_ANCHOR_TOP_LEFT + 7, QT_TRANSLATE_NOOP("StringTable", "Bottom centre")},
    {IDS_ANCHOR_TOP_LEFT + 8, QT_TRANSLATE_NOOP("StringTable", "Bottom right")},
    {IDS_SELECT_ALL, QT_TRANSLATE_NOOP("StringTable", "Select &All")},
    {IDS_INVERT_SELECTION, QT_TRANSLATE_NOOP("StringTable", "&Invert Selection")},
    {IDS_CLICK_OBJECT_FIRST,
     QT_TRANSLATE_NOOP("StringTable", "Click an object on the canvas to select it first.")},
    {IDS_OBJECT_MUST_EXIST, QT_TRANSLATE_NOOP("StringTable", "There is no object in this frame.")},
    {IDS_NEW_OBJECT, QT_TRANSLATE_NOOP("StringTable", "&New Object")},
    {IDS_DUPLICATE, QT_TRANSLATE_NOOP("StringTable", "D&uplicate")},
    {IDS_DELETE, QT_TRANSLATE_NOOP("StringTable", "&Delete")},
    {IDS_TRIM, QT_TRANSLATE_NOOP("StringTable", "&Trim Transparent Border")},
    {IDS_MERGE_OBJECTS, QT_TRANSLATE_NOOP("StringTable", "&Merge into One Object")},
    {IDS_ONE_OBJECT_FRAME, QT_TRANSLATE_NOOP("StringTable", "Make a &One-Object Frame")},
    {IDS_PROPERTIES, QT_TRANSLATE_NOOP("StringTable", "&Properties")},
    {IDS_ADD_TEXT, QT_TRANSLATE_NOOP("StringTable", "Add &Text")},
    {IDS_BUILDING_FRAMES, QT_TRANSLATE_NOOP("StringTable", "Building frames ")},
    {IDS_ADD_SYMBOL, QT_TRANSLATE_NOOP("StringTable", "Add &Symbol")},
    {IDS_NO_FRAME_SELECTED,
     QT_TRANSLATE_NOOP("StringTable",
                       "No frame is selected. Select frames in the frames list first.")},
    {IDS_ASK_TO_SAVE, QT_TRANSLATE_NOOP("StringTable", "Save changes to %s?")},
    {IDS_ALL_FILES_FAILED,
     QT_TRANSLATE_NOOP("StringTable", "None of the dropped files could be opened.")},
    {IDS_FILE_TOO_LARGE_TO_OPEN,
     QT_TRANSLATE_NOOP("StringTable",
                       "It is too large: reading it needs more memory or time than one file may "
                       "take.")},
    {IDS_PAGES_NOT_READ,
     QT_TRANSLATE_NOOP("StringTable", "Some pages of %s could not be read and were left out.")},
    {IDS_SAVE_WOULD_NOT_REOPEN,
     QT_TRANSLATE_NOOP("StringTable",
                       "What was written would not open again, so the file was left as it was.")},
    {IDS_FILE_READ_ONLY,
     QT_TRANSLATE_NOOP("StringTable",
                       "The file %s is read-only and was not replaced. Save it under another "
                       "name.")},
    {IDS_PICTURE_KIND_UNSUPPORTED,
     QT_TRANSLATE_NOOP("StringTable", "It holds a kind of picture this editor does not read.")},
    {IDS_OPEN_OUT_OF_MEMORY,
     QT_TRANSLATE_NOOP("StringTable", "There was not enough memory to draw its objects.")},
    {IDS_OPEN_REASON_UNREADABLE,
     QT_TRANSLATE_NOOP("StringTable", "It does not exist or may not be read.")},
    {IDS_OPEN_REASON_DAMAGED,
     QT_TRANSLATE_NOOP("StringTable",
                       "It is damaged, cut off, or not the kind of file its name says.")},
    {IDS_FILE_PARTLY_READ,
     QT_TRANSLATE_NOOP("StringTable",
                       "Only a part of %s could be read, and that part was opened.")},
    {IDS_PASTE_UNREADABLE,
     QT_TRANSLATE_NOOP("StringTable", "The picture on the clipboard could not be read.")},
    {IDS_OPEN_REASON_CUT_OFF, QT_TRANSLATE_NOOP("StringTable", "It is cut off after frame %d.")},
    {IDS_OPEN_REASON_VIDEO_ENDED,
     QT_TRANSLATE_NOOP("StringTable", "The file ended after %d frames.")},
    {IDS_NO_PRINTER,
     QT_TRANSLATE_NOOP("StringTable",
                       "No printer is installed. Pages can be printed to a PDF file from the "
                       "Print dialog.")},
    {IDS_NO_BROWSER,
     QT_TRANSLATE_NOOP("StringTable", "No web browser could be started to show the page %s.")},
    {IDS_REPLACE_EXISTING_FILE,
     QT_TRANSLATE_NOOP("StringTable", "The file %s already exists.\nDo you want to replace it?")},
    {IDS_OPEN_RECOVERED,
     QT_TRANSLATE_NOOP("StringTable",
                       "The program was ended while an animation had unsaved changes, and the "
                       "animation was kept.\nOpen it now?")},
};

// Holds the one handler shared by the whole process. As a function-local static it is built on
// first use, so it does not depend on the initialisation order of other globals. It starts empty,
// and an empty std::function tests false, which is how AppMessageBox knows to show a real box.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

}  // namespace

// Scans the table from the start and translates at the moment of the call, so a translator
// installed later affects the next lookup, while strings already returned keep their old language.
// With no translator, or no translation for the text, Qt hands back the English source. The cost
// grows with the table, which is small next to showing a message.
QString LoadStringText(int id) {
    for (const Entry& e : kStrings)
        if (e.id == id) return QCoreApplication::translate("StringTable", e.text);
    // An unknown id is not reported: FormatMessage finds no placeholder in the empty text and
    // returns it unchanged, and the message box then opens with a caption but no message.
    return {};
}

// Fills the argument into the translated text, not the English one, so a translation must keep the
// "%s" or the argument is dropped. For IDS_CANNOT_OPEN_FILE and the argument a.gif, the English
// result is "Cannot open the file a.gif."
QString FormatMessage(int id, const QString& argument) {
    QString text = LoadStringText(id);
    // Replace only the first placeholder: a path may itself contain "%s".
    const int at = text.indexOf(QLatin1String("%s"));
    // The 2 is the length of the placeholder. A message without one, such as IDS_OUT_OF_MEMORY,
    // gives -1 and ignores the argument; an empty argument simply removes the placeholder. A "%d",
    // as in IDS_OPEN_REASON_CUT_OFF, passes through as it stands.
    if (at >= 0) text.replace(at, 2, argument);
    return text;
}

// Replaces whatever handler was set before; there is no stack of them. Passing an empty function
// brings the real boxes back. Nothing here locks, so setting a handler must not overlap with a
// message shown from another thread.
void SetMessageBoxHandler(MessageBoxHandler handler) {
    Handler() = std::move(handler);
}

// Blocks until there is an answer, from the handler or from the user. A caller must also cope with
// NoButton, which comes back during termination even though it is not among the buttons offered,
// and should not take it for consent.
QMessageBox::StandardButton AppMessageBox(const QString& text, QMessageBox::Icon icon,
                                          QMessageBox::StandardButtons buttons, QWidget* parent) {
    // Tested before the termination check, so a handler still receives messages once the program
    // is ending. It gets the icon before the text, the reverse of this function's own order, and
    // it is not told the parent.
    if (Handler()) return Handler()(icon, text, buttons);
    // The program is closing: no question waits for an answer that will not come.
    if (TerminationRequested()) return QMessageBox::NoButton;
    // Lives on the stack, so the box is gone when the function returns, whatever the parent. With
    // a null parent it is a top-level window of its own.
    QMessageBox box(icon, LoadStringText(IDS_APP_TITLE), text, buttons, parent);
    // exec() runs a nested event loop, so timers and other events are still handled while the box
    // is open, and state the caller read beforehand may have changed on return. The cast holds
    // because only standard buttons are ever added to this box.
    return QMessageBox::StandardButton(box.exec());
}

// Only builds the text; the handler, the termination check and the box itself are left to the
// other overload, so both behave alike. The type of the first argument picks the overload: an id
// comes here, a QString goes straight to the other.
QMessageBox::StandardButton AppMessageBox(int id, const QString& argument, QMessageBox::Icon icon,
                                          QMessageBox::StandardButtons buttons, QWidget* parent) {
    return AppMessageBox(FormatMessage(id, argument), icon, buttons, parent);
}

}  // namespace animotra::gui
