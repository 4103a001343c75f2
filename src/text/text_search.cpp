#include "text/text_search.h"

#include <QStringView>

namespace velto::text {

TextSearch::Result TextSearch::find(const QString &text, const QString &what, bool findNext) {
    if (position_ == 0)
        findNext = false;
    // 0-based index where the searched text begins: right after the last match.
    const qsizetype from = findNext ? qsizetype(position_) - 1 + what.size() : 0;
    qsizetype found = -1;
    if (!what.isEmpty() && from <= text.size())
        found = text.indexOf(what, from, Qt::CaseSensitive);
    if (found < 0) {
        position_ = 0;
        return {findNext ? Outcome::NoMore : Outcome::NotFound, -1, 0};
    }
    position_ = int(found) + 1;
    return {Outcome::Found, int(found), int(what.size())};
}

QString TextSearch::warning(Outcome outcome, const QString &what) {
    if (outcome == Outcome::NoMore)
        return QStringLiteral("Больше не найдено  \"%1\" В тексте :(").arg(what);
    return QStringLiteral("Не могу найти \"%1\" в тексте").arg(what);
}

namespace {

// Non-overlapping occurrences of `what` lying wholly in [from, to).
void collect(const QString &text, const QString &what, qsizetype from, qsizetype to,
             std::vector<int> &starts) {
    const QStringView range = QStringView(text).first(to);
    for (qsizetype at = range.indexOf(what, from); at >= 0 && at + what.size() <= to;
         at = range.indexOf(what, at + what.size()))
        starts.push_back(int(at));
}

}  // namespace

ReplacePlan planReplaceAll(const QString &text, const QString &what, int selStart, int selLength) {
    ReplacePlan plan;
    if (what.isEmpty())
        return plan;
    const bool selectionMatches = selStart >= 0 && selLength == what.size() &&
                                  selStart + qsizetype(selLength) <= text.size() &&
                                  QStringView(text).sliced(selStart, selLength) == what;
    if (!selectionMatches) {
        collect(text, what, 0, text.size(), plan.starts);
        return plan;
    }
    collect(text, what, 0, selStart, plan.starts);
    plan.starts.push_back(selStart);
    collect(text, what, selStart + qsizetype(selLength), text.size(), plan.starts);
    return plan;
}

}  // namespace velto::text
