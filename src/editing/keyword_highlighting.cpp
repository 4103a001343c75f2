#include "editing/keyword_highlighting.h"

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace velto::editing {

namespace {

// clang-format off
const QStringList kCSharp = {
    "abstract", "char", "continue", "do", "event", "finally", "foreach",
    "in", "internal", "operator", "params", "readonly", "sealed",
    "static", "this", "typeof", "unsafe", "void", "add", "get",
    "orderby", "remove", "value", "as", "byte", "checked", "decimal",
    "double", "expicit", "fixed", "in", "new", "private", "ref",
    "short", "string", "throw", "uinit", "ushort", "volatile", "dynamic",
    "join", "partial", "select", "var", "yield", "group", "let", "set",
    "where", "base", "case", "class", "default", "else", "extern",
    "float", "if", "int", "lock", "null", "out", "protected", "return",
    "sizeof", "true", "ulong", "using", "while", "bool", "catch",
    "const", "delegate", "enum", "false", "for", "implicit", "interface",
    "long", "object", "override", "public", "try", "virtual"
};

const QStringList kCpp = {
    "and", "{", "}", "(", ")", "[", "]", "//", "/*", "*/",
    "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "class", "compl", "const", "const_cast",
    "continue", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "expilicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "init", "long", "mutable",
    "namespace", "new", "not", "cnot_eq", "private", "protected",
    "public", "register", "reinterpret_cast", "return", "short", "signed",
    "sizeof", "static", "static_cast", "struct", "switch", "template",
    "this", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile",
    "whchar_t", "while", "xor", "xor_eq", "BOOL", "boolean", "#define",
    "#include", "#pragma comment", "#pragma pack", "#pragma once"
};

const QStringList kPascal = {
    "begin", "or", "end", "else", "end.", "property", "end;", "then",
    "var", "for", "do", "if", "to", "string", "while", "const",
    "uses", "unit", "asm", "nil", "implementation", "public", "private",
    "interface", "function", "procedure", "type", "array", "resourcestring",
    "div", "label", "file", "case", "xor", "inline", "set", "shl",
    "with", "destructor", "constructor"
};
// clang-format on

const QSet<QString> &keywordSet(KeywordLanguage language) {
    // Membership gives the same answer as comparing in table order: the
    // first equal entry only has to exist.
    static const QSet<QString> sets[] = {
        QSet<QString>(kPascal.begin(), kPascal.end()),
        QSet<QString>(kCpp.begin(), kCpp.end()),
        QSet<QString>(kCSharp.begin(), kCSharp.end()),
    };
    return sets[int(language)];
}

// The word as the tables are compared with it, written into `out`.
void comparisonForm(QStringView word, QString &out) {
    out.clear();
    for (const QChar c : word) {
        if (c == u' ' || c == u'\n' || c == u'\r')
            continue;
        out.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c);
    }
}

bool isKeywordView(QStringView word, KeywordLanguage language, QString &buffer) {
    // Words longer than every entry need no look-up; CR, LF and spaces may
    // still shorten a word, so the count is taken after removing them.
    static const qsizetype longest = [] {
        qsizetype n = 0;
        for (const QStringList *table : {&kPascal, &kCpp, &kCSharp})
            for (const QString &entry : *table) n = std::max(n, entry.size());
        return n;
    }();
    if (word.size() > 4 * longest)
        return false;
    comparisonForm(word, buffer);
    return buffer.size() <= longest && keywordSet(language).contains(buffer);
}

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

const QStringList &keywordTable(KeywordLanguage language) {
    switch (language) {
        case KeywordLanguage::Pascal:
            return kPascal;
        case KeywordLanguage::Cpp:
            return kCpp;
        case KeywordLanguage::CSharp:
            return kCSharp;
    }
    return kPascal;
}

bool isKeyword(const QString &word, KeywordLanguage language) {
    QString buffer;
    return isKeywordView(word, language, buffer);
}

QList<TextRange> findKeywords(const QString &text, KeywordLanguage language) {
    const QString s = text + QStringLiteral(" \r\n");
    const qsizetype n = s.size();
    QList<TextRange> found;
    // The next space and line feed at or after `from`; n stands for none.
    // Kept between words, so the whole scan reads the text once.
    qsizetype nextSpace = -1;
    qsizetype nextFeed = -1;
    qsizetype from = 0;
    qsizetype a = 0;
    QString buffer;
    do {
        if (nextSpace < from && nextSpace != n) {
            nextSpace = s.indexOf(u' ', from);
            if (nextSpace < 0)
                nextSpace = n;
        }
        if (nextFeed < from && nextFeed != n) {
            nextFeed = s.indexOf(u'\n', from);
            if (nextFeed < 0)
                nextFeed = n;
        }
        // 1-based distances, 0 when there is none.
        a = nextSpace == n ? 0 : nextSpace - from + 1;
        const qsizetype b = nextFeed == n ? 0 : nextFeed - from + 1;
        if (b < a)
            a = b;
        if (a > 1) {
            const QStringView word = QStringView(s).mid(from, a - 1);
            if (word != u" " && isKeywordView(word, language, buffer))
                found.append({int(from), int(word.size())});
        }
        from += a;
    } while (a > 0);
    return found;
}

HtmlColouring htmlColours(const QString &text) {
    HtmlColouring result;
    bool inTag = false;
    bool inQuote = false;
    bool justOpened = false;
    QColor colour = kHtmlTextColour;
    const auto choose = [&] {
        if (!inTag)
            colour = kHtmlTextColour;
        else if (!inQuote)
            colour = kHtmlTagColour;
        else if (!justOpened)
            colour = kHtmlQuotedColour;
        // An opening quote keeps the colour of the character before it.
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<' || c == u'{')
            inTag = true;
        if (inTag && c == u'"') {
            if (!inQuote) {
                justOpened = true;
                inQuote = true;
            } else {
                inQuote = false;
            }
        }
        choose();
        if (!result.runs.isEmpty() && result.runs.last().colour == colour)
            ++result.runs.last().length;
        else
            result.runs.append({int(i), 1, colour});
        justOpened = false;
        if (c == u'>' || c == u'}')
            inTag = false;
    }
    choose();
    result.colourAtEnd = colour;
    return result;
}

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
