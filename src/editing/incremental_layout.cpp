#include "editing/incremental_layout.h"

#include "editing/blocks_in_view.h"

#include <QtGui/private/qtextengine_p.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QElapsedTimer>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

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

// Paragraphs within this many characters past the background layout are
// left to it: it reaches them within a few milliseconds.
constexpr int kNear = 30000;
// A paragraph this close to those placed ahead joins them; farther away a
// new run is placed.
constexpr int kJoin = 20000;
constexpr qreal kJoinHeight = 3000;

// The options Qt gives a paragraph's layout when it lays the paragraph out.
QTextOption paragraphOption(const QTextBlock &block, const QTextDocument &document) {
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document.defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    option.setAlignment(alignment);
    if (format.nonBreakableLines() || document.pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

qreal fixed(qreal value) {
    return qreal(std::llround(value * 64)) / 64;
}

// The text column of the document's own frame.
struct Column {
    qreal x = 0;
    qreal width = 0;
};

Column columnOf(const QTextDocument &document) {
    const QTextFrameFormat frame = document.rootFrame()->frameFormat();
    const qreal left = frame.leftMargin() + frame.border() + frame.padding();
    const qreal right = frame.rightMargin() + frame.border() + frame.padding();
    return {fixed(left), fixed(document.textWidth()) - fixed(left) - fixed(right)};
}

qreal blockHeight(const QTextLayout &layout) {
    qreal height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) height += layout.lineAt(i).height();
    return height;
}

// A paragraph's height as Qt adds it up: line by line in 1/64 pixel.
qint64 fixedHeight(const QTextLayout &layout) {
    qint64 height = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        height += std::llround(layout.lineAt(i).height() * 64);
    return height;
}

// Edits that change a paragraph's height are laid out in place only with at
// least this many paragraphs after them: below that, Qt's walk is quick. While
// the document is laid out in the background, a walk first needs screenfuls
// past the part laid out (primeBeyond), which is never quick, so there every
// such edit is laid out in place.
constexpr int kShiftAfter = 1000;
// An edit this close to the shifted paragraphs joins them, with those in
// between; farther away Qt walks once and puts everything in its place.
constexpr int kJoinShifted = 50000;
// Shifted paragraphs are placed again on every edit among them; past this
// many characters Qt walks once instead.
constexpr int kShiftedSpan = 200000;

// Paragraphs below shifted ones are painted and hit tested here rather than
// by Qt, so only a document painted as plain paragraphs throughout may be
// shifted: no frames or tables, lists or rules.
bool paintedAsPlain(const QTextDocument &document) {
    if (!document.rootFrame()->childFrames().isEmpty())
        return false;
    const QList<QTextFormat> formats = document.allFormats();
    return std::none_of(formats.cbegin(), formats.cend(), [](const QTextFormat &format) {
        return format.isListFormat() ||
               format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    });
}

}  // namespace

IncrementalLayout::IncrementalLayout(QTextDocument *document)
    : QTextDocumentLayout(document), blockCount_(document->blockCount()) {}

