/*
 * Checks that settings and the recent file list survive a trip through an INI file. Values are
 * written through the store and read back both raw and through a second store, so key names and
 * values are covered.
 */
#include "gui/platform/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace animotra::gui {
namespace {

TEST(QSettingsStore, EverySettingIsWrittenUnderDefaultAndReadBack) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("a.ini");
    CSettings out;
    out.DefaultDelay = 35;
    out.PaintForeColor = 0x123456;
    {
        // The store is closed before the file is opened again for reading.
        CQSettingsStore store(ini);
        out.SaveSettings(store);
        store.Sync();
    }
    QSettings raw(ini, QSettings::IniFormat);
    raw.beginGroup("Default");
    // Equal counts together with every name found mean that no extra key was written.
    EXPECT_EQ(size_t(raw.childKeys().size()), SettingsTable().size());
    for (const SettingRow& row : SettingsTable()) EXPECT_TRUE(raw.contains(row.name)) << row.name;
    raw.endGroup();

    CQSettingsStore store(ini);
    CSettings in;
    in.LoadSettings(store);
    EXPECT_EQ(in.DefaultDelay, 35);
    EXPECT_EQ(in.PaintForeColor, 0x123456);
}

TEST(QSettingsStore, MissingOrNonNumericValuesAreMissing) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("b.ini");
    {
        QSettings raw(ini, QSettings::IniFormat);
        raw.setValue("Default/DefaultDelay", "abc");
        raw.setValue("Default/UndoMaxTimes", -5);
    }
    CQSettingsStore store(ini);
    EXPECT_FALSE(store.ReadInt("DefaultDelay"));
    EXPECT_FALSE(store.ReadInt("NoSuchKey"));
    // A negative number is a value like others, unlike "abc" above.
    EXPECT_EQ(store.ReadInt("UndoMaxTimes"), -5);
}

TEST(RecentFileList, KeepsFourNewestFirstWithoutDuplicatesAndPersists) {
    QTemporaryDir dir;
    CRecentFileList list;
    for (const char* f : {"/a/1.amt", "/a/2.amt", "/a/3.amt", "/a/4.amt", "/a/5.amt", "/a/3.amt"})
        list.Add(f);
    // After five files the list is 5, 4, 3, 2; adding 3 again moves it to the front.
    EXPECT_EQ(list.Files(), (QStringList{"/a/3.amt", "/a/5.amt", "/a/4.amt", "/a/2.amt"}));
    QSettings raw(dir.filePath("c.ini"), QSettings::IniFormat);
    list.Save(raw);
    CRecentFileList again;
    again.Load(raw);
    EXPECT_EQ(again.Files(), list.Files());
    again.Remove(0);
    again.Save(raw);
    // Saving three files must also remove the fourth key, or the next load would bring the old
    // entry back.
    EXPECT_FALSE(raw.contains("Recent File List/File4"));
}

}  // namespace
}  // namespace animotra::gui
