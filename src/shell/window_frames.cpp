#include "shell/window_frames.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

void fixWindowSize(QWidget &window, QSize designed) {
    QSize size = designed.expandedTo(window.minimumSizeHint());
    // The title bar's font and buttons are the window manager's; a fifth
    // more than the window's own font and room for four buttons keep the
    // caption whole on the usual themes.
    const int caption = QFontMetrics(window.font()).horizontalAdvance(window.windowTitle());
    size.setWidth(std::max(size.width(), caption * 6 / 5 + 110));
    window.setFixedSize(size);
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
    // The windows it owns (the settings dialog that changed it, above all)
    // belonged to the platform window that went: they are tied to the new
    // one and brought back above it.
    if (!window.windowHandle())
        return;
    for (QWidget *owned : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (owned->isWindow() && owned->isVisible() && owned->windowHandle()) {
            owned->windowHandle()->setTransientParent(window.windowHandle());
            owned->raise();
        }
}

void setWindowFlagKeepingShown(QWidget &window, Qt::WindowType flag, bool on) {
    setWindowFlagsKeepingShown(
        window, on ? window.windowFlags() | flag : window.windowFlags() & ~Qt::WindowFlags(flag));
}

QWidget *windowOverUser(QWidget *fallback) {
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    return fallback ? fallback->window() : nullptr;
}

void keepAboveProgramWindows(QWidget &window) {
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() &&
            other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            window.setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
}

}  // namespace velto::app