void IncrementalLayout::documentChanged(int from, int oldLength, int length) {
    followKeptGlyphs(from, oldLength, length);
    if (shifting()) {
        const int change = length - oldLength;
        if (from == 0 && oldLength == 0 && length == document()->characterCount()) {
            shifted_ = Shifted{};  // laid out again from scratch
        } else if (unfinished()) {
            // Paragraphs placed ahead lie past the part laid out, so below
            // any edit that can join the shifted ones.
            const Ahead before = ahead_;
            if (ahead_.first >= 0 && from + oldLength <= ahead_.first) {
                ahead_.first += change;
                ahead_.end += change;
            }
            if (shiftInPlace(from, oldLength, length)) {
                ++editsInPlace_;
                return;
            }
            ahead_ = before;
            settleShift();
        } else if (shiftInPlace(from, oldLength, length)) {
            ++editsInPlace_;
            return;
        } else if (from + oldLength <= shifted_.first) {
            // Qt's walk from the edit passes the shifted paragraphs and puts
            // them and all below where they belong.
            shifted_ = Shifted{};
            QTextDocumentLayout::documentChanged(from, oldLength, length);
            blockCount_ = document()->blockCount();
            return;
        } else if (from < shifted_.end) {
            // Among the shifted paragraphs, in a way laid out by Qt only: Qt
            // lays them out again with the edit.
            const int low = std::min(from, shifted_.first);
            const int high =
                std::max(from + length,
                         shifted_.end >= from + oldLength ? shifted_.end + change : from + length);
            shifted_ = Shifted{};
            low_ = high_ = -1;
            QTextDocumentLayout::documentChanged(low, high - low, high - low);
            blockCount_ = document()->blockCount();
            return;
        } else {
            settleShift();
        }
    }
    if (unfinished()) {
        const int documentLength = document()->characterCount();
        if (from == 0 && oldLength == 0 && length == documentLength) {
            ahead_ = Ahead{};  // laid out again from scratch; Qt clears every paragraph
        } else if (ahead_.first >= 0) {
            if (from >= ahead_.first && from + oldLength <= ahead_.end) {
                if (editAhead(from, oldLength, length))
                    return;
                dropAhead();
            } else if (from + oldLength <= ahead_.first) {
                ahead_.first += length - oldLength;
                ahead_.end += length - oldLength;
            } else if (from < ahead_.end) {
                // Reaching into the paragraphs placed ahead: what is left of
                // them is laid out again when its turn comes.
                if (from < ahead_.first)
                    clearLayouts(from + length, ahead_.end + length - oldLength);
                else
                    clearLayouts(ahead_.first, from);
                ahead_ = Ahead{};
            }
        }
        // An edit among paragraphs Qt has not reached is laid out when it
        // reaches them; asking Qt now would lay out everything before it.
        // Qt lays out from the start, and the paragraph before the edit is
        // untouched by it: when Qt has not laid that one out, it has not
        // reached the edit either.
        const QTextBlock before = document()->findBlock(from).previous();
        if (before.isValid() && !laidOutByQt(before)) {
            blockCount_ = document()->blockCount();
            return;
        }
    }
    if (layOutInPlace(from, oldLength, length)) {
        ++editsInPlace_;
        lastEdit_.start();
        return;
    }
    if (shiftInPlace(from, oldLength, length)) {
        ++editsInPlace_;
        return;
    }
    if (unfinished() && !(from == 0 && oldLength == 0 && length == document()->characterCount()) &&
        !primeBeyond(frontier(from, from + length))) {
        // Laid out again from the start, in the background.
        low_ = high_ = -1;
        ahead_ = Ahead{};
        QTextDocumentLayout::documentChanged(0, 0, document()->characterCount());
        blockCount_ = document()->blockCount();
        backgroundTarget_ = 0;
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
    settleAhead(false);
}

void IncrementalLayout::timerEvent(QTimerEvent *event) {
    // Qt runs two timers while a layout is unfinished: one every few
    // milliseconds that steps the layout, and one that fires once to report
    // the size. They are told apart by their intervals; the stepping one
    // gets a bounded step of ours, the other is left to Qt, which stops it.
    if (unfinished() && isSteppingTimer(event->timerId())) {
        // While the user types, edits are laid out in place and the
        // background layout waits: going on would first have Qt walk every
        // paragraph laid out so far, on every keystroke.
        if ((low_ >= 0 || shifting()) && lastEdit_.isValid() && lastEdit_.elapsed() < 400)
            return;
        if (shifting())
            settleShift();
        catchUp();
        layOutInBackground();
        settleAhead(true);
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
        QTextDocumentLayout::blockBoundingRect(document()->findBlock(backgroundTarget_));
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
    // Only paragraphs Qt has laid out are where its walk would put them, and
    // only a wrapped layout has lines of a width fixed by the window.
    if (document.textWidth() <= 0 || document.blockCount() != blockCount_)
        return false;
    const QTextBlock block = document.findBlock(from);
    if (!block.isValid() || from + length > block.position() + block.length() - 1 || oldLength < 0)
        return false;
    const QTextBlock next = block.next();
    if (unfinished() && (!laidOutByQt(block) || !next.isValid() || !laidOutByQt(next)))
        return false;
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
    const QRectF changed(0, layout->position().y(), dynamicDocumentSize().width(), height);
    emit update(changed);
    emit updateBlock(block);
    return true;
}

bool IncrementalLayout::shiftInPlace(int from, int oldLength, int length) {
    QTextDocument &document = *this->document();
    // Assistive technology reads where a character is from its paragraph's
    // own layout, so while it listens Qt moves the paragraphs.
    if (document.textWidth() <= 0 || QAccessible::isActive())
        return false;
    const QTextBlock touchedFirst = document.findBlock(from);
    const QTextBlock touchedLast =
        document.findBlock(std::min(from + length, document.characterCount() - 1));
    if (!touchedFirst.isValid() || !touchedLast.isValid())
        return false;
    int first = touchedFirst.position();
    int end = touchedLast.position() + touchedLast.length();
    if (shifting()) {
        // The paragraphs shifted so far, where the edit left them; the edit
        // must touch them or border on them.
        int shiftedFirst = shifted_.first;
        int shiftedEnd = shifted_.end;
        const int change = length - oldLength;
        if (from + oldLength <= shiftedFirst) {
            shiftedFirst += change;
            shiftedEnd += change;
        } else if (from < shiftedEnd) {
            shiftedFirst = std::min(shiftedFirst, from);
            shiftedEnd = shiftedEnd >= from + oldLength ? shiftedEnd + change : from + length;
        }
        if (first > shiftedEnd + kJoinShifted || end < shiftedFirst - kJoinShifted)
            return false;
        first = std::min(first, shiftedFirst);
        end = std::max(end, shiftedEnd);
        if (end - first > kShiftedSpan)
            return false;
    }
    // The paragraph below stays where Qt placed it; it tells how far all
    // below have to move.
    const QTextBlock next = document.findBlock(end);
    if (!next.isValid() || next.position() != end || next.layout()->lineCount() == 0)
        return false;
    // While the document is laid out in the background, only the part Qt
    // has laid out can be shifted: its walk stops at the end of that part.
    if (unfinished() && !laidOutByQt(next))
        return false;
    if (!shifting() && !unfinished() && document.blockCount() - next.blockNumber() < kShiftAfter)
        return false;
    // Edits laid out in place earlier, of the same height, may only lie
    // among the paragraphs laid out again now (where this edit moved them).
    if (low_ >= 0) {
        const int change = length - oldLength;
        const int low = low_ <= from ? low_ : std::max(from, low_ + change);
        const int high = high_ < from ? high_ : std::max(from, high_ + change);
        if (low < first || high > end)
            return false;
    }
    const QTextBlock top = document.findBlock(first);
    if (top.layout()->lineCount() == 0 || !paintedAsPlain(document))
        return false;
    const auto touched = [&](const QTextBlock &block) {
        return block.position() + block.length() > touchedFirst.position() &&
               block.position() <= touchedLast.position();
    };
    for (QTextBlock block = top; block.isValid() && block.position() < end; block = block.next()) {
        if (!plainParagraph(block, document))
            return false;
        // Only among what Qt has laid out.
        if (unfinished() &&
            (inAhead(block.position()) || (!touched(block) && block.layout()->lineCount() == 0)))
            return false;
    }

    // From the first paragraph's place down, as Qt would place them; those
    // the edit did not touch keep their lines.
    qint64 y = std::llround(top.layout()->position().y() * 64);
    const qreal topY = qreal(y) / 64;
    for (QTextBlock block = top; block.isValid() && block.position() < end; block = block.next()) {
        QTextLayout *layout = block.layout();
        if (touched(block) || layout->lineCount() == 0) {
            y += std::llround(placeAhead(block, qreal(y) / 64) * 64);
        } else {
            layout->setPosition(QPointF(layout->position().x(), qreal(y) / 64));
            y += fixedHeight(*layout);
        }
    }
    shifted_ = {first, end, qreal(y) / 64 - next.layout()->position().y()};
    low_ = high_ = -1;
    blockCount_ = document.blockCount();
    if (unfinished())
        lastEdit_.start();
    emit update(QRectF(0, topY, qreal(INT_MAX), qreal(INT_MAX)));
    if (unfinished())
        emit documentSizeChanged(QSizeF(dynamicDocumentSize().width(), estimatedHeight()));
    else
        emit documentSizeChanged(documentSize());
    return true;
}

void IncrementalLayout::settleShift() const {
    // Qt lays the first shifted paragraph out again and walks from it to the
    // end of what it has laid out, putting every paragraph where it belongs.
    // (Told of no change at all, Qt would only drop that paragraph's lines.)
    const QTextBlock first = document()->findBlock(shifted_.first);
    shifted_ = Shifted{};
    auto *self = const_cast<IncrementalLayout *>(this);
    if (unfinished() && !primeBeyond(frontier())) {
        ahead_ = Ahead{};
        self->QTextDocumentLayout::documentChanged(0, 0, document()->characterCount());
        return;
    }
    self->QTextDocumentLayout::documentChanged(first.position(), first.length(), first.length());
}

IncrementalLayout::Frontier IncrementalLayout::shiftedFrontier() const {
    // Below the shifted paragraphs, those Qt has laid out lie `delta` lower
    // than it placed them, as does the end of what it has laid out.
    if (!unfinished())
        return {document()->characterCount(), std::numeric_limits<qreal>::max()};
    const Frontier unlaid = frontier();
    return {unlaid.position, unlaid.y + shifted_.delta};
}

QTextBlock IncrementalLayout::firstShiftedAt(qreal y, int unlaidPosition) const {
    // The paragraphs below the shifted ones lie in order, `delta` lower than
    // Qt placed them: the last one starting above `y` is found by halving (a
    // point on the border of two belongs to the upper one).
    const QTextDocument &document = *this->document();
    int above = document.findBlock(shifted_.end).blockNumber();
    const QTextBlock unlaid = document.findBlock(unlaidPosition);
    int below =
        unlaid.isValid() ? std::max(above + 1, unlaid.blockNumber()) : document.blockCount();
    if (document.findBlockByNumber(above).layout()->position().y() + shifted_.delta >= y)
        return document.findBlockByNumber(above);
    while (below - above > 1) {
        const int middle = above + (below - above) / 2;
        if (document.findBlockByNumber(middle).layout()->position().y() + shifted_.delta < y)
            above = middle;
        else
            below = middle;
    }
    return document.findBlockByNumber(above);
}

void IncrementalLayout::drawShifted(QPainter *painter, const PaintContext &context, int unlaid) {
    const QRectF &clip = context.clip;
    const QTextBlock first = document()->findBlock(shifted_.first);
    const qreal top = first.layout()->position().y();
    // Above the shifted paragraphs Qt's places hold.
    if (clip.top() < top) {
        PaintContext above = context;
        above.clip = QRectF(clip.left(), clip.top(), clip.width(), top - clip.top());
        painter->save();
        painter->setClipRect(above.clip, Qt::IntersectClip);
        keepGlyphsInView(above.clip);
        QTextDocumentLayout::draw(painter, above);
        painter->restore();
    }
    drawPlaced(painter, context, first, shifted_.end, 0);
    drawPlaced(painter, context, firstShiftedAt(clip.top(), unlaid), unlaid, shifted_.delta);
}

int IncrementalLayout::hitTestShifted(const QPointF &point, Qt::HitTestAccuracy accuracy,
                                      int unlaid) const {
    const QTextBlock first = document()->findBlock(shifted_.first);
    if (point.y() <= first.layout()->position().y())
        return QTextDocumentLayout::hitTest(point, accuracy);
    const QTextBlock next = document()->findBlock(shifted_.end);
    if (point.y() <= next.layout()->position().y() + shifted_.delta)
        return hitTestPlaced(point, accuracy, first, shifted_.end, 0);
    return hitTestPlaced(point, accuracy, firstShiftedAt(point.y(), unlaid), unlaid,
                         shifted_.delta);
}

void IncrementalLayout::catchUp() const {
    if (low_ < 0)
        return;
    const int low = low_;
    const int high = high_;
    low_ = high_ = -1;
    auto *self = const_cast<IncrementalLayout *>(this);
    if (unfinished() && !primeBeyond(frontier())) {
        ahead_ = Ahead{};
        self->QTextDocumentLayout::documentChanged(0, 0, document()->characterCount());
        return;
    }
    self->QTextDocumentLayout::documentChanged(low, high - low, high - low);
}

void IncrementalLayout::draw(QPainter *painter, const PaintContext &context) {
    if (shifting()) {
        const Frontier frontier = shiftedFrontier();
        if (context.clip.isValid() && !QAccessible::isActive() &&
            context.clip.bottom() <= frontier.y) {
            drawShifted(painter, context, frontier.position);
            return;
        }
        // Qt's places first: for all of the document, for a listener, or to
        // go on past what is laid out.
        settleShift();
    }
    const bool unfinishedBefore = unfinished();
    // Below the paragraphs Qt has laid out, those placed ahead are painted.
    if (unfinishedBefore && context.clip.isValid() && farAhead(context.clip.top())) {
        lastClip_ = context.clip;
        if (coverAhead(context.clip.top(), context.clip.bottom()))
            drawAhead(painter, context);
        return;
    }
    // Painting finds its first paragraph through the index the walk renews;
    // above the edits that index still holds. Qt also lays out what it is
    // about to paint, which goes on from where its walk left off.
    if (low_ >= 0) {
        const QTextBlock first = document()->findBlock(low_);
        if (!context.clip.isValid() || !first.isValid() ||
            context.clip.top() > first.layout()->position().y() ||
            (unfinishedBefore && context.clip.bottom() > frontier().y))
            catchUp();
    }
    if (unfinishedBefore)
        lastClip_ = context.clip;
    if (context.clip.isValid())
        keepGlyphsInView(context.clip);
    QTextDocumentLayout::draw(painter, context);
    if (unfinishedBefore)
        settleAhead(false);
}

int IncrementalLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const {
    if (shifting()) {
        const Frontier frontier = shiftedFrontier();
        if (point.y() <= frontier.y)
            return hitTestShifted(point, accuracy, frontier.position);
        settleShift();
    }
    if (unfinished() && farAhead(point.y()) && coverAhead(point.y(), point.y()))
        return hitTestAhead(point, accuracy);
    catchUp();
    const int hit = QTextDocumentLayout::hitTest(point, accuracy);
    settleAhead(false);
    return hit;
}

// ---------------------------------------------------------------------------
// Glyphs of the paragraphs last painted

void IncrementalLayout::keepGlyphs(const QTextBlock &block) const {
    // Qt shapes a paragraph's text again every time it paints it, unless the
    // paragraph's layout keeps its glyphs. The paragraphs last painted keep
    // them, so that a keystroke repaints the view without shaping every line
    // in it again; the oldest let them go.
    QTextLayout *layout = block.layout();
    if (!layout || layout->cacheEnabled())
        return;
    layout->setCacheEnabled(true);
    kept_.push_back({block.position(), layout});
    while (kept_.size() > kKeptGlyphs) {
        const KeptGlyphs oldest = kept_.front();
        kept_.pop_front();
        // A paragraph deleted since took its layout with it; whatever now
        // starts where it did has another layout (or one that came to lie
        // where the old one lay, which merely shapes its text again).
        const QTextBlock marked = document()->findBlock(oldest.position);
        if (marked.isValid() && marked.position() == oldest.position &&
            marked.layout() == oldest.layout)
            letGlyphsGo(marked.layout());
        else if (++glyphMisses_ >= kKeptGlyphs / 4)
            sweepKeptGlyphs();
    }
}

void IncrementalLayout::followKeptGlyphs(int from, int oldLength, int length) const {
    // Where each paragraph keeping glyphs starts after the edit. One the
    // edit began at keeps its place: a paragraph made there takes over the
    // old one's layout. One the edit replaced is looked for where the edit
    // starts. A change of formats, or the whole document laid out again,
    // moves nothing.
    if (oldLength == length ||
        (from == 0 && oldLength == 0 && length == document()->characterCount()))
        return;
    for (KeptGlyphs &kept : kept_) {
        if (kept.position > from && kept.position >= from + oldLength)
            kept.position += length - oldLength;
        else if (kept.position > from)
            kept.position = from;
    }
}

void IncrementalLayout::letGlyphsGo(QTextLayout *layout) {
    layout->setCacheEnabled(false);
    layout->engine()->freeMemory();
}

void IncrementalLayout::sweepKeptGlyphs() const {
    // Should an edit have taken a layout that keeps glyphs away from where
    // its paragraph was noted, it would keep them for good; now and then
    // every paragraph is looked at, and only those listed keep theirs.
    glyphMisses_ = 0;
    std::unordered_set<const QTextLayout *> listed;
    for (const KeptGlyphs &kept : kept_) listed.insert(kept.layout);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        if (layout->cacheEnabled() && !listed.contains(layout))
            letGlyphsGo(layout);
    }
}

void IncrementalLayout::keepGlyphsInView(const QRectF &clip) const {
    forEachBlockInView(*document(), clip.top(), clip.bottom(),
                       [this](const QTextBlock &block, const QRectF &) { keepGlyphs(block); });
}

// ---------------------------------------------------------------------------
// Paragraphs placed ahead of the background layout

bool IncrementalLayout::laidOutByQt(const QTextBlock &block) const {
    return block.layout()->lineCount() > 0 && !inAhead(block.position());
}

IncrementalLayout::Frontier IncrementalLayout::frontier(int editFrom, int editTo) const {
    // Qt lays the document out from its start, so the paragraphs it has laid
    // out come first; the first one it has not is found by halving. An edit
    // Qt is about to lay out counts as laid out.
    const QTextDocument &document = *this->document();
    int low = 0;
    int high = document.blockCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTextBlock block = document.findBlockByNumber(middle);
        const bool edited =
            block.position() + block.length() > editFrom && block.position() <= editTo;
        if (edited || laidOutByQt(block))
            low = middle + 1;
        else
            high = middle;
    }
    const QTextBlock first = document.findBlockByNumber(low);
    return {first.isValid() ? first.position() : document.characterCount(),
            dynamicDocumentSize().height()};
}

