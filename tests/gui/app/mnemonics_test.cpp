// Alt+letter reaches one control: no window, dialog or menu of the program underlines one letter
// twice where both controls can show together, and the menu bar's letters open their menus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>

#include "../app_fixture.h"
#include "gui/app/animotra_view.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/web_browser.h"

namespace animotra::gui::test {
namespace {

// A control that takes Alt+letter, with the letter and what to call it in a message.
struct Mnemonic {
    QObject* owner;   // the widget, or the menu bar for its titles
    QWidget* widget;  // where it sits, for telling whether two can show together
    QChar letter;
    QString text;
};

QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
    return {};
}

// The stacks a widget sits in, each with the page it is on: two widgets on different pages of
// one stack never show together.
std::map<const QStackedWidget*, int> Pages(const QWidget* w, const QWidget* top) {
    std::map<const QStackedWidget*, int> pages;
    for (const QWidget* child = w; child && child != top; child = child->parentWidget())
        if (auto* stack = qobject_cast<const QStackedWidget*>(child->parentWidget()))
            pages[stack] = stack->indexOf(const_cast<QWidget*>(child));
    return pages;
}

// Shown now, or hidden only because another page of its stack is in front.
bool CanShowNow(const QWidget* w, const QWidget* top) {
    for (const QWidget* x = w; x && x != top; x = x->parentWidget())
        if (x->isHidden() && !qobject_cast<const QStackedWidget*>(x->parentWidget())) return false;
    return true;
}

std::vector<Mnemonic> MnemonicsOf(QWidget* top) {
    std::vector<Mnemonic> out;
    const auto add = [&](QObject* owner, QWidget* where, const QString& text) {
        const QChar c = MnemonicOf(text);
        if (!c.isNull() && CanShowNow(where, top)) out.push_back({owner, where, c, text});
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->window() != top) continue;  // a window of its own is a scope of its own
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b, b, b->text());
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) add(l, l, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g, g, g->title());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) add(t, t, t->tabText(i));
        if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions())
                if (a->isVisible()) add(m, m, a->text());
    }
    return out;
}

// "scope: 'a' and 'b' both take Alt+X" for every pair that can show together.
QStringList Clashes(QWidget* top, const QString& scope) {
    QStringList found;
    const std::vector<Mnemonic> all = MnemonicsOf(top);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Mnemonic &a = all[i], &b = all[j];
            if (a.letter != b.letter) continue;
            if (a.owner == b.owner && qobject_cast<QTabBar*>(a.owner)) {
                found << scope + ": tabs '" + a.text + "' and '" + b.text + "' share Alt+" +
                             a.letter.toUpper();
                continue;
            }
            bool apart = false;
            const auto pa = Pages(a.widget, top), pb = Pages(b.widget, top);
            for (const auto& [stack, page] : pa)
                if (auto it = pb.find(stack); it != pb.end() && it->second != page) apart = true;
            if (!apart)
                found << scope + ": '" + a.text + "' and '" + b.text + "' share Alt+" +
                             a.letter.toUpper();
        }
    return found;
}

// The items of one menu: Alt is not needed there, the letter alone picks the item.
QStringList MenuClashes(QMenu* menu) {
    QStringList found;
    std::map<QChar, QString> seen;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QChar c = MnemonicOf(a->text());
        if (c.isNull()) continue;
        if (auto it = seen.find(c); it != seen.end())
            found << "menu " + menu->title() + ": '" + it->second + "' and '" + a->text() +
                         "' share " + c.toUpper();
        else
            seen[c] = a->text();
        if (a->menu()) found << MenuClashes(a->menu());
    }
    return found;
}

struct Mnemonics : AppFixture {};

TEST_F(Mnemonics, NoWindowDialogOrMenuUnderlinesOneLetterTwice) {
    StartWith(3, 40, 30);
    Doc().m_selectedObjects.AddTail(Doc().m_objects.GetAt(1));
    frame->Router().UpdateAll();
    QStringList clashes;
    // The main window on each of its pages, each with its own docks and bars.
    for (int page = 0; page < frame->View()->Tabs()->count(); ++page) {
        frame->View()->Tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        clashes << Clashes(frame, "main window, page " + frame->View()->Tabs()->tabText(page));
    }
    frame->View()->Tabs()->setCurrentIndex(0);
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu()) {
            emit a->menu()->aboutToShow();
            clashes << MenuClashes(a->menu());
        }

    // Every dialog a command opens, file dialogs with their panels included.
    std::set<QString> checked;
    const auto check = [&](QWidget* w) {
        const QString name =
            QString::fromLatin1(w->metaObject()->className()) + " '" + w->windowTitle() + "'";
        if (!checked.insert(name).second) return;
        clashes << Clashes(w, name);
    };
    SetFileDialogAnswer([&](QFileDialog& d) { check(&d); });
    SetWebBrowserOpener([](const QUrl&) { return true; });
    QTimer closer;
    closer.setInterval(2);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            QApplication::processEvents();
            check(d);
            d->reject();
        }
    });
    closer.start();
    std::set<int> ids;
    for (QAction* a : frame->findChildren<QAction*>())
        if (a->data().typeId() == QMetaType::Int && a->data().toInt() > 0)
            ids.insert(a->data().toInt());
    ids.erase(ID_APP_EXIT);
    // Windows earlier tests left behind are not this program's to close.
    const QWidgetList before = QApplication::topLevelWidgets();
    for (int id : ids) {
        frame->View()->Tabs()->setCurrentIndex(0);
        frame->Router().UpdateAll();
        QAction* action = frame->Router().ActionFor(id);
        if (!action || !action->isEnabled()) continue;
        frame->Router().Execute(id);
        QApplication::processEvents();
        // A window the command left open (not modal) is checked and closed too.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != frame && !before.contains(w) && w->isVisible() && !qobject_cast<QMenu*>(w)) {
                check(w);
                w->close();
            }
    }
    closer.stop();
    SetWebBrowserOpener(nullptr);
    AppSettings() = CSettings();
    EXPECT_GT(checked.size(), 15u) << "the commands opened too few dialogs to be worth checking";
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join('\n').toStdString();
}

TEST_F(Mnemonics, AltIAndAltVOpenTheImageAndViewMenus) {
    // The menu of the bar that is open now (offscreen, no popup is "active").
    const auto openMenu = [this]() -> QMenu* {
        for (QAction* a : frame->menuBar()->actions())
            if (a->menu() && a->menu()->isVisible()) return a->menu();
        return nullptr;
    };
    for (const auto& [key, title] : {std::pair{Qt::Key_V, "View"}, std::pair{Qt::Key_I, "Image"}}) {
        app.reset();  // each key on a window just started, with no menu in keyboard mode
        StartWith(2);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame, 5000));
        frame->View()->setFocus();
        QTest::keyClick(frame, key, Qt::AltModifier);
        for (int k = 0; k < 200 && !openMenu(); ++k) QTest::qWait(10);
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "Alt+" << title[0] << " opened no menu";
        EXPECT_EQ(menu->title().remove('&').toStdString(), title);
        menu->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace animotra::gui::test
