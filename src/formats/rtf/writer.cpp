/*
 * Writes a QTextDocument out as an RTF stream in two passes. collect walks every block first,
 * filling the font, colour and list tables through lookOf and list registration. run then writes
 * each block's paragraph properties, list mark group, runs and pictures into out_, and only at the
 * end builds the header from the tables and puts it in front. Writer keeps written_ and lookValid_
 * as the character look the reader currently holds, so a run that repeats it writes no control
 * words. The indexes handed out by fontIndex, colorIndex and listIndex_ are the numbers that both
 * the body and the header refer to.
 */
#include "formats/rtf/writer.h"

#include "formats/code_page.h"
#include "formats/document_properties.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace velto::formats {

namespace {

// Hanging indent per list level, in twips: level n gets \li 360*(n+1) and \fi-360, so level 0
// writes \li360 and level 2 writes \li1080.
constexpr int kListGapTwips = 360;

// A run's look with everything the run leaves open taken from the base font
// and colour: what a reader must reproduce.
struct RunLook {
    // Index into fonts_; 0 is the base font, which collect registers first.
    int font = 0;
    int halfPoints = 20;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    UnderlineKind underline = UnderlineKind::None;
    int underlineColor = 0;
    int color = 0;
    int highlight = 0;
    int offset = 0;
    int script = 0;  // 1 superscript, -1 subscript
    // lookOf always overwrites this with the format's charset, or with 204 when the format has
    // none; writeText picks the code page from it.
    int charset = 204;

    bool operator==(const RunLook &) const = default;
};

// Fonts are told apart by family, charset and pitch together, so one family used with two charsets
// gets two font table entries.
struct FontKey {
    QString family;
    int charset = 204;
    FontPitch pitch = FontPitch::Default;

    bool operator==(const FontKey &) const = default;
};

// Lets FontKey key fontIndex_; it hashes the same three fields that operator== compares.
size_t qHash(const FontKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.family, key.charset, static_cast<int>(key.pitch));
}

// Only the first family in the format's list is written; an empty result makes lookOf fall back on
// the base font's family.
QString familyOf(const QTextCharFormat &format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// The \levelnfc number written for a numbered style. Any style not named here, decimal among them,
// gives 0, the same case that numberText writes as plain digits.
int levelNumberFormat(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 0;
    }
}

// Disc, circle and square lists are written as bullets in the Symbol font; every other style is
// numbered.
bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// The list level a list is written at: its nesting in the editor.
int listLevel(const QTextList *list) {
    // An indent of 1 is level 0, and deeper indents count up from there, clamped to 0..8, the nine
    // levels a nested list is written with. For example, indent 3 gives level 2.
    return qBound(0, list->format().indent() - 1, 8);
}

// Bijective base 26: 1 gives a, 26 gives z, and 27 gives aa (27 steps to 26, giving a and leaving
// 1; 1 steps to 0, giving a). Zero or a negative number gives an empty string.
QString letters(int number, bool upper) {
    QString result;
    while (number > 0) {
        --number;
        result.prepend(QChar((upper ? 'A' : 'a') + number % 26));
        number /= 26;
    }
    return result;
}

QString roman(int number, bool upper) {
    static const std::pair<int, const char *> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString result;
    // Numbers outside 1..3999 are written as decimal digits instead.
    if (number <= 0 || number >= 4000)
        return QString::number(number);
    // Greedy: each value is taken as often as it fits, largest first, so 14 gives x, then iv,
    // making xiv.
    for (const auto &[value, text] : table) {
        while (number >= value) {
            result += QLatin1String(text);
            number -= value;
        }
    }
    return upper ? result.toUpper() : result;
}

