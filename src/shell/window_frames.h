#pragma once

#include <QSize>
#include <Qt>

class QWidget;

namespace velto::app {

// The frames the program's windows wear. Each asks the window manager for
// exactly its title-bar buttons: without Qt::CustomizeWindowHint it would
// give every window minimise, maximise and close.
enum class Frame {
    Tool,                // small window: a title and a close button
    Dialog,              // a title and a close button, in the dialog's place above its owner
    DialogWithoutClose,  // a title only: the window's own buttons are the ways out
};
Qt::WindowFlags frameFlags(Frame frame);

// Gives a window that the user does not resize its size for good: the
// designed one, grown to hold its content and its whole caption. A window
// manager then offers no maximise button for it either.
void fixWindowSize(QWidget &window, QSize designed);

// Changing a window's flags hides it (the platform window is made anew):
// a window that was shown is shown again, in the state it had.
void setWindowFlagsKeepingShown(QWidget &window, Qt::WindowFlags flags);
void setWindowFlagKeepingShown(QWidget &window, Qt::WindowType flag, bool on);

// The window a message or dialog belongs over: the program's window that
// the user is in, where there is one, else `fallback`'s.
QWidget *windowOverUser(QWidget *fallback);

// A window the program waits on (a message box, a standard dialog) goes above
// its always-on-top windows too; call before it shows.
void keepAboveProgramWindows(QWidget &window);

}  // namespace velto::app
