#include "settings_ui/window_settings.h"

#include "settings/live_settings.h"
#include "settings_ui/skins.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
#include "shell/sheet.h"
#include "shell/shell.h"
#include "shell/window_frames.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace velto::settings {

namespace {

// Tabs drawn as a row of push buttons. Each state takes its background and
// its text from one pair of the palette, so a skin's text colour never lands
// on a background of the platform's palette.
const QString kButtonTabs = QStringLiteral(
    "QTabBar::tab { border: 1px solid palette(mid); border-radius: 3px; "
    "background: palette(button); color: palette(button-text); "
    "padding: 3px 10px; margin: 2px 2px 2px 0; }"
    "QTabBar::tab:selected { background: palette(base); color: palette(text); "
    "border: 2px solid palette(highlight); }"
    "QTabBar::tab:!selected:hover { background: palette(midlight); color: palette(button-text); }");

}  // namespace

QPoint snappedPosition(const QRect &frame, const QRect &area, int distance) {
    QPoint pos = frame.topLeft();
    if (std::abs(frame.left() - area.left()) <= distance)
        pos.setX(area.left());
    else if (std::abs(frame.right() - area.right()) <= distance)
        pos.setX(area.right() - frame.width() + 1);
    if (std::abs(frame.top() - area.top()) <= distance)
        pos.setY(area.top());
    else if (std::abs(frame.bottom() - area.bottom()) <= distance)
        pos.setY(area.bottom() - frame.height() + 1);
    return pos;
}

WindowSettings::WindowSettings(app::Shell &shell, LiveSettings &live, SkinManager &skins)
    : QObject(&shell.window()),
      shell_(shell),
      live_(live),
      skins_(skins),
      snapTimer_(new QTimer(this)) {
    skins_.setMainWindow(&shell_.window());
    // A move ends when no further move follows for a moment; snapping then
    // does not fight the window manager's own dragging.
    snapTimer_->setSingleShot(true);
    snapTimer_->setInterval(200);
    connect(snapTimer_, &QTimer::timeout, this, &WindowSettings::snapNow);
    shell_.window().installEventFilter(this);

    auto on = [this](int n, auto action) {
        connect(live_.value(setupCheck(n)), &LiveValue::changed, this,
                app::guarded([action](const QVariant &v) { action(v.toBool()); }));
    };
    on(4, [this](bool c) { setWindowHint(Qt::WindowStaysOnTopHint, c); });
    on(7, [this](bool c) { setCloseAllowed(!c); });
    on(10, [this](bool c) { snapping_ = !c; });
    on(11, [this](bool c) {
        const Qt::WindowStates state = shell_.window().windowState();
        shell_.window().setWindowState(c ? state | Qt::WindowMaximized
                                         : state & ~Qt::WindowMaximized);
    });
    on(12, [this](bool c) { skinOn(c); });
    on(13, [this](bool c) { skins_.setExtendedBorders(c); });
    on(14, [this](bool c) { skins_.setMainWindowFrame(!c); });
    on(15, [this](bool c) { setTabButtons(c); });
    on(19, [this](bool c) { setTabCloseButtons(!c); });
    on(20, [this](bool c) { shell_.commandSurface().toolBar()->setVisible(!c); });
    on(23, [this](bool c) { shell_.window().statusBar()->setVisible(!c); });
    on(37, [this](bool c) { setBetaColours(c); });
    on(38, [this](bool c) { skins_.setAnimations(!c); });
    connect(live_.value(Setting::Track1), &LiveValue::changed, this,
            [this](const QVariant &v) { skins_.setSaturation(v.toInt()); });
    connect(live_.value(Setting::Track2), &LiveValue::changed, this,
            [this](const QVariant &v) { skins_.setHueOffset(v.toInt()); });
    // The skin file's path becomes the skin as soon as it is known, so that
    // skinning switched on while loading finds it.
    connect(live_.value(Setting::SkNameText), &LiveValue::updated, this,
            [this](const QVariant &v) { skins_.setSkinName(v.toString()); });
}

