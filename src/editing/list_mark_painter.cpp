/*
 * Repaints the round and square marks of bulleted lists whose paragraphs give the mark a colour
 * other than the palette's text colour. paint() returns at once when bulletLists_, built on
 * isBulletList, reports no such list in the document; otherwise it walks only the paragraphs in
 * the painted area. For each, it finds where Qt put the mark, covers it with the paragraph's or
 * the editor's background, then draws the mark in its own colour and in the list's shape.
 */
#include "editing/list_mark_painter.h"

#include "editing/blocks_in_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>

namespace velto::editing {

namespace {

// Disc, circle and square are the only styles that return true; numbered styles keep Qt's own
// mark.
bool isBullet(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// toListFormat is read only after isListFormat holds, so other formats never count.
bool isBulletList(const QTextFormat &format) {
    return format.isListFormat() && isBullet(format.toListFormat().style());
}

}  // namespace

ListMarkPainter::ListMarkPainter(const QTextEdit *editor)
    : editor_(editor), bulletLists_(isBulletList) {}

void ListMarkPainter::paint(const QRect &area) {
    if (!bulletLists_.in(*editor_->document()))
        return;
    const QTextDocument *document = editor_->document();
    // Document y is viewport y minus offset.y(): scrolled down by 300, an area whose top is 10
    // starts at document y 310.
    const QPointF offset(-editor_->horizontalScrollBar()->value(),
                         -editor_->verticalScrollBar()->value());
    const QColor text = editor_->palette().color(QPalette::Text);
    const QTextCursor selection = editor_->textCursor();
    QPainter painter(editor_->viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    forEachBlockInView(
        *document, area.top() - offset.y(), area.bottom() - offset.y(),
        [&](const QTextBlock &block, const QRectF &place) {
            const QTextList *list = block.textList();
            const QTextLayout *layout = block.layout();
            // Without laid-out lines, lineAt(0) would have no text rectangle to place the mark by.
            if (!list || !isBullet(list->format().style()) || layout->lineCount() == 0)
                return;
            const QTextCharFormat format = block.charFormat();
            // No foreground brush, or the text colour itself, means Qt's mark already has the
            // right colour.
            if (format.foreground().style() == Qt::NoBrush)
                return;
            const QColor colour = format.foreground().color();
            if (colour == text)
                return;
            // A selected mark is Qt's to paint, in the selection's colours.
            if (selection.hasSelection() && selection.selectionStart() <= block.position() &&
                selection.selectionEnd() > block.position())
                return;
            // Where Qt puts the mark: a third of a line high, a space before
            // the first line's text, centred on the line's height.
            const QFontMetrics metrics(format.font());
            // place is in document coordinates; adding the offset brings it back to the viewport.
            QPoint pos = (place.topLeft() + offset).toPoint();
            const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
            const QRectF textRect = layout->lineAt(0).naturalTextRect();
            pos += textRect.topLeft().toPoint();
            // Right to left, the mark stands past the right end of the first line's text.
            if (rightToLeft)
                pos.rx() += int(textRect.width());
            const int size = metrics.lineSpacing() / 3;
            // Example: lineSpacing 15 gives size 5; with a space advance of 3, left to right xoff
            // is -8, so the mark ends one space before the text.
            qreal xoff = metrics.horizontalAdvance(QLatin1Char(' '));
            if (!rightToLeft)
                xoff = -xoff - size;
            const QRectF mark =
                QRectF(pos, QSizeF(size, size)).translated(xoff, metrics.height() / 2 - size / 2);
            // Qt's mark goes first, so that no dark rim of it shows.
            const QTextBlockFormat paragraph = block.blockFormat();
            // Grown by a pixel on each side so that the antialiased edge of Qt's mark is covered
            // too.
            painter.fillRect(mark.adjusted(-1, -1, 1, 1),
                             paragraph.background().style() != Qt::NoBrush
                                 ? paragraph.background()
                                 : editor_->palette().brush(QPalette::Base));
            switch (list->format().style()) {
                case QTextListFormat::ListSquare:
                    painter.fillRect(mark, colour);
                    break;
                case QTextListFormat::ListCircle:
                    painter.setPen(QPen(colour, 0));
                    painter.setBrush(Qt::NoBrush);
                    // The half-pixel shift puts the thin outline on pixel centres.
                    painter.drawEllipse(mark.translated(0.5, 0.5));
                    break;
                // Only ListDisc reaches this branch, since the other styles were rejected above.
                default:
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(colour);
                    painter.drawEllipse(mark);
                    break;
            }
        });
}

}  // namespace velto::editing
