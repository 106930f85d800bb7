/*
 * Turns file names and format lists into what the file dialogs need. The filters are built from
 * blank-separated extensions by one helper, and the save prompt runs its starting name through
 * ProposeProjectFileName, so it opens with a project name whatever was passed in.
 */
#include "gui/app/doc_manager.h"

#include <QFileDialog>

#include "gui/io/export_file_dialog.h"

namespace animotra::gui {

// "/a.b/cat.gif" gives "/a.b/cat.amt" and "/a.b/cat" gives "/a.b/cat.amt": in the second the last
// dot lies before the base, so it belongs to a folder. In ".gif" the dot is at the base itself,
// and the result is ".gif.amt".
std::string ProposeProjectFileName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > base) return name.substr(0, dot + 1) + "amt";
    return name + ".amt";
}

namespace {
struct FilterRow {
    const char* name;
    const char* extensions;  // blank-separated, lower case
};
// The first row repeats the extensions of the rows after it, so a new format has to be entered
// twice: there and in a row of its own.
constexpr FilterRow kOpenFilters[] = {
    {"All Supported Formats",
     "amt gif bmp dib jpg jpeg pcx png tga tiff tif psd ico cur ani emf wmf"},
    {"AMT (Orvanta Animotra)", "amt"},
    {"GIF (Graphics Interchange Format)", "gif"},
    {"BMP (Windows Bitmap)", "bmp dib"},
    {"JPG (JPEG File Interchange Format)", "jpg jpeg"},
    {"PCX (PC Paintbrush)", "pcx"},
    {"PNG (Portable Network Graphics)", "png"},
    {"TIFF (Tag Image File Format)", "tif tiff"},
    {"TGA Files (Targa File Format)", "tga"},
    {"PSD (Photoshop File Format)", "psd"},
    {"ICO (Windows Icons)", "ico"},
    {"CUR (Windows Cursors)", "cur"},
    {"ANI (Windows Animated Cursors)", "ani"},
    {"WMF (Windows Metafile)", "wmf"},
    {"EMF (Windows Enhanced Metafile)", "emf"},
};

// Qt's file dialog matches its patterns without regard to case, so "PHOTO.GIF" is listed under
// "*.gif": each extension is named once.
QString FilterEntry(const char* name, const char* extensions) {
    // The row "BMP (Windows Bitmap)" with "bmp dib" becomes "BMP (Windows Bitmap) (*.bmp *.dib)".
    QStringList patterns;
    for (const QString& ext : QString::fromLatin1(extensions).split(' ', Qt::SkipEmptyParts))
        patterns << "*." + ext;
    return QString::fromLatin1(name) + " (" + patterns.join(' ') + ")";
}
}  // namespace

QString ProjectFileFilter() {
    return FilterEntry("Orvanta Animotra File", "amt");
}

QString OpenImageFilter() {
    QStringList entries;
    for (const FilterRow& row : kOpenFilters) entries << FilterEntry(row.name, row.extensions);
    return entries.join(QStringLiteral(";;"));
}

QString OpenAviFilter() {
    return FilterEntry("Microsoft AVI Files", "avi");
}

std::optional<QString> CGifDocManager::DoPromptFileName(QWidget* parent, const QString& name,
                                                        const QString& title) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(ProjectFileFilter());
    // Qt adds this only to a name typed without a suffix. Another suffix typed by the user comes
    // back unchanged, and CDocumentShell::PromptSaveName replaces it afterwards.
    dialog.setDefaultSuffix(QStringLiteral("amt"));
    dialog.selectFile(QString::fromStdString(ProposeProjectFileName(name.toStdString())));
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace animotra::gui
