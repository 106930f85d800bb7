/*
 * Keeps integer settings and the recent-file list in an INI file through QSettings. The store
 * prefixes each key with its group, while the list works in memory and touches the file only in
 * Load and Save, so a change made by Add or Remove lasts only if Save follows.
 */
#include "gui/platform/settings_store.h"

#include <QFileInfo>

namespace animotra::gui {
namespace {
const QString kGroup = QStringLiteral("Default");
const QString kRecentGroup = QStringLiteral("Recent File List");
}  // namespace

CQSettingsStore::CQSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Orvanta"),
                                             QStringLiteral("Orvanta Animotra"))) {}

CQSettingsStore::CQSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

std::optional<int64_t> CQSettingsStore::ReadInt(std::string_view key) {
    const QString name = kGroup + '/' + QString::fromUtf8(key.data(), qsizetype(key.size()));
    const QVariant v = m_settings->value(name);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    // Text such as 12abc fails to convert and leaves ok false.
    const qlonglong n = v.toLongLong(&ok);
    // A value that is not a number counts as missing: its default applies.
    if (!ok) return std::nullopt;
    return int64_t(n);
}

void CQSettingsStore::WriteInt(std::string_view key, int32_t value) {
    m_settings->setValue(kGroup + '/' + QString::fromUtf8(key.data(), qsizetype(key.size())),
                         value);
}

void CRecentFileList::Add(const QString& path) {
    const QString abs = QFileInfo(path).absoluteFilePath();
    // Removing first moves a known path to the front: adding C to A,B,C,D gives C,A,B,D, and
    // adding E instead pushes D out.
    m_files.removeAll(abs);
    m_files.prepend(abs);
    while (m_files.size() > kSize) m_files.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_files.size()) m_files.removeAt(index);
}

void CRecentFileList::Load(QSettings& settings) {
    m_files.clear();
    for (int i = 1; i <= kSize; ++i) {
        const QString f =
            settings.value(kRecentGroup + QStringLiteral("/File%1").arg(i)).toString();
        // Gaps and duplicates close up, so File1 and File3 alone load as entries 0 and 1.
        if (!f.isEmpty() && !m_files.contains(f)) m_files.append(f);
    }
}

void CRecentFileList::Save(QSettings& settings) const {
    // Without this, a list shrunk from four files to two would leave File3 and File4 behind for
    // the next Load.
    settings.remove(kRecentGroup);
    for (int i = 0; i < m_files.size(); ++i)
        settings.setValue(kRecentGroup + QStringLiteral("/File%1").arg(i + 1), m_files[i]);
}

}  // namespace animotra::gui