bool IncrementalLayout::primeBeyond(const Frontier &frontier) const {
    // After an edit Qt moves every paragraph it has laid out below it and
    // stops a little past the last one, but only once the paragraphs it
    // passes add up to some height. Those it has not reached yet have none,
    // so it would pass over them and take the layout for finished, or go on
    // from further down, with paragraphs never laid out. Laying out a few
    // screenfuls past the last one as Qt would gives it the height to stop
    // at: it looks for a place to stop every 2000 pixels, and takes one at
    // least 1000 characters past the last one.
    const QTextDocument &document = *this->document();
    qreal height = 0;
    QTextBlock block = document.findBlock(frontier.position);
    for (; block.isValid() && (height < 4500 || block.position() < frontier.position + 2000);
         block = block.next()) {
        if (inAhead(block.position()))
            return true;  // laid out already
        if (document.textWidth() <= 0 || !plainParagraph(block, document))
            return false;
        height += placeAhead(block, frontier.y + height);
    }
    return true;
}

bool IncrementalLayout::farAhead(qreal y) const {
    // Past the paragraphs placed ahead, or far enough past Qt's layout.
    if (ahead_.first >= 0 && y >= ahead_.top - kJoinHeight && y <= ahead_.bottom + kJoinHeight)
        return true;
    const Frontier frontier = this->frontier();
    const qreal perCharacter = heightPerCharacter(frontier);
    return perCharacter > 0 && y >= frontier.y + kNear * perCharacter;
}

