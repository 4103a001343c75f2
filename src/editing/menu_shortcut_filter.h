#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QKeyEvent;
class QWidget;

namespace velto::editing {

// Keeps the main window's menu keys away from a text editor.
//
// The menu's shortcuts must run their commands while the user types. QTextEdit
// claims the standard editing keys (Ctrl+A, Ctrl+Z, Ctrl+Y, Ctrl+X/C/V, Del, and
// depending on the platform's key bindings Ctrl+Del and Ctrl+U) by accepting the
// shortcut override event, which stops the application's shortcuts. So the
// editor leaves exactly the menu's keys unclaimed and does not handle them as key
// presses either: the menu command is the only thing they do.
//
// Alt with a letter is a menu's access key; one that no menu has does nothing,
// rather than typing the letter. (AltGr characters carry no Alt.)
//
// Attaches itself to the editor as an event filter and lives as its child.
class MenuShortcutFilter : public QObject {
    Q_OBJECT

public:
    explicit MenuShortcutFilter(QWidget *editor);

    // Each entry is a single key combination.
    static QList<QKeySequence> defaultKeys();
    void setKeys(const QList<QKeySequence> &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMenuKey(const QKeyEvent *event) const;

    QList<QKeyCombination> keys_;
};

}  // namespace velto::editing
