/*
 * Draws a thicker underline bar on the editor's viewport under each text run whose format counts
 * as a thick underline. paint() first asks thick_ whether the document holds such a format at all
 * and returns at once when it does not. Otherwise it walks only the paragraphs that overlap the
 * repainted area, and for each matching fragment it draws one bar per laid-out line the fragment
 * spans.
 */
#include "editing/thick_underline_painter.h"

#include "editing/blocks_in_view.h"
#include "formats/document_properties.h"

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

// The predicate thick_ uses; a format that is not a character format never counts.
bool isThick(const QTextFormat &format) {
    return format.isCharFormat() &&
           formats::underlineKind(format.toCharFormat()) == formats::UnderlineKind::Thick;
}

}  // namespace

ThickUnderlinePainter::ThickUnderlinePainter(const QTextEdit *editor)
    : editor_(editor), thick_(isThick) {}

void ThickUnderlinePainter::paint(const QRect &area) {
    if (!thick_.in(*editor_->document()))
        return;
    const QTextDocument *document = editor_->document();
    // Negated scroll bar values: adding this moves document coordinates into the viewport, and
    // subtracting it turns the viewport area into document y (scrolled 300 with area top 10 gives
    // 310).
    const QPointF offset(-editor_->horizontalScrollBar()->value(),
                         -editor_->verticalScrollBar()->value());
    const QFont base = document->defaultFont();
    QPainter painter(editor_->viewport());
    forEachBlockInView(
        *document, area.top() - offset.y(), area.bottom() - offset.y(),
        [&](const QTextBlock &block, const QRectF &place) {
            const QTextLayout *layout = block.layout();
            const QRectF bounds = place.translated(offset);
            // Where the layout's lines are counted from: the block's place, table
            // cells and frames included.
            const QPointF origin = bounds.topLeft();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (formats::underlineKind(format) != formats::UnderlineKind::Thick)
                    continue;
                // Font properties left unset are taken from the document's default font, so the
                // metrics match the drawn text.
                const QFontMetricsF metrics(format.font().resolve(base));
                // Three line widths, rounded, never under 2: a line width of 1 gives 3, and 0.5
                // gives round(1.5) = 2.
                const qreal thickness = std::max<qreal>(2.0, std::round(metrics.lineWidth() * 3));
                QColor color = format.underlineColor();
                if (!color.isValid())
                    color = format.foreground().style() != Qt::NoBrush
                                ? format.foreground().color()
                                : editor_->palette().color(QPalette::Text);
                // Fragment bounds relative to the block, in the same units as the layout's line
                // starts.
                const int from = fragment.position() - block.position();
                const int to = from + fragment.length();
                // A fragment that wraps gets one bar per line, each clipped to its part of that
                // line.
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    const int start = std::max(from, line.textStart());
                    const int end = std::min(to, line.textStart() + line.textLength());
                    if (start >= end)
                        continue;
                    const qreal x1 = line.cursorToX(start);
                    const qreal x2 = line.cursorToX(end);
                    // The bar's top sits half a line width above Qt's underline position, so the
                    // bar covers Qt's own line and extends downward.
                    const qreal y =
                        line.y() + line.ascent() + metrics.underlinePos() - metrics.lineWidth() / 2;
                    // min and abs keep the width positive where x2 lies left of x1, as in
                    // right-to-left text.
                    painter.fillRect(QRectF(std::min(x1, x2), y, std::abs(x2 - x1), thickness)
                                         .translated(origin),
                                     color);
                }
            }
        });
}

}  // namespace velto::editing
