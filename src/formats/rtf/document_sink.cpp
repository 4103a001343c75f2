#include "formats/rtf/document_sink.h"

#include <QtGui/private/qtextdocument_p.h>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace velto::formats::rtf {

namespace {

constexpr int kMaxPictureSide = 10000;  // pixels, as shown

// A device-independent bitmap as RTF carries it lacks the file header that
// image readers look for; this adds one.
QByteArray bmpFromDib(const QByteArray &dib) {
    if (dib.size() < 16)
        return {};
    auto le32 = [&](int at) {
        return quint32(uchar(dib[at])) | quint32(uchar(dib[at + 1])) << 8 |
               quint32(uchar(dib[at + 2])) << 16 | quint32(uchar(dib[at + 3])) << 24;
    };
    const quint32 headerSize = le32(0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    if (headerSize >= 40 && dib.size() >= 40) {
        const quint32 bits = uchar(dib[14]) | uchar(dib[15]) << 8;
        const quint32 compression = le32(16);
        quint32 used = le32(32);
        if (used == 0 && bits <= 8)
            used = 1u << bits;
        if (used > 256)
            used = 256;
        paletteBytes = used * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    } else if (headerSize == 12) {
        const quint32 bits = uchar(dib[10]) | uchar(dib[11]) << 8;
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    const quint32 offset = 14 + headerSize + paletteBytes;
    const quint32 total = 14 + quint32(dib.size());
    QByteArray bmp;
    bmp.reserve(total);
    bmp.append("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    put32(total);
    put32(0);
    put32(offset);
    bmp.append(dib);
    return bmp;
}

// Decodes a picture unless its pixels would overrun what the document may
// still spend on pictures; budget is in bytes and shrinks with each picture.
QImage decodeImage(const QByteArray &data, const char *format, qint64 *budget) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kImageAllocationLimitMb);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 30000 || size.height() > 30000)
        return {};
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > *budget)
        return {};
    QImage image = reader.read();
    if (!image.isNull())
        *budget -= std::max<qint64>(bytes, image.sizeInBytes());
    return image;
}

}  // namespace

void DocumentSink::text(const QString &text, const CharState &state) {
    openBlock();
    // The parser hands over no paragraph or frame breaks within a run; should
    // one come, the cursor splits the paragraph as usual. Otherwise the text
    // goes in directly: a cursor would look up the paragraph's format and
    // the run's format again for every run, a good part of reading a large
    // document.
    const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
               c == QChar(0xFDD1);
    });
    KnownFormat &format = known(state);
    if (breaks) {
        cursor_.insertText(text, format.format);
        return;
    }
    QTextDocumentPrivate *document = QTextDocumentPrivate::get(&document_);
    if (format.index < 0)
        format.index = document->formatCollection()->indexForFormat(format.format);
    document->insert(cursor_.position(), text, format.index);
}