// The text of a list item's mark before its dot, as writeListMarks puts it into \listtext.
QString numberText(QTextListFormat::Style style, int number) {
    switch (style) {
        case QTextListFormat::ListLowerAlpha:
            return letters(number, false);
        case QTextListFormat::ListUpperAlpha:
            return letters(number, true);
        case QTextListFormat::ListLowerRoman:
            return roman(number, false);
        case QTextListFormat::ListUpperRoman:
            return roman(number, true);
        default:
            return QString::number(number);
    }
}

class Writer {
public:
    Writer(const QTextDocument &document, const QFont &baseFont, const QColor &baseColor)
        : document_(document), baseFont_(baseFont), baseColor_(baseColor) {}

    QByteArray run();

private:
    void collect();
    int fontIndex(const FontKey &key);
    int colorIndex(const QColor &color);
    RunLook lookOf(const QTextCharFormat &format);
    void writeHeader(QByteArray &head);
    void writeParagraph(const QTextBlock &block);
    void writeParagraphFormat(const QTextBlock &block);
    void writeListMarks(const QTextBlock &block);
    void writeListLevel(QByteArray &head, QTextListFormat::Style style, int level) const;
    void writeLook(const RunLook &look);
    void endScript();
    void writeText(QStringView text, int charset);
    void appendUnicode(char16_t ch);
    void writePicture(const QTextImageFormat &format);
    void controlNumber(const char *word, int value);

    const QTextDocument &document_;
    QFont baseFont_;
    QColor baseColor_;
    // Holds the body while run writes it; writeHeader swaps it out for a moment to render font
    // names.
    QByteArray out_;

    // A font's position in this vector is its \f number; fontIndex_ maps back from key to
    // position.
    std::vector<FontKey> fonts_;
    QHash<FontKey, int> fontIndex_;
    // colors_[i] is colour table entry i+1, because entry 0 is written as the automatic colour.
    std::vector<QColor> colors_;
    QHash<QRgb, int> colorIndex_;
    // lists_[i] is written as \listid and \ls number i+1, the value listIndex_ holds for it.
    std::vector<QTextList *> lists_;
    QHash<QTextList *, int> listIndex_;
    // The \f index of the Symbol font, registered only when the first bullet list is met; it stays
    // -1 when there is none and is read only for bullet lists.
    int symbolFont_ = -1;
    // The look the reader holds after what out_ has so far, as writeLook and endScript last set
    // it; it counts only while lookValid_ is true.
    RunLook written_;
    bool lookValid_ = false;
};

// Returns the existing index or appends the key, so the first key registered gets 0 and every
// later new key gets the next number.
int Writer::fontIndex(const FontKey &key) {
    const auto it = fontIndex_.constFind(key);
    if (it != fontIndex_.constEnd())
        return *it;
    const int index = static_cast<int>(fonts_.size());
    fonts_.push_back(key);
    fontIndex_.insert(key, index);
    return index;
}

// Colours are keyed by RGB with alpha masked off, so two colours that differ only in alpha share
// one entry. The first colour registered, the base colour, gets 1.
int Writer::colorIndex(const QColor &color) {
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    const auto it = colorIndex_.constFind(rgb);
    if (it != colorIndex_.constEnd())
        return *it;
    // Index 0 of the table is the reader's automatic colour.
    const int index = static_cast<int>(colors_.size()) + 1;
    colors_.push_back(QColor::fromRgb(rgb));
    colorIndex_.insert(rgb, index);
    return index;
}