qreal IncrementalLayout::heightPerCharacter(const Frontier &frontier) const {
    return frontier.position > 0 ? frontier.y / frontier.position : 0;
}

qreal IncrementalLayout::placeAhead(const QTextBlock &block, qreal top) const {
    // As Qt lays out a paragraph in the document's own frame: lines as wide
    // as the column, a word too long for a line broken anywhere.
    const QTextDocument &document = *this->document();
    const Column column = columnOf(document);
    QTextOption option = paragraphOption(block, document);
    QTextLayout *layout = block.layout();
    layout->setTextOption(option);
    const bool mayBreakAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    layout->beginLayout();
    qint64 y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(column.width);
        if (fixed(line.naturalTextWidth()) > column.width) {
            if (mayBreakAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), column.width));
            if (mayBreakAnywhere) {
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout->setTextOption(option);
            }
        }
        line.setPosition(QPointF(0, qreal(y) / 64));
        y += std::llround(line.height() * 64);
    }
    layout->endLayout();
    layout->setPosition(QPointF(column.x, top));
    return qreal(y) / 64;
}

bool IncrementalLayout::isPlacedAhead(const QTextBlock &block) const {
    return unfinished() && inAhead(block.position());
}

void IncrementalLayout::clearLayouts(int from, int to) const {
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        block.clearLayout();
}

