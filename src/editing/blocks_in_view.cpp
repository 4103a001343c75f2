#include "editing/blocks_in_view.h"

#include <QtGui/private/qtextdocumentlayout_p.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace velto::editing {

namespace {

// Where the walk over the paragraphs in view starts, given `block`, which ends
// above the view while every paragraph after it may reach into the view. Cells
// of a table row stand side by side, so a paragraph of one cell may reach lower
// than a later paragraph of the next cell: a row is read from the start of its
// first cell, and rows joined by a cell that spans them count as one. Frames of
// other kinds are read from their start.
QTextBlock walkStart(const QTextDocument &document, const QTextBlock &block) {
    const QTextFrame *root = document.rootFrame();
    QTextFrame *frame = document.frameAt(block.position());
    if (frame == root)
        return block;
    while (frame->parentFrame() != root) frame = frame->parentFrame();
    const auto *table = qobject_cast<const QTextTable *>(frame);
    if (!table)
        return document.findBlock(frame->firstPosition());
    int row = table->cellAt(block.position()).row();
    int first = block.position();
    for (bool widened = true; widened;) {
        widened = false;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            first = std::min(first, cell.firstPosition());
            if (cell.row() < row) {
                row = cell.row();
                widened = true;
            }
        }
    }
    return document.findBlock(first);
}

// The paragraph to start from for a band whose top lies at `top`. A
// paragraph's place is known once it is laid out. Qt lays a large document
// out from its start, a piece at a time, and has laid the view out just
// before this, unless the view is past the part laid out, where paragraphs
// are placed ahead of it. A paragraph without lines lies between the two:
// below a view in the laid-out part, above one past it.
QTextBlock firstBlockReaching(const QTextDocument &document, qreal top) {
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    const auto *laidOut = dynamic_cast<const QTextDocumentLayout *>(layout);
    const bool pastLaidOut = laidOut && top > laidOut->dynamicDocumentSize().height();
    const auto endsAbove = [&](const QTextBlock &block) {
        const QTextLayout *lines = block.layout();
        if (!lines || !block.isVisible())
            return false;
        if (lines->lineCount() == 0)
            return pastLaidOut;
        return layout->blockBoundingRect(block).bottom() < top;
    };
    int above = -1;  // a paragraph found to end above the band
    int notAbove = document.blockCount();
    while (notAbove - above > 1) {
        const int middle = above + (notAbove - above) / 2;
        if (endsAbove(document.findBlockByNumber(middle)))
            above = middle;
        else
            notAbove = middle;
    }
    if (above < 0)
        return document.begin();
    return walkStart(document, document.findBlockByNumber(above));
}

}  // namespace

void forEachBlockInView(const QTextDocument &document, qreal top, qreal bottom,
                        const std::function<void(const QTextBlock &, const QRectF &)> &visit) {
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    bool laidOutSeen = false;
    for (QTextBlock block = firstBlockReaching(document, top); block.isValid();
         block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines || !block.isVisible())
            continue;
        // Paragraphs not laid out yet lie between the part laid out and
        // those placed ahead of it: past the band once it has begun.
        if (lines->lineCount() == 0) {
            if (laidOutSeen)
                break;
            continue;
        }
        laidOutSeen = true;
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.top() > bottom)
            break;
        if (bounds.bottom() < top)
            continue;
        visit(block, bounds);
    }
}

}  // namespace velto::editing
