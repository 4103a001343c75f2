#pragma once

#include <string_view>

namespace velto::formats::rtf {

// What a control word acts on. The parser has one handler per kind; within a
// destination that reads a table (fonts, colours, lists, old-style numbering,
// a picture) that destination's handler takes every word instead, so words of
// the table kinds mean nothing elsewhere.
enum class KeywordKind : unsigned char {
    Unknown,            // read past
    Destination,        // makes its group a destination of its own
    Break,              // ends a paragraph
    Table,              // ends a table's cell or row
    SpecialCharacter,   // stands for one character
    Unicode,            // \u and how many bytes stand in for it
    Document,           // code page, default font, direction
    FontTable,          // a font's character set, code page and pitch
    ColorTable,         // a colour's components
    CharacterProperty,  // font, size, style, colour and position of text
    ParagraphProperty,  // alignment, indents, direction and list of a paragraph
    List,               // list definitions and old-style paragraph numbering
    Picture,            // a picture's size, scale and format
};

enum class KeywordId : unsigned char {
    Unknown,
    // Destinations.
    FontTbl,
    ColorTbl,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Pict,
    ShpPict,
    Shp,
    ShpRslt,
    Object,
    Result,
    Field,
    FldRslt,
    Upr,
    Ud,
    ListText,
    PnText,
    Pn,
    NestTableProps,
    SkipDest,
    // Paragraph ends.
    Par,
    Page,
    Sect,
    // Tables.
    Cell,
    Row,
    NestRow,
    // Special characters.
    Line,
    Tab,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Emdash,
    Endash,
    Bullet,
    Emspace,
    Enspace,
    Qmspace,
    Zwj,
    Zwnj,
    Ltrmark,
    Rtlmark,
    // Unicode.
    U,
    Uc,
    // Document.
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    RtlDoc,
    LtrDoc,
    // Font table.
    Fcharset,
    Cpg,
    Fprq,
    // Colour table.
    Red,
    Green,
    Blue,
    // Character properties.
    F,
    Plain,
    B,
    I,
    Strike,
    Striked,
    Ul,
    Uld,
    Uldb,
    Ulw,
    Ulwave,
    Ulth,
    Uldash,
    Uldashd,
    Uldashdd,
    Ulnone,
    Ulc,
    Fs,
    Cf,
    Cb,
    Chcbpat,
    Highlight,
    Up,
    Dn,
    Super,
    Sub,
    NoSuperSub,
    V,
    // Paragraph properties.
    Pard,
    Ql,
    Qr,
    Qc,
    Qj,
    Li,
    Ri,
    Fi,
    Lin,
    Rin,
    RtlPar,
    LtrPar,
    Ls,
    Ilvl,
    // Lists.
    ListId,
    LevelNfc,
    PnLvlBlt,
    PnLvlBody,
    PnLvlCont,
    PnLvl,
    PnDec,
    PnUcltr,
    PnLcltr,
    PnUcrm,
    PnLcrm,
    // Pictures.
    Picw,
    Pich,
    Picwgoal,
    Pichgoal,
    Picscalex,
    Picscaley,
    PngBlip,
    JpegBlip,
    Dibitmap,
    PicFormat,
};

struct Keyword {
    KeywordId id = KeywordId::Unknown;
    KeywordKind kind = KeywordKind::Unknown;
};

// The id and kind of a control word; words the reader does not know are
// Unknown. Words are matched as written, case and all.
Keyword findKeyword(std::string_view word);

}  // namespace velto::formats::rtf
