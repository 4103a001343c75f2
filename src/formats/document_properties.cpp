/*
 * Keeps the editor's own format properties and Qt's matching built-in properties in step, so
 * formats read from files and text typed in the editor answer the same way. Getters prefer the
 * editor's property and fall back to Qt's; setters write both. Where a value is the default, the
 * editor's property is cleared so equal-looking formats compare equal. Paragraph indents are
 * converted between twips and Qt's pixels, and a list item keeps its first-line indent in a
 * different property from other paragraphs.
 */
#include "formats/document_properties.h"

namespace velto::formats {

UnderlineKind underlineKind(const QTextCharFormat &format) {
    if (format.hasProperty(UnderlineKindProperty)) {
        const int kind = format.intProperty(UnderlineKindProperty);
        // A stored number outside None..Thick is ignored and Qt's style decides instead.
        if (kind >= 0 && kind <= static_cast<int>(UnderlineKind::Thick))
            return static_cast<UnderlineKind>(kind);
    }
    switch (format.underlineStyle()) {
        case QTextCharFormat::NoUnderline:
            return UnderlineKind::None;
        case QTextCharFormat::DotLine:
            return UnderlineKind::Dotted;
        case QTextCharFormat::DashUnderline:
            return UnderlineKind::Dash;
        case QTextCharFormat::DashDotLine:
            return UnderlineKind::DashDot;
        case QTextCharFormat::DashDotDotLine:
            return UnderlineKind::DashDotDot;
        case QTextCharFormat::WaveUnderline:
            return UnderlineKind::Wave;
        // Any other Qt style, SingleUnderline included, counts as a single underline.
        default:
            return UnderlineKind::Single;
    }
}

void setUnderlineKind(QTextCharFormat &format, UnderlineKind kind) {
    QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline;
    switch (kind) {
        case UnderlineKind::None:
            style = QTextCharFormat::NoUnderline;
            break;
        case UnderlineKind::Dotted:
            style = QTextCharFormat::DotLine;
            break;
        case UnderlineKind::Dash:
            style = QTextCharFormat::DashUnderline;
            break;
        case UnderlineKind::DashDot:
            style = QTextCharFormat::DashDotLine;
            break;
        case UnderlineKind::DashDotDot:
            style = QTextCharFormat::DashDotDotLine;
            break;
        case UnderlineKind::Wave:
            style = QTextCharFormat::WaveUnderline;
            break;
        // Words, Double and Thick have no Qt style and are drawn as a single underline, while the
        // property keeps the exact kind for files.
        case UnderlineKind::Single:
        case UnderlineKind::Words:
        case UnderlineKind::Double:
        case UnderlineKind::Thick:
            break;
    }
    format.setUnderlineStyle(style);
    // None removes the property, so the format matches one that was never underlined.
    if (kind == UnderlineKind::None)
        format.clearProperty(UnderlineKindProperty);
    else
        format.setProperty(UnderlineKindProperty, static_cast<int>(kind));
}

int fontCharset(const QTextCharFormat &format) {
    return format.hasProperty(FontCharsetProperty) ? format.intProperty(FontCharsetProperty) : -1;
}

FontPitch fontPitch(const QTextCharFormat &format) {
    if (format.hasProperty(FontPitchProperty)) {
        const int pitch = format.intProperty(FontPitchProperty);
        // Stored values other than 1 and 2 read as Default.
        if (pitch == 1)
            return FontPitch::Fixed;
        if (pitch == 2)
            return FontPitch::Variable;
        return FontPitch::Default;
    }
    // Without the property only Qt's fixed-pitch flag is known, so Variable can never come from
    // this path.
    return format.fontFixedPitch() ? FontPitch::Fixed : FontPitch::Default;
}

void setFontCharset(QTextCharFormat &format, int charset) {
    if (charset < 0)
        format.clearProperty(FontCharsetProperty);
    else
        format.setProperty(FontCharsetProperty, charset);
}

void setFontPitch(QTextCharFormat &format, FontPitch pitch) {
    // The property is stored even for Default, unlike the charset, which is cleared when negative.
    format.setProperty(FontPitchProperty, static_cast<int>(pitch));
    format.setFontFixedPitch(pitch == FontPitch::Fixed);
}

int verticalOffset(const QTextCharFormat &format) {
    // An absent property reads as 0, meaning no offset.
    return format.intProperty(VerticalOffsetProperty);
}

void setVerticalOffset(QTextCharFormat &format, int halfPoints, qreal fontPointSize) {
    if (halfPoints == 0) {
        format.clearProperty(VerticalOffsetProperty);
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    format.setProperty(VerticalOffsetProperty, halfPoints);
    // Half-points become a percentage of the font size: 6 half-points (3 pt) on a 12 pt font gives
    // 6 * 50 / 12 = 25. A non-positive size is taken as 10 pt.
    const qreal size = fontPointSize > 0 ? fontPointSize : 10.0;
    format.setBaselineOffset(halfPoints * 50.0 / size);
}

bool isEditorListStyle(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            return true;
        default:
            return false;
    }
}

ParagraphIndents paragraphIndents(const QTextBlockFormat &format) {
    ParagraphIndents indents;
    // 20 pixels become 300 twips; the result is rounded to whole twips.
    indents.left = pixelsToTwips(format.leftMargin());
    indents.right = pixelsToTwips(format.rightMargin());
    // A paragraph that Qt itself took out of its list keeps the property;
    // only a list item's counts.
    const bool marker = format.objectIndex() >= 0 && format.hasProperty(ListMarkerIndentProperty);
    indents.first = pixelsToTwips(marker ? format.doubleProperty(ListMarkerIndentProperty)
                                         : format.textIndent());
    return indents;
}

namespace {

// Zero is left unset, as in a paragraph that never had the property: two
// formats that look the same then compare equal.
void setPixels(QTextBlockFormat &format, int property, int twips) {
    if (twips)
        format.setProperty(property, twipsToPixels(twips));
    else
        format.clearProperty(property);
}

}  // namespace

void setParagraphIndents(QTextBlockFormat &format, const ParagraphIndents &indents, bool inList) {
    setPixels(format, QTextFormat::BlockLeftMargin, indents.left);
    setPixels(format, QTextFormat::BlockRightMargin, indents.right);
    // Exactly one of the two properties holds the first-line indent, so switching a paragraph in
    // or out of a list moves the value and leaves no stale copy.
    if (inList) {
        format.clearProperty(QTextFormat::TextIndent);
        setPixels(format, ListMarkerIndentProperty, indents.first);
    } else {
        setPixels(format, QTextFormat::TextIndent, indents.first);
        format.clearProperty(ListMarkerIndentProperty);
    }
}

void prepareDocument(QTextDocument &document) {
    // With an indent width of 0, Qt adds no list indent beyond the paragraph's own margins.
    document.setIndentWidth(0);
}

QString pictureResourceName(int serial) {
    // Serial 3 gives "velto-picture:3"; serials are not checked for uniqueness here.
    return QStringLiteral("velto-picture:%1").arg(serial);
}

}  // namespace velto::formats
