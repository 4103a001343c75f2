#include "editing/incremental_layout.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace velto::editing {

namespace {

// A paragraph Qt lays out in the simplest way: in the document's own frame,
// no list, margin, indent, line spacing or page break, so that its lines
// start at its left edge, share one width and follow each other by their
// heights alone.
bool plainParagraph(const QTextBlock &block, const QTextDocument &document) {
    if (!block.isValid() || !block.isVisible() || block.textList())
        return false;
    if (document.frameAt(block.position()) != document.rootFrame())
        return false;
    const QTextBlockFormat f = block.blockFormat();
    return f.leftMargin() == 0 && f.rightMargin() == 0 && f.topMargin() == 0 &&
           f.bottomMargin() == 0 && f.textIndent() == 0 && f.indent() == 0 &&
           f.lineHeightType() == QTextBlockFormat::SingleHeight &&
           f.pageBreakPolicy() == QTextFormat::PageBreak_Auto && !f.nonBreakableLines() &&
           !f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// Qt sets a paragraph's alignment, direction and tab stops on its layout only
// when it lays the paragraph out; a layout that still has those of the
// paragraph's format may be laid out again without Qt.
bool optionStillHolds(const QTextBlock &block) {
    const QTextOption option = block.layout()->textOption();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    return option.textDirection() == direction &&
           option.alignment() == QStyle::visualAlignment(direction, format.alignment()) &&
           option.tabs() == format.tabPositions();
}

}  // namespace

IncrementalLayout::IncrementalLayout(QTextDocument *document)
    : QTextDocumentLayout(document), blockCount_(document->blockCount()) {}

void IncrementalLayout::documentChanged(int from, int oldLength, int length) {
    if (layOutInPlace(from, oldLength, length)) {
        ++editsInPlace_;
        return;
    }
    if (low_ >= 0) {
        // Qt's walk starts at the lowest point that either this edit or the
        // ones laid out in place touched, so that it renews both.
        int high = high_;
        if (from <= high)
            high = std::max(from, high + length - oldLength);
        const int low = std::min(low_, from);
        high = std::max(high, from + length);
        low_ = high_ = -1;
        QTextDocumentLayout::documentChanged(low, high - low, high - low);
    } else {
        QTextDocumentLayout::documentChanged(from, oldLength, length);
    }
    blockCount_ = document()->blockCount();
    backgroundTarget_ = std::min(backgroundTarget_, from);
}

void IncrementalLayout::timerEvent(QTimerEvent *event) {
    // Qt runs two timers while a layout is unfinished: one every few
    // milliseconds that steps the layout, and one that fires once to report
    // the size. They are told apart by their intervals; the stepping one
    // gets a bounded step of ours, the other is left to Qt, which stops it.
    if (layoutStatus() != 100 && isSteppingTimer(event->timerId())) {
        layOutInBackground();
        emit documentSizeChanged(dynamicDocumentSize());
        return;
    }
    QTextDocumentLayout::timerEvent(event);
}

bool IncrementalLayout::isSteppingTimer(int timerId) const {
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return false;
    for (const QAbstractEventDispatcher::TimerInfo &timer :
         dispatcher->registeredTimers(const_cast<IncrementalLayout *>(this)))
        if (timer.timerId == timerId)
            return timer.interval > 0;
    return false;
}

void IncrementalLayout::layOutInBackground() {
    // Asking for a paragraph's rectangle lays the document out as far as
    // that paragraph and no further; requests far enough apart to be worth
    // it, but short enough that a step stays within a few frames.
    constexpr qint64 kBudgetNs = 15'000'000;
    const int end = document()->characterCount() - 1;
    QElapsedTimer timer;
    timer.start();
    while (layoutStatus() != 100 && timer.nsecsElapsed() < kBudgetNs) {
        backgroundTarget_ = std::min(end, backgroundTarget_ + backgroundChunk_);
        QElapsedTimer one;
        one.start();
        blockBoundingRect(document()->findBlock(backgroundTarget_));
        const qint64 took = one.nsecsElapsed();
        if (took < kBudgetNs / 8)
            backgroundChunk_ = std::min(backgroundChunk_ * 2, 16000);
        else if (took > kBudgetNs / 2)
            backgroundChunk_ = std::max(backgroundChunk_ / 2, 1000);
        if (backgroundTarget_ >= end)
            break;
    }
}

bool IncrementalLayout::layOutInPlace(int from, int oldLength, int length) {
    QTextDocument &document = *this->document();
    // Only a whole layout has every paragraph where the walk would put it,
    // and only a wrapped one has lines of a width fixed by the window.
    if (layoutStatus() != 100 || document.textWidth() <= 0 || document.blockCount() != blockCount_)
        return false;
    const QTextBlock block = document.findBlock(from);
    if (!block.isValid() || from + length > block.position() + block.length() - 1 || oldLength < 0)
        return false;
    const QTextBlock next = block.next();
    if (!plainParagraph(block, document) || !plainParagraph(next, document) ||
        !optionStillHolds(block))
        return false;
    // The width of a line is taken from a neighbour Qt laid out under the
    // same rules.
    QTextBlock model = block.previous();
    if (!plainParagraph(model, document) || model.layout()->lineCount() == 0)
        model = next;
    QTextLayout *layout = block.layout();
    const QTextLayout *modelLayout = model.layout();
    if (modelLayout->lineCount() == 0 || next.layout()->lineCount() == 0 ||
        modelLayout->lineAt(0).position().x() != 0 ||
        modelLayout->position().x() != layout->position().x())
        return false;
    const qreal width = modelLayout->lineAt(0).width();
    const qreal height = next.layout()->position().y() - layout->position().y();

    // Heights add up in Qt's fixed-point steps of 1/64 pixel.
    layout->beginLayout();
    qint64 y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, qreal(y) / 64));
        y += std::llround(line.height() * 64);
    }
    layout->endLayout();
    // A paragraph that grew or shrank moves every one after it: that is the
    // walk's work. The paragraph is laid out again by it, so nothing done
    // here stays.
    if (std::abs(qreal(y) / 64 - height) > 1.0 / 128)
        return false;

    if (low_ < 0) {
        low_ = from;
        high_ = from + length;
    } else {
        if (from <= high_)
            high_ = std::max(from, high_ + length - oldLength);
        low_ = std::min(low_, from);
        high_ = std::max(high_, from + length);
    }
    const QRectF changed(0, layout->position().y(), documentSize().width(), height);
    emit update(changed);
    emit updateBlock(block);
    return true;
}

void IncrementalLayout::catchUp() const {
    if (low_ < 0)
        return;
    const int low = low_;
    const int high = high_;
    low_ = high_ = -1;
    const_cast<IncrementalLayout *>(this)->QTextDocumentLayout::documentChanged(low, high - low,
                                                                                high - low);
}

void IncrementalLayout::draw(QPainter *painter, const PaintContext &context) {
    // Painting finds its first paragraph through the index the walk renews;
    // above the edits that index still holds.
    if (low_ >= 0) {
        const QTextBlock first = document()->findBlock(low_);
        if (!context.clip.isValid() || !first.isValid() ||
            context.clip.top() > first.layout()->position().y())
            catchUp();
    }
    QTextDocumentLayout::draw(painter, context);
}

int IncrementalLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const {
    catchUp();
    return QTextDocumentLayout::hitTest(point, accuracy);
}

}  // namespace velto::editing
