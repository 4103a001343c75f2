#pragma once

#include <QString>

#include <vector>

namespace velto::text {

// Plain searching in a sheet's text: exact and case-sensitive, from the start
// forwards. Positions are those of SheetEditor::Text() (a line break counts
// two), so a result addresses the same characters in the editor.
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

    // One find step. `findNext` asks to continue after the last match; it is
    // ignored while there is none, so the search then covers the whole text.
    // A failed search sets the position to 0, so the next one starts over.
    Result find(const QString &text, const QString &what, bool findNext);

    // The warning a failed search shows.
    static QString warning(Outcome outcome, const QString &what);

private:
    int position_ = 0;
};

// Replace-all in one pass: the starts of the ranges of `what` to replace in
// `text`, in text order. A selection equal to `what` is one of them; every
// other occurrence is found once, left to right without overlapping, in the
// text around that selection, so neither the replacement nor text it forms
// with its neighbours is searched again. Linear in the text; ends for every
// input, also when the replacement contains the search text.
struct ReplacePlan {
    std::vector<int> starts;
};
ReplacePlan planReplaceAll(const QString &text, const QString &what, int selStart, int selLength);

}  // namespace velto::text
