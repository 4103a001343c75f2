#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velto::settings {

// One run of a file dialog of the settings windows.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;         // Qt's form: "Файлы реестра(*.reg)"
    QString defaultSuffix;  // without the dot; empty for none
    QString initialPath;    // folder or file
};

// Runs the dialog and returns the chosen path, or an empty text when the
// user cancels. Overwriting is never confirmed here: the callers that need
// it ask themselves, with the program's message box.
QString runFileDialog(QWidget *parent, const FileDialogRequest &request);

// Lets tests choose files without a person: while set, every dialog goes to
// the hook instead of the screen.
using FileDialogHook = std::function<QString(const FileDialogRequest &)>;
void setFileDialogHook(FileDialogHook hook);

}  // namespace velto::settings
