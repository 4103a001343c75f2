/*
 * Reads and changes the character and paragraph formatting of a SheetEditor. TextAttributes works
 * on one of two targets, chosen by selection_. With a selection, each setter builds a
 * QTextCharFormat holding only the properties to change and merges it through
 * mergeSelectionFormat. Without one, it edits the document's default font, colour or charset
 * through the editor, returns early when nothing would change, and records the change with
 * markFormatCommand. ParagraphAttributes reads from the first selected block and writes every
 * selected block through changeSelectedBlocks callbacks, converting indents between the editor's
 * view and the stored ParagraphIndents, including the room kept for list numbers.
 */
#include "editing/attributes.h"

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace velto::editing {

using formats::UnderlineKind;

namespace {

// The one colour every underline kind is drawn in.
const QColor kUnderlineColor(0xFF, 0x00, 0xFF);

// A modifier that switches the underline off even where a run carries a kind
// of its own: merging cannot remove a property, so the kind is set to none.
void setNoUnderline(QTextCharFormat &format) {
    formats::setUnderlineKind(format, UnderlineKind::None);
    format.setProperty(formats::UnderlineKindProperty, int(UnderlineKind::None));
}

// Every property is written explicitly, including Normal weight, because a merge only changes
// properties the modifier carries: leaving bold unset would keep bold on runs that already have
// it. Underline goes through the underline kind rather than the font flag.
void setStyleFlags(QTextCharFormat &format, FontStyles styles) {
    format.setFontWeight(styles.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.testFlag(FontStyle::Italic));
    format.setFontStrikeOut(styles.testFlag(FontStyle::StrikeOut));
    if (styles.testFlag(FontStyle::Underline))
        formats::setUnderlineKind(format, UnderlineKind::Single);
    else
        setNoUnderline(format);
}

void setStyleFlags(QFont &font, FontStyles styles) {
    font.setBold(styles.testFlag(FontStyle::Bold));
    font.setItalic(styles.testFlag(FontStyle::Italic));
    font.setUnderline(styles.testFlag(FontStyle::Underline));
    font.setStrikeOut(styles.testFlag(FontStyle::StrikeOut));
}

FontStyles stylesOf(const QFont &font) {
    FontStyles styles;
    // Any weight from DemiBold up reads as bold, so a semi-bold font reports Bold and setStyle
    // would then write full Bold.
    styles.setFlag(FontStyle::Bold, font.weight() >= QFont::DemiBold);
    styles.setFlag(FontStyle::Italic, font.italic());
    styles.setFlag(FontStyle::Underline, font.underline());
    styles.setFlag(FontStyle::StrikeOut, font.strikeOut());
    return styles;
}

// Sizes are kept in twips (points × 20), as the files count them.
int wholePoints(qreal points) {
    // Rounds to the nearest twip, then truncates to whole points: 11.97 pt gives 239.4, rounded to
    // 239 twips, so 11; 11.99 pt gives 239.8, rounded to 240, so 12.
    return qRound(points * 20) / 20;
}

}  // namespace

// ---------------------------------------------------------------------------
// Character attributes

FontStyles TextAttributes::Style() const {
    if (!selection_)
        return stylesOf(editor_->document()->defaultFont());
    const QTextCharFormat format = editor_->selectionFormat();
    // Resolving against the default font fills in whatever the selection's format leaves unset, so
    // unformatted text reports the default's style.
    FontStyles styles = stylesOf(format.font().resolve(editor_->document()->defaultFont()));
    // Underline comes from the underline kind, not the font flag, so every kind except None reads
    // as underlined.
    styles.setFlag(FontStyle::Underline, formats::underlineKind(format) != UnderlineKind::None);
    return styles;
}

void TextAttributes::setStyle(FontStyles styles) {
    if (!selection_) {
        QFont font = editor_->document()->defaultFont();
        setStyleFlags(font, styles);
        // An unchanged default font returns here, so no format command is recorded.
        if (font == editor_->document()->defaultFont())
            return;
        editor_->setDefaultFormat(font, editor_->defaultTextColor());
        editor_->markFormatCommand();
        return;
    }
    QTextCharFormat modifier;
    setStyleFlags(modifier, styles);
    editor_->mergeSelectionFormat(modifier);
}

QColor TextAttributes::Color() const {
    if (selection_) {
        // A foreground of NoBrush means the selection carries no colour of its own, and the
        // default colour is shown.
        const QBrush brush = editor_->selectionFormat().foreground();
        if (brush.style() != Qt::NoBrush)
            return brush.color();
    }
    return editor_->defaultTextColor();
}

void TextAttributes::setColor(const QColor &color) {
    if (!selection_) {
        if (color == editor_->defaultTextColor())
            return;
        editor_->setDefaultFormat(editor_->document()->defaultFont(), color);
        editor_->markFormatCommand();
        return;
    }
    QTextCharFormat modifier;
    modifier.setForeground(color);
    editor_->mergeSelectionFormat(modifier);
}

QString TextAttributes::Name() const {
    const QFont base = editor_->document()->defaultFont();
    if (!selection_)
        return base.family();
    // An empty family list means the selection has no family of its own, so the default's family
    // is reported.
    const QStringList families = editor_->selectionFormat().fontFamilies().toStringList();
    return families.isEmpty() ? base.family() : families.first();
}

void TextAttributes::setName(const QString &name) {
    if (name.isEmpty())
        return;
    if (!selection_) {
        QFont font = editor_->document()->defaultFont();
        if (font.family() == name)
            return;
        font.setFamilies({name});
        editor_->setDefaultFormat(font, editor_->defaultTextColor());
        editor_->markFormatCommand();
        return;
    }
    QTextCharFormat modifier;
    modifier.setFontFamilies(QStringList{name});
    editor_->mergeSelectionFormat(modifier);
}

void TextAttributes::setSize(int points) {
    if (points <= 0)
        return;
    if (!selection_) {
        QFont font = editor_->document()->defaultFont();
        // A default font sized in pixels reports a point size of -1, so it never equals a positive
        // request and is always rewritten in points.
        if (font.pointSizeF() == points)
            return;
        font.setPointSize(points);
        editor_->setDefaultFormat(font, editor_->defaultTextColor());
        editor_->markFormatCommand();
        return;
    }
    QTextCharFormat modifier;
    modifier.setFontPointSize(points);
    editor_->mergeSelectionFormat(modifier);
}

int TextAttributes::Size() const {
    const QFont base = editor_->document()->defaultFont();
    if (selection_) {
        const QTextCharFormat format = editor_->selectionFormat();
        // Example: a point size of 12.5 gives 250 twips, so 12; a pixel size of 16 gives 12
        // points.
        if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
            return wholePoints(format.fontPointSize());
        // Pasted web text may give its size in pixels (3/4 point each).
        if (format.hasProperty(QTextFormat::FontPixelSize) &&
            format.intProperty(QTextFormat::FontPixelSize) > 0)
            return wholePoints(format.intProperty(QTextFormat::FontPixelSize) * 0.75);
    }
    // A default font given in pixels is converted at three quarters of a point per pixel, as for
    // the selection above.
    return base.pointSizeF() > 0 ? wholePoints(base.pointSizeF())
                                 : wholePoints(base.pixelSize() * 0.75);
}

int TextAttributes::Charset() const {
    if (selection_) {
        // A negative result means the selection has no charset of its own, so the default charset
        // is reported.
        const int charset = formats::fontCharset(editor_->selectionFormat());
        if (charset >= 0)
            return charset;
    }
    return editor_->defaultCharset();
}

void TextAttributes::setCharset(int charset) {
    if (charset < 0)
        return;
    if (!selection_) {
        if (charset == editor_->defaultCharset())
            return;
        editor_->setDefaultCharset(charset);
        editor_->markFormatCommand();
        return;
    }
    QTextCharFormat modifier;
    formats::setFontCharset(modifier, charset);
    editor_->mergeSelectionFormat(modifier);
}

void TextAttributes::assignFont(const QFont &font, const QColor &color, int charset) {
    FontStyles styles;
    styles.setFlag(FontStyle::Bold, font.weight() >= QFont::DemiBold);
    styles.setFlag(FontStyle::Italic, font.italic());
    styles.setFlag(FontStyle::Underline, font.underline());
    styles.setFlag(FontStyle::StrikeOut, font.strikeOut());

    if (!selection_) {
        QFont base = editor_->document()->defaultFont();
        // Only the family, style flags, positive point size and pitch are copied onto the default
        // font; its other properties are kept. A pixel-sized font leaves the default's size as it
        // is.
        base.setFamilies({font.family()});
        setStyleFlags(base, styles);
        if (font.pointSizeF() > 0)
            base.setPointSizeF(font.pointSizeF());
        base.setFixedPitch(font.fixedPitch());
        const QColor baseColor = color.isValid() ? color : editor_->defaultTextColor();
        // A charset of -1 never counts as a change, so a font with nothing new returns without a
        // command.
        const bool changed = base != editor_->document()->defaultFont() ||
                             baseColor != editor_->defaultTextColor() ||
                             (charset >= 0 && charset != editor_->defaultCharset());
        if (!changed)
            return;
        // The charset is set after the font and colour, and both are covered by the single
        // markFormatCommand below.
        editor_->setDefaultFormat(base, baseColor);
        if (charset >= 0)
            editor_->setDefaultCharset(charset);
        editor_->markFormatCommand();
        return;
    }

    // The settings arrive together as one change (one undo step).
    QTextCharFormat modifier;
    if (color.isValid())
        modifier.setForeground(color);
    modifier.setFontFamilies(QStringList{font.family()});
    if (charset >= 0)
        formats::setFontCharset(modifier, charset);
    setStyleFlags(modifier, styles);
    if (font.pointSizeF() > 0)
        modifier.setFontPointSize(font.pointSizeF());
    // Pitch is always written, Default when the font is not fixed, so a fixed-pitch run goes back
    // to the default pitch.
    formats::setFontPitch(
        modifier, font.fixedPitch() ? formats::FontPitch::Fixed : formats::FontPitch::Default);
    editor_->mergeSelectionFormat(modifier);
}

void TextAttributes::setUnderlineType(int kind) {
    // Kinds outside 0 to Thick are ignored, and so is any call without a selection, as the header
    // says.
    if (!selection_ || kind < 0 || kind > int(UnderlineKind::Thick))
        return;
    QTextCharFormat modifier;
    if (kind == int(UnderlineKind::None)) {
        setNoUnderline(modifier);
    } else {
        formats::setUnderlineKind(modifier, UnderlineKind(kind));
        // The fixed underline colour is set with every kind other than none, so each underlined
        // run draws in the same colour.
        modifier.setUnderlineColor(kUnderlineColor);
    }
    editor_->mergeSelectionFormat(modifier);
}

void TextAttributes::setHighlightColor(const QColor &color) {
    if (!selection_)
        return;
    QTextCharFormat modifier;
    // Without a selection this returns above, so the default format never gets a background.
    modifier.setBackground(color);
    editor_->mergeSelectionFormat(modifier);
}

// ---------------------------------------------------------------------------
// Paragraph attributes

namespace {

// Paragraph indents in twips as the editor counts them.
struct Indents {
    int first = 0;  // first line from the left margin
    int left = 0;   // following lines from the first line
    int right = 0;

    bool operator==(const Indents &) const = default;
};

// The editor counts a paragraph's first line from the margin and the other
// lines from the first; files count the other lines from the margin and the
// first from them (see formats::ParagraphIndents, which also says how a list
// item's indents are laid out).
Indents indentsOf(const QTextBlockFormat &format) {
    const formats::ParagraphIndents written = formats::paragraphIndents(format);
    // The number room counts only for a block attached to a list object; it is stored in pixels
    // and converted back to twips.
    const int room =
        format.objectIndex() >= 0
            ? formats::pixelsToTwips(format.doubleProperty(formats::ListNumberRoomProperty))
            : 0;
    // Example without room: stored values of 720 for the other lines and -360 for the first line
    // give first 360 and left 360. The room is taken off the left indent, so it never shows in
    // what the editor reports.
    return {written.left + written.first, -(written.first + room), written.right};
}

// A number is drawn before its item's text like a bullet; the numbering tab
// keeps 18 points for it, however small the item's own left indent is. The
// room is laid out and written as part of the indents, and left out of those
// the editor reports.
constexpr int kNumberingTab = 360;

void setIndents(QTextBlockFormat &format, const Indents &indents, bool inList, bool numbered) {
    // Only numbered list items get room, enough to bring the left indent up to 360 twips. Example:
    // first 0 and left 200 give a room of 160. indentsOf then subtracts the 160 read back from the
    // property and reports first 0 and left 200 again.
    const int room = inList && numbered ? std::max(0, kNumberingTab - indents.left) : 0;
    formats::setParagraphIndents(
        format, {indents.first + indents.left + room, -indents.left - room, indents.right}, inList);
    // The property is cleared when there is no room, so a block that stops being numbered does not
    // keep an old room that indentsOf would subtract.
    if (room)
        format.setProperty(formats::ListNumberRoomProperty, formats::twipsToPixels(room));
    else
        format.clearProperty(formats::ListNumberRoomProperty);
}

bool isNumbered(const QTextDocument *document, const QTextBlockFormat &format) {
    const auto *list = qobject_cast<const QTextList *>(document->object(format.objectIndex()));
    if (!list)
        return false;
    const QTextListFormat::Style style = list->format().style();
    // Only disc, circle and square count as bullets; every other list style, including an
    // undefined one, counts as numbered and gets number room.
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare;
}

void changeIndents(const QTextDocument *document, QTextBlockFormat &format,
                   const Indents &indents) {
    if (indentsOf(format) == indents)
        return;  // writing the same values would still count as a change
    setIndents(format, indents, format.objectIndex() >= 0, isNumbered(document, format));
}

// Example: 30 twips gives 1 point, and -30 twips gives -1 point.
int twipsToWholePoints(int twips) {
    return twips / 20;  // truncated toward zero
}

int pointsToTwips(int points) {
    // The product is taken in 64 bits and clamped to half the int range, so the sum of two such
    // values still fits in an int. Example: 12 points gives 240 twips.
    return int(std::clamp<qint64>(qint64(points) * 20, INT_MIN / 2, INT_MAX / 2));
}

QTextListFormat::Style listStyleFor(Numbering numbering) {
    switch (numbering) {
        case Numbering::Bullet:
            return QTextListFormat::ListDisc;
        case Numbering::Decimal:
            return QTextListFormat::ListDecimal;
        case Numbering::LowerAlpha:
            return QTextListFormat::ListLowerAlpha;
        case Numbering::UpperAlpha:
            return QTextListFormat::ListUpperAlpha;
        case Numbering::UpperRoman:
            return QTextListFormat::ListUpperRoman;
        case Numbering::LowerRoman:
            return QTextListFormat::ListLowerRoman;
        case Numbering::None:
            break;
    }
    return QTextListFormat::ListStyleUndefined;
}

Numbering numberingFor(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
            return Numbering::Bullet;
        case QTextListFormat::ListLowerAlpha:
            return Numbering::LowerAlpha;
        case QTextListFormat::ListUpperAlpha:
            return Numbering::UpperAlpha;
        case QTextListFormat::ListUpperRoman:
            return Numbering::UpperRoman;
        case QTextListFormat::ListLowerRoman:
            return Numbering::LowerRoman;
        // Any style not listed above reads as Decimal, including an undefined one.
        default:
            return Numbering::Decimal;
    }
}

}  // namespace

