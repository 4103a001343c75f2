#include "editing/thick_underline_painter.h"

#include "formats/document_properties.h"

#include <QtGui/private/qtextdocumentlayout_p.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace velto::editing {

namespace {

bool isThick(const QTextFormat &format) {
    return format.isCharFormat() &&
           formats::underlineKind(format.toCharFormat()) == formats::UnderlineKind::Thick;
}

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

}  // namespace

ThickUnderlinePainter::ThickUnderlinePainter(const QTextEdit *editor) : editor_(editor) {}

bool ThickUnderlinePainter::documentHasThickUnderline() {
    // Every run's format is in this list, which is short. While the document
    // adds no format the list stays shared with the copy kept here, so the
    // comparison is immediate; any change makes it compare element-wise.
    const QList<QTextFormat> formats = editor_->document()->allFormats();
    if (formats != formatsSeen_) {
        thickSeen_ = std::any_of(formats.cbegin(), formats.cend(), isThick);
        formatsSeen_ = formats;
    }
    return thickSeen_;
}

QTextBlock ThickUnderlinePainter::firstBlockReaching(qreal top) const {
    // Halving over the paragraph numbers rather than Qt's hit test, which may
    // go through every paragraph from the point to the end of the document.
    // A paragraph's place is known once it is laid out. Qt lays a large
    // document out from its start, a piece at a time, and has laid the view
    // out just before this, unless the view is past the part laid out, where
    // paragraphs are placed ahead of it. A paragraph without lines lies
    // between the two: below a view in the laid-out part, above one past it.
    // Asking for its place would lay out everything up to it.
    const QTextDocument *document = editor_->document();
    const QAbstractTextDocumentLayout *layout = document->documentLayout();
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
    int above = -1;  // a paragraph found to end above the area
    int notAbove = document->blockCount();
    while (notAbove - above > 1) {
        const int middle = above + (notAbove - above) / 2;
        if (endsAbove(document->findBlockByNumber(middle)))
            above = middle;
        else
            notAbove = middle;
    }
    if (above < 0)
        return document->begin();
    return walkStart(*document, document->findBlockByNumber(above));
}

void ThickUnderlinePainter::paint(const QRect &area) {
    if (!documentHasThickUnderline())
        return;
    const QTextDocument *document = editor_->document();
    const QPointF offset(-editor_->horizontalScrollBar()->value(),
                         -editor_->verticalScrollBar()->value());
    const QFont base = document->defaultFont();
    QPainter painter(editor_->viewport());
    bool laidOutSeen = false;
    for (QTextBlock block = firstBlockReaching(area.top() - offset.y()); block.isValid();
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout || !block.isVisible())
            continue;
        // Paragraphs not laid out yet lie between the part laid out and
        // those placed ahead of it: past the view once it has begun.
        if (layout->lineCount() == 0) {
            if (laidOutSeen)
                break;
            continue;
        }
        laidOutSeen = true;
        const QRectF bounds =
            document->documentLayout()->blockBoundingRect(block).translated(offset);
        if (bounds.top() > area.bottom())
            break;
        if (bounds.bottom() < area.top())
            continue;
        // Where the layout's lines are counted from: the block's place, table
        // cells and frames included.
        const QPointF origin = bounds.topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (formats::underlineKind(format) != formats::UnderlineKind::Thick)
                continue;
            const QFontMetricsF metrics(format.font().resolve(base));
            const qreal thickness = std::max<qreal>(2.0, std::round(metrics.lineWidth() * 3));
            QColor color = format.underlineColor();
            if (!color.isValid())
                color = format.foreground().style() != Qt::NoBrush
                            ? format.foreground().color()
                            : editor_->palette().color(QPalette::Text);
            const int from = fragment.position() - block.position();
            const int to = from + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start >= end)
                    continue;
                const qreal x1 = line.cursorToX(start);
                const qreal x2 = line.cursorToX(end);
                const qreal y =
                    line.y() + line.ascent() + metrics.underlinePos() - metrics.lineWidth() / 2;
                painter.fillRect(
                    QRectF(std::min(x1, x2), y, std::abs(x2 - x1), thickness).translated(origin),
                    color);
            }
        }
    }
}

}  // namespace velto::editing