// Resolves every property of the run, taking what the format leaves unset from the base font and
// colour. It registers the run's font and colours as it goes, which is all that collect uses it
// for.
RunLook Writer::lookOf(const QTextCharFormat &format) {
    RunLook look;
    FontKey key;
    key.family = familyOf(format);
    if (key.family.isEmpty())
        key.family = baseFont_.family();
    key.charset = fontCharset(format);
    if (key.charset < 0)
        key.charset = 204;
    key.pitch = fontPitch(format);
    look.font = fontIndex(key);
    look.charset = key.charset;

    // The size is the format's own point size, else the base font's, else 10 points.
    const qreal points =
        format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0
            ? format.fontPointSize()
            : (baseFont_.pointSizeF() > 0 ? baseFont_.pointSizeF() : 10.0);
    // The size is counted in half points and clamped to 1..32767: 10.5 points gives 21, and 0.1
    // points rounds to 0 and is raised to 1.
    look.halfPoints = qBound(1, qRound(points * 2), 32767);
    // A weight of DemiBold or more counts as bold, since writeLook has only \b to write.
    look.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                            : baseFont_.bold();
    look.italic =
        format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : baseFont_.italic();
    look.strike = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut()
                                                                 : baseFont_.strikeOut();
    // The underline comes from the format when it sets either property; otherwise the base font's
    // underline gives Single.
    if (format.hasProperty(UnderlineKindProperty) ||
        format.hasProperty(QTextFormat::TextUnderlineStyle))
        look.underline = underlineKind(format);
    else
        look.underline = baseFont_.underline() ? UnderlineKind::Single : UnderlineKind::None;
    if (format.hasProperty(QTextFormat::TextUnderlineColor) && format.underlineColor().isValid())
        look.underlineColor = colorIndex(format.underlineColor());
    const QBrush foreground = format.foreground();
    // The colour is always resolved, falling back on the base colour, so every look writes a \cf.
    look.color = colorIndex(foreground.style() != Qt::NoBrush ? foreground.color() : baseColor_);
    const QBrush background = format.background();
    // A highlight is only set for a background with a brush; without one it stays 0 and nothing is
    // written.
    if (background.style() != Qt::NoBrush)
        look.highlight = colorIndex(background.color());
    look.offset = verticalOffset(format);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        look.script = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        look.script = -1;
    return look;
}

// The base font and colour are registered first so that they take font 0 and colour 1, which
// \deff0 in the header relies on. Lists are numbered in the order of their first block.
void Writer::collect() {
    fontIndex({baseFont_.family(), 204, FontPitch::Default});
    colorIndex(baseColor_);
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList()) {
            if (!listIndex_.contains(list)) {
                listIndex_.insert(list, static_cast<int>(lists_.size()) + 1);
                lists_.push_back(list);
                if (isBulletStyle(list->format().style()) && symbolFont_ < 0)
                    symbolFont_ = fontIndex({QStringLiteral("Symbol"), 2, FontPitch::Variable});
            }
        }
        // lookOf is called only for its side effect of registering the run's font and colours; the
        // returned look is dropped.
        for (auto it = block.begin(); !it.atEnd(); ++it) lookOf(it.fragment().charFormat());
    }
}

// No space follows the number, so the caller must follow with another control word or with
// writeLook's closing space. ("\\li", -360) writes \li-360.
void Writer::controlNumber(const char *word, int value) {
    out_.append(word);
    out_.append(QByteArray::number(value));
}

