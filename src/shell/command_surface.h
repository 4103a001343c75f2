#pragma once

#include "shell/command_guard.h"
#include "shell/command_ids.h"

#include <QAction>
#include <QHash>
#include <QObject>

#include <initializer_list>

class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace velto::app {

// A caption as the menu shows it: without the '&' that marks its access key.
QString shownCaption(const QString &text);

// One item of a menu built from a list: command and caption; a null command
// stands for a separator.
struct MenuItem {
    CommandId name;
    const char *caption;
};

// Every menu, submenu, item, toolbar button and popup menu of the main window,
// under the object names the program has always used. Items start disabled;
// a subsystem enables an item by binding its handler, so an item whose
// behaviour has not landed can never pretend to work.
class CommandSurface : public QObject {
    Q_OBJECT
public:
    explicit CommandSurface(QMainWindow *window);

    // Commands named in code are checked while compiling; the ...Named forms
    // take names known only at run time (tables of tests, stored lists) and
    // throw velto::Error for a name the surface does not have.
    QAction *action(CommandId name) const { return actionNamed(name); }
    QMenu *menu(CommandId name) const { return menuNamed(name); }
    QToolButton *toolButton(CommandId name) const { return toolButtonNamed(name); }
    QAction *actionNamed(const QString &name) const;
    QMenu *menuNamed(const QString &name) const;
    QToolButton *toolButtonNamed(const QString &name) const;
    QToolBar *toolBar() const { return toolBar_; }

    // Enables the command and runs the handler, guarded, on each trigger.
    // The handler may take the signal's `checked` argument or none.
    template <typename F>
    void bind(CommandId name, F handler) {
        QAction *a = action(name);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, guarded(std::move(handler)));
    }

    // All actions, for tests and accessibility checks.
    QList<QAction *> actions() const { return actions_.values(); }

private:
    QAction *add(QMenu *menu, CommandId name, const QString &caption, const QString &shortcut = {});
    void addItems(QMenu *menu, std::initializer_list<MenuItem> items);
    QMenu *submenu(QMenu *parent, CommandId name, const QString &caption);
    QMenu *popup(CommandId name);
    void buildMainMenu();
    void buildPopups();
    void buildToolBar();
    void setMenuIcons();

    QMainWindow *window_;
    QToolBar *toolBar_ = nullptr;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
};

}  // namespace velto::app
