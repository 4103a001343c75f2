#pragma once

// The sheet editor's document layout: Qt's own, except that an edit inside
// one plain paragraph which leaves the paragraph as tall as it was is laid
// out in place. Qt would lay out that paragraph and then walk every
// paragraph after it to move each to where it already is, which in a large
// document costs far more than the keystroke; what the walk would also
// renew (its index from heights to positions) is renewed once, when
// something first needs it below the edit: a hit test, painting further
// down, or an edit that Qt lays out itself.
//
// While a freshly loaded document is laid out in the background, Qt lays out
// ever larger steps, up to 200 000 characters at a time, each of which holds
// the event loop for a large part of a second; here the background steps are
// bounded by time instead, and wait while the user types.
//
// Qt also lays out everything before a paragraph to know where it lies, so
// jumping to the end of a large document waited for the whole background
// layout. Plain paragraphs far ahead of it are placed instead where the
// heights laid out so far say they should lie, and laid out on their own: a
// run of them ("placed ahead") can be viewed, clicked and edited. When the
// background layout reaches them they move to their exact place, and the view
// is told, so that it moves with them.
//
// Once the layout is finished, an edit that makes plain paragraphs taller or
// shorter (a new line, a new paragraph, two joined) would make Qt move every
// paragraph after them, one by one: a tenth of a second in a 20 MB text. The
// edited paragraphs are laid out in place instead ("shifted"), and every
// paragraph after them is taken to lie lower or higher by the same amount
// than where Qt placed it, until an edit elsewhere has Qt walk once.
//
// While the background layout is unfinished the same is done within the part
// laid out. Qt goes on from places and positions it noted along the way,
// which the edits have moved, so before it goes on it walks once from the
// edits to the end of that part: when the user pauses, or when the view or a
// question reaches past it.
//
// Qt also shapes a paragraph's text again every time it paints it; the
// paragraphs last painted keep their glyphs, so that a keystroke repaints the
// view without shaping every line in it.

#include <QtGui/private/qtextdocumentlayout_p.h>

#include <QElapsedTimer>

#include <deque>
#include <functional>

class QTextBlock;

namespace velto::editing {

class IncrementalLayout : public QTextDocumentLayout {
public:
    explicit IncrementalLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QSizeF documentSize() const override;

    // The height the view should scroll over while the layout is
    // unfinished: what is laid out or placed ahead, and the rest estimated
    // from it; -1 once the layout is finished.
    qreal estimatedHeight() const;
    // Called when paragraphs placed ahead moved to their exact place:
    // everything that lay at or below `top` moved down by `delta`.
    void setAheadMoved(std::function<void(qreal top, qreal delta)> moved) {
        aheadMoved_ = std::move(moved);
    }
    // Whether the paragraph is placed ahead of the background layout (for tests).
    bool isPlacedAhead(const QTextBlock &block) const;

    // Edits laid out in place since Qt last walked the document (for tests).
    int editsInPlace() const { return editsInPlace_; }
    // Whether paragraphs below edited ones lie elsewhere than Qt placed them
    // (for tests).
    bool isShifted() const { return shifted_.first >= 0; }

protected:
    void documentChanged(int from, int oldLength, int length) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // The first paragraph Qt has not laid out yet and where it will go.
    struct Frontier {
        int position = 0;
        qreal y = 0;
    };
    // Paragraphs placed ahead: from position `first` up to `end`, one after
    // another from `top` down to `bottom`.
    struct Ahead {
        int first = -1;
        int end = -1;
        qreal top = 0;
        qreal bottom = 0;
    };

    // Paragraphs laid out in place by edits that changed their height: from
    // position `first` up to `end`, at their true places; every paragraph
    // from `end` on lies `delta` lower than Qt placed it.
    struct Shifted {
        int first = -1;
        int end = -1;
        qreal delta = 0;
    };