void IncrementalLayout::dropAhead() const {
    if (ahead_.first >= 0)
        clearLayouts(ahead_.first, ahead_.end);
    ahead_ = Ahead{};
}

bool IncrementalLayout::extendAheadDown() const {
    const QTextBlock next = document()->findBlock(ahead_.end);
    if (!next.isValid() || next.position() != ahead_.end || !plainParagraph(next, *document()))
        return false;
    ahead_.bottom += placeAhead(next, ahead_.bottom);
    ahead_.end = next.position() + next.length();
    return true;
}

bool IncrementalLayout::extendAheadUp() const {
    const QTextBlock previous = document()->findBlock(ahead_.first).previous();
    if (!previous.isValid() || !plainParagraph(previous, *document()))
        return false;
    if (previous.position() < frontier().position + kNear) {
        // Close enough for Qt, which then reaches the paragraphs placed ahead.
        catchUp();
        QTextDocumentLayout::blockBoundingRect(previous);
        settleAhead(false);
        return false;
    }
    const qreal height = placeAhead(previous, 0);
    ahead_.top -= height;
    previous.layout()->setPosition(QPointF(previous.layout()->position().x(), ahead_.top));
    ahead_.first = previous.position();
    return true;
}

qreal IncrementalLayout::estimateY(int position, const Frontier &frontier) const {
    // Characters take the height they took in the part laid out so far,
    // counted on from the paragraphs placed ahead when they lie above.
    const qreal perCharacter = heightPerCharacter(frontier);
    // Whole pixels, so that once placed exactly a paragraph moves, and the
    // view with it, by whole pixels too.
    if (ahead_.first >= 0 && position >= ahead_.end)
        return std::round(ahead_.bottom + (position - ahead_.end) * perCharacter);
    return std::round(frontier.y + (position - frontier.position) * perCharacter);
}

