/*
 * Finds keywords of Pascal, C++ and C# in text, and colours tag-like markup. findKeywords splits
 * the text at spaces and line feeds and passes each piece to isKeywordView. isKeywordView
 * lowercases ASCII letters and drops spaces, CR and LF through comparisonForm, then looks the
 * result up in a set built once from the language's table. htmlColours walks the text once,
 * tracking whether it is inside a tag and a quote, and returns runs of equal colour plus the
 * colour in force after the last character. The sets and the length limit are built on first use
 * and shared by every later call.
 */
#include "text/keyword_highlighting.h"

#include <QSet>

#include <algorithm>

namespace velto::text {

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
    // The array is indexed by the language's integer value, so its order, Pascal then C++ then C#,
    // must match that numbering.
    return sets[int(language)];
}

// The word as the tables are compared with it, written into `out`.
void comparisonForm(QStringView word, QString &out) {
    out.clear();
    for (const QChar c : word) {
        if (c == u' ' || c == u'\n' || c == u'\r')
            continue;
        // Only A to Z are folded, so any other letter must match the table's case exactly.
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
    // This rejects a very long word cheaply, before anything is copied into the buffer.
    if (word.size() > 4 * longest)
        return false;
    comparisonForm(word, buffer);
    // `longest` is the longest entry across all three tables, so a stripped form longer than it
    // cannot be in any set.
    return buffer.size() <= longest && keywordSet(language).contains(buffer);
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
    // A value outside the three languages falls through the switch and gets the Pascal table.
    return kPascal;
}

bool isKeyword(const QString &word, KeywordLanguage language) {
    // Each call allocates a fresh buffer, whereas findKeywords reuses one buffer for all the words
    // it checks.
    QString buffer;
    return isKeywordView(word, language, buffer);
}

QList<TextRange> findKeywords(const QString &text, KeywordLanguage language) {
    // The sentinel space ends the text's last word, and the loop stops only once no space remains
    // at or after `from`. Worked example: "if x" becomes "if x \r\n" with n = 7; the scan checks
    // "if" at 0, then "x" at 3, then finds no space after 5 and stops.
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
        // The sentinel's final LF keeps b above zero until the scan passes it, so taking the
        // smaller distance never stops the loop early.
        if (b < a)
            a = b;
        if (a > 1) {
            // A word ends just before the nearer delimiter and may keep a CR from a CR LF break.
            // The stored range counts that CR, but comparisonForm drops it before the look-up.
            const QStringView word = QStringView(s).mid(from, a - 1);
            if (word != u" " && isKeywordView(word, language, buffer))
                found.append({int(from), int(word.size())});
        }
        // Adding the distance skips the delimiter itself, so two delimiters in a row give a = 1
        // and no word.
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
    // While justOpened is set, no branch changes `colour`, so an opening quote keeps the colour of
    // the character before it.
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
        // The opener is seen before choose(), so '<' or '{' itself takes the tag colour.
        if (c == u'<' || c == u'{')
            inTag = true;
        if (inTag && c == u'"') {
            if (!inQuote) {
                justOpened = true;
                inQuote = true;
            } else {
                // A closing quote clears inQuote before choose(), so the quote itself is coloured
                // as tag.
                inQuote = false;
            }
        }
        choose();
        if (!result.runs.isEmpty() && result.runs.last().colour == colour)
            ++result.runs.last().length;
        else
            result.runs.append({int(i), 1, colour});
        justOpened = false;
        // The closer is handled after colouring, so '>' or '}' also takes the tag colour, and only
        // the next character returns to text colour.
        if (c == u'>' || c == u'}')
            inTag = false;
    }
    // After the loop justOpened is false, so colourAtEnd is the colour that text appended after
    // the end would take.
    choose();
    result.colourAtEnd = colour;
    return result;
}

}  // namespace velto::text
