/*
 * Gathers the choices for saving an animation as AVI in three tab pages below the file controls.
 * Each page keeps its state in its widgets and members, and Settings reads them together when
 * called. The fill page gives a picked colour to its button and its preview, the compression page
 * enables its encoder controls to match the choice, and the audio page checks a path for usable
 * sound once it is chosen or typed. A failed check tells the user but leaves the path in place.
 */
#include "gui/io/avi_save_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/resource_ids.h"
#include "gui/controls/color_button.h"
#include "gui/io/export_dialogs.h"
#include "gui/io/hot_spot_picker.h"
#include "gui/platform/string_table.h"
#include "model/animation.h"

namespace animotra::gui {

// ---- Background Color ----

CSaveAVIOptionPage::CSaveAVIOptionPage(const CAnimation& animation, CAnimFrame* firstFrame,
                                       COLORREF fill, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("BackgroundPage"));
    auto* group = new QGroupBox(tr("Fill transparent areas with"), this);
    m_button = new CColorButton(tr("Background Color"), group);
    m_button->setObjectName(QStringLiteral("BackgroundColor"));
    m_button->setIconSize(QSize(40, 22));
    m_button->setToolTip(tr("The colour that shows where the frames are transparent"));
    auto* groupRow = new QVBoxLayout(group);
    groupRow->addWidget(m_button);
    groupRow->addStretch();

    m_preview = new CHotSpotPickerWnd(this);
    m_preview->setObjectName(QStringLiteral("BackgroundPreview"));
    m_preview->setFixedSize(180, 130);
    m_preview->SetMarker(false);
    m_preview->SetAnimation(&animation);
    m_preview->SetFrame(firstFrame);
    // Looking only: a click picks nothing here.
    m_preview->viewport()->setCursor(Qt::ArrowCursor);

    auto* row = new QHBoxLayout(this);
    row->addWidget(group, 0, Qt::AlignVCenter);
    row->addWidget(m_preview);
    row->addStretch();

    ShowFill(fill);
    connect(m_button, &CColorButton::colorChosen, this, &CSaveAVIOptionPage::ShowFill);
}

COLORREF CSaveAVIOptionPage::FillColor() const {
    return m_button->Color();
}

// The button holds the colour that FillColor returns; the preview gets only its low 24 bits, so
// 0x02FFFFFF arrives as 0xFFFFFF. The colour is set before PrepareImage so that the new picture is
// made with it.
void CSaveAVIOptionPage::ShowFill(COLORREF fill) {
    m_button->SetColor(fill);
    m_preview->SetFillColor(fill & 0xFFFFFF);
    m_preview->PrepareImage();
    m_preview->UpdateScrollBars();
    m_preview->viewport()->update();
}

// ---- Compression ----

CCompressAVIOptionPage::CCompressAVIOptionPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CompressionPage"));
    // The position in this table is the button id, the index in m_radios and the value Choose
    // stores, so the order must match the AviCompression values.
    const struct {
        const char* text;
        const char* name;
    } radios[4] = {
        {QT_TR_NOOP("Non&e (full frames)"), "CompressNone"},
        {QT_TR_NOOP("&Video 1"), "CompressVideo1"},
        {QT_TR_NOOP("&RLE8 (256 colours)"), "CompressRle8"},
        {QT_TR_NOOP("&Other encoder:"), "CompressEncoder"},
    };
    auto* group = new QButtonGroup(this);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(tr(radios[i].text), this);
        m_radios[i]->setObjectName(QString::fromLatin1(radios[i].name));
        group->addButton(m_radios[i], i);
        grid->addWidget(m_radios[i], i, 0);
    }
    // In place of a system codec dialog: the AVI encoders this FFmpeg has, at a quality.
    m_encoders = new QComboBox(this);
    m_encoders->setObjectName(QStringLiteral("EncoderList"));
    // The user sees the label; the name travels as item data, which Encoder reads back.
    for (const AviEncoderChoice& e : AviEncoders())
        m_encoders->addItem(QString::fromStdString(e.label), QString::fromStdString(e.name));
    m_quality = new CJpegQualityRow(75, this);
    grid->addWidget(m_encoders, 3, 1);
    grid->addWidget(m_quality, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    // Without encoders the radio cannot be picked, as Encoder would have only an empty name to
    // give.
    m_radios[kAviEncoder]->setEnabled(m_encoders->count() > 0);
    m_radios[kAviRle8]->setChecked(true);
    // Checking a radio from code does not send idClicked, so Choose is called directly to bring
    // m_choice and the encoder controls into line.
    Choose(kAviRle8);
    connect(group, &QButtonGroup::idClicked, this, &CCompressAVIOptionPage::Choose);
}

void CCompressAVIOptionPage::Choose(int choice) {
    m_choice = choice;
    m_encoders->setEnabled(choice == kAviEncoder);
    m_quality->setEnabled(choice == kAviEncoder);
}

std::string CCompressAVIOptionPage::Encoder() const {
    return m_encoders->currentData().toString().toStdString();
}

int CCompressAVIOptionPage::Quality() const {
    return std::clamp(m_quality->Quality(), 1, 100);
}

