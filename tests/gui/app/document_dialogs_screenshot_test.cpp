// Pictures of the dialogs of the document's commands (Canvas Size, Resize, Make Same Delay,
// Reverse Order, New Animation, Preferences), for a person to look at. They run under the
// virtual X server (the gui_screenshot test) and are skipped elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <cstdio>

#include "../gui_test_app.h"
#include "base/settings.h"
#include "gui/app/document_dialogs.h"
#include "gui/app/frame_commands_ui.h"
#include "gui/app/new_animation_dialog.h"
#include "gui/app/preferences_dialog.h"
#include "gui/app/property_pages.h"
#include "gui/controls/integer_edit.h"

namespace animotra::gui {
namespace {

void Shot(QWidget& window, const QByteArray& out, const QString& name) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    QDir().mkpath(QString::fromUtf8(out));
    const QString png = QDir(QString::fromUtf8(out)).filePath(name);
    ASSERT_TRUE(window.grab().save(png, "PNG"));
    std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
    window.hide();
}

TEST(Screenshot, DialogsOfTheDocumentCommands) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    CSettings settings;
    settings.ReferencePos = 4;
    CCanvasSizeDialog canvas(settings, 120, 80);
    canvas.Sizes()->Edit(SizeField::WidthPixels)->SetValue(150);
    Shot(canvas, out, QStringLiteral("canvas_size_dialog.png"));
    settings.ResizingReference = 1;
    CCanvasSizeDialog byOffset(settings, 50, 50);
    Shot(byOffset, out, QStringLiteral("canvas_size_dialog_offset.png"));
    CResizeDialog resize(120, 80, true);
    Shot(resize, out, QStringLiteral("resize_dialog.png"));
    CMakeSameDelayDialog delay(20, false);
    Shot(delay, out, QStringLiteral("same_delay_dialog.png"));
    // The other three dialogs of the document's commands, beside these.
    CReverseFramesDialog reverse;
    Shot(reverse, out, QStringLiteral("reverse_order_dialog.png"));
    CNewAnimationDialog newAnimation(settings);
    Shot(newAnimation, out, QStringLiteral("new_animation_dialog.png"));
    CPreferencesDialog preferences(PreferenceValues{});
    Shot(preferences, out, QStringLiteral("preferences_dialog.png"));
}

}  // namespace
}  // namespace animotra::gui
