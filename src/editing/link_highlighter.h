#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextBlock;
class QTextDocument;

namespace velto::editing {

// A link inside one paragraph's text: [start, start + length).
struct LinkSpan {
    int start = 0;
    int length = 0;
};

// Web and mail addresses in a paragraph: http://, https://, ftp://, mailto:
// and www. addresses. Local files are never links. Trailing punctuation that
// ends a sentence is not part of the address.
QList<LinkSpan> findLinks(const QString &paragraphText);

// Draws detected links underlined in the link colour. It works on the layout
// only (QTextLayout's additional formats), so the document, its formats and
// its undo history never see it. It is applied to the paragraphs about to be
// painted, so that a large document is not read whole to show a screenful.
class LinkHighlighter {
public:
    explicit LinkHighlighter(const QColor &linkColor);

    // Gives the paragraph's layout the underlines of the links in its text,
    // unless it has them already; the paragraph is then laid out again.
    void apply(const QTextBlock &block, QTextDocument &document) const;

private:
    QTextCharFormat format_;
};

}  // namespace velto::editing
