#pragma once

#include "formats/document_properties.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QTextListFormat>

#include <vector>

namespace velto::formats::rtf {

// What the parser hands a sink: text with its look as the stream set it,
// pictures, paragraph ends, and the tables the look refers to.

// Old-style paragraph numbering (\pn).
enum class PnKind : unsigned char { None, Bullet, Numbered, Continue };

// The look of text as the stream sets it; font and colours are indexes into
// Tables.
struct CharState {
    int font = -1;
    int codePage = 1252;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    UnderlineKind underline = UnderlineKind::None;
    int underlineColor = -1;
    int color = -1;
    int highlight = -1;
    int offset = 0;
    int script = 0;

    bool operator==(const CharState &) const = default;
};

// A paragraph's properties, its list as \ls and \ilvl or as \pn.
struct ParaState {
    int align = 0;  // 0 left, 1 centre, 2 right
    int left = 0;
    int first = 0;
    int right = 0;
    bool rtl = false;
    int ls = 0;
    int level = 0;
    PnKind pn = PnKind::None;
    QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
};

// A font of the font table; rawName holds the name's bytes until the code
// page they are in is known.
struct FontEntry {
    QByteArray rawName;
    QString name;
    int charset = -1;
    int cpg = 0;
    int pitch = 0;
};

// The list a paragraph belongs to, once resolved through the list tables.
struct ListRef {
    int key = 0;  // 0: not a list the editor can show
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int level = 0;
    // The look of the item's mark as its \listtext or \pntext gave it.
    bool hasMarkLook = false;
    CharState markLook;
};

// A picture as read: its bytes, the words naming its format, and its sizes.
struct Picture {
    QString kind;  // control words naming the format
    bool png = false;
    bool jpeg = false;
    bool dib = false;
    QByteArray data;
    int picw = 0;
    int pich = 0;
    int goalw = 0;
    int goalh = 0;
    int scalex = 100;
    int scaley = 100;
    int nibble = -1;
};

// The font and colour tables and the document's direction, filled by the
// parser as it reads them.
struct Tables {
    QHash<int, FontEntry> fonts;
    std::vector<QColor> colors;
    bool rtlDocument = false;

    const FontEntry *font(int id) const {
        const auto it = fonts.constFind(id);
        return it == fonts.constEnd() ? nullptr : &*it;
    }
    QColor color(int index) const {
        return index >= 0 && index < static_cast<int>(colors.size()) ? colors[index] : QColor();
    }
};

// Where the parser's output goes: the document the editor holds, or only
// its text.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void text(const QString &text, const CharState &state) = 0;
    virtual void picture(Picture &picture, const CharState &state) = 0;
    virtual void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                              bool empty) = 0;
    virtual void finish() = 0;
};

}  // namespace velto::formats::rtf