void Writer::writeHeader(QByteArray &head) {
    // \deff0 names font 0, the base font that collect registered first.
    head.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049");
    head.append("{\\fonttbl");
    for (size_t i = 0; i < fonts_.size(); ++i) {
        const FontKey &font = fonts_[i];
        head.append("{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset" +
                    QByteArray::number(font.charset) + "\\fprq" +
                    QByteArray::number(static_cast<int>(font.pitch)) + ' ');
        // Font names are written like text, so that a Cyrillic name survives.
        QByteArray saved;
        // writeText writes to out_, so the body is swapped out while the name is rendered and
        // swapped back afterwards.
        std::swap(saved, out_);
        // A ';' would end the name early.
        writeText(QString(font.family).remove(QLatin1Char(';')), 204);
        std::swap(saved, out_);
        head.append(saved);
        head.append(";}");
    }
    // The lone ';' is colour 0, the automatic colour; colors_[i] follows as colour i+1, matching
    // colorIndex.
    head.append("}\r\n{\\colortbl ;");
    for (const QColor &color : colors_) {
        head.append("\\red" + QByteArray::number(color.red()) + "\\green" +
                    QByteArray::number(color.green()) + "\\blue" +
                    QByteArray::number(color.blue()) + ';');
    }
    head.append("}\r\n");
    if (!lists_.empty()) {
        head.append("{\\*\\listtable");
        for (size_t i = 0; i < lists_.size(); ++i) {
            // List ids are i+1, the numbers listIndex_ gave and that writeParagraphFormat writes
            // as \ls.
            const QByteArray id = QByteArray::number(qsizetype(i + 1));
            // A nested list is written at its own level of a list with all
            // nine, so that readers indent it and number it on its own.
            const bool nested = listLevel(lists_[i]) > 0;
            head.append("{\\list\\listtemplateid" + id + (nested ? "" : "\\listsimple"));
            for (int level = 0; level < (nested ? 9 : 1); ++level)
                writeListLevel(head, lists_[i]->format().style(), level);
            head.append("\\listid" + id + "}");
        }
        head.append("}\r\n{\\*\\listoverridetable");
        for (size_t i = 0; i < lists_.size(); ++i) {
            const QByteArray id = QByteArray::number(qsizetype(i + 1));
            // Each \ls maps to the \listid of the same number, with no level overrides.
            head.append("{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}");
        }
        head.append("}\r\n");
    }
    if (document_.defaultTextOption().textDirection() == Qt::RightToLeft)
        head.append("\\rtldoc");
    head.append("\\viewkind4\\uc1\r\n");
}

// Writes one \listlevel. A bullet level draws its mark in the font at symbolFont_, which collect
// registered as soon as a bullet list was seen.
void Writer::writeListLevel(QByteArray &head, QTextListFormat::Style style, int level) const {
    head.append("{\\listlevel");
    if (isBulletStyle(style)) {
        head.append(
            "\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
            "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f" +
            QByteArray::number(symbolFont_));
    } else {
        // Two characters: the place of this level's number, then a dot.
        static const char hex[] = "0123456789abcdef";
        // hex[level] is one digit because listLevel keeps levels within 0..8; level 2 writes
        // {\leveltext\'02\'02.;}.
        head.append("\\levelnfc" + QByteArray::number(levelNumberFormat(style)) +
                    "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'0" + hex[level] +
                    ".;}{\\levelnumbers\\'01;}");
    }
    // Each level hangs its mark by one list gap and sits one gap further in than the level before.
    head.append("\\fi-" + QByteArray::number(kListGapTwips) + "\\li" +
                QByteArray::number(kListGapTwips * (level + 1)) + "}");
}

// LibreOffice drops the rest of a paragraph, joining it to the next, when
// \plain or \par ends a superscript; \nosupersub ends it for every reader.
void Writer::endScript() {
    // The tracked script is cleared too, so a following raised run differs from written_ and
    // writeLook writes \super again.
    if (lookValid_ && written_.script != 0) {
        out_.append("\\nosupersub");
        written_.script = 0;
    }
}

