#pragma once

#include <memory>

namespace velto::app {
class Documents;
class TForm1;
class TSplash;
}  // namespace velto::app

namespace velto::settings {
class LiveSettings;
class SettingsWindows;
}  // namespace velto::settings

namespace velto::program {

// The main window with every subsystem of the editor installed.
struct EditorWindow {
    std::unique_ptr<app::TForm1> window;
    app::Documents *documents = nullptr;
};

// Builds the main window, installs each subsystem at its place in the
// start-up order and completes the window's start-up (the main sheet last).
EditorWindow buildEditorWindow(settings::LiveSettings &live, app::TSplash *splash = nullptr);

// The settings windows of that main window; they create their dialogs one by
// one at their places in the start-up order.
settings::SettingsWindows *installSettingsWindows(EditorWindow &editor,
                                                  settings::LiveSettings &live);

}  // namespace velto::program
