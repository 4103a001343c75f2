/*
 * A 33-pixel ruler strip: a baseline across the middle with a tick every 10 pixels, longer every
 * 50, and three triangular indent markers laid over it as labels. A marker's place is its x, read
 * by position() and moved by setPosition(), and the right marker follows the right edge when the
 * ruler is resized.
 */
#include "app/ruler.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace velto::app {

namespace {

// A 16×16 triangle, point down for the first-indent marker and point up for the other two.
QPixmap markerPicture(bool pointsDown) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (pointsDown) {
        path.moveTo(2, 2);
        path.lineTo(14, 2);
        path.lineTo(8, 13);
    } else {
        path.moveTo(8, 3);
        path.lineTo(14, 14);
        path.lineTo(2, 14);
    }
    path.closeSubpath();
    p.fillPath(path, QColor(0x50, 0x70, 0xa0));
    p.setPen(QColor(0x20, 0x30, 0x50));
    p.drawPath(path);
    return pixmap;
}

}  // namespace

Ruler::Ruler(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrackPanel"));
    setFixedHeight(33);
    setAccessibleName(QStringLiteral("Разметка"));

    // The entries' order is the index position() and setPosition() use for a Marker, so it must
    // match the Marker values.
    const struct {
        const char *name;
        const char *hint;
        int x, y;
        bool down;
    } design[3] = {{"FirstIndent", "Первый сдвиг", 3, 1, true},
                   {"LeftIndent", "Левый сдвиг", 3, 16, false},
                   {"RightIndent", "Сдвиг справа", 782, 15, false}};
    for (int i = 0; i < 3; ++i) {
        auto *m = new QLabel(this);
        m->setObjectName(QString::fromLatin1(design[i].name));
        m->setToolTip(QString::fromUtf8(design[i].hint));
        m->setAccessibleName(QString::fromUtf8(design[i].hint));
        m->setPixmap(markerPicture(design[i].down));
        m->setGeometry(design[i].x, design[i].y, 16, 16);
        markers_[i] = m;
    }
    // 798 is the right marker's x, 782, plus its 16-pixel width, so it starts flush with the right
    // edge.
    resize(798, 33);
}

int Ruler::position(Marker marker) const { return markers_[marker]->x(); }

void Ruler::setPosition(Marker marker, int x) {
    markers_[marker]->move(x, markers_[marker]->y());
}

void Ruler::resizeEvent(QResizeEvent *event) {
    // The right marker is anchored to the right edge.
    if (event->oldSize().width() > 0) {
        const int dx = event->size().width() - event->oldSize().width();
        setPosition(Right, position(Right) + dx);
    }
    QWidget::resizeEvent(event);
}

void Ruler::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    // With height 33 the baseline sits at y = 16, near where the first-indent marker's point (y 1
    // + 12) meets the other markers' tips.
    const int y = height() / 2;
    p.drawLine(0, y, width(), y);
    for (int x = 0; x < width(); x += 10)
        p.drawLine(x, y - (x % 50 == 0 ? 4 : 2), x, y + (x % 50 == 0 ? 4 : 2));
}

}  // namespace velto::app
