#pragma once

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

// Changing a window's flags hides it (the platform window is made anew):
// a window that was shown is shown again, in the state it had.
void setWindowFlagsKeepingShown(QWidget &window, Qt::WindowFlags flags);
void setWindowFlagKeepingShown(QWidget &window, Qt::WindowType flag, bool on);

// The window a message or dialog belongs over: the program's window that
// the user is in, where there is one, else `fallback`'s.
QWidget *windowOverUser(QWidget *fallback);

}  // namespace velto::app
