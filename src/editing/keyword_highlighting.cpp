#include "editing/keyword_highlighting.h"

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

const QSet<QString> &keywordSet(KeywordLanguage language)
{
    // Membership gives the same answer as comparing in table order: the
    // first equal entry only has to exist.
    static const QSet<QString> sets[] = {
        QSet<QString>(kPascal.begin(), kPascal.end()),
        QSet<QString>(kCpp.begin(), kCpp.end()),
        QSet<QString>(kCSharp.begin(), kCSharp.end()),
    };
    return sets[int(language)];
}

// The word as the tables are compared with it.
QString comparisonForm(const QString &word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        if (c == u' ' || c == u'\n' || c == u'\r')
            continue;
        out.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c);
    }
    return out;
}

// Whether any character of the Qt range [from, to) would change under the
// modifier.
bool rangeNeeds(const QTextDocument &document, int from, int to, const QTextCharFormat &modifier)
{
    const QMap<int, QVariant> properties = modifier.properties();
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
                if (!format.hasProperty(p.key()) || format.property(p.key()) != p.value())
                    return true;
            }
        }
        // The paragraph break is formatted like a character, too.
        const int breakPosition = block.position() + block.length() - 1;
        if (breakPosition >= from && breakPosition < to && block.next().isValid()) {
            const QTextCharFormat format = block.next().charFormat();
            for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
                if (!format.hasProperty(p.key()) || format.property(p.key()) != p.value())
                    return true;
            }
        }
    }
    return false;
}

struct QtRange {
    int from;
    int to;
    QTextCharFormat modifier;
};

// Applies the formats as one edit. Nothing is recorded when every range
// already looks right, so the document stays unmodified then.
void applyFormats(SheetEditor &editor, const QList<QtRange> &ranges)
{
    QTextDocument *document = editor.document();
    QTextCursor cursor(document);
    bool open = false;
    for (const QtRange &range : ranges) {
        if (range.to <= range.from || !rangeNeeds(*document, range.from, range.to, range.modifier))
            continue;
        if (!open) {
            cursor.beginEditBlock();
            open = true;
        }
        cursor.setPosition(range.from);
        cursor.setPosition(range.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.modifier);
    }
    if (open)
        cursor.endEditBlock();
}

}  // namespace

const QStringList &keywordTable(KeywordLanguage language)
{
    switch (language) {
    case KeywordLanguage::Pascal: return kPascal;
    case KeywordLanguage::Cpp: return kCpp;
    case KeywordLanguage::CSharp: return kCSharp;
    }
    return kPascal;
}

bool isKeyword(const QString &word, KeywordLanguage language)
{
    return keywordSet(language).contains(comparisonForm(word));
}

QList<TextRange> findKeywords(const QString &text, KeywordLanguage language)
{
    const QString s = text + QStringLiteral(" \r\n");
    const qsizetype n = s.size();
    QList<TextRange> found;
    // The next space and line feed at or after `from`; n stands for none.
    // Kept between words, so the whole scan reads the text once.
    qsizetype nextSpace = -1;
    qsizetype nextFeed = -1;
    qsizetype from = 0;
    qsizetype a = 0;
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
            const QString word = s.mid(from, a - 1);
            if (word != u" " && isKeyword(word, language))
                found.append({int(from), int(word.size())});
        }
        from += a;
    } while (a > 0);
    return found;
}

HtmlColouring htmlColours(const QString &text)
{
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

void highlightHtml(SheetEditor &editor)
{
    editor.setFocus();
    const QString text = editor.Text();
    const HtmlColouring colouring = htmlColours(text);
    QList<QtRange> ranges;
    ranges.reserve(colouring.runs.size());
    for (const ColourRun &run : colouring.runs) {
        QTextCharFormat modifier;
        modifier.setForeground(run.colour);
        // A paragraph break is one character of the document: a run that
        // ends on its CR or starts on its LF ends or starts at the break.
        ranges.append({editor.toQtPosition(run.start), editor.toQtPosition(run.start + run.length),
                       modifier});
    }
    editor.beginUpdate();
    applyFormats(editor, ranges);
    editor.setSelStart(int(text.size()));
    // The caret at the end takes the colour the state ends in, for what is
    // typed there next.
    editor.SelAttributes().setColor(colouring.colourAtEnd);
    editor.endUpdate();
}

void highlightKeywords(SheetEditor &editor, KeywordLanguage language)
{
    const QString text = editor.Text();
    QTextCharFormat modifier;
    modifier.setForeground(kKeywordColour);
    // The style set {bold}: the other three flags go off.
    modifier.setFontWeight(QFont::Bold);
    modifier.setFontItalic(false);
    modifier.setFontStrikeOut(false);
    formats::setUnderlineKind(modifier, formats::UnderlineKind::None);
    modifier.setProperty(formats::UnderlineKindProperty, int(formats::UnderlineKind::None));
    QList<QtRange> ranges;
    for (const TextRange &range : findKeywords(text, language))
        ranges.append({editor.toQtPosition(range.start),
                       editor.toQtPosition(range.start + range.length), modifier});
    editor.beginUpdate();
    applyFormats(editor, ranges);
    editor.setSelStart(int(text.size()));
    editor.endUpdate();
    editor.setFocus();
}

}  // namespace velto::editing