Alignment ParagraphAttributes::alignment() const {
    const QTextBlock block = editor_->selectedBlocks().first();
    const Qt::Alignment align = block.blockFormat().alignment();
    // Centering is tested first, so a format that somehow carries centre and right bits reads as
    // Center.
    if (align & Qt::AlignHCenter)
        return Alignment::Center;
    // Trailing counts as right, and leading or no horizontal bits count as left.
    bool right = (align & (Qt::AlignRight | Qt::AlignTrailing)) != 0;
    // Absolute alignment names the physical side; the editor's Left and
    // Right are logical.
    if ((align & Qt::AlignAbsolute) && block.textDirection() == Qt::RightToLeft)
        right = !right;
    return right ? Alignment::Right : Alignment::Left;
}

void ParagraphAttributes::setAlignment(Alignment alignment) {
    // Qt's left and right without AlignAbsolute are leading and trailing:
    // right-to-left reading order exchanges them, as the editor's commands
    // expect.
    const Qt::Alignment align = alignment == Alignment::Center  ? Qt::AlignHCenter
                                : alignment == Alignment::Right ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    editor_->changeSelectedBlocks([align](QTextBlock, QTextBlockFormat &format) {
        // The comparison uses only the horizontal bits, so Right with AlignAbsolute differs from
        // plain Right and is rewritten to the logical Right.
        if ((format.alignment() & Qt::AlignHorizontal_Mask) == align)
            return;  // already so: no change to record
        // Vertical and other non-horizontal bits of the block's alignment are kept.
        format.setAlignment((format.alignment() & ~Qt::AlignHorizontal_Mask) | align);
    });
}

