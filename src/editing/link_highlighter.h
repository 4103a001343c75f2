#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QSyntaxHighlighter>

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
// its undo history never see it.
class LinkHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    LinkHighlighter(QTextDocument *document, const QColor &linkColor);

protected:
    void highlightBlock(const QString &text) override;

private:
    QColor linkColor_;
};

}  // namespace velto::editing
