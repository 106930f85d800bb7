// The user's settings file: INI format, organisation "Orvanta", application "Orvanta Animotra".
// Settings live in the group "Default"; the recent-file list beside them.
#pragma once

#include <QSettings>
#include <QStringList>
#include <memory>

#include "base/settings.h"

namespace animotra::gui {

class CQSettingsStore final : public ISettingsStore {
public:
    // The user's own file.
    CQSettingsStore();
    // A given file (tests).
    explicit CQSettingsStore(const QString& iniPath);

    std::optional<int64_t> ReadInt(std::string_view key) override;
    void WriteInt(std::string_view key, int32_t value) override;
    void Sync() { m_settings->sync(); }
    QSettings& Raw() { return *m_settings; }

private:
    std::unique_ptr<QSettings> m_settings;
};

// The four most recent files, newest first.
class CRecentFileList {
public:
    static constexpr int kSize = 4;
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Files() const { return m_files; }
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

private:
    QStringList m_files;
};

}  // namespace animotra::gui
