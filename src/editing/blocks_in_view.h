#pragma once

#include <QRectF>

#include <functional>

class QTextBlock;
class QTextDocument;

namespace velto::editing {

// Calls `visit` with each paragraph laid out that reaches into the band
// [top, bottom] of the document (document coordinates), in document order,
// with its bounds. It reads only the paragraphs in view, found by halving
// over the paragraph numbers: Qt's hit test may go through every paragraph
// from the point to the end of the document, and asking for the place of a
// paragraph not laid out yet would lay out everything up to it.
void forEachBlockInView(const QTextDocument &document, qreal top, qreal bottom,
                        const std::function<void(const QTextBlock &, const QRectF &)> &visit);

}  // namespace velto::editing
