/*
 * Finds occurrences of a string in a sheet's text for the find and replace windows. nextMatch and
 * previousMatch walk Qt's indexOf and lastIndexOf, skipping hits that fail the whole-word test,
 * which reads a whole surrogate pair on either side. TextSearch::find keeps the 1-based start of
 * the last match in position_, searches after it forwards or before it backwards, and clears it
 * when nothing is found. planReplaceAll gathers non-overlapping match starts in one left-to-right
 * pass, placing a matching selection among them.
 */
#include "text/text_search.h"

#include <QStringView>

namespace velto::text {

namespace {

Qt::CaseSensitivity sensitivity(const SearchOptions &options) {
    return options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A mark belongs to the letter before it, so it continues a word as well.
bool isWordCharacter(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The character that ends right before `at`, read whole when it is a pair
// of surrogates.
bool wordCharacterBefore(const QString &text, qsizetype at) {
    if (at <= 0)
        return false;
    char32_t c = text[at - 1].unicode();
    if (QChar::isLowSurrogate(c) && at >= 2 && text[at - 2].isHighSurrogate())
        c = QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return isWordCharacter(c);
}

bool wordCharacterAt(const QString &text, qsizetype at) {
    if (at >= text.size())
        return false;
    char32_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return isWordCharacter(c);
}

bool acceptable(const QString &text, qsizetype at, qsizetype length, const SearchOptions &options) {
    return !options.wholeWord ||
           (!wordCharacterBefore(text, at) && !wordCharacterAt(text, at + length));
}

// The first match starting at or after `from`, or -1.
qsizetype nextMatch(const QString &text, const QString &what, qsizetype from,
                    const SearchOptions &options) {
    // An empty search string would match at every position, so it finds nothing; from may equal
    // the text's size, where indexOf simply finds nothing.
    if (what.isEmpty() || from > text.size())
        return -1;
    qsizetype at = text.indexOf(what, from, sensitivity(options));
    // A rejected hit is retried one character later, so an overlapping whole word is still
    // reached: "aa" in "aaa aa" is rejected at 0 and 1 and accepted at 4.
    while (at >= 0 && !acceptable(text, at, what.size(), options))
        at = text.indexOf(what, at + 1, sensitivity(options));
    return at;
}

// The last match ending at or before `limit`, or -1.
qsizetype previousMatch(const QString &text, const QString &what, qsizetype limit,
                        const SearchOptions &options) {
    // A negative start would count from the end of the text.
    qsizetype from = qMin(limit, text.size()) - what.size();
    if (what.isEmpty() || from < 0)
        return -1;
    qsizetype at = text.lastIndexOf(what, from, sensitivity(options));
    while (at >= 0 && !acceptable(text, at, what.size(), options))
        at = at == 0 ? -1 : text.lastIndexOf(what, at - 1, sensitivity(options));
    return at;
}

}  // namespace

bool matchesAt(const QString &text, qsizetype at, const QString &what,
               const SearchOptions &options) {
    if (what.isEmpty() || at < 0 || at + what.size() > text.size())
        return false;
    return QStringView(text).sliced(at, what.size()).compare(what, sensitivity(options)) == 0 &&
           acceptable(text, at, what.size(), options);
}

TextSearch::Result TextSearch::find(const QString &text, const QString &what, bool findNext,
                                    const SearchOptions &options) {
    if (position_ == 0)
        findNext = false;
    // Example: position_ 5 means the last match began at index 4; for "ab" a forward search then
    // starts at 6, and a backward one must end by index 4.
    const qsizetype last = qsizetype(position_) - 1;  // 0-based start of the last match
    qsizetype found;
    if (options.backwards)
        found = previousMatch(text, what, findNext ? last : text.size(), options);
    else
        found = nextMatch(text, what, findNext ? last + what.size() : 0, options);
    if (found < 0) {
        position_ = 0;
        return {findNext ? Outcome::NoMore : Outcome::NotFound, -1, 0};
    }
    // Stored 1-based so that 0 can stand for no match.
    position_ = int(found) + 1;
    return {Outcome::Found, int(found), int(what.size())};
}

QString TextSearch::warning(Outcome outcome, const QString &what) {
    if (outcome == Outcome::NoMore)
        return QStringLiteral("Больше не найдено  \"%1\" В тексте :(").arg(what);
    return QStringLiteral("Не могу найти \"%1\" в тексте").arg(what);
}

namespace {

// Non-overlapping matches lying wholly in [from, to).
void collect(const QString &text, const QString &what, qsizetype from, qsizetype to,
             const SearchOptions &options, std::vector<int> &starts) {
    // A match is kept only if it ends by `to`; the first one past it ends the loop, since every
    // later match starts later still.
    for (qsizetype at = nextMatch(text, what, from, options); at >= 0 && at + what.size() <= to;
         at = nextMatch(text, what, at + what.size(), options))
        starts.push_back(int(at));
}

}  // namespace

ReplacePlan planReplaceAll(const QString &text, const QString &what, int selStart, int selLength,
                           const SearchOptions &options) {
    ReplacePlan plan;
    if (what.isEmpty())
        return plan;
    // The selection counts only when it is exactly one acceptable match; otherwise the whole text
    // is collected.
    if (selLength != what.size() || !matchesAt(text, selStart, what, options)) {
        collect(text, what, 0, text.size(), options, plan.starts);
        return plan;
    }
    // Matches before the selection must end by its start, so none of them overlaps it.
    collect(text, what, 0, selStart, options, plan.starts);
    plan.starts.push_back(selStart);
    collect(text, what, selStart + qsizetype(selLength), text.size(), options, plan.starts);
    return plan;
}

}  // namespace velto::text
