#pragma once

class QWidget;

namespace velto::editing {
class SheetEditor;
}

namespace velto::settings {
class LiveSettings;
}

namespace velto::app {

class CommandSurface;
class Dialogs;

// What a subsystem may use of the main window: the window to parent its
// dialogs on, the command surface to bind its commands into, the live
// settings, the standard dialogs and the active sheet's editor. Subsystems
// receive this, never the main window's class, so they cannot reach into its
// widgets.
class Shell {
public:
    virtual ~Shell() = default;

    virtual QWidget *window() = 0;
    virtual CommandSurface &commandSurface() = 0;
    virtual settings::LiveSettings &settings() = 0;
    virtual Dialogs &standardDialogs() = 0;
    virtual editing::SheetEditor &activeEditor() = 0;
};

}  // namespace velto::app