int IncrementalLayout::estimatePosition(qreal y, const Frontier &frontier) const {
    const qreal perCharacter = heightPerCharacter(frontier);
    qreal position = frontier.position + (y - frontier.y) / perCharacter;
    if (ahead_.first >= 0 && y >= ahead_.bottom)
        position = ahead_.end + (y - ahead_.bottom) / perCharacter;
    return int(
        std::clamp<qreal>(position, frontier.position + kNear, document()->characterCount() - 1));
}

bool IncrementalLayout::placeNewAhead(const QTextBlock &block, qreal top) const {
    const QTextDocument &document = *this->document();
    if (document.textWidth() <= 0 || !plainParagraph(block, document))
        return false;
    dropAhead();
    ahead_.first = block.position();
    ahead_.end = block.position() + block.length();
    ahead_.top = top;
    ahead_.bottom = top + placeAhead(block, top);
    return true;
}

bool IncrementalLayout::joinAhead(const QTextBlock &block) const {
    // A paragraph next to those placed ahead is placed with them, and so is
    // every one between.
    if (ahead_.first < 0 || !plainParagraph(block, *document()))
        return false;
    const int position = block.position();
    if (position >= ahead_.end && position - ahead_.end <= kJoin) {
        while (!inAhead(position))
            if (!extendAheadDown())
                return false;
        return true;
    }
    if (position < ahead_.first && ahead_.first - position <= kJoin) {
        while (ahead_.first >= 0 && !inAhead(position))
            if (!extendAheadUp())
                return false;
        return inAhead(position);
    }
    return false;
}

bool IncrementalLayout::aheadInView() const {
    return ahead_.first >= 0 && lastClip_.isValid() && lastClip_.bottom() >= ahead_.top &&
           lastClip_.top() <= ahead_.bottom;
}

bool IncrementalLayout::coverAhead(qreal top, qreal bottom) const {
    if (ahead_.first < 0 || bottom < ahead_.top - kJoinHeight ||
        top > ahead_.bottom + kJoinHeight) {
        const Frontier frontier = this->frontier();
        if (heightPerCharacter(frontier) <= 0)
            return false;
        // The paragraph the view was last sent to goes where it was said to
        // lie; otherwise the one the estimate puts at the top.
        bool placed = false;
        if (anchor_ >= 0 && anchorY_ >= top - kJoinHeight && anchorY_ <= bottom + kJoinHeight)
            placed = placeNewAhead(document()->findBlock(anchor_), anchorY_);
        if (!placed) {
            const QTextBlock block = document()->findBlock(estimatePosition(top, frontier));
            placed = placeNewAhead(block, estimateY(block.position(), frontier));
        }
        anchor_ = -1;
        if (!placed)
            return false;
    }
    while (ahead_.first >= 0 && ahead_.top > top && extendAheadUp()) {
    }
    while (ahead_.first >= 0 && ahead_.bottom < bottom && extendAheadDown()) {
    }
    return ahead_.first >= 0;
}

