/*
 * Assembles the editor at start-up. buildEditorWindow creates the main window from the live
 * settings, installs each subsystem on it through its Shell interface in the order written, then
 * lets the window finish its start-up. installSettingsWindows gives the settings windows a
 * callback into the documents object that buildEditorWindow created, so it must run second.
 */
#include "program/composition.h"

#include "app/calendar.h"
#include "app/documents.h"
#include "app/find_commands.h"
#include "app/formatting_commands.h"
#include "app/keyboard_layouts.h"
#include "app/main_window.h"
#include "app/statistics.h"
#include "app/text_commands.h"
#include "app/tray.h"
#include "settings_ui/settings_windows.h"

namespace velto::program {

EditorWindow buildEditorWindow(settings::LiveSettings &live, app::TSplash *splash) {
    EditorWindow editor;
    editor.window = std::make_unique<app::TForm1>(&live);
    app::TForm1 &window = *editor.window;
    app::Shell &shell = window;
    app::installFormattingCommands(shell);
    app::installStatistics(shell);
    app::installFindCommands(shell, *window.mainPanel());
    app::installTextCommands(shell);
    app::installKeyboardLayouts(shell);
    app::installCalendar(shell);
    // 2. The recent documents.
    editor.documents = new app::Documents(shell, *window.sheetManager());
    editor.documents->loadRecentList();
    app::installTray(shell);
    window.completeStartUp(splash);
    return editor;
}

settings::SettingsWindows *installSettingsWindows(EditorWindow &editor,
                                                  settings::LiveSettings &live) {
    app::Documents *documents = editor.documents;
    // The lambda copies the documents pointer rather than the editor, so it needs editor.documents
    // to be set and not null.
    return new settings::SettingsWindows(
        *editor.window, live, [documents](int ms) { documents->setAutoSaveInterval(ms); });
}

}  // namespace velto::program
