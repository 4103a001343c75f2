#include "editing/keyword_highlighting.h"

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace velto::editing {

using namespace velto::text;

namespace {

bool lacks(const QTextCharFormat &format, const QMap<int, QVariant> &properties) {
    for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
        if (!format.hasProperty(p.key()) || format.property(p.key()) != p.value())
            return true;
    }
    return false;
}

// Walks the document's fragments once, front to back, for ranges given in
// ascending order. Positions are counted along, as asking a block or a
// fragment for its position searches the document each time.
class FragmentWalker {
public:
    explicit FragmentWalker(const QTextDocument &document)
        : block_(document.begin()), blockStart_(0), it_(block_.begin()), itStart_(0) {}

    // Whether a character of [from, to), paragraph breaks included, would
    // change under the properties.
    bool needs(int from, int to, const QMap<int, QVariant> &properties) {
        while (block_.isValid() && blockStart_ + block_.length() <= from) {
            blockStart_ += block_.length();
            block_ = block_.next();
            it_ = block_.begin();
            itStart_ = blockStart_;
        }
        // Fragments wholly before the range are passed for good.
        while (!it_.atEnd() && itStart_ + it_.fragment().length() <= from) {
            itStart_ += it_.fragment().length();
            ++it_;
        }
        QTextBlock block = block_;
        int blockStart = blockStart_;
        QTextBlock::iterator it = it_;
        int position = itStart_;
        while (block.isValid() && blockStart < to) {
            for (; !it.atEnd() && position < to; ++it) {
                const QTextFragment fragment = it.fragment();
                if (position + fragment.length() > from && lacks(fragment.charFormat(), properties))
                    return true;
                position += fragment.length();
            }
            // The break after a paragraph is formatted like a character; the
            // next paragraph keeps its format.
            const int breakPosition = blockStart + block.length() - 1;
            const QTextBlock next = block.next();
            if (breakPosition >= from && breakPosition < to && next.isValid() &&
                lacks(next.charFormat(), properties))
                return true;
            blockStart += block.length();
            block = next;
            it = block.begin();
            position = blockStart;
        }
        return false;
    }

private:
    QTextBlock block_;
    int blockStart_;
    QTextBlock::iterator it_;
    int itStart_;
};

// A change of format and the properties it sets, looked at once.
struct Modifier {
    explicit Modifier(const QTextCharFormat &format)
        : format(format), properties(format.properties()) {}
    QTextCharFormat format;
    QMap<int, QVariant> properties;
};

// A range of the document in Qt's positions.
struct QtRange {
    int from;
    int to;
    const Modifier *modifier;
};

// Applies the formats (ranges in ascending order) as one edit. Nothing is
// recorded when every range already looks right, so the document stays
// unmodified then.
void applyFormats(QTextDocument &document, const QList<QtRange> &ranges) {
    QTextCursor cursor(&document);
    FragmentWalker walker(document);
    bool open = false;
    for (const QtRange &range : ranges) {
        if (range.to <= range.from ||
            !walker.needs(range.from, range.to, range.modifier->properties))
            continue;
        if (!open) {
            cursor.beginEditBlock();
            open = true;
        }
        cursor.setPosition(range.from);
        cursor.setPosition(range.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.modifier->format);
    }
    if (open)
        cursor.endEditBlock();
}

// The document's text in Qt's positions: one character a paragraph break,
// spelled as a line feed. The scans give the same words as on the editor's
// text, where a break is CR LF: the CR is never part of a keyword test, and
// in Qt's positions it is the break itself, which a word does not cover.
QString documentText(const QTextDocument &document) {
    QString text = document.toRawText();
    // The start and end of a frame (a table and its cells) end paragraphs too.
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = u'\n';
    }
    return text;
}

}  // namespace

void highlightHtml(SheetEditor &editor) {
    editor.setFocus();
    QTextDocument &document = *editor.document();
    const HtmlColouring colouring = htmlColours(documentText(document));
    const auto colourModifier = [](const QColor &colour) {
        QTextCharFormat format;
        format.setForeground(colour);
        return Modifier(format);
    };
    const Modifier text = colourModifier(kHtmlTextColour);
    const Modifier tag = colourModifier(kHtmlTagColour);
    const Modifier quoted = colourModifier(kHtmlQuotedColour);
    QList<QtRange> ranges;
    ranges.reserve(colouring.runs.size());
    for (const ColourRun &run : colouring.runs) {
        const Modifier *modifier = run.colour == kHtmlTagColour      ? &tag
                                   : run.colour == kHtmlQuotedColour ? &quoted
                                                                     : &text;
        ranges.append({run.start, run.start + run.length, modifier});
    }
    editor.beginUpdate();
    applyFormats(document, ranges);
    editor.setSelStart(editor.textLength());
    // The caret at the end takes the colour the state ends in, for what is
    // typed there next.
    editor.SelAttributes().setColor(colouring.colourAtEnd);
    editor.endUpdate();
}

void highlightKeywords(SheetEditor &editor, KeywordLanguage language) {
    QTextDocument &document = *editor.document();
    QTextCharFormat format;
    format.setForeground(kKeywordColour);
    // The style set {bold}: the other three flags go off.
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(false);
    format.setFontStrikeOut(false);
    formats::setUnderlineKind(format, formats::UnderlineKind::None);
    format.setProperty(formats::UnderlineKindProperty, int(formats::UnderlineKind::None));
    const Modifier modifier(format);
    QList<QtRange> ranges;
    for (const TextRange &range : findKeywords(documentText(document), language))
        ranges.append({range.start, range.start + range.length, &modifier});
    editor.beginUpdate();
    applyFormats(document, ranges);
    editor.setSelStart(editor.textLength());
    editor.endUpdate();
    editor.setFocus();
}

}  // namespace velto::editing
