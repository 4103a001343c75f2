#include "app/status_panel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace velto::app {

StatusPanel::StatusPanel(const QString &text, int designWidth, Fit fit, QWidget *parent)
    : QLabel(text, parent), designWidth_(designWidth), fit_(fit) {
    setTextFormat(Qt::PlainText);
}

QSize StatusPanel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    size.setWidth(std::max(size.width(), designWidth_));
    return size;
}

QSize StatusPanel::minimumSizeHint() const {
    // The designed width is what a panel gets when there is room; in a
    // narrow window it gives that up before any of its text. An eliding
    // panel may shrink further, so a long path never makes the window wider
    // than the screen nor pushes the counts out of view.
    // A path panel keeps room for "…/" and the file name, up to twice its
    // designed width, so the counts give way before the name does.
    QSize size = QLabel::minimumSizeHint();
    if (fit_ == Fit::ElidePath) {
        const QString name = text().mid(text().lastIndexOf(QLatin1Char('/')) + 1);
        const int nameWidth = fontMetrics().horizontalAdvance(QStringLiteral("…/") + name) +
                              2 * margin() + 2 * frameWidth() + 2;
        const int floor = fontMetrics().horizontalAdvance(QString(8, QLatin1Char('x')));
        size.setWidth(
            std::min(size.width(), std::max(floor, std::min(nameWidth, 2 * designWidth_))));
    }
    return size;
}

QString elidePath(const QString &path, const QFontMetrics &metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // The file name is what tells sheets apart, so the folders give way
    // first: "/home/us…/письмо.rtf", down to "…/письмо.rtf".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString tail = path.mid(slash);
        const int folders = width - metrics.horizontalAdvance(tail);
        const int ellipsis = metrics.horizontalAdvance(QChar(0x2026));
        if (folders >= ellipsis) {
            QString head = metrics.elidedText(path.left(slash), Qt::ElideRight, folders);
            if (head.isEmpty())
                head = QChar(0x2026);
            return head + tail;
        }
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QString StatusPanel::shownText() const {
    if (fit_ == Fit::WholeText)
        return text();
    return elidePath(text(), fontMetrics(), contentsRect().width() - 2 * margin());
}

bool StatusPanel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && fit_ == Fit::ElidePath && !text().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void StatusPanel::paintEvent(QPaintEvent *event) {
    if (fit_ == Fit::WholeText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace velto::app
