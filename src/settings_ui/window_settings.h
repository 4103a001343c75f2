#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QRect>

class QTimer;
class QWidget;

namespace velto::app {
class Shell;
}

namespace velto::settings {

class LiveSettings;
class SkinManager;

// Where a window whose frame is `frame` comes to rest on a screen whose
// usable area is `area`: each edge within `distance` pixels of the area's
// matching edge moves onto it.
QPoint snappedPosition(const QRect &frame, const QRect &area, int distance = 15);

// The colour of the "Velto Beta" theme.
inline const QColor kMoneyGreen{192, 220, 192};

// The change actions of the settings dialog that act on the main window:
// stay on top, the close button and its question, snapping, maximised
// state, the tab row, the bars, the colour theme and the skin.
class WindowSettings : public QObject {
    Q_OBJECT
public:
    WindowSettings(app::Shell &shell, LiveSettings &live, SkinManager &skins);

    bool snapping() const { return snapping_; }
    // Snaps the window now, as the end of a move does.
    void snapNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWindowHint(Qt::WindowType hint, bool on);
    void setCloseAllowed(bool allowed);
    void setTabButtons(bool buttons);
    void setTabCloseButtons(bool shown);
    void setBetaColours(bool on);
    void skinOn(bool on);

    app::Shell &shell_;
    LiveSettings &live_;
    SkinManager &skins_;
    QTimer *snapTimer_;
    bool snapping_ = true;
    QHash<QWidget *, QPalette> normalPalettes_;
};

}  // namespace velto::settings