// ---- Audio ----

CImportAudioPage::CImportAudioPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AudioPage"));
    m_hasAudio = new QCheckBox(tr("The file has an audio stream"), this);
    m_hasAudio->setObjectName(QStringLiteral("HasAudio"));
    // It only tells: the save takes the sound of any path given.
    m_hasAudio->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the mouse is not enough, since the space key could still toggle a focused box.
    m_hasAudio->setFocusPolicy(Qt::NoFocus);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("AudioPath"));
    m_edit->setPlaceholderText(tr("No sound"));
    m_browse = new QPushButton(tr("&Browse..."), this);
    m_browse->setObjectName(QStringLiteral("BrowseAudio"));
    auto* label = new QLabel(tr("So&und of an AVI or WAV file:"), this);
    label->setBuddy(m_edit);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(m_browse, 1, 1);
    grid->addWidget(m_hasAudio, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(m_browse, &QPushButton::clicked, this, &CImportAudioPage::OnBrowse);
    // The signal comes from Return or a loss of focus, not from setText, so a browsed path is not
    // checked a second time through here.
    connect(m_edit, &QLineEdit::editingFinished, this, &CImportAudioPage::OnEditFinished);
}

void CImportAudioPage::OnBrowse() {
    // The page waits for the answer; the dialog runs on this thread like every other window.
    setEnabled(false);
    QFileDialog dialog(window(), tr("Audio File"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilterFromPipes(QStringLiteral(
        "Audio File(s)(*.avi;*.wav)|*.avi;*.wav|AVI Files(*.avi)|*.avi|WAV Files(*.wav)|*.wav||")));
    dialog.setDefaultSuffix(QStringLiteral("avi"));
    FitFileDialog(dialog);
    QString chosen;
    if (ExecFileDialog(dialog) && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().front();
    // A cancelled dialog leaves chosen empty, which clears the path. The page is enabled again
    // only after this call, because the check may show a message box.
    OnAudioFileChosen(chosen);
    setEnabled(true);
}

QString CImportAudioPage::AudioPath() const {
    return m_edit->text();
}

void CImportAudioPage::OnAudioFileChosen(const QString& path) {
    // Remembered so that OnEditFinished can skip this path later. An empty path is not probed and
    // just clears the check box.
    m_path = path;
    m_edit->setText(path);
    m_hasAudio->setChecked(!path.isEmpty() && Probe(path));
}

void CImportAudioPage::OnEditFinished() {
    // Leaving for Cancel ends the dialog: nothing is to be checked then.
    QWidget* next = QApplication::focusWidget();
    if (auto* box = window()->findChild<QDialogButtonBox*>();
        box && next && next == box->button(QDialogButtonBox::Cancel))
        return;
    // An unchanged path is not probed again, so its message does not repeat. An empty one goes on
    // and clears the check box.
    if (m_edit->text() == m_path && !m_path.isEmpty()) return;
    // Set before Probe, so that a signal sent while its message box is open finds the path already
    // taken and returns above.
    m_path = m_edit->text();
    m_hasAudio->setChecked(!m_path.isEmpty() && Probe(m_path));
}

bool CImportAudioPage::Probe(const QString& path) {
    if (AviCanCopyAudio(std::filesystem::path(path.toStdString()))) return true;
    AppMessageBox(IDS_NO_AUDIO_STREAM, path, QMessageBox::Critical, QMessageBox::Ok, this);
    return false;
}

// ---- the dialog ----

CBrowseAVIDialog::CBrowseAVIDialog(QWidget* parent, const QString& initialName,
                                   const CAnimation& animation, COLORREF fill)
    : CExportFileDialog(parent, QStringLiteral("Microsoft AVI Files(*.avi)|*.avi||"),
                        QStringLiteral("AVI"), initialName) {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("AviOptions"));
    // An animation without frames has no first frame, so the background page gets null.
    CAnimFrame* first = animation.GetFrameCount() > 0 ? animation.GetFrame(0) : nullptr;
    m_background = new CSaveAVIOptionPage(animation, first, fill, m_tabs);
    m_compression = new CCompressAVIOptionPage(m_tabs);
    m_audio = new CImportAudioPage(m_tabs);
    m_tabs->addTab(m_background, tr("Background Color"));
    m_tabs->addTab(m_compression, tr("Compression"));
    m_tabs->addTab(m_audio, tr("Audio"));
    m_tabs->setCurrentWidget(m_compression);
    SetOptionsPanel(m_tabs);
}

// The encoder and quality are filled in only for kAviEncoder and otherwise keep their defaults.
// The sound path is the edit's present text, whether or not its check succeeded, and an empty text
// gives an empty path.
AviSaveSettings CBrowseAVIDialog::Settings() const {
    AviSaveSettings s;
    s.compression = m_compression->Choice();
    if (s.compression == kAviEncoder) {
        s.encoder = m_compression->Encoder();
        s.quality = m_compression->Quality();
    }
    s.fill = m_background->FillColor();
    s.audio = std::filesystem::path(m_audio->AudioPath().toStdString());
    return s;
}

}  // namespace animotra::gui
