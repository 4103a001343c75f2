#pragma once

#include <QString>

#include <vector>

namespace velto::text {

// How a search compares: the find and replace windows' options. The defaults
// are the plain search: exact, case-sensitive, any substring, forwards.
struct SearchOptions {
    bool matchCase = true;
    // Only occurrences whose neighbours are neither letters, digits nor "_".
    bool wholeWord = false;
    // Walks the text from its end towards its start.
    bool backwards = false;
};

// Whether `what` occurs at `at` in `text` as `options` compare.
bool matchesAt(const QString &text, qsizetype at, const QString &what,
               const SearchOptions &options);

// Searching in a sheet's text. Positions are those of SheetEditor::Text() (a
// line break counts two), so a result addresses the same characters in the
// editor.
//
// The find position is one for the whole program, shared by every sheet and
// by the find and replace windows: 1-based start of the last match, 0 when
// there is none.
class TextSearch {
public:
    enum class Outcome {
        Found,
        NotFound,  // a search of the whole text found nothing
        NoMore,    // a find-next search found nothing after the last match
    };
    struct Result {
        Outcome outcome = Outcome::NotFound;
        int start = -1;  // 0-based, when found
        int length = 0;
    };

    int findPosition() const { return position_; }
    // "Найти в тексте" starts over at the beginning of the text.
    void reset() { position_ = 0; }

    // One find step. `findNext` asks to continue past the last match: after
    // it forwards, before it backwards. It is ignored while there is none,
    // so the search then covers the whole text from its start (or its end).
    // Matches never overlap the last one. A failed search sets the position
    // to 0, so the next one starts over.
    Result find(const QString &text, const QString &what, bool findNext,
                const SearchOptions &options = {});

    // The warning a failed search shows.
    static QString warning(Outcome outcome, const QString &what);

private:
    int position_ = 0;
};

// Replace-all in one pass: the starts of the ranges of `what` to replace in
// `text`, in text order. A selection that is a match is one of them; every
// other match is found once, left to right without overlapping, in the text
// around that selection, so neither the replacement nor text it forms with
// its neighbours is searched again. Whole words are judged by their
// neighbours in `text`. Linear in the text; ends for every input, also when
// the replacement contains the search text or differs from it in case only.
struct ReplacePlan {
    std::vector<int> starts;
};
ReplacePlan planReplaceAll(const QString &text, const QString &what, int selStart, int selLength,
                           const SearchOptions &options = {});

}  // namespace velto::text
