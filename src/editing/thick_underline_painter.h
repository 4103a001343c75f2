#pragma once

class QRect;
class QTextEdit;

namespace velto::editing {

// Qt has no thick underline: runs of that kind get a bar over the single line
// Qt draws for them, painted on the editor's viewport after the editor has
// drawn its text.
class ThickUnderlinePainter {
public:
    explicit ThickUnderlinePainter(const QTextEdit *editor);

    // Paints the bars that fall in `area`, in viewport coordinates.
    void paint(const QRect &area) const;

private:
    const QTextEdit *editor_;
};

}  // namespace velto::editing
