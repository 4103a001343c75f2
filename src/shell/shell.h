#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QObject;
class QPushButton;
class QSpinBox;
class QTabWidget;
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
class Ruler;
class Sheet;

// The program's caption and version, as every window shows them.
inline const QString kProgramCaption = QStringLiteral("Текстовый редактор Velto");
inline const QString kProgramVersion = QStringLiteral("2.1.0.189");

// The status bar's panels, left to right.
enum class StatusPanelId { CharsWithoutBreaks, CharsWithBreaks, Lines, Words, Path };

// What a subsystem may use of the main window: the window to parent its
// dialogs on, the command surface to bind its commands into, the live
// settings, the standard dialogs, the active sheet, and the frame's parts a
// subsystem fills or shows and hides. Subsystems receive this, never the main
// window's class, so they cannot reach into the rest of its widgets.
class Shell {
public:
    virtual ~Shell() = default;

    virtual QMainWindow &window() = 0;
    virtual CommandSurface &commandSurface() = 0;
    virtual settings::LiveSettings &settings() = 0;
    virtual Dialogs &standardDialogs() = 0;

    // The sheet being edited: there is one from the end of start-up on.
    virtual Sheet *activeSheet() = 0;
    editing::SheetEditor &activeEditor();
    // Calls `react` whenever another sheet becomes the active one, for as
    // long as `receiver` lives.
    virtual void followActiveSheet(QObject *receiver, std::function<void(Sheet *)> react) = 0;

    virtual QLabel &statusPanel(StatusPanelId panel) = 0;
    virtual QTabWidget &sheetTabs() = 0;
    virtual Ruler &ruler() = 0;
    virtual QWidget &formattingPanel() = 0;
    virtual QComboBox &fontList() = 0;
    virtual QSpinBox &fontSizeBox() = 0;
    // The formatting panel's button that opens the toolbar constructor.
    virtual QPushButton &constructorButton() = 0;

    // Steps of a subsystem that run each time the window is shown, after the
    // window's own, and while the program closes, after the window's own
    // (where an error is swallowed: nothing may keep the program from ending).
    virtual void addShowStep(std::function<void()> step) = 0;
    virtual void addCloseStep(std::function<void()> step) = 0;
};

}  // namespace velto::app
