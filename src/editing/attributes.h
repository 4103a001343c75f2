#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>

namespace velto::editing {

class SheetEditor;

enum class FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)

enum class Alignment { Left, Right, Center };

enum class Numbering { None, Bullet, Decimal, LowerAlpha, UpperAlpha, UpperRoman, LowerRoman };

// Character formatting of one editor, either of the selection (with a bare
// caret: the format the next typed character takes) or of the default format
// that text without a format of its own shows in. A small value that refers to
// its editor; it must not outlive it.
class TextAttributes {
public:
    FontStyles Style() const;
    // Replaces all four flags: a set without bold removes bold, and so on.
    void setStyle(FontStyles styles);

    QColor Color() const;
    void setColor(const QColor &color);

    QString Name() const;
    void setName(const QString &name);
    int Size() const;  // whole points
    void setSize(int points);
    int Charset() const;  // a Windows character set number
    void setCharset(int charset);

    // Colour, name, character set, style, size and pitch of a font
    // description. QFont carries no character set: pass it as `charset`, or
    // leave it at -1 to keep the one the text has. An invalid colour keeps
    // the colours the text has: a font chooser that offers no colour must not
    // repaint a many-coloured selection in the colour of its first letter.
    void assignFont(const QFont &font, const QColor &color, int charset = -1);

    // Underline kind 0 (none) to 9, drawn in the editor's one underline
    // colour. Highlight is the colour behind the characters. Both belong to
    // runs of text only: on the default format they change nothing.
    void setUnderlineType(int kind);
    void setHighlightColor(const QColor &color);

private:
    friend class SheetEditor;
    TextAttributes(SheetEditor *editor, bool selection) : editor_(editor), selection_(selection) {}

    SheetEditor *editor_;
    bool selection_;
};

// Paragraph formatting of every paragraph the selection touches; reads come
// from the first of them. Indents are whole points: FirstIndent is the first
// line's distance from the left margin, LeftIndent the distance of the
// following lines from the first line, RightIndent the distance from the
// right margin.
class ParagraphAttributes {
public:
    // Left and right are logical: with right-to-left reading order, Left puts
    // the text against the right edge and Right against the left one.
    Alignment alignment() const;
    void setAlignment(Alignment alignment);

    // None also sets LeftIndent to 0 and Bullet raises a LeftIndent below 10
    // points to 10. The numbered kinds start at 1 and put a period after the
    // number.
    Numbering numbering() const;
    void setNumbering(Numbering numbering);

    int FirstIndent() const;
    int LeftIndent() const;
    int RightIndent() const;
    void setFirstIndent(int points);
    void setLeftIndent(int points);
    void setRightIndent(int points);

private:
    friend class SheetEditor;
    explicit ParagraphAttributes(SheetEditor *editor) : editor_(editor) {}

    SheetEditor *editor_;
};

}  // namespace velto::editing

Q_DECLARE_OPERATORS_FOR_FLAGS(velto::editing::FontStyles)