void IncrementalLayout::settleAhead(bool tellNow) const {
    if (ahead_.first < 0)
        return;
    // Qt lays out the paragraphs placed ahead in order, each at its exact
    // place; the first ones found away from where they were placed are Qt's
    // now, and the rest follow them.
    qreal expected = ahead_.top;
    qreal delta = 0;
    bool moved = false;
    QTextBlock block = document()->findBlock(ahead_.first);
    for (; block.isValid() && block.position() < ahead_.end; block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() > 0 && std::abs(layout->position().y() - expected) < 1.0 / 128)
            break;
        delta = layout->position().y() - expected;
        moved = true;
        expected += blockHeight(*layout);
    }
    if (!moved) {
        if (!unfinished())
            ahead_ = Ahead{};
        return;
    }
    const qreal top = ahead_.top;
    if (!unfinished() || !block.isValid() || block.position() >= ahead_.end) {
        ahead_ = Ahead{};
    } else {
        for (QTextBlock rest = block; rest.isValid() && rest.position() < ahead_.end;
             rest = rest.next()) {
            QTextLayout *layout = rest.layout();
            layout->setPosition(layout->position() + QPointF(0, delta));
        }
        ahead_.first = block.position();
        ahead_.top = expected + delta;
        ahead_.bottom += delta;
    }
    // The view moves first, while its range still holds where it was.
    const auto tell = [this, top, delta] {
        if (aheadMoved_)
            aheadMoved_(top, delta);
        emit const_cast<IncrementalLayout *>(this)->documentSizeChanged(dynamicDocumentSize());
    };
    if (tellNow)
        tell();
    else
        QMetaObject::invokeMethod(const_cast<IncrementalLayout *>(this), tell,
                                  Qt::QueuedConnection);
}

bool IncrementalLayout::editAhead(int from, int oldLength, int length) {
    QTextDocument &document = *this->document();
    ahead_.end += length - oldLength;
    const QTextBlock first = document.findBlock(from);
    const QTextBlock last = document.findBlock(from + length);
    if (!first.isValid() || first.position() < ahead_.first)
        return false;
    qreal top = ahead_.top;
    if (first.position() > ahead_.first) {
        const QTextLayout *previous = first.previous().layout();
        top = previous->position().y() + blockHeight(*previous);
    }
    qreal y = top;
    QTextBlock block = first;
    for (;; block = block.next()) {
        if (!block.isValid() || !plainParagraph(block, document))
            return false;
        y += placeAhead(block, y);
        if (block == last || block.position() + block.length() >= ahead_.end)
            break;
    }
    const QTextBlock next = block.next();
    if (next.isValid() && next.position() < ahead_.end) {
        const qreal shift = y - next.layout()->position().y();
        for (QTextBlock rest = next; rest.isValid() && rest.position() < ahead_.end;
             rest = rest.next()) {
            QTextLayout *layout = rest.layout();
            layout->setPosition(layout->position() + QPointF(0, shift));
        }
        ahead_.bottom += shift;
    } else {
        ahead_.bottom = y;
    }
    blockCount_ = document.blockCount();
    emit update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
    emit documentSizeChanged(dynamicDocumentSize());
    return true;
}

void IncrementalLayout::drawAhead(QPainter *painter, const PaintContext &context) const {
    drawPlaced(painter, context, document()->findBlock(ahead_.first), ahead_.end, 0);
}

void IncrementalLayout::drawPlaced(QPainter *painter, const PaintContext &context, QTextBlock block,
                                   int end, qreal offset) const {
    // As Qt paints a plain paragraph: its background, the selections that
    // touch it, its text and the caret; `offset` lower than its layout says.
    const QRectF &clip = context.clip;
    const QPointF shift(0, offset);
    for (; block.isValid() && block.position() < end; block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QRectF bounds = layout->boundingRect().translated(layout->position() + shift);
        if (bounds.bottom() < clip.top())
            continue;
        if (bounds.top() > clip.bottom())
            break;
        const QBrush background = block.blockFormat().background();
        if (background != Qt::NoBrush)
            painter->fillRect(bounds, background);
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &selection : context.selections) {
            const int from = selection.cursor.selectionStart() - start;
            const int to = selection.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                selections.append({from, to - from, selection.format});
            } else if (!selection.cursor.hasSelection() &&
                       selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(selection.cursor.position())) {
                const QTextLine line =
                    layout->lineForTextPosition(selection.cursor.position() - start);
                int count = line.textLength();
                if (line.textStart() + count == length - 1)
                    ++count;
                selections.append({line.textStart(), count, selection.format});
            }
        }
        const QPen pen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        keepGlyphs(block);
        layout->draw(painter, shift, selections, clip);
        int caret = -1;
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            caret = context.cursorPosition - start;
        else if (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())
            caret = layout->preeditAreaPosition() - (context.cursorPosition + 2);
        if (caret >= 0)
            layout->drawCursor(painter, shift, caret, cursorWidth());
        painter->setPen(pen);
    }
}

int IncrementalLayout::hitTestAhead(const QPointF &point, Qt::HitTestAccuracy accuracy) const {
    return hitTestPlaced(point, accuracy, document()->findBlock(ahead_.first), ahead_.end, 0);
}

