/*
 * Connects the Save As, Export Frames, HTML export and browser preview commands to the document
 * functions that do the work. Register binds each id once; from then on a save handler checks what
 * its format needs, runs that format's dialog, copies the path and options into a choice and
 * passes it on inside WithWaitCursor. A dialog that is not accepted ends the handler before the
 * document function is called, and the previews have no dialog at all. Frame formats are addressed
 * by a code starting at 1, which must mean the same format in kExportItems, kExportFilters and
 * FindFrameExportFormat.
 */
#include "gui/io/save_as_commands.h"

#include <QApplication>
#include <QCoreApplication>

#include "base/settings.h"
#include "document/animotra_doc.h"
#include "document/html_commands.h"
#include "document/save_commands.h"
#include "files/frame_export.h"
#include "gui/io/avi_save_dialog.h"
#include "gui/io/export_dialogs.h"
#include "gui/io/web_export_dialogs.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {
namespace {

// QT_TRANSLATE_NOOP only marks a text for the translation files, so the tables hold the source
// texts and whoever shows one must translate it in the "CSaveAsCommands" context. The letter after
// & is the keyboard mnemonic; no two items of this table share one, and a new item must keep it
// so.
constexpr ExportMenuItem kSaveAsItems[] = {
    {ID_SAVE_AS_GIF, QT_TRANSLATE_NOOP("CSaveAsCommands", "&GIF...")},
    {ID_SAVE_AS_PSD, QT_TRANSLATE_NOOP("CSaveAsCommands", "&PSD...")},
    {ID_SAVE_AS_AVI, QT_TRANSLATE_NOOP("CSaveAsCommands", "&AVI...")},
    {ID_SAVE_AS_ANI, QT_TRANSLATE_NOOP("CSaveAsCommands", "A&NI (Animated Cursor)...")},
    {ID_SAVE_AS_CUR, QT_TRANSLATE_NOOP("CSaveAsCommands", "&CUR (Cursor)...")},
    {ID_SAVE_AS_ICO, QT_TRANSLATE_NOOP("CSaveAsCommands", "&ICO (Icon)...")},
    {ID_SAVE_AS_SWF, QT_TRANSLATE_NOOP("CSaveAsCommands", "&SWF...")},
};

// In CurrentFilter order, code 1 first.
constexpr ExportMenuItem kExportItems[] = {
    {ID_EXPORT_FRAMES_GIF, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &GIF Files...")},
    {ID_EXPORT_FRAMES_JPEG, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &JPEG Files...")},
    {ID_EXPORT_FRAMES_PNG, QT_TRANSLATE_NOOP("CSaveAsCommands", "As P&NG Files...")},
    {ID_EXPORT_FRAMES_PSD, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &PSD Files...")},
    {ID_EXPORT_FRAMES_BMP, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &BMP Files...")},
    {ID_EXPORT_FRAMES_PCX, QT_TRANSLATE_NOOP("CSaveAsCommands", "As P&CX Files...")},
    {ID_EXPORT_FRAMES_TGA, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &TGA Files...")},
    {ID_EXPORT_FRAMES_TIFF, QT_TRANSLATE_NOOP("CSaveAsCommands", "As T&IFF Files...")},
    {ID_EXPORT_FRAMES_ICO, QT_TRANSLATE_NOOP("CSaveAsCommands", "As IC&O Files...")},
    {ID_EXPORT_FRAMES_CUR, QT_TRANSLATE_NOOP("CSaveAsCommands", "As C&UR Files...")},
    {ID_EXPORT_FRAMES_ANI, QT_TRANSLATE_NOOP("CSaveAsCommands", "As &ANI Files...")},
};

// The file filter of each frame format, by CurrentFilter code.
const char* const kExportFilters[] = {
    "GIF (Graphics Interchange Format)|*.gif||",
    "JPG (JPEG File Interchange Format)|*.jpg;*.jpeg||",
    "PNG (Portable Network Graphics)|*.png||",
    "PSD (Photoshop File Format)|*.psd||",
    "BMP (Windows Bitmap)|*.bmp;*.dib||",
    "PCX (PC Paintbrush)|*.pcx||",
    "TGA Files (Targa File Format)|*.tga||",
    "TIFF (Tag Image File Format)|*.tif;*.tiff||",
    "ICO (Windows Icons)|*.ico||",
    "CUR (Windows Cursors)|*.cur||",
    "ANI (Windows Animated Cursors)|*.ani||",
};

std::filesystem::path ToPath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}

// The frames list's selection as animation indices, ascending.
std::vector<int> SelectedFrameIndices(const CAnimotraDoc& doc) {
    std::vector<int> out;
    // Walking the document instead of the selection gives the order: frames selected as 4 and then
    // 1 still come out as {1, 4}. With nothing selected the result is empty.
    for (int i = 0; i < doc.GetFrameCount(); ++i)
        if (doc.m_session.selectedFrames.Contains(doc.GetFrame(i))) out.push_back(i);
    return out;
}

// The document's save shows its own progress; the wait cursor covers the time before it.
// The save keeps the event loop waiting, so the windows are painted first: the file dialog
// that just closed would otherwise stay on screen over them until the save ends.
template <class Save>
void WithWaitCursor(Save save) {
    // Qt keeps override cursors on a stack, so this push and the pop after the save must stay
    // paired; a cursor set further out then comes back unchanged.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // repaint() paints at once, where update() would only queue a paint event for the event loop.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->repaint();
    save();
    QApplication::restoreOverrideCursor();
}

// A save dialog says what it saves: the Save As item's format, or the frames' file kind.
QString SaveDialogTitle(int commandId) {
    // The titles are stored untranslated and translated on each call, so a static table does not
    // freeze the language of the first use.
    static const struct {
        int id;
        const char* title;
    } kTitles[] = {
        {ID_SAVE_AS_GIF, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as GIF")},
        {ID_SAVE_AS_PSD, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as PSD")},
        {ID_SAVE_AS_AVI, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as AVI Video")},
        {ID_SAVE_AS_ANI, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as Animated Cursor")},
        {ID_SAVE_AS_CUR, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as Cursor")},
        {ID_SAVE_AS_ICO, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as Icon")},
        {ID_SAVE_AS_SWF, QT_TRANSLATE_NOOP("CSaveAsCommands", "Save as Flash Movie")},
        {ID_EXPORT_HTML, QT_TRANSLATE_NOOP("CSaveAsCommands", "Export HTML Page")},
    };
    // The titles with a wording of their own are looked up first; an Export Frames id is not among
    // them and falls through to the menu table.
    for (const auto& t : kTitles)
        if (t.id == commandId) return QCoreApplication::translate("CSaveAsCommands", t.title);
    for (const ExportMenuItem& item : kExportItems)
        if (item.id == commandId) {
            // "As &GIF Files..." names the files: "Export Frames as GIF Files".
            QString text = QCoreApplication::translate("CSaveAsCommands", item.text);
            // The marks are removed after translation, because a translated text may carry its &
            // at another letter. "As P&CX Files..." becomes "As PCX Files", and with its first
            // letter lowered it gives "Export Frames as PCX Files".
            text.remove('&').remove(QStringLiteral("..."));
            return QCoreApplication::translate("CSaveAsCommands", "Export Frames %1")
                .arg(text.left(1).toLower() + text.mid(1));
        }
    // An id in neither table gives a null string, hence an empty title.
    return {};
}

// Returns the dialog it was given, so that titling fits inside the ExecFileDialog call; the
// template keeps the dialog's own type for that call.
template <class Dialog>
Dialog& Titled(Dialog& dialog, int commandId) {
    dialog.setWindowTitle(SaveDialogTitle(commandId));
    return dialog;
}

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const ExportMenuItem> SaveAsMenuItems() {
    return kSaveAsItems;
}
std::span<const ExportMenuItem> ExportFramesMenuItems() {
    return kExportItems;
}

// The handlers pass the extension with its dot, as in ".gif".
QString CSaveAsCommands::InitialName(const char* extension) const {
    return QString::fromStdString(DefaultExportFileName(m_doc, extension).string());
}

// The handlers stored in the target capture this object by pointer, so it must outlive their use
// there.
void CSaveAsCommands::Register(CCommandTarget& target) {
    // Makes the update handler of one id. The id is captured by value because the handler outlives
    // this call, and SaveCommandEnabled is asked at each update, so the item follows the
    // document's present state.
    const auto hasFrames = [this](int id) {
        return [this, id](CCmdUI& ui) { ui.Enable(SaveCommandEnabled(m_doc, id)); };
    };
    const struct {
        int id;
        void (CSaveAsCommands::*run)();
    } saves[] = {
        {ID_SAVE_AS_GIF, &CSaveAsCommands::OnSaveAsGif},
        {ID_SAVE_AS_PSD, &CSaveAsCommands::OnSaveAsPsd},
        {ID_SAVE_AS_ANI, &CSaveAsCommands::OnSaveAsAni},
        {ID_SAVE_AS_CUR, &CSaveAsCommands::OnSaveAsCur},
        {ID_SAVE_AS_ICO, &CSaveAsCommands::OnSaveAsIco},
        {ID_SAVE_AS_AVI, &CSaveAsCommands::OnSaveAsAvi},
        {ID_SAVE_AS_SWF, &CSaveAsCommands::OnSaveAsSwf},
        {ID_EXPORT_HTML, &CSaveAsCommands::OnExportHtml},
        {ID_PREVIEW_GIF_BROWSER, &CSaveAsCommands::OnPreviewGifInBrowser},
        {ID_PREVIEW_SWF_BROWSER, &CSaveAsCommands::OnPreviewFlashInBrowser},
    };
    for (const auto& s : saves) {
        // The member pointer is copied into the handler, since the table it comes from is gone
        // when Register returns.
        target.OnCommand(s.id, [this, run = s.run] { (this->*run)(); });
        target.OnUpdate(s.id, hasFrames(s.id));
    }
    // Codes run from 1 to 11, the size of kExportItems. The lookup's result is used without a
    // test, so each of these codes must have a format; a format added to one table needs its entry
    // in the others at the same position.
    for (int code = 1; code <= int(std::size(kExportItems)); ++code) {
        const int id = FindFrameExportFormat(code)->commandId;
        target.OnCommand(id, [this, code] { OnExportFrames(code); });
        target.OnUpdate(id, hasFrames(id));
    }
}

void CSaveAsCommands::OnSaveAsGif() {
    // The global palette option starts from the stored setting, where any value but 0 means on.
    CBrowseGIF2Dialog dialog(m_parent, InitialName(".gif"),
                             m_doc.Settings().ConstructGlobalPalette != 0);
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_GIF))) return;
    GifSaveChoice choice{ToPath(dialog.ChosenPath()), dialog.GlobalPalette()};
    // The namespace is spelled out because the plain name would find this class's own member,
    // which takes no arguments and hides the document's function. The other handlers do the same.
    WithWaitCursor([&] { animotra::OnSaveAsGif(m_doc, choice); });
}

// PSD has no options, so the general export dialog is enough and only the path is handed over.
void CSaveAsCommands::OnSaveAsPsd() {
    CExportFileDialog dialog(m_parent, QStringLiteral("PSD (Photoshop File Format)|*.psd||"),
                             QStringLiteral("PSD"), InitialName(".psd"));
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_PSD))) return;
    WithWaitCursor([&] { animotra::OnSaveAsPsd(m_doc, ToPath(dialog.ChosenPath())); });
}

void CSaveAsCommands::OnSaveAsAni() {
    // Both tests come before the dialog: a canvas that does not fit ends the command without
    // asking for a name, and GetFrame(0) is reached only when there is a first frame.
    if (!IconCanvasFits(m_doc, kFormatANI) || m_doc.GetFrameCount() == 0) return;
    CBrowseANIDialog dialog(m_parent, InitialName(".ani"), m_doc, m_doc.GetFrame(0));
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_ANI))) return;
    // An animated cursor gets a single hot spot, taken apart here into the choice's two
    // coordinates.
    const Point hot = dialog.HotSpot();
    AniSaveChoice choice{ToPath(dialog.ChosenPath()), hot.x, hot.y};
    WithWaitCursor([&] { animotra::OnSaveAsAni(m_doc, choice); });
}

void CSaveAsCommands::OnSaveAsCur() {
    if (!IconCanvasFits(m_doc, kFormatCUR) || m_doc.GetFrameCount() == 0) return;
    CBrowseCUR2Dialog dialog(m_parent, InitialName(".cur"), m_doc);
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_CUR))) return;
    // Unlike the animated cursor, this format takes the dialog's whole set of hot spots.
    CurSaveChoice choice{ToPath(dialog.ChosenPath()), dialog.HotSpots()};
    WithWaitCursor([&] { animotra::OnSaveAsCur(m_doc, choice); });
}

