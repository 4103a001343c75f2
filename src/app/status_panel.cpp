#include "app/status_panel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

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
    if (fit_ == Fit::WholeText)
        return sizeHint();
    // An eliding panel may shrink to its designed width whatever it holds,
    // so a long path never makes the window wider than the screen.
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(designWidth_);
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
