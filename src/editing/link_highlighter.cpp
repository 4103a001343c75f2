#include "editing/link_highlighter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

namespace velto::editing {

namespace {

const QRegularExpression &linkPattern() {
    // An address starts at a word boundary and runs to the next blank, soft
    // break, picture or character that cannot stand in an address.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?<![\w@.\-/])(?:(?:https?|ftp)://|mailto:|www\.)[^\s<>"\x{2028}\x{2029}\x{FFFC}]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool isTrailingPunctuation(QChar c) {
    return QStringView(u".,;:!?'\"").contains(c);
}

// A closing bracket belongs to the address only when the address opened it,
// as in a wiki link; after "(see http://x)" it belongs to the sentence.
bool closesUnopenedBracket(QStringView address, QChar close) {
    const QChar open = close == u')' ? u'(' : close == u']' ? u'[' : u'{';
    return address.count(open) < address.count(close);
}

int prefixLength(QStringView match) {
    for (QStringView prefix :
         {QStringView(u"https://"), QStringView(u"http://"), QStringView(u"ftp://"),
          QStringView(u"mailto:"), QStringView(u"www.")}) {
        if (match.startsWith(prefix, Qt::CaseInsensitive))
            return int(prefix.size());
    }
    return 0;
}

}  // namespace

QList<LinkSpan> findLinks(const QString &paragraphText) {
    QList<LinkSpan> links;
    auto it = linkPattern().globalMatch(paragraphText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QStringView address = match.capturedView();
        while (!address.isEmpty()) {
            const QChar last = address.back();
            if (isTrailingPunctuation(last) || ((last == u')' || last == u']' || last == u'}') &&
                                                closesUnopenedBracket(address, last))) {
                address.chop(1);
                continue;
            }
            break;
        }
        if (address.size() > prefixLength(address))
            links.append({int(match.capturedStart()), int(address.size())});
    }
    return links;
}

LinkHighlighter::LinkHighlighter(const QColor &linkColor) {
    format_.setForeground(linkColor);
    format_.setFontUnderline(true);
    format_.setUnderlineColor(linkColor);
}

void LinkHighlighter::apply(const QTextBlock &block, QTextDocument &document) const {
    QList<QTextLayout::FormatRange> ranges;
    for (const LinkSpan &link : findLinks(block.text()))
        ranges.append({link.start, link.length, format_});
    QTextLayout *layout = block.layout();
    if (!layout || layout->formats() == ranges)
        return;
    layout->setFormats(ranges);
    document.markContentsDirty(block.position(), block.length());
}

}  // namespace velto::editing
