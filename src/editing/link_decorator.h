#pragma once

#include "editing/link_highlighter.h"

#include <QCursor>
#include <QObject>

#include <utility>

class QMouseEvent;
class QPoint;
class QRect;
class QTextEdit;

namespace velto::editing {

// Web and mail addresses in a text editor shown as links and pressed as links.
//
// The addresses are drawn by a LinkHighlighter, for display only: the
// document, its formats, its undo history and its modified state stay
// untouched; the editor calls prepare() before it paints. Over a link the mouse pointer is a
// pointing hand, and a left-button press on one is reported by pressed() instead of placing the
// caret: the rest of that click (moves, the release) is swallowed too, so a
// selection the receiver makes stays.
//
// Attaches itself to the editor's viewport as an event filter and lives as
// the editor's child.
class LinkDecorator : public QObject {
    Q_OBJECT

public:
    explicit LinkDecorator(QTextEdit *editor);

    // Underlines the links in the paragraphs that reach into `area` of the
    // viewport, before they are painted.
    void prepare(const QRect &area);

signals:
    // Qt positions of the pressed link, [start, end); once per press, after
    // the editor has taken the focus.
    void pressed(int start, int end);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Link under a point of the viewport: Qt range [start, end), or start -1.
    std::pair<int, int> linkAt(const QPoint &viewportPos) const;
    void updateCursor(const QPoint &viewportPos);
    bool mousePress(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);

    QTextEdit *editor_;
    LinkHighlighter highlighter_;
    bool pressActive_ = false;
    bool handShown_ = false;
    QCursor savedCursor_;
};

}  // namespace velto::editing
