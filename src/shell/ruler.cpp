#include "shell/ruler.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace velto::app {

namespace {

const QColor kFill(0x50, 0x70, 0xa0);
const QColor kEdge(0x20, 0x30, 0x50);

// Each glyph points at the ruler's middle line, where the text edge is: the
// first-line marker hangs from the top, the other two stand below. The left
// marker carries a block under its point, so that the two bottom markers can
// be told apart even where they meet.
QPixmap markerPicture(Ruler::Marker marker) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kEdge, 1));
    QPainterPath path;
    switch (marker) {
        case Ruler::First:
            path.moveTo(2.5, 1.5);
            path.lineTo(13.5, 1.5);
            path.lineTo(8, 12.5);
            break;
        case Ruler::Left:
            path.moveTo(8, 0.5);
            path.lineTo(13.5, 7.5);
            path.lineTo(2.5, 7.5);
            path.closeSubpath();
            path.addRect(2.5, 9.5, 11, 5);
            break;
        case Ruler::Right:
            path.moveTo(8, 1.5);
            path.lineTo(13.5, 12.5);
            path.lineTo(2.5, 12.5);
            break;
    }
    path.closeSubpath();
    p.fillPath(path, kFill);
    p.drawPath(path);
    return pixmap;
}

// Pixels are 3/4 point; C++ division truncates toward zero, as the
// conversion must.
int pixelsToPoints(int pixels) {
    return pixels * 3 / 4;
}

}  // namespace

Ruler::Ruler(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrackPanel"));
    setFixedHeight(33);
    setAccessibleName(QStringLiteral("Разметка"));

    const struct {
        const char *name;
        const char *hint;
        int x, y;
    } design[3] = {{"FirstIndent", "Первый сдвиг", 3, 1},
                   {"LeftIndent", "Левый сдвиг", 3, 16},
                   {"RightIndent", "Сдвиг справа", 782, 15}};
    for (int i = 0; i < 3; ++i) {
        auto *m = new QLabel(this);
        m->setObjectName(QString::fromLatin1(design[i].name));
        m->setToolTip(QString::fromUtf8(design[i].hint));
        m->setAccessibleName(QString::fromUtf8(design[i].hint));
        m->setPixmap(markerPicture(Marker(i)));
        m->setGeometry(design[i].x, design[i].y, 16, 16);
        m->setCursor(Qt::SizeHorCursor);
        m->setFocusPolicy(Qt::TabFocus);
        m->installEventFilter(this);
        markers_[i] = m;
    }
    resize(798, 33);
    anchorWidth_ = 798;
}

int Ruler::position(Marker marker) const {
    return markers_[marker]->x();
}

void Ruler::setPosition(Marker marker, int x) {
    markers_[marker]->move(x, markers_[marker]->y());
}

int Ruler::firstIndentPoints(int x, int half) {
    return pixelsToPoints(x + half - 6);
}

int Ruler::leftIndentPoints(int x, int half, int firstIndent) {
    return pixelsToPoints(x + half - 6) - firstIndent;
}

int Ruler::rightIndentPoints(int x, int half, int rulerWidth) {
    return pixelsToPoints(rulerWidth - x + half - 2) - 12;
}

int Ruler::rightLimit() const {
    return window()->width() - 15;
}

void Ruler::keepInside(Marker marker) {
    const int x = position(marker);
    if (x < 0)
        setPosition(marker, 0);
    else if (x > rightLimit())
        setPosition(marker, rightLimit());
}

bool Ruler::eventFilter(QObject *watched, QEvent *event) {
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (watched == markers_[i])
            index = i;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    const auto marker = Marker(index);
    QLabel *label = markers_[index];

    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {  // a double click's second press
            const int X = static_cast<QMouseEvent *>(event)->position().toPoint().x();
            half_ = label->width() / 2;
            setPosition(marker, position(marker) + X - half_);
            // Also on the press: a marker half outside the ruler could not
            // be seen nor stand for a sensible indent.
            keepInside(marker);
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove: {
            const int X = static_cast<QMouseEvent *>(event)->position().toPoint().x();
            if (dragging_)
                setPosition(marker, position(marker) + X - half_);
            keepInside(marker);
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            emit markerReleased(marker);
            return true;
        case QEvent::KeyPress: {
            // From the keyboard, each arrow press is a short drag and its
            // release: one pixel, ten with Shift.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
                return QWidget::eventFilter(watched, event);
            const int step = key->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
            half_ = label->width() / 2;
            setPosition(marker, position(marker) + (key->key() == Qt::Key_Left ? -step : step));
            keepInside(marker);
            dragging_ = false;
            emit markerReleased(marker);
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();  // the focus frame is drawn by the ruler
            return QWidget::eventFilter(watched, event);
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void Ruler::resizeEvent(QResizeEvent *event) {
    // The right marker is anchored to the right edge.
    const int dx = event->size().width() - anchorWidth_;
    anchorWidth_ = event->size().width();
    setPosition(Right, position(Right) + dx);
    QWidget::resizeEvent(event);
}

void Ruler::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    const int y = height() / 2;
    p.drawLine(0, y, width(), y);
    for (int x = 0; x < width(); x += 10)
        p.drawLine(x, y - (x % 50 == 0 ? 4 : 2), x, y + (x % 50 == 0 ? 4 : 2));
    for (const QLabel *m : markers_)
        if (m->hasFocus()) {
            p.setPen(palette().color(QPalette::Highlight));
            p.drawRect(m->geometry().adjusted(-1, -1, 0, 0));
        }
}

}  // namespace velto::app
