// The whole program as main builds it, started on a temporary settings file, with the message
// boxes and file dialogs answered by the test; and the outside tools that read back what the
// program wrote.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "base/settings.h"
#include "files/save_roads.h"
#include "gui/app/animotra_app.h"
#include "gui/app/document_shell.h"
#include "gui/app/main_frame.h"
#include "gui/io/export_file_dialog.h"
#include "gui/platform/string_table.h"
#include "gui_test_app.h"
#include "model/frame_object.h"
#include "raster/dib.h"
#include "test_start_options.h"

// Test messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace animotra::gui::test {

// frames frames of a width x height canvas on white; frame k shows a red square at (2 + 3k, 2)
// and a blue square that stays at the bottom right, so frames differ in a small area only.
inline void MakeMovingSquare(CAnimation& a, int frames, int width = 24, int height = 20) {
    a.m_nWidth = width;
    a.m_nHeight = height;
    a.m_nGifVersion = 2;
    RefPtr<CFrameObject> back(new CFrameObject(0));
    back->SetImage(CreateSolidDIB(width, height, 0xFFFFFF, 255));
    RefPtr<CFrameObject> red(new CFrameObject(0));
    red->SetImage(CreateSolidDIB(6, 6, 0x0000FF, 255));
    RefPtr<CFrameObject> blue(new CFrameObject(0));
    blue->SetImage(CreateSolidDIB(5, 4, 0xFF0000, 255));
    for (CFrameObject* o : {back.get(), red.get(), blue.get()}) a.m_objects.AddTail(o);
    for (int k = 0; k < frames; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10 + k)));
        const Point at[3] = {{0, 0}, {(2 + 3 * k) % (width - 6), 2}, {width - 6, height - 5}};
        for (int j = 0; j < 3; ++j) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(j));
            p->m_nLeft = at[j].x;
            p->m_nTop = at[j].y;
            p->m_bVisible = true;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

// Runs a tool and gives its standard output; empty with a test failure when it did not exit 0.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString RunPython(const QString& script, const QStringList& args) {
    return RunTool(QStringLiteral("/usr/bin/python3"), QStringList{"-c", script} + args);
}

// Runs work on the next modal dialog once the command has opened it.
inline void OnNextDialog(std::function<void(QDialog&)> work) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        work(*dialog);
    });
    timer->start();
}

struct AppFixture : ::testing::Test {
    void SetUp() override {
        App();
        // The settings and desktop files of this test alone.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        AppSettings() = CSettings();
        SetMessageBoxHandler(
            [this](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons) {
                messages << t;
                return answer;
            });
    }
    void TearDown() override {
        app.reset();
        SetMessageBoxHandler(nullptr);
        SetFileDialogAnswer(nullptr);
    }
    void Start(const QStringList& args = {}) {
        app = std::make_unique<CAnimotraApp>();
        StartOptions opt = test::TestStartOptions(dir);
        ASSERT_TRUE(app->InitInstance(args, opt));
        frame = app->MainFrame();
        shell = app->DocumentShell();
        ASSERT_NE(shell, nullptr);
    }
    // Writes the animation as a GIF and opens it as the user would.
    void StartWith(int frames, int width = 24, int height = 20) {
        CAnimation a;
        MakeMovingSquare(a, frames, width, height);
        const QString gif = dir.filePath("walk.gif");
        ASSERT_TRUE(a.SaveToFile(gif.toStdString(), {}, nullptr));
        Start({gif});
    }
    CAnimotraDoc& Doc() { return shell->Doc(); }

    // The action of the id in the menu reached through the menu bar by the titles (without
    // their '&'), after the menu's update handlers ran as on opening it.
    QAction* MenuItem(const QStringList& titles, int id) {
        QList<QAction*> actions = frame->menuBar()->actions();
        QMenu* menu = nullptr;
        for (const QString& title : titles) {
            menu = nullptr;
            for (QAction* a : actions)
                if (a->menu() && a->menu()->title().remove('&') == title) menu = a->menu();
            if (!menu) {
                ADD_FAILURE() << "no menu " << title.toStdString();
                return nullptr;
            }
            emit menu->aboutToShow();
            actions = menu->actions();
        }
        for (QAction* a : actions)
            if (a->data().toInt() == id) return a;
        ADD_FAILURE() << "no item " << id << " in " << titles.join('>').toStdString();
        return nullptr;
    }
    // Chooses the item as the user does; false when it was disabled.
    bool Choose(const QStringList& titles, int id) {
        QAction* a = MenuItem(titles, id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    // The next file dialog: the proposed name is kept, then the test works the panel and the
    // file is chosen.
    void AnswerDialog(const QString& path, std::function<void(QFileDialog&)> work = {}) {
        SetFileDialogAnswer([this, path, work](QFileDialog& d) {
            ++dialogs;
            // The name the dialog proposes, as its name field shows it.
            const auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposed =
                !name || name->text().isEmpty() ? QString() : d.directory().filePath(name->text());
            if (work) work(d);
            d.selectFile(path);
            static_cast<QDialog&>(d).accept();  // QFileDialog hides it
        });
    }

    QTemporaryDir dir;
    std::unique_ptr<CAnimotraApp> app;
    CMainFrame* frame = nullptr;
    CDocumentShell* shell = nullptr;
    QStringList messages;
    // What every message box is answered.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString proposed;
    int dialogs = 0;
};

}  // namespace animotra::gui::test
