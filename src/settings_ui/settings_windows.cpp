/*
 * Owns the program's settings windows and shows them over the main window. The constructor makes
 * the skin manager, the window settings and the modes at once, so the modes already listen when
 * the settings dialog later loads the stored values. The dialog, the toolbar constructor and the
 * import/export window are each made by their own create call, which binds their commands or
 * buttons. The constructor and import/export windows hide the settings dialog when shown. When
 * they were opened from it, they hand back to it when they close.
 */
#include "settings_ui/settings_windows.h"

#include "common/error.h"
#include "settings/live_settings.h"
#include "settings_ui/import_export.h"
#include "settings_ui/modes.h"
#include "settings_ui/setup_dialog.h"
#include "settings_ui/skins.h"
#include "settings_ui/toolbar_constructor.h"
#include "settings_ui/window_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/icons.h"
#include "shell/shell.h"

#include <QApplication>
#include <QPushButton>

namespace velto::settings {

SettingsWindows::SettingsWindows(app::Shell &shell, LiveSettings &live,
                                 AutoSaveIntervalSetter setAutoSaveInterval)
    : QObject(&shell.window()),
      shell_(shell),
      live_(live),
      setAutoSaveInterval_(std::move(setAutoSaveInterval)),
      skins_(new SkinManager(this)),
      window_(new WindowSettings(shell, live, *skins_)),
      modes_(new Modes(shell, live)) {
    // A dark skin gets light icons, so that pictures stay readable on it.
    connect(skins_, &SkinManager::applied, this,
            [] { app::matchIconsToStyleSheet(qApp->styleSheet()); });
}

TSetup *SettingsWindows::createSetup(const std::function<void()> &commandLineLoad) {
    // The commands below are bound only after create has loaded the stored values.
    setup_ = new TSetup(shell_, live_, *skins_, setAutoSaveInterval_);
    setup_->create(commandLineLoad);
    app::CommandSurface &c = shell_.commandSurface();
    // These two open the dialog on a fixed page; the toolbar button keeps whichever page was shown
    // last.
    c.bind("N19", [this] { setup_->showOnPage(TSetup::General); });
    c.bind("N48", [this] { setup_->showOnPage(TSetup::FormattingPlus); });
    c.bind("ToolButton17", [this] { showSettings(); });
    return setup_;
}

TConstructor1 *SettingsWindows::createConstructor() {
    constructor_ = new TConstructor1(&shell_.window(), live_);
    constructor_->create();
    if (QPushButton *button = &shell_.constructorButton()) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this,
                app::guarded([this] { showConstructor(false); }));
    }
    // Without a settings dialog, only the main window's button opens the constructor, and nothing
    // reopens the settings afterwards.
    if (setup_) {
        connect(setup_, &TSetup::constructorRequested, this,
                app::guarded([this] { showConstructor(true); }));
        // Opened from the settings, the constructor gives way to them again
        // once saved, as the export does.
        connect(constructor_, &QDialog::accepted, setup_, [this] {
            // Set by showConstructor, so a constructor opened from the main window's button simply
            // closes after saving.
            if (constructorFromSettings_)
                setup_->showOnPage();
        });
    }
    return constructor_;
}

TImportExport *SettingsWindows::createImportExport() {
    importExport_ = new TImportExport(&shell_.window());
    if (setup_) {
        connect(setup_, &TSetup::transferRequested, this,
                app::guarded([this] { showImportExport(); }));
        // Closing the window, by any of its ways, brings the settings back.
        connect(importExport_, &QDialog::finished, setup_, [this] { setup_->showOnPage(); });
    }
    return importExport_;
}

void SettingsWindows::completeStartUp() {
    // If the window's first show already switched the stored modes on, this call does nothing.
    modes_->applyStored();
}

void SettingsWindows::showSettings() {
    // Throws rather than doing nothing, so that callers that run before createSetup get an error.
    if (!setup_)
        throw Error(QStringLiteral("Окно настроек ещё не создано."));
    setup_->showOnPage();
}

void SettingsWindows::pressSave() {
    if (!setup_)
        throw Error(QStringLiteral("Окно настроек ещё не создано."));
    setup_->saveCommand();
}

void SettingsWindows::showConstructor(bool fromSettings) {
    // Remembered for the accepted handler connected in createConstructor.
    constructorFromSettings_ = fromSettings;
    // The settings dialog gives way while the constructor is open; it comes back only through the
    // handlers set up in createConstructor.
    if (setup_)
        setup_->hide();
    // The window is centred on the main window at every show: the offset is the main window's
    // centre minus the dialog's own centre.
    constructor_->move(shell_.window().geometry().center() - constructor_->rect().center());
    constructor_->show();
    constructor_->raise();
    constructor_->activateWindow();
}

void SettingsWindows::showImportExport() {
    if (setup_)
        setup_->hide();
    importExport_->move(shell_.window().geometry().center() - importExport_->rect().center());
    importExport_->show();
    importExport_->raise();
    importExport_->activateWindow();
}

}  // namespace velto::settings