void CSaveAsCommands::OnSaveAsIco() {
    // The canvas is checked before the user is asked for a name.
    if (!IconCanvasFits(m_doc, kFormatICO)) return;
    CExportFileDialog dialog(m_parent, QStringLiteral("ICO (Windows Icons)|*.ico||"),
                             QStringLiteral("ICO"), InitialName(".ico"));
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_ICO))) return;
    WithWaitCursor([&] { animotra::OnSaveAsIco(m_doc, ToPath(dialog.ChosenPath())); });
}

void CSaveAsCommands::OnSaveAsAvi() {
    if (m_doc.GetFrameCount() == 0) return;
    // The cast binds before the mask, which keeps the three colour bytes and clears the top one:
    // 0xFF112233 becomes 0x112233.
    CBrowseAVIDialog dialog(m_parent, InitialName(".avi"), m_doc,
                            COLORREF(m_doc.Settings().DefaultBackgroundColor) & 0xFFFFFF);
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_AVI))) return;
    // The options are read once after the dialog closes; the dialog itself lives until the handler
    // ends, so the path can still be read inside the save.
    const AviSaveSettings settings = dialog.Settings();
    WithWaitCursor([&] { animotra::OnSaveAsAvi(m_doc, ToPath(dialog.ChosenPath()), settings); });
}

