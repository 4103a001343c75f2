#pragma once

#include <QWidget>

class QLabel;

namespace velto::app {

// The ruler panel with its three indent markers. Positions are pixels from
// the ruler's left edge; the right marker keeps its distance to the right edge.
// A marker is dragged with any mouse button, or moved with the arrow keys when
// it has the focus; on release (or each key press) the ruler reports the
// marker, and whoever owns the text applies the indent (see *IndentPoints()).
// The markers never follow the caret.
class Ruler : public QWidget {
    Q_OBJECT
public:
    enum Marker { First, Left, Right };

    explicit Ruler(QWidget *parent = nullptr);

    int position(Marker marker) const;
    void setPosition(Marker marker, int x);
    QLabel *marker(Marker marker) const { return markers_[marker]; }

    // The indent in points that a marker released at x stands for; `half` is
    // the half width of the pressed marker, `rulerWidth` the ruler's width.
    // The left indent is counted from the first line, so the paragraph's
    // first indent (points) is taken off it. Pixels are 3/4 point, truncated.
    static int firstIndentPoints(int x, int half);
    static int leftIndentPoints(int x, int half, int firstIndent);
    static int rightIndentPoints(int x, int half, int rulerWidth);

    // The half width of the marker pressed last; 0 before any press.
    int dragHalf() const { return half_; }
    bool dragging() const { return dragging_; }

signals:
    // A marker was let go at its current position.
    void markerReleased(velto::app::Ruler::Marker marker);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The rightmost position a marker may take: the window's width less 15.
    int rightLimit() const;
    void keepInside(Marker marker);

    QLabel *markers_[3];
    // The width the right marker's position was last fitted to. Kept here
    // rather than taken from resize events, which a hidden ruler gets only
    // once before it shows, without the old size.
    int anchorWidth_ = 0;
    bool dragging_ = false;
    int half_ = 0;
};

}  // namespace velto::app
