/*
 * Builds the About dialog in its constructor and opens the licence in a second window when the
 * link is activated. Both windows draw on the program's embedded resources, which are registered
 * before the first read. Child widgets and layouts are owned through Qt's parent links, so no
 * destructor is needed here.
 */
#include "gui/app/about_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/controls/theme_icon.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    const QString title = LoadStringText(IDS_APP_TITLE);
    setWindowTitle(tr("About %1").arg(title));
    // The icon below is loaded from a resource path, so registration has to come first.
    RegisterGuiResources();
    const QIcon icon(QStringLiteral(":/res/orvanta-animotra.svg"));
    setWindowIcon(icon);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutIcon"));
    picture->setPixmap(icon.pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The label shows rich text, so the title is escaped to keep a character such as & or < from
    // being read as markup.
    auto* name = new QLabel(QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped()), this);
    auto* version = new QLabel(tr("Version %1").arg(QStringLiteral(ANIMOTRA_VERSION)), this);
    version->setObjectName(QStringLiteral("AboutVersion"));
    auto* what = new QLabel(
        tr("An editor for animated images: frames, objects, transition effects, banner text "
           "and GIF optimisation."),
        this);
    what->setWordWrap(true);
    auto* licence = new QLabel(
        tr("This program is free software, licensed under the GNU General Public License, "
           "version 3 or (at your option) any later version. It comes with no warranty."),
        this);
    licence->setObjectName(QStringLiteral("AboutLicence"));
    licence->setWordWrap(true);
    // The target is only a marker. The label is not set to open external links, so activating it
    // emits linkActivated, and the connection below calls ShowLicence.
    m_link =
        new QLabel(QStringLiteral("<a href=\"#licence\">%1</a>").arg(tr("Read the licence")), this);
    m_link->setObjectName(QStringLiteral("AboutLicenceLink"));
    // These flags let the link be reached and activated from the keyboard as well as with the
    // mouse.
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_link, &QLabel::linkActivated, this, [this] { ShowLicence(); });

    auto* text = new QVBoxLayout;
    // The labels already have the dialog as parent; the layout only places them. The stretch after
    // them takes up spare height, keeping the text at the top beside the top-aligned icon.
    for (QLabel* l : {name, version, what, licence, m_link}) text->addWidget(l);
    text->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addSpacing(12);
    row->addLayout(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it emits rejected rather than accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// Being static, this can run before any dialog has been built, so it registers the resources
// itself instead of relying on the constructor.
QString CAboutDialog::LicenceText() {
    RegisterGuiResources();
    QFile file(QStringLiteral(":/res/LICENSE"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Each call makes a new window, and show returns at once without waiting for it to close. Closing
// deletes it through WA_DeleteOnClose; one still open goes with the About dialog, its parent. If
// the licence cannot be read, the window opens with an empty view.
void CAboutDialog::ShowLicence() {
    auto* window = new QDialog(this);
    window->setObjectName(QStringLiteral("LicenceWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Licence"));
    auto* view = new QPlainTextEdit(LicenceText(), window);
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(view);
    layout->addWidget(buttons);
    window->resize(640, 560);
    window->show();
}

}  // namespace animotra::gui
