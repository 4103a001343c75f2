#pragma once

// Colouring of program sources: HTML by tags and quoted values, and the
// keywords of Pascal, C++ and C# from fixed tables. The scans work on a
// sheet's text (CR LF breaks) and give ranges in its positions.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace velto::text {

enum class KeywordLanguage { Pascal, Cpp, CSharp };

// The table as the program has always used it, duplicates, misspellings and
// entries that can never match included.
const QStringList &keywordTable(KeywordLanguage language);

// A word is compared without its spaces, CR and LF, with A to Z lower-cased.
bool isKeyword(const QString &word, KeywordLanguage language);

struct TextRange {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// The keywords of `text`: words end at a space or a line feed (the CR before
// it belongs to the word), the text is followed by a space and a line break.
QList<TextRange> findKeywords(const QString &text, KeywordLanguage language);

struct ColourRun {
    int start = 0;
    int length = 0;
    QColor colour;
    friend bool operator==(const ColourRun &, const ColourRun &) = default;
};

struct HtmlColouring {
    QList<ColourRun> runs;  // cover the text, neighbours differ in colour
    QColor colourAtEnd;     // what the state gives the position after the text
};

inline const QColor kHtmlTextColour{0, 0, 255};
inline const QColor kHtmlTagColour{255, 0, 0};
inline const QColor kHtmlQuotedColour{0, 128, 0};
inline const QColor kKeywordColour{0, 0, 255};

HtmlColouring htmlColours(const QString &text);

}  // namespace velto::text
