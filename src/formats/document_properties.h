#pragma once

// The document properties that Qt's text formats cannot express on their own.
// This header is the only place that allocates property ids above
// QTextFormat::UserProperty; the editor, the formatting commands and the file
// formats all read and write them through the helpers below.

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextImageFormat>
#include <QTextListFormat>

namespace velto::formats {

enum PropertyId : int {
    // int, one of UnderlineKind; absent means "take Qt's underline style".
    UnderlineKindProperty = QTextFormat::UserProperty + 1,
    // int, a Windows character set number (0 ANSI, 2 symbol, 204 Cyrillic...).
    FontCharsetProperty,
    // int, one of FontPitch.
    FontPitchProperty,
    // int, signed vertical offset of the run in half-points (positive raises).
    VerticalOffsetProperty,
    // QByteArray, the picture's bytes exactly as they were read or inserted.
    PictureDataProperty,
    // QString, the control words naming the picture's kind ("pngblip",
    // "jpegblip", "emfblip", "wmetafile8", "wbitmap0 wbmbitspixel1 ...").
    PictureKindProperty,
    // int, the picture's own width and height (\picw, \pich): pixels for
    // bitmaps, hundredths of a millimetre for metafiles.
    PictureSourceWidthProperty,
    PictureSourceHeightProperty,
    // qreal, pixels: where a list paragraph's first line, its marker, starts
    // from the paragraph's left margin (see ParagraphIndents).
    ListMarkerIndentProperty,
    // qreal, pixels: how far the editor moved a numbered item's text past its
    // left indent, so that the number keeps the numbering tab's room before
    // it. Included in the indents above; the editor's own indents leave it out.
    ListNumberRoomProperty,
    // int, on a U+FFFD of plain text read from a file: the character it
    // stands for, one that Qt's document cannot hold as text (see
    // setDocumentText()).
    KeptCharacterProperty,
};

// The underline kinds of the editor; the numbers are those of the rich-edit
// underline type byte (low four bits).
enum class UnderlineKind : int {
    None = 0,
    Single = 1,
    Words = 2,
    Double = 3,
    Dotted = 4,
    Dash = 5,
    DashDot = 6,
    DashDotDot = 7,
    Wave = 8,
    Thick = 9,
};

enum class FontPitch : int { Default = 0, Fixed = 1, Variable = 2 };

// The underline kind of a run. Formats that carry no kind of their own (text
// typed into the editor with Qt's underline) are mapped from Qt's style.
UnderlineKind underlineKind(const QTextCharFormat &format);

// Sets the kind and a Qt underline style that draws it as closely as Qt can,
// so that the text looks right even where only Qt's style is read.
void setUnderlineKind(QTextCharFormat &format, UnderlineKind kind);

int fontCharset(const QTextCharFormat &format);  // -1 when not set
FontPitch fontPitch(const QTextCharFormat &format);
void setFontCharset(QTextCharFormat &format, int charset);
void setFontPitch(QTextCharFormat &format, FontPitch pitch);

// Half-points, positive raises. Also sets Qt's baseline offset, which is a
// percentage of the font height, so that the run is drawn shifted.
int verticalOffset(const QTextCharFormat &format);
void setVerticalOffset(QTextCharFormat &format, int halfPoints, qreal fontPointSize);

// Paragraph indents and picture sizes live in Qt's document units, pixels at
// 96 per inch, so one pixel is 3/4 point, which is also the editor ruler's
// conversion. Files count twips (1/20 point).
inline qreal twipsToPixels(qreal twips) {
    return twips / 15.0;
}
inline int pixelsToTwips(qreal pixels) {
    return qRound(pixels * 15.0);
}

// A paragraph's indents as files write them, in twips: left (\\li) is where
// the text of every line but the first starts, first (\\fi) moves the first
// line from there, right (\\ri) is the distance from the right margin.
//
// A list paragraph is laid out as readers of such files do: its text starts
// at the left indent on every line, the first one too, and its marker sits
// in the room the first-line indent leaves before it. Qt draws a list's
// marker just before the first line's text and adds its own list indent, so
// the document's indent width is 0 (prepareDocument()), such a paragraph's
// Qt text indent is 0, and its first-line indent is kept in
// ListMarkerIndentProperty.
struct ParagraphIndents {
    int left = 0;
    int first = 0;
    int right = 0;

    bool operator==(const ParagraphIndents &) const = default;
};
ParagraphIndents paragraphIndents(const QTextBlockFormat &format);
// `inList` says whether the paragraph is (or is about to be) a list item.
void setParagraphIndents(QTextBlockFormat &format, const ParagraphIndents &indents, bool inList);
// Gives a document the layout the indents above assume: nothing beyond the
// paragraphs' own margins indents a list or a paragraph.
void prepareDocument(QTextDocument &document);

// Bullets and the five numbering kinds of the editor, as Qt list styles.
// Anything else a list may carry is written as decimal numbering.
bool isEditorListStyle(QTextListFormat::Style style);

// The resource name under which a picture's image is kept in the document.
QString pictureResourceName(int serial);

}  // namespace velto::formats