void CSaveAsCommands::OnSaveAsSwf() {
    const CSettings& settings = m_doc.Settings();
    // The third argument preselects JPEG bitmaps, which FlashEncode stores as 0. The proposed
    // frame rate may lie outside the dialog's range, as the dialog clamps it to 1..30.
    CBrowseSWFDialog dialog(m_parent, InitialName(".swf"), settings.FlashEncode == 0,
                            settings.FlashJpegQualityForUse(), ProposedSwfFrameRate(m_doc));
    if (!ExecFileDialog(Titled(dialog, ID_SAVE_AS_SWF))) return;
    SwfSaveChoice choice{ToPath(dialog.ChosenPath()), dialog.Jpeg(), dialog.Quality(),
                         dialog.FrameRate()};
    WithWaitCursor([&] { animotra::OnSaveAsSwf(m_doc, choice); });
}

void CSaveAsCommands::OnExportHtml() {
    CBrowseHtmlDialog dialog(m_parent, InitialName(".htm"));
    if (!ExecFileDialog(Titled(dialog, ID_EXPORT_HTML))) return;
    // Flash() decides which of the two animations the page shows.
    HtmlExportChoice choice{ToPath(dialog.ChosenPath()), dialog.Flash()};
    WithWaitCursor([&] { animotra::OnExportHtml(m_doc, choice); });
}