    bool layOutInPlace(int from, int oldLength, int length);
    bool shiftInPlace(int from, int oldLength, int length);
    void settleShift() const;
    Frontier shiftedFrontier() const;
    // `unlaid`: where the part Qt has laid out ends.
    void drawShifted(QPainter *painter, const PaintContext &context, int unlaid);
    int hitTestShifted(const QPointF &point, Qt::HitTestAccuracy accuracy, int unlaid) const;
    QTextBlock firstShiftedAt(qreal y, int unlaidPosition) const;
    void drawPlaced(QPainter *painter, const PaintContext &context, QTextBlock block, int end,
                    qreal offset) const;
    int hitTestPlaced(const QPointF &point, Qt::HitTestAccuracy accuracy, QTextBlock block, int end,
                      qreal offset) const;
    void catchUp() const;
    void layOutInBackground();
    bool isSteppingTimer(int timerId) const;

    bool unfinished() const { return layoutStatus() != 100; }
    bool shifting() const { return shifted_.first >= 0; }
    bool inAhead(int position) const {
        return ahead_.first >= 0 && position >= ahead_.first && position < ahead_.end;
    }
    void keepGlyphs(const QTextBlock &block) const;
    void keepGlyphsInView(const QRectF &clip) const;
    void followKeptGlyphs(int from, int oldLength, int length) const;
    static void letGlyphsGo(QTextLayout *layout);
    void sweepKeptGlyphs() const;
    bool laidOutByQt(const QTextBlock &block) const;
    Frontier frontier(int editFrom = -1, int editTo = -2) const;
    bool primeBeyond(const Frontier &frontier) const;
    bool farAhead(qreal y) const;
    qreal heightPerCharacter(const Frontier &frontier) const;
    qreal placeAhead(const QTextBlock &block, qreal top) const;
    qreal estimateY(int position, const Frontier &frontier) const;
    int estimatePosition(qreal y, const Frontier &frontier) const;
    bool placeNewAhead(const QTextBlock &block, qreal top) const;
    bool joinAhead(const QTextBlock &block) const;
    bool aheadInView() const;
    bool coverAhead(qreal top, qreal bottom) const;
    bool extendAheadUp() const;
    bool extendAheadDown() const;
    void dropAhead() const;
    void clearLayouts(int from, int to) const;
    void settleAhead(bool tellNow) const;
    bool editAhead(int from, int oldLength, int length);
    void drawAhead(QPainter *painter, const PaintContext &context) const;
    int hitTestAhead(const QPointF &point, Qt::HitTestAccuracy accuracy) const;

    int blockCount_ = 0;
    int editsInPlace_ = 0;
    // How far the background steps have asked the layout to reach, and how
    // many characters one request covers.
    int backgroundTarget_ = 0;
    int backgroundChunk_ = 2000;
    // The range, in the document's present positions, whose paragraphs were
    // laid out in place and have not yet been walked by Qt; empty when low_
    // is -1.
    mutable int low_ = -1;
    mutable int high_ = -1;
    QElapsedTimer lastEdit_;  // since the last edit laid out in place
    mutable Ahead ahead_;
    mutable Shifted shifted_;
    // What was last painted while paragraphs were placed ahead.
    mutable QRectF lastClip_;
    // A paragraph far ahead whose place was only estimated, and that place.
    mutable int anchor_ = -1;
    mutable qreal anchorY_ = 0;
    std::function<void(qreal, qreal)> aheadMoved_;

    // Paragraphs whose layouts keep their glyphs, oldest first, by where
    // each starts (followed through edits) and its layout.
    struct KeptGlyphs {
        int position = 0;
        const QTextLayout *layout = nullptr;
    };
    static constexpr std::size_t kKeptGlyphs = 400;
    mutable std::deque<KeptGlyphs> kept_;
    // Paragraphs let go of whose cursors no longer found their layouts.
    mutable std::size_t glyphMisses_ = 0;
};

}  // namespace velto::editing
