#pragma once

#include <QWidget>

class QLabel;

namespace velto::app {

// The ruler panel with its three indent markers. Positions are pixels from
// the ruler's left edge; the right marker keeps its distance to the right edge.
class Ruler : public QWidget {
    Q_OBJECT
public:
    enum Marker { First, Left, Right };

    explicit Ruler(QWidget *parent = nullptr);

    int position(Marker marker) const;
    void setPosition(Marker marker, int x);
    QLabel *marker(Marker marker) const { return markers_[marker]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *markers_[3];
};

}  // namespace velto::app