void WindowSettings::setWindowHint(Qt::WindowType hint, bool on) {
    app::setWindowFlagKeepingShown(shell_.window(), hint, on);
}

void WindowSettings::setCloseAllowed(bool allowed) {
    // Without the customise hint the window manager decides the buttons and
    // keeps the close button; with it, the title bar keeps everything else.
    Qt::WindowFlags flags = shell_.window().windowFlags();
    if (!allowed)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint;
    flags.setFlag(Qt::WindowCloseButtonHint, allowed);
    // One change of flags, which hides the window only once; it is shown again.
    app::setWindowFlagsKeepingShown(shell_.window(), flags);
}

void WindowSettings::setTabButtons(bool buttons) {
    QTabWidget *tabs = &shell_.sheetTabs();
    tabs->tabBar()->setStyleSheet(buttons ? kButtonTabs : QString());
    tabs->tabBar()->setDrawBase(!buttons);
    tabs->tabBar()->setProperty("veltoTabStyle", buttons ? "buttons" : "tabs");
}

void WindowSettings::setTabCloseButtons(bool shown) {
    QTabWidget *tabs = &shell_.sheetTabs();
    tabs->setTabsClosable(shown);
    // The main sheet never has a close button of its own.
    for (int i = 0; i < tabs->count(); ++i) {
        const auto *sheet = qobject_cast<const app::Sheet *>(tabs->widget(i));
        if (sheet && sheet->origin() == app::Sheet::Origin::Main) {
            tabs->tabBar()->setTabButton(i, QTabBar::RightSide, nullptr);
            tabs->tabBar()->setTabButton(i, QTabBar::LeftSide, nullptr);
        }
    }
}

void WindowSettings::setBetaColours(bool on) {
    const QList<QWidget *> widgets{shell_.commandSurface().toolBar(), shell_.window().statusBar(),
                                   &shell_.window()};
    for (QWidget *w : widgets) {
        if (!normalPalettes_.contains(w))
            normalPalettes_.insert(w, w->palette());
        if (on) {
            QPalette p = normalPalettes_.value(w);
            p.setColor(QPalette::Window, kMoneyGreen);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        } else {
            w->setPalette(normalPalettes_.value(w));
        }
    }
}

void WindowSettings::skinOn(bool on) {
    if (on && skins_.skinName().isEmpty())
        app::showMessage(nullptr, {QStringLiteral("Velto"),
                                   QStringLiteral("Нажмите кнопку справа и выберите файл темы!"),
                                   app::MessageIcon::None, app::MessageButtons::Ok});
    skins_.setActive(on);
    if (!on)
        shell_.window().repaint();
}

void WindowSettings::snapNow() {
    if (!snapping_ || !shell_.window().isVisible() || shell_.window().isMaximized() ||
        shell_.window().isFullScreen())
        return;
    const QScreen *screen = shell_.window().screen();
    if (!screen)
        return;
    const QRect frame = shell_.window().frameGeometry();
    const QPoint target = snappedPosition(frame, screen->availableGeometry());
    if (target != frame.topLeft())
        shell_.window().move(target);
}

bool WindowSettings::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &shell_.window()) {
        if (event->type() == QEvent::Move && snapping_ && shell_.window().isVisible())
            snapTimer_->start();
        // A close request of the window manager, while closing is forbidden,
        // asks like the exit command; the program's own close has asked already.
        if (event->type() == QEvent::Close && event->spontaneous() && live_.flag(setupCheck(7))) {
            bool refuse = true;
            app::runGuarded([&] {
                refuse = app::serviceMessage(&shell_.window(),
                                             QStringLiteral("Вы уверены что хотите выйти ???"),
                                             app::MessageIcon::Warning,
                                             app::MessageButtons::YesNo) != app::Answer::Yes;
            });
            if (refuse) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velto::settings
