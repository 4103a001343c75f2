#include "editing/link_decorator.h"

#include "editing/blocks_in_view.h"
#include "editing/link_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace velto::editing {

LinkDecorator::LinkDecorator(QTextEdit *editor)
    : QObject(editor), editor_(editor), highlighter_(editor->palette().color(QPalette::Link)) {
    editor->viewport()->setMouseTracking(true);
    editor->viewport()->installEventFilter(this);
    editor->viewport()->update();
}

void LinkDecorator::prepare(const QRect &area) {
    QTextDocument &document = *editor_->document();
    const qreal dy = editor_->verticalScrollBar()->value();
    forEachBlockInView(
        document, area.top() + dy, area.bottom() + dy,
        [&](const QTextBlock &block, const QRectF &) { highlighter_.apply(block, document); });
}

std::pair<int, int> LinkDecorator::linkAt(const QPoint &viewportPos) const {
    const QTextDocument *document = editor_->document();
    // A right-to-left editor counts its horizontal scroll from the right.
    const QScrollBar *h = editor_->horizontalScrollBar();
    const int dx = editor_->isRightToLeft() ? h->maximum() - h->value() : h->value();
    const QPointF point(viewportPos.x() + dx,
                        viewportPos.y() + editor_->verticalScrollBar()->value());
    const int position = document->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0)
        return {-1, -1};
    const QTextBlock block = document->findBlock(position);
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {-1, -1};
    // hitTest names the caret place nearest the point; the character under
    // the point is the one on either side of it whose extent holds the point
    // (the one before when the point lies in its right half, or in its left
    // half in right-to-left text).
    const int caret = position - block.position();
    const qreal layoutLeft =
        document->documentLayout()->blockBoundingRect(block).left() - layout->boundingRect().left();
    const qreal x = point.x() - layoutLeft;
    const auto holds = [&](int index) {
        if (index < 0 || index >= block.length() - 1)
            return false;
        const QTextLine textLine = layout->lineForTextPosition(index);
        if (!textLine.isValid())
            return false;
        const qreal a = textLine.cursorToX(index);
        const qreal b = textLine.cursorToX(index + 1);
        return x >= std::min(a, b) && x <= std::max(a, b);
    };
    int inBlock = holds(caret) ? caret : holds(caret - 1) ? caret - 1 : -1;
    if (inBlock < 0)
        return {-1, -1};
    for (const LinkSpan &link : findLinks(block.text())) {
        if (inBlock >= link.start && inBlock < link.start + link.length)
            return {block.position() + link.start, block.position() + link.start + link.length};
    }
    return {-1, -1};
}

void LinkDecorator::updateCursor(const QPoint &viewportPos) {
    const bool overLink = linkAt(viewportPos).first >= 0;
    if (overLink == handShown_)
        return;
    QWidget *viewport = editor_->viewport();
    if (overLink) {
        savedCursor_ = viewport->cursor();
        viewport->setCursor(Qt::PointingHandCursor);
    } else {
        viewport->setCursor(savedCursor_);
    }
    handShown_ = overLink;
}

bool LinkDecorator::mousePress(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return false;
    const auto [start, end] = linkAt(event->position().toPoint());
    if (start < 0)
        return false;
    // The press belongs to the link alone: the receiver selects and opens it,
    // and no caret placement may undo that selection.
    pressActive_ = true;
    event->accept();
    editor_->setFocus(Qt::MouseFocusReason);
    emit pressed(start, end);
    return true;
}

bool LinkDecorator::mouseRelease(QMouseEvent *event) {
    if (!pressActive_ || event->button() != Qt::LeftButton)
        return false;
    pressActive_ = false;
    event->accept();
    return true;
}

bool LinkDecorator::mouseMove(QMouseEvent *event) {
    updateCursor(event->position().toPoint());
    if (!pressActive_)
        return false;
    event->accept();
    return true;
}

bool LinkDecorator::eventFilter(QObject *watched, QEvent *event) {
    // A disabled editor never sees the mouse; neither do its links.
    if (watched == editor_->viewport() && editor_->isEnabled()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return mousePress(static_cast<QMouseEvent *>(event));
            case QEvent::MouseButtonRelease:
                return mouseRelease(static_cast<QMouseEvent *>(event));
            case QEvent::MouseMove:
                return mouseMove(static_cast<QMouseEvent *>(event));
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velto::editing
