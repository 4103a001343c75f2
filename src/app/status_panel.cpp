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
    QSize size = QLabel::minimumSizeHint();
    if (fit_ == Fit::ElideMiddle)
        size.setWidth(
            std::min(size.width(), fontMetrics().horizontalAdvance(QString(8, QLatin1Char('x')))));
    return size;
}

QString StatusPanel::shownText() const {
    if (fit_ == Fit::WholeText)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

bool StatusPanel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && fit_ == Fit::ElideMiddle && !text().isEmpty()) {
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
