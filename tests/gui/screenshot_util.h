// What the screenshot tests share: waiting while the event loop paints, and saving a window's
// picture where the gui_screenshot test collects them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace animotra::gui::test {

inline void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Saves the window's picture under the screenshot folder and says where.
inline void SaveShot(QWidget* window, const QByteArray& out, const QString& name) {
    QDir().mkpath(QString::fromUtf8(out));
    const QString png = QDir(QString::fromUtf8(out)).filePath(name);
    ASSERT_TRUE(window->grab().save(png, "PNG"));
    ASSERT_TRUE(QFileInfo(png).size() > 0);
    std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
}

}  // namespace animotra::gui::test