// A look is always written in full after \plain, never as a difference from the last one; a look
// equal to the tracked one writes nothing.
void Writer::writeLook(const RunLook &look) {
    if (lookValid_ && look == written_)
        return;
    endScript();
    out_.append("\\plain");
    controlNumber("\\f", look.font);
    controlNumber("\\fs", look.halfPoints);
    if (look.bold)
        out_.append("\\b");
    if (look.italic)
        out_.append("\\i");
    if (look.strike)
        out_.append("\\strike");
    switch (look.underline) {
        case UnderlineKind::None:
            break;
        case UnderlineKind::Single:
            out_.append("\\ul");
            break;
        case UnderlineKind::Words:
            out_.append("\\ulw");
            break;
        case UnderlineKind::Double:
            out_.append("\\uldb");
            break;
        case UnderlineKind::Dotted:
            out_.append("\\uld");
            break;
        case UnderlineKind::Dash:
            out_.append("\\uldash");
            break;
        case UnderlineKind::DashDot:
            out_.append("\\uldashd");
            break;
        case UnderlineKind::DashDotDot:
            out_.append("\\uldashdd");
            break;
        case UnderlineKind::Wave:
            out_.append("\\ulwave");
            break;
        case UnderlineKind::Thick:
            out_.append("\\ulth");
            break;
    }
    // Colour index 0 means the run has no underline colour of its own.
    if (look.underlineColor)
        controlNumber("\\ulc", look.underlineColor);
    controlNumber("\\cf", look.color);
    if (look.highlight)
        controlNumber("\\highlight", look.highlight);
    if (look.script > 0)
        out_.append("\\super");
    else if (look.script < 0)
        out_.append("\\sub");
    if (look.offset > 0)
        controlNumber("\\up", look.offset);
    else if (look.offset < 0)
        controlNumber("\\dn", -look.offset);
    // The space ends the last control word so that following text, such as a digit, is not read as
    // part of it; the tokenizer drops exactly that one space.
    out_.append(' ');
    written_ = look;
    lookValid_ = true;
}

void Writer::writeText(QStringView text, int charset) {
    const int codePage = codePageForCharset(charset);
    const SingleByteCodePage *page =
        codePage == 0 ? &SingleByteCodePage::windows1251() : SingleByteCodePage::get(codePage);
    const bool symbol = charset == 2;
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t ch = text[i].unicode();
        // Half a surrogate pair is no character; readers would each make
        // something else of it.
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                appendUnicode(ch);
                appendUnicode(text[++i].unicode());
                continue;
            }
            ch = 0xFFFD;
        } else if (QChar::isLowSurrogate(ch)) {
            ch = 0xFFFD;
        }
        // In printable ASCII only the backslash and braces need escaping, so {a} becomes \{a\}.
        if (!symbol && ch >= 0x20 && ch < 0x80) {
            if (ch == '\\' || ch == '{' || ch == '}')
                out_.append('\\');
            out_.append(static_cast<char>(ch));
            continue;
        }
        switch (ch) {
            case '\t':
                out_.append("\\tab ");
                continue;
            case 0x2028:
                out_.append("\\line ");
                continue;
            case 0x00A0:
                out_.append("\\~");
                continue;
            case 0x00AD:
                out_.append("\\-");
                continue;
            case 0x2011:
                out_.append("\\_");
                continue;
            default:
                break;
        }
        if (!symbol && page && ch >= 0x80) {
            const int byte = page->encode(ch);
            if (byte >= 0x80) {
                out_.append("\\'");
                out_.append(hex[byte >> 4]);
                out_.append(hex[byte & 15]);
                continue;
            }
        }
        appendUnicode(ch);
    }
}

void Writer::appendUnicode(char16_t ch) {
    out_.append("\\u");
    out_.append(QByteArray::number(static_cast<int>(static_cast<std::int16_t>(ch))));
    out_.append('?');
}

