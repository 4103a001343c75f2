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
// bounded by time instead.

#include <QtGui/private/qtextdocumentlayout_p.h>

class QTextBlock;

namespace velto::editing {

class IncrementalLayout : public QTextDocumentLayout {
public:
    explicit IncrementalLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;

    // Edits laid out in place since Qt last walked the document (for tests).
    int editsInPlace() const { return editsInPlace_; }

protected:
    void documentChanged(int from, int oldLength, int length) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool layOutInPlace(int from, int oldLength, int length);
    void catchUp() const;
    void layOutInBackground();
    bool isSteppingTimer(int timerId) const;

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
};

}  // namespace velto::editing
