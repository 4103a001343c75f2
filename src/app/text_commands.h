#pragma once

#include <QString>

#include <memory>

namespace velto::app {

class ClipboardViewer;
class Shell;

// Code-page conversions, keyword highlighting and the insertions (date and
// time, pictures, character map, clipboard).
void installTextCommands(Shell &shell);

// The character map program found on the search path, empty when none is
// installed.
QString characterMapProgram();

// The main window's clipboard viewer, created on first use, shown and raised.
// The tray's clipboard item opens the same window.
ClipboardViewer *showClipboardViewer(Shell &shell);

// The message of a UTF-8 decode that met bytes which are no UTF-8.
inline const QString kInvalidUtf8Message =
    QStringLiteral("Текст не является корректным UTF-8 и не был изменён.");

}  // namespace velto::app