// Uses the bytes and kind kept on the format when both are there; otherwise it takes the
// document's image resource and writes it as PNG.
void Writer::writePicture(const QTextImageFormat &format) {
    QByteArray data = format.property(PictureDataProperty).toByteArray();
    QString kind = format.stringProperty(PictureKindProperty);
    QSize pixels(format.intProperty(PictureSourceWidthProperty),
                 format.intProperty(PictureSourceHeightProperty));
    if (data.isEmpty() || kind.isEmpty()) {
        // Pictures put in by the editor live only as images; they go out as PNG.
        const QVariant resource =
            document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image;
        if (resource.canConvert<QImage>())
            image = resource.value<QImage>();
        if (image.isNull() && resource.canConvert<QPixmap>())
            image = resource.value<QPixmap>().toImage();
        // When no image stands behind the name, nothing is written for this picture.
        if (image.isNull())
            return;
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = QStringLiteral("pngblip");
        pixels = image.size();
    } else if (kind == QLatin1String("pngblip") || kind == QLatin1String("jpegblip")) {
        // The bytes go back unchanged, also those no reader could decode.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // For PNG and JPEG the pixel size is read from the bytes' own header; when that fails, the
        // stored source size stays.
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid())
            pixels = size;
    }
    out_.append("{\\*\\shppict{\\pict");
    for (const QString &word : kind.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only control words: the kind came from a file and must not be able
        // to close the picture's group.
        const bool plainWord = std::all_of(word.begin(), word.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit() ||
                   c == QLatin1Char('-');
        });
        // SkipEmptyParts keeps every word non-empty, so front() has a character; words that start
        // with a digit or '-' are dropped.
        if (plainWord && word.front().isLetter())
            out_.append('\\').append(word.toLatin1());
    }
    controlNumber("\\picw", pixels.width());
    controlNumber("\\pich", pixels.height());
    // The goal size is the size shown in the document when it is set, else the picture's pixel
    // size, and it is converted to twips.
    const qreal width = format.width() > 0 ? format.width() : pixels.width();
    const qreal height = format.height() > 0 ? format.height() : pixels.height();
    controlNumber("\\picwgoal", pixelsToTwips(width));
    controlNumber("\\pichgoal", pixelsToTwips(height));
    out_.append("\r\n");
    const QByteArray hexData = data.toHex();
    // The hex goes out in lines of 128 digits, 64 bytes each; the tokenizer skips line breaks
    // between tokens.
    for (qsizetype i = 0; i < hexData.size(); i += 128) {
        out_.append(hexData.constData() + i, std::min<qsizetype>(128, hexData.size() - i));
        out_.append("\r\n");
    }
    out_.append("}}");
}

void Writer::writeParagraphFormat(const QTextBlock &block) {
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets every paragraph property, so direction and alignment are restated for each
    // paragraph, and indents are written only when nonzero.
    out_.append("\\pard");
    out_.append(format.layoutDirection() == Qt::RightToLeft ? "\\rtlpar" : "\\ltrpar");
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first, so a mask holding both centre and right bits writes \qc; anything
    // not matched writes \ql.
    if (alignment & Qt::AlignHCenter)
        out_.append("\\qc");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        out_.append("\\qr");
    else if (alignment & Qt::AlignJustify)
        out_.append("\\qj");
    else
        out_.append("\\ql");
    const ParagraphIndents indents = paragraphIndents(format);
    if (indents.left)
        controlNumber("\\li", indents.left);
    if (indents.first)
        controlNumber("\\fi", indents.first);
    if (indents.right)
        controlNumber("\\ri", indents.right);
    if (QTextList *list = block.textList()) {
        // The value is never 0 here, because collect registered every list that any block belongs
        // to.
        controlNumber("\\ls", listIndex_.value(list));
        if (listLevel(list) > 0)
            controlNumber("\\ilvl", listLevel(list));
    }
    // Forces the first run of each paragraph to restate its full look rather than rely on the look
    // the previous paragraph left.
    lookValid_ = false;
}

