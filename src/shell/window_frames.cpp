#include "shell/window_frames.h"

#include <QApplication>
#include <QWidget>

namespace velto::app {

Qt::WindowFlags frameFlags(Frame frame) {
    const Qt::WindowFlags title = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (frame) {
        case Frame::Tool:
            return Qt::Tool | title | Qt::WindowCloseButtonHint;
        case Frame::Dialog:
            return Qt::Dialog | title | Qt::WindowCloseButtonHint;
        case Frame::DialogWithoutClose:
            return Qt::Dialog | title;
    }
    return Qt::Dialog;
}

void setWindowFlagsKeepingShown(QWidget &window, Qt::WindowFlags flags) {
    if (window.windowFlags() == flags)
        return;
    const bool shown = window.isVisible();
    const Qt::WindowStates state = window.windowState();
    window.setWindowFlags(flags);
    if (shown && !window.isVisible()) {
        window.setWindowState(state);
        window.show();
    }
}

void setWindowFlagKeepingShown(QWidget &window, Qt::WindowType flag, bool on) {
    setWindowFlagsKeepingShown(window, on ? window.windowFlags() | flag
                                          : window.windowFlags() & ~Qt::WindowFlags(flag));
}

QWidget *windowOverUser(QWidget *fallback) {
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    return fallback ? fallback->window() : nullptr;
}

}  // namespace velto::app
