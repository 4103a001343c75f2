/*
 * Puts the program's icon in the notification area for the life of the main window, and hides the
 * minimised window there. The tray menu comes from the command surface; each mirrored item copies
 * the enabled state of a main-window command and triggers it. miTrayShow, a click or a double
 * click call bringBack. An event filter on the main window sees each minimise and, when
 * minimisesToTray holds, defers toTray to the event loop, which hides the window and shows the
 * balloon.
 */
#include "app/tray.h"

#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/icons.h"
#include "shell/sheet.h"
#include "shell/shell.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace velto::app {

namespace {

// The tray's items that stand for a command of the main window: they do what
// it does and are enabled while it is, so an item whose feature has not
// landed, or that a mode withdrew, offers nothing here either.
struct Mirrored {
    CommandId item;
    CommandId command;
};
constexpr Mirrored kMirrored[] = {{"miTrayGraph", "N29"},
                                  {"miTrayCipher", "N28"},
                                  {"N166", "N32"},
                                  {"WinXP1", "XP1"},
                                  {"miTraySettings", "ToolButton17"},
                                  {"miTrayAbout", "miAbout"},
                                  {"miTraySupport", "miPopupSupport"},
                                  {"miTrayExit", "miExit"}};

// The item takes the command's state now and again on every changed signal. The command's state is
// checked once more at trigger time, so a disabled command is never run from the tray.
void mirror(QAction *item, QAction *command) {
    item->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::changed, item,
                     [item, command] { item->setEnabled(command->isEnabled()); });
    QObject::connect(item, &QAction::triggered, command, [command] {
        if (command->isEnabled())
            command->trigger();
    });
}

}  // namespace

QString Tray::balloonTitle() {
    return QStringLiteral("Текстовый редактор Velto");
}

QString Tray::balloonText() {
    // The lines as the balloon shows them; the blank before the third break
    // is part of the text.
    return QStringLiteral(
               "Нажмите 2 раза левую кнопку мыши на иконке Velto в трее\n"
               "для того чтобы развернуть Velto.\n") +
           QString(60, QLatin1Char('-')) +
           QStringLiteral(
               "\nНажмите правую кнопку мыши на иконке Velto в трее \n"
               "для вызова контекстного меню.");
}

Tray::Tray(Shell &shell)
    : QObject(&shell.window()), shell_(shell), icon_(new QSystemTrayIcon(this)) {
    setObjectName(QStringLiteral("CoolTrayIcon1"));
    icon_->setObjectName(QStringLiteral("CoolTrayIcon1"));
    QIcon picture = themedIcon("accessories-text-editor", QStringLiteral("V"));
    icon_->setIcon(picture);
    // A window icon is set only when none is set already.
    if (shell_.window().windowIcon().isNull())
        shell_.window().setWindowIcon(picture);
    icon_->setToolTip(QStringLiteral("Тектовый редактор Velto"));

    CommandSurface &commands = shell_.commandSurface();
    icon_->setContextMenu(commands.menu("TrayPopup"));
    commands.bind("miTrayShow", [this] { bringBack(); });
    for (const Mirrored &m : kMirrored) mirror(commands.action(m.item), commands.action(m.command));

    // Only a click or a double click restores the window; the context menu set above handles the
    // right click itself.
    connect(icon_, &QSystemTrayIcon::activated, this,
            guarded([this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    bringBack();
            }));
    shell_.window().installEventFilter(this);
    icon_->show();
}

bool Tray::minimisesToTray() const {
    // All three must hold: the setting, a visible icon and a tray on the system. Otherwise the
    // window minimises as usual.
    return shell_.settings().flag(settings::setupCheck(5)) && icon_->isVisible() &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::bringBack() {
    QMainWindow &window = shell_.window();
    // Clears only the minimised bit, so a window that was maximised comes back maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (Sheet *sheet = shell_.activeSheet())
        sheet->editor()->setFocus(Qt::ActiveWindowFocusReason);
}

void Tray::toTray() {
    QMainWindow &window = shell_.window();
    // The window is hidden only if it is still minimised and visible when the deferred call runs,
    // so a restore in between keeps it on screen.
    if (!window.isMinimized() || !window.isVisible())
        return;
    window.hide();
    // The 20000 ms is a hint; the system may close the balloon sooner.
    icon_->showMessage(balloonTitle(), balloonText(), QSystemTrayIcon::Information, 20000);
}

bool Tray::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &shell_.window() && event->type() == QEvent::WindowStateChange &&
        shell_.window().isMinimized() && minimisesToTray())
        // Hidden once the minimise has gone through, not within it.
        QTimer::singleShot(0, this, guarded([this] { toTray(); }));
    // The event is passed on, never consumed, so the window still handles its own state change.
    return QObject::eventFilter(watched, event);
}

Tray *installTray(Shell &shell) {
    // Parented to the main window in the constructor, which therefore owns it.
    return new Tray(shell);
}

}  // namespace velto::app
