#pragma once

// The document properties that Qt's text formats cannot express on their own.
// This header is the only place that allocates property ids above
// QTextFormat::UserProperty; the editor, the formatting commands and the file
// formats all read and write them through the helpers below.

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>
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

// Bullets and the five numbering kinds of the editor, as Qt list styles.
// Anything else a list may carry is written as decimal numbering.
bool isEditorListStyle(QTextListFormat::Style style);

// The resource name under which a picture's image is kept in the document.
QString pictureResourceName(int serial);

}  // namespace velto::formats
