#pragma once

#include "editing/format_presence.h"

class QRect;
class QTextEdit;

namespace velto::editing {

// Qt draws the round and square marks of a bulleted list in the palette's
// text colour, whatever colour the paragraph's mark has; the file keeps that
// colour and other programs show it. Marks of another colour are painted
// again, in their own colour, over Qt's, on the editor's viewport after the
// editor has drawn its text.
//
// Like the thick underline, it runs on every repaint: it costs nothing for a
// document without such a list and reads only the paragraphs in view.
class ListMarkPainter {
public:
    explicit ListMarkPainter(const QTextEdit *editor);

    // Paints the marks that fall in `area`, in viewport coordinates.
    void paint(const QRect &area);

private:
    const QTextEdit *editor_;
    FormatPresence bulletLists_;
};

}  // namespace velto::editing