void Writer::writeListMarks(const QTextBlock &block) {
    QTextList *list = block.textList();
    if (!list)
        return;
    const QTextListFormat::Style style = list->format().style();
    const bool bullet = isBulletStyle(style);
    // itemNumber counts from 0, so the third item of an upper-roman list gets III.
    const int number = list->itemNumber(block) + 1;
    const QByteArray mark =
        bullet ? QByteArray("\\'b7") : numberText(style, number).toLatin1() + '.';
    // The mark is drawn in the paragraph's own character format: its colour,
    // size and style go into the group, and so does its font for numbers.
    RunLook look = lookOf(block.charFormat());
    if (bullet)
        look.font = symbolFont_;
    // The text's decorations are not carried over to the mark; only font, size, bold, italic,
    // strike and colour remain.
    look.underline = UnderlineKind::None;
    look.underlineColor = 0;
    look.highlight = 0;
    look.offset = 0;
    look.script = 0;
    // The list itself is \ls and \ilvl. Readers without lists show this
    // group's text as the item's mark, readers with lists drop it but read
    // its look as the mark's. The older \pn form is not written beside it:
    // readers that take both let it override \ls and then show bullets for
    // numbers, and number nested and separate lists straight through.
    const RunLook outer = written_;
    // The group's closing brace gives the reader back the look from before it, so written_ is
    // saved and restored around it. lookValid_ is cleared so the group states its look in full
    // even when it equals the outer one.
    const bool outerValid = lookValid_;
    out_.append("{\\listtext");
    lookValid_ = false;
    writeLook(look);
    out_.append(mark + "\\tab}");
    written_ = outer;
    lookValid_ = outerValid;
}

// Writes the paragraph properties, then the list mark group after the first run's look, then each
// run's text or pictures, and last \par.
void Writer::writeParagraph(const QTextBlock &block) {
    writeParagraphFormat(block);
    bool marks = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const RunLook look = lookOf(format);
        writeLook(look);
        // The mark group is written once, after the first run's look is set. writeListMarks
        // restores written_, so the second writeLook writes only if the tracked look differs.
        if (!marks) {
            writeListMarks(block);
            writeLook(look);
            marks = true;
        }
        const QString text = fragment.text();
        if (format.isImageFormat()) {
            // An image fragment can hold several object replacement characters of one format, and
            // each one becomes a copy of the picture.
            for (const QChar ch : text) {
                if (ch == QChar::ObjectReplacementCharacter)
                    writePicture(format.toImageFormat());
            }
            continue;
        }
        QStringView view(text);
        // Block and frame marks have no place in RTF text.
        qsizetype start = 0;
        // i runs up to size so the last piece is written too. Separators and the two frame marks
        // are dropped: ab, U+2029, cd writes ab, then cd.
        for (qsizetype i = 0; i <= view.size(); ++i) {
            if (i == view.size() || view[i] == QChar::ParagraphSeparator ||
                view[i] == QChar(0xFDD0) || view[i] == QChar(0xFDD1)) {
                writeText(view.mid(start, i - start), look.charset);
                start = i + 1;
            }
        }
    }
    // With no fragments there was no run to carry the list mark, so the mark is written here with
    // the paragraph mark's look.
    if (!marks) {
        // An empty paragraph still carries the look its paragraph mark had.
        // A raised or lowered mark gets a group of its own around \par, as
        // ending it before \par would lose it.
        RunLook look = lookOf(block.charFormat());
        const int script = look.script;
        look.script = 0;
        writeLook(look);
        writeListMarks(block);
        if (script != 0) {
            out_.append(script > 0 ? "{\\super\\par}\r\n" : "{\\sub\\par}\r\n");
            // The group already holds \par, so the plain \par below is skipped.
            return;
        }
    }
    endScript();
    out_.append("\\par\r\n");
}

// The header comes last because lookOf, called on block formats for list marks and empty
// paragraphs, can still add fonts and colours while the body is written.
QByteArray Writer::run() {
    collect();
    // Only a size guess: two bytes per character plus room for control words.
    out_.reserve(document_.characterCount() * 2 + 1024);
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
        writeParagraph(block);
    // Closes the document group that the header's {\rtf1 opens.
    out_.append("}\r\n");
    QByteArray head;
    writeHeader(head);
    out_.prepend(head);
    return out_;
}

}  // namespace

// A new Writer is made for each call, so its tables start empty and index 0 is always the base
// font.
QByteArray writeRtf(const QTextDocument &document, const QFont &baseFont, const QColor &baseColor) {
    return Writer(document, baseFont, baseColor).run();
}

}  // namespace velto::formats