Numbering ParagraphAttributes::numbering() const {
    const QTextList *list = editor_->selectedBlocks().first().textList();
    return list ? numberingFor(list->format().style()) : Numbering::None;
}

void ParagraphAttributes::setNumbering(Numbering numbering) {
    QTextDocument *document = editor_->document();
    QTextCursor cursor(document);
    // The edit block makes list creation and every block change one undo step.
    cursor.beginEditBlock();
    // Indents as shown now: joining or leaving a list moves the first-line
    // indent between Qt's text indent and the list mark's property.
    QHash<int, Indents> shown;
    // The indents are captured before any block changes, because joining or leaving a list changes
    // the number room that indentsOf subtracts.
    for (const QTextBlock &block : editor_->selectedBlocks())
        shown.insert(block.blockNumber(), indentsOf(block.blockFormat()));
    if (numbering == Numbering::None) {
        editor_->changeSelectedBlocks([&shown](QTextBlock block, QTextBlockFormat &format) {
            Indents indents = shown.value(block.blockNumber());
            indents.left = 0;
            format.setObjectIndex(-1);  // leaves its list
            setIndents(format, indents, false, false);
            // Leaving a list also resets the block's indent level, written only when it is not
            // already 0.
            if (format.indent() != 0)
                format.setIndent(0);
        });
        cursor.endEditBlock();
        return;
    }

    const QTextListFormat::Style style = listStyleFor(numbering);
    const QList<QTextBlock> blocks = editor_->selectedBlocks();
    // Numbering runs on from a list of the same kind just before, as it does
    // when the paragraphs are numbered one after another.
    QTextList *list = nullptr;
    // On the document's first block, previous() is invalid, and a new list is created.
    const QTextBlock before = blocks.first().previous();
    if (before.isValid() && before.textList() && before.textList()->format().style() == style)
        list = before.textList();
    if (!list) {
        QTextListFormat format;
        format.setStyle(style);
        // Numbered lists get an empty prefix and a period suffix, so items read "1.", "2." and so
        // on.
        format.setIndent(1);
        if (numbering != Numbering::Bullet) {
            format.setNumberPrefix(QString());
            format.setNumberSuffix(QStringLiteral("."));
        }
        QTextCursor at(blocks.first());
        // createList makes the first selected block the list's first item; the callback below
        // attaches every selected block to it by object index.
        list = at.createList(format);
    }
    const bool bullet = numbering == Numbering::Bullet;
    editor_->changeSelectedBlocks(
        [list, &shown, bullet](QTextBlock block, QTextBlockFormat &format) {
            Indents indents = shown.value(block.blockNumber());
            if (bullet)
                indents.left = std::max(indents.left, 10 * 20);
            format.setObjectIndex(list->objectIndex());
            // Bullets get no number room; numbered kinds get room for the number, as setIndents
            // computes it.
            setIndents(format, indents, true, !bullet);
        });
    cursor.endEditBlock();
}