// A preview asks for no name or options and works from the document alone.
void CSaveAsCommands::OnPreviewGifInBrowser() {
    WithWaitCursor([&] { animotra::OnPreviewGifInBrowser(m_doc); });
}

void CSaveAsCommands::OnPreviewFlashInBrowser() {
    WithWaitCursor([&] { animotra::OnPreviewFlashInBrowser(m_doc); });
}

void CSaveAsCommands::OnExportFrames(int formatCode) {
    const FrameExportFormat* format = FindFrameExportFormat(formatCode);
    // A null format must return before kExportFilters is indexed, since the code is the index plus
    // one: code 3 reads entry 2, the PNG filter.
    if (!format || !IconCanvasFits(m_doc, format->format)) return;
    const QString filter = QString::fromLatin1(kExportFilters[formatCode - 1]);
    // Skips the leading dot, so ".png" gives the dialog "PNG".
    const QString extension = QString::fromLatin1(format->extension + 1).toUpper();
    const QString initial = InitialName(format->extension);
    // Besides setting the dialog's first choice between all and selected frames, this decides
    // nothing; what counts is SelectedOnly() after the dialog closes.
    const bool hasSelection = DefaultSelectedOnly(m_doc);

    FramesExportChoice choice;
    // This pointer owns the dialog, whichever kind is made. The two below are plain views of the
    // same object with its derived type, at most one of them set, and they later tell which extra
    // options to read.
    std::unique_ptr<CSaveFramesToPicFilesDlg> dialog;
    CSaveFramesToJPGDlg* jpeg = nullptr;
    CSaveFramesToCURDlg* cursor = nullptr;
    if (format->format == kFormatJPEG) {
        jpeg =
            new CSaveFramesToJPGDlg(m_parent, initial, hasSelection, m_doc.Settings().JPGQuality);
        dialog.reset(jpeg);
    } else if (format->format == kFormatCUR || format->format == kFormatANI) {
        // The cursor dialog is made only for a document with frames.
        if (m_doc.GetFrameCount() == 0) return;
        cursor = new CSaveFramesToCURDlg(m_parent, filter, extension, initial, hasSelection, m_doc,
                                         SelectedFrameIndices(m_doc));
        dialog.reset(cursor);
    } else {
        dialog = std::make_unique<CSaveFramesToPicFilesDlg>(m_parent, filter, extension, initial,
                                                            hasSelection);
    }
    if (!ExecFileDialog(Titled(*dialog, format->commandId))) return;
    choice.path = ToPath(dialog->ChosenPath());
    choice.selectedOnly = dialog->SelectedOnly();
    // The choice keeps its initial JPEG quality and hot spot unless the matching dialog was the
    // one shown.
    if (jpeg) choice.jpegQuality = jpeg->Quality();
    if (cursor) {
        const Point hot = cursor->HotSpot();
        choice.hotX = hot.x;
        choice.hotY = hot.y;
    }
    WithWaitCursor([&] { animotra::OnExportFrames(m_doc, formatCode, choice); });
}

}  // namespace animotra::gui
