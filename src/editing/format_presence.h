#pragma once

#include <QList>
#include <QTextFormat>

class QTextDocument;

namespace velto::editing {

// Whether a document holds a format of one kind, asked on every repaint.
// Every run's format is in the document's list of formats, which is short;
// while the document adds no format that list stays shared with the copy
// kept here, so the comparison is immediate, and any change makes it compare
// element-wise and look again.
class FormatPresence {
public:
    using Test = bool (*)(const QTextFormat &);
    explicit FormatPresence(Test test) : test_(test) {}

    bool in(const QTextDocument &document);

private:
    Test test_;
    QList<QTextFormat> seen_;
    bool found_ = false;
};

}  // namespace velto::editing
