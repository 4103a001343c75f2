#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace velto::app {

class Shell;

// The program's icon in the notification area, for the whole run: its menu
// of the most used tools, a click or double click that brings the main
// window to the front, and the main window going there when it is minimised
// while "Сворачивать в трей" (Check5) is on. Without a notification area the
// window minimises as usual.
class Tray : public QObject {
    Q_OBJECT
public:
    explicit Tray(Shell &shell);

    QSystemTrayIcon &icon() const { return *icon_; }

    // The balloon shown when the window goes to the tray.
    static QString balloonTitle();
    static QString balloonText();

    // The window back from the tray or from behind others: restored, shown,
    // raised and active, the keyboard in the active sheet's editor.
    void bringBack();

    // Whether a minimised window goes to the tray now.
    bool minimisesToTray() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toTray();

    Shell &shell_;
    QSystemTrayIcon *icon_;
};

// Creates the tray for the main window and binds its menu.
Tray *installTray(Shell &shell);

}  // namespace velto::app
