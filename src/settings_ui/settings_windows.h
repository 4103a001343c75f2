#pragma once

#include <QObject>

#include <functional>

namespace velto::app {
class Shell;
}

namespace velto::settings {

class LiveSettings;
class Modes;
class SkinManager;
class TConstructor1;
class TImportExport;
class TSetup;
class WindowSettings;

// The settings windows of the program and the commands that show them. The
// windows are created one by one at their places in the start-up order;
// each binds its commands when it exists.
class SettingsWindows : public QObject {
    Q_OBJECT
public:
    // What the settings dialog's save does with the auto-save interval, in
    // milliseconds (0 stops auto-saving).
    using AutoSaveIntervalSetter = std::function<void(int milliseconds)>;

    SettingsWindows(app::Shell &shell, LiveSettings &live,
                    AutoSaveIntervalSetter setAutoSaveInterval);

    // The settings dialog: change actions connected, then its creation steps
    // (the command-line file by `commandLineLoad`, then the stored values).
    TSetup *createSetup(const std::function<void()> &commandLineLoad = {});
    // The toolbar constructor, with its stored choice.
    TConstructor1 *createConstructor();
    // The import and export window.
    TImportExport *createImportExport();

    TSetup *setup() const { return setup_; }
    TConstructor1 *constructor() const { return constructor_; }
    TImportExport *importExport() const { return importExport_; }
    SkinManager &skins() const { return *skins_; }
    WindowSettings &windowSettings() const { return *window_; }

    // The last step of start-up, once every window and command exists.
    void completeStartUp();

    // "Настройки" of the tray menu and the toolbar: the page shown last.
    void showSettings();
    // "Сохранить настройки", for the main window's panel commands.
    void pressSave();

private:
    void showConstructor(bool fromSettings);
    void showImportExport();

    app::Shell &shell_;
    LiveSettings &live_;
    AutoSaveIntervalSetter setAutoSaveInterval_;
    SkinManager *skins_;
    WindowSettings *window_;
    Modes *modes_;
    TSetup *setup_ = nullptr;
    TConstructor1 *constructor_ = nullptr;
    TImportExport *importExport_ = nullptr;
    bool constructorFromSettings_ = false;
};

}  // namespace velto::settings