int ParagraphAttributes::FirstIndent() const {
    // The value is truncated to whole points from the first selected block only, while the setters
    // below write every selected block.
    return twipsToWholePoints(indentsOf(editor_->selectedBlocks().first().blockFormat()).first);
}

int ParagraphAttributes::LeftIndent() const {
    return twipsToWholePoints(indentsOf(editor_->selectedBlocks().first().blockFormat()).left);
}

int ParagraphAttributes::RightIndent() const {
    return twipsToWholePoints(indentsOf(editor_->selectedBlocks().first().blockFormat()).right);
}

// Each block keeps its own left and right indents and only the first-line indent is replaced.
// Blocks already at the new value are left untouched by changeIndents.
void ParagraphAttributes::setFirstIndent(int points) {
    const QTextDocument *document = editor_->document();
    editor_->changeSelectedBlocks([points, document](QTextBlock, QTextBlockFormat &format) {
        Indents indents = indentsOf(format);
        indents.first = pointsToTwips(points);
        changeIndents(document, format, indents);
    });
}

// The new left indent is measured from the first line, so a numbered item's number room is worked
// out again from it.
void ParagraphAttributes::setLeftIndent(int points) {
    const QTextDocument *document = editor_->document();
    editor_->changeSelectedBlocks([points, document](QTextBlock, QTextBlockFormat &format) {
        Indents indents = indentsOf(format);
        indents.left = pointsToTwips(points);
        changeIndents(document, format, indents);
    });
}

void ParagraphAttributes::setRightIndent(int points) {
    const QTextDocument *document = editor_->document();
    editor_->changeSelectedBlocks([points, document](QTextBlock, QTextBlockFormat &format) {
        Indents indents = indentsOf(format);
        indents.right = pointsToTwips(points);
        changeIndents(document, format, indents);
    });
}

}  // namespace velto::editing
