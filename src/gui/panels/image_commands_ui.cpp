/*
 * Pairs image command ids with menu texts and icons, and binds their handlers to a command target.
 * Two static tables feed the text and icon lookups, both through Find. BindImageCommands does not
 * read those tables: it walks Adjustments() and QuickImageProcesses(), so a new command needs an
 * entry in one of these as well as in a table. An adjustment opens a window, while a quick process
 * changes the document at once. The handlers share one copy of the hooks and ask it for the
 * document each time they run.
 */
#include "gui/panels/image_commands_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

#include "actions/image_process_commands.h"
#include "gui/controls/theme_icon.h"
#include "gui/panels/adjustment_frame.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui {

namespace {

// The wait cursor for the length of a command, whichever way it ends.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Copying is
    // deleted because a copy's destructor would take one cursor too many off it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The result points into one of the static tables and so stays valid after the call; null means
// that neither holds the id.
const ImageCommandEntry* Find(int id) {
    for (const auto* list : {&AdjustmentCommandTexts(), &QuickImageCommandTexts()})
        for (const ImageCommandEntry& e : *list)
            if (e.id == id) return &e;
    return nullptr;
}

}  // namespace

const std::vector<ImageCommandEntry>& AdjustmentCommandTexts() {
    static const std::vector<ImageCommandEntry> texts = {
        {ID_IMAGE_BRIGHTNESS, QT_TRANSLATE_NOOP("ImageCommands", "&Brightness..."),
         "brightness-high"},
        {ID_IMAGE_CONTRAST, QT_TRANSLATE_NOOP("ImageCommands", "&Contrast..."), "contrast"},
        {ID_IMAGE_HUE_SATURATION, QT_TRANSLATE_NOOP("ImageCommands", "&Hue/Saturation..."),
         "color-mode-hue-shift-positive"},
        {ID_IMAGE_RGB, QT_TRANSLATE_NOOP("ImageCommands", "&Red/Green/Blue..."), "colorfx"},
        {ID_IMAGE_NEGATIVE, QT_TRANSLATE_NOOP("ImageCommands", "&Negative..."),
         "color-mode-invert-image"},
        {ID_IMAGE_AVERAGE_BLUR, QT_TRANSLATE_NOOP("ImageCommands", "&Average Blur..."),
         "blurimage"},
        {ID_IMAGE_GAUSSIAN_BLUR, QT_TRANSLATE_NOOP("ImageCommands", "&Gaussian Blur..."), "blurfx"},
        {ID_IMAGE_SHARPEN, QT_TRANSLATE_NOOP("ImageCommands", "&Sharpness..."), "sharpenimage"},
        {ID_IMAGE_EMBOSS, QT_TRANSLATE_NOOP("ImageCommands", "&Emboss..."), "embosstool"},
        {ID_IMAGE_SUNSPOT, QT_TRANSLATE_NOOP("ImageCommands", "S&unspot..."), "high-brightness"},
    };
    return texts;
}

const std::vector<ImageCommandEntry>& QuickImageCommandTexts() {
    static const std::vector<ImageCommandEntry> texts = {
        {ID_IMAGE_GRAYSCALE, QT_TRANSLATE_NOOP("ImageCommands", "Gra&yscale"),
         "color-mode-black-white"},
        {ID_IMAGE_MIRROR_HORIZONTALLY, QT_TRANSLATE_NOOP("ImageCommands", "&Mirror Horizontally"),
         "object-flip-horizontal"},
        {ID_IMAGE_MIRROR_VERTICALLY, QT_TRANSLATE_NOOP("ImageCommands", "Mirror &Vertically"),
         "object-flip-vertical"},
        {ID_IMAGE_SHARPEN_SOFT, QT_TRANSLATE_NOOP("ImageCommands", "Sharpen S&oft"),
         "sharpenimage"},
        {ID_IMAGE_SHARPEN_MEDIUM, QT_TRANSLATE_NOOP("ImageCommands", "Sharpen Me&dium"),
         "sharpenimage"},
        {ID_IMAGE_SHARPEN_STRONG, QT_TRANSLATE_NOOP("ImageCommands", "Sharpen S&trong"),
         "sharpenimage"},
        {ID_IMAGE_BLUR_SOFT, QT_TRANSLATE_NOOP("ImageCommands", "Blur So&ft"), "blurimage"},
        {ID_IMAGE_BLUR, QT_TRANSLATE_NOOP("ImageCommands", "B&lur"), "blurimage"},
    };
    return texts;
}

// The table keeps the source text and translation happens at each call, so a translator installed
// later still takes effect. An unknown id gives an empty string.
QString ImageCommandText(int id) {
    const ImageCommandEntry* e = Find(id);
    return e ? QCoreApplication::translate("ImageCommands", e->menuText) : QString();
}

QIcon ImageCommandIcon(int id) {
    const ImageCommandEntry* e = Find(id);
    return e ? ThemeIcon(e->iconName) : QIcon();
}

// The document and editMode hooks are called without a test and must be set; opened may be left
// empty. The shared pointer keeps the hooks alive in the handlers after this function returns.
void BindImageCommands(CCommandTarget& target, ImageCommandHooks hooks) {
    auto h = std::make_shared<ImageCommandHooks>(std::move(hooks));
    const auto update = [h](CCmdUI& ui) { ui.Enable(h->document() && h->editMode()); };
    for (const AdjustmentDef& def : Adjustments()) {
        // def is captured by reference, so the elements of Adjustments() must outlive the
        // handlers; p below follows the same rule.
        target.OnCommand(def.command, [h, &def] {
            CAnimotraDoc* doc = h->document();
            if (!doc) return;
            CAdjustmentFrame* frame = ShowAdjustmentFrame(*doc, def, h->mainWindow);
            // No window opens when nothing can be adjusted, and then the hook is not told.
            if (frame && h->opened) h->opened(frame);
        });
        target.OnUpdate(def.command, update);
    }
    for (const CQuickImageProcess& p : QuickImageProcesses()) {
        target.OnCommand(p.command, [h, &p] {
            CAnimotraDoc* doc = h->document();
            if (!doc) return;
            // Set only once there is a document, and restored when the handler returns.
            const WaitCursor wait;
            ApplyPixelProcessToSelection(*doc, p, doc->m_session.pixelSelection.get());
        });
        target.OnUpdate(p.command, update);
    }
}

}  // namespace animotra::gui
