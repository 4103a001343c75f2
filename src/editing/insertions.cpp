#include "editing/insertions.h"

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace velto::editing {

QString longTimeFormatWithoutZone(const QLocale &locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out.append(c);
            continue;
        }
        // The zone and the blank that separates it from its neighbour.
        while (i + 1 < format.size() && format.at(i + 1) == u't') ++i;
        if (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        else if (i + 1 < format.size() && format.at(i + 1).isSpace())
            ++i;
    }
    return out.trimmed();
}

QString dateTimeText(const QDateTime &moment, const QLocale &locale) {
    // One reading of the clock for both halves, so that midnight cannot give
    // one day's date with the next day's time.
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), longTimeFormatWithoutZone(locale)) + u' ';
}

void insertPicture(SheetEditor &editor, const QImage &image) {
    if (image.isNull() || editor.isReadOnly())
        return;
    if (qint64(editor.textLength()) - editor.SelLength() + 1 > editor.MaxLength())
        return;
    QTextDocument *document = editor.document();

    // A name no picture of this document carries yet; a resource stays with
    // the document after its picture is deleted, so undo can bring it back.
    int serial = 1;
    while (
        document->resource(QTextDocument::ImageResource, QUrl(formats::pictureResourceName(serial)))
            .isValid())
        ++serial;
    const QString name = formats::pictureResourceName(serial);
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);

    // Kept as PNG bytes, the form the RTF writer puts in files, so that a BMP
    // and a PNG of the same pixels give the same picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QTextCursor cursor = editor.textCursor();
    QTextImageFormat format;
    format.merge(cursor.charFormat());
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setProperty(formats::PictureDataProperty, png);
    format.setProperty(formats::PictureKindProperty, QStringLiteral("pngblip"));
    format.setProperty(formats::PictureSourceWidthProperty, image.width());
    format.setProperty(formats::PictureSourceHeightProperty, image.height());
    cursor.beginEditBlock();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

}  // namespace velto::editing
