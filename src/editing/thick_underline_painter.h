#pragma once

#include "editing/format_presence.h"

class QRect;
class QTextBlock;
class QTextEdit;

namespace velto::editing {

// Qt has no thick underline: runs of that kind get a bar over the single line
// Qt draws for them, painted on the editor's viewport after the editor has
// drawn its text.
//
// It runs on every repaint, a caret blink included, so it costs nothing for a
// document without a thick underline and, for one with, reads only the
// paragraphs in view.
class ThickUnderlinePainter {
public:
    explicit ThickUnderlinePainter(const QTextEdit *editor);

    // Paints the bars that fall in `area`, in viewport coordinates.
    void paint(const QRect &area);

private:
    const QTextEdit *editor_;
    FormatPresence thick_;
};

}  // namespace velto::editing
