// What the screenshot tests share: saving a window's picture where the gui_screenshot test
// collects them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>

#include "gui_test_app.h"

namespace animotra::gui::test {

// Saves the window's picture under the screenshot folder and says where.
inline void SaveShot(QWidget* window, const QByteArray& out, const QString& name) {
    QDir().mkpath(QString::fromUtf8(out));
    const QString png = QDir(QString::fromUtf8(out)).filePath(name);
    ASSERT_TRUE(window->grab().save(png, "PNG"));
    ASSERT_TRUE(QFileInfo(png).size() > 0);
    std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
}

}  // namespace animotra::gui::test