void DocumentSink::endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                                bool empty) {
    openBlock();
    QTextBlockFormat format;
    format.setAlignment(para.align == 1   ? Qt::AlignHCenter
                        : para.align == 2 ? Qt::AlignRight
                                          : Qt::AlignLeft);
    setParagraphIndents(format, {para.left, para.first, para.right}, list.key != 0);
    if (para.rtl)
        format.setLayoutDirection(Qt::RightToLeft);
    // Setting a paragraph's format is a change of its own to the document;
    // most paragraphs already have theirs from when they were opened.
    if (format != openedBlockFormat_) {
        cursor_.setBlockFormat(format);
        openedBlockFormat_ = format;
    }
    if (list.key != 0) {
        // Qt draws an item's mark in the paragraph's character format. A
        // bullet's mark is written in a symbol font, which typing into the
        // empty item must not take.
        CharState look = list.hasMarkLook ? list.markLook : mark;
        if (list.style == QTextListFormat::ListDisc || list.style == QTextListFormat::ListCircle ||
            list.style == QTextListFormat::ListSquare) {
            look.font = mark.font;
            look.codePage = mark.codePage;
        }
        cursor_.setBlockCharFormat(formatFor(look));
    } else if (empty) {
        cursor_.setBlockCharFormat(formatFor(mark));
    }
    if (list.key != 0) {
        const auto it = lists_.constFind(list.key);
        if (it != lists_.constEnd() && *it) {
            (*it)->add(cursor_.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(list.style);
            listFormat.setIndent(list.level + 1);
            lists_.insert(list.key, cursor_.createList(listFormat));
        }
    }
    blockOpen_ = false;
}

void DocumentSink::finish() {
    if (tables_.rtlDocument) {
        QTextOption option = document_.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        document_.setDefaultTextOption(option);
    }
}

void DocumentSink::openBlock() {
    if (blockOpen_)
        return;
    if (first_)
        openedBlockFormat_ = cursor_.blockFormat();
    else
        cursor_.insertBlock(openedBlockFormat_, QTextCharFormat());
    first_ = false;
    blockOpen_ = true;
}

DocumentSink::KnownFormat &DocumentSink::known(const CharState &state) {
    for (KnownFormat &known : formats_)
        if (known.state == state)
            return known;
    QTextCharFormat format;
    if (const FontEntry *font = tables_.font(state.font)) {
        if (!font->name.isEmpty() &&
            font->name.compare(baseFont_.family(), Qt::CaseInsensitive) != 0)
            format.setFontFamilies({font->name});
        if (font->charset >= 0 && font->charset != 204)
            setFontCharset(format, font->charset);
        if (font->pitch != 0)
            setFontPitch(format, static_cast<FontPitch>(font->pitch));
    }
    const qreal points = state.halfPoints / 2.0;
    if (!qFuzzyCompare(points, baseFont_.pointSizeF()))
        format.setFontPointSize(points);
    if (state.bold != baseFont_.bold())
        format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    if (state.italic != baseFont_.italic())
        format.setFontItalic(state.italic);
    if (state.strike != baseFont_.strikeOut())
        format.setFontStrikeOut(state.strike);
    const UnderlineKind baseUnderline =
        baseFont_.underline() ? UnderlineKind::Single : UnderlineKind::None;
    if (state.underline != baseUnderline) {
        setUnderlineKind(format, state.underline);
        if (state.underline == UnderlineKind::None)
            format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    }
    const QColor underlineColor = tables_.color(state.underlineColor);
    if (underlineColor.isValid())
        format.setUnderlineColor(underlineColor);
    const QColor color = tables_.color(state.color);
    if (color.isValid() && color.rgb() != baseColor_.rgb())
        format.setForeground(color);
    const QColor highlight = tables_.color(state.highlight);
    if (highlight.isValid())
        format.setBackground(highlight);
    if (state.script > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.script < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (state.offset)
        setVerticalOffset(format, state.offset, points);
    // Past a few dozen states a search costs more than building the format.
    if (formats_.size() >= 32)
        formats_.clear();
    formats_.push_back({state, format});
    return formats_.back();
}

void DocumentSink::picture(Picture &picture, const CharState &state) {
    QImage image;
    QString kind = picture.kind;
    // Bytes that do not even start as the format says are kept, not decoded.
    if (picture.png && picture.data.startsWith("\x89PNG\r\n\x1a\n"))
        image = decodeImage(picture.data, "PNG", &pictureBudget_);
    else if (picture.jpeg && picture.data.startsWith("\xff\xd8"))
        image = decodeImage(picture.data, "JPEG", &pictureBudget_);
    else if (picture.dib) {
        image = decodeImage(bmpFromDib(picture.data), "BMP", &pictureBudget_);
        if (!image.isNull()) {
            // A device-independent bitmap is kept as PNG from here on.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            picture.data = png;
            kind = QStringLiteral("pngblip");
            picture.png = true;
        }
    }
    if (picture.data.isEmpty())
        return;
    // Size as shown: the goal size in twips scaled, else the picture's own.
    qreal width = 0;
    qreal height = 0;
    if (picture.goalw > 0 && picture.goalh > 0) {
        width = twipsToPixels(picture.goalw);
        height = twipsToPixels(picture.goalh);
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else if (picture.picw > 0 && picture.pich > 0) {
        // Metafiles count hundredths of a millimetre.
        width = picture.picw * 96.0 / 2540.0;
        height = picture.pich * 96.0 / 2540.0;
    } else {
        width = height = 32;
    }
    width = qBound<qreal>(1, width * picture.scalex / 100.0, kMaxPictureSide);
    height = qBound<qreal>(1, height * picture.scaley / 100.0, kMaxPictureSide);

    if (image.isNull()) {
        // A kind Qt cannot draw keeps its place and size as a framed box.
        image = QImage(32, 32, QImage::Format_RGB32);
        image.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter painter(&image);
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawRect(0, 0, 31, 31);
        painter.drawLine(0, 0, 31, 31);
        painter.drawLine(0, 31, 31, 0);
    }
    if (kind.isEmpty())
        kind = QStringLiteral("wmetafile8");
    const QString name = pictureResourceName(++pictureSerial_);
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(formatFor(state));
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    format.setProperty(PictureDataProperty, picture.data);
    format.setProperty(PictureKindProperty, kind);
    format.setProperty(PictureSourceWidthProperty, picture.picw);
    format.setProperty(PictureSourceHeightProperty, picture.pich);
    openBlock();
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

}  // namespace velto::formats::rtf