int IncrementalLayout::hitTestPlaced(const QPointF &point, Qt::HitTestAccuracy accuracy,
                                     QTextBlock block, int end, qreal offset) const {
    // As Qt finds a point among plain paragraphs: a point on the border of
    // two paragraphs or lines belongs to the upper one, and a point beside a
    // line's text is exact only inside it.
    QTextBlock last = block;
    for (; block.isValid() && block.position() < end; block = block.next()) {
        last = block;
        const QTextLayout *layout = block.layout();
        const QPointF local = point - layout->position() - QPointF(0, offset);
        if (local.y() > layout->boundingRect().bottom() && block.position() + block.length() < end)
            continue;
        int offsetInBlock = 0;
        bool exact = false;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            if (rect.top() > local.y()) {
                offsetInBlock = std::min(offsetInBlock, line.textStart());
            } else if (rect.bottom() <= local.y()) {
                offsetInBlock = std::max(offsetInBlock, line.textStart() + line.textLength());
            } else {
                exact = rect.left() <= local.x() && rect.right() >= local.x();
                offsetInBlock = line.xToCursor(local.x(), accuracy == Qt::ExactHit
                                                              ? QTextLine::CursorOnCharacter
                                                              : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        if (accuracy == Qt::ExactHit && !exact)
            return -1;
        return std::min(block.position() + offsetInBlock, last.position() + last.length() - 1);
    }
    if (accuracy == Qt::ExactHit)
        return -1;
    return last.position() + last.length() - 1;
}

QRectF IncrementalLayout::blockBoundingRect(const QTextBlock &block) const {
    // Every paragraph with lines outside those placed ahead lies in Qt's
    // places; one without lies past what is laid out, where Qt goes on from
    // its places.
    if (shifting() && block.isValid() && unfinished() && !inAhead(block.position()) &&
        block.layout()->lineCount() == 0)
        settleShift();
    if (shifting() && block.isValid() && !inAhead(block.position())) {
        const QTextLayout *layout = block.layout();
        const QRectF rect = layout->boundingRect().translated(layout->position());
        if (block.position() >= shifted_.end)
            return rect.translated(0, shifted_.delta);
        if (block.position() >= shifted_.first)
            return rect;
    }
    if (!unfinished() || !block.isValid())
        return QTextDocumentLayout::blockBoundingRect(block);
    const bool ownFrame = document()->frameAt(block.position()) == document()->rootFrame();
    if (!inAhead(block.position()) && !(ownFrame && block.layout()->lineCount() > 0)) {
        const Frontier frontier = this->frontier();
        const bool far = block.position() >= frontier.position + kNear &&
                         heightPerCharacter(frontier) > 0 && plainParagraph(block, *document());
        if (!far) {
            catchUp();  // Qt goes on laying out from where its walk left off
            const QRectF rect = QTextDocumentLayout::blockBoundingRect(block);
            settleAhead(false);
            return rect;
        }
        if (!joinAhead(block)) {
            const qreal top = estimateY(block.position(), frontier);
            if (aheadInView()) {
                // The paragraphs in view stay placed: a paragraph elsewhere,
                // such as the caret's after the view was scrolled away from
                // it, is only estimated, and placed there if the view goes.
                anchor_ = block.position();
                anchorY_ = top;
                const Column column = columnOf(*document());
                return QRectF(column.x, top, column.width,
                              std::max<qreal>(1, block.length() * heightPerCharacter(frontier)));
            }
            if (!placeNewAhead(block, top)) {
                catchUp();
                const QRectF rect = QTextDocumentLayout::blockBoundingRect(block);
                settleAhead(false);
                return rect;
            }
        }
    }
    const QTextLayout *layout = block.layout();
    return layout->boundingRect().translated(layout->position());
}

QRectF IncrementalLayout::frameBoundingRect(QTextFrame *frame) const {
    if (shifting() && !unfinished() && frame == document()->rootFrame())
        return QTextDocumentLayout::frameBoundingRect(frame).adjusted(0, 0, 0, shifted_.delta);
    if (shifting() && unfinished() && frame != document()->rootFrame())
        settleShift();
    // Qt lays the whole document out first; the selection asks for the
    // document's own frame only for its left and right.
    const qreal estimated = estimatedHeight();
    if (frame == document()->rootFrame() && estimated >= 0) {
        const QSizeF size = dynamicDocumentSize();
        return QRectF(0, 0, size.width(), std::max(size.height(), estimated));
    }
    if (unfinished())
        catchUp();
    const QRectF rect = QTextDocumentLayout::frameBoundingRect(frame);
    settleAhead(false);
    return rect;
}

QSizeF IncrementalLayout::documentSize() const {
    if (shifting() && !unfinished())
        return QTextDocumentLayout::documentSize() + QSizeF(0, shifted_.delta);
    if (shifting())
        settleShift();  // Qt finishes the layout from its places
    // Qt finishes the layout first, going on from where its walk left off.
    if (unfinished())
        catchUp();
    const QSizeF size = QTextDocumentLayout::documentSize();
    settleAhead(false);
    return size;
}

qreal IncrementalLayout::estimatedHeight() const {
    if (shifting() && !unfinished())
        return documentSize().height();
    if (!unfinished())
        return -1;
    const Frontier frontier = this->frontier();
    if (heightPerCharacter(frontier) <= 0)
        return -1;
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    return estimateY(document()->characterCount(), frontier) + frame.bottomMargin() +
           frame.border() + frame.padding() + (shifting() ? shifted_.delta : 0);
}

}  // namespace velto::editing
