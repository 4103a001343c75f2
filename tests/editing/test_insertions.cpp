/*
 * Checks the editor insertion helpers: date and time text formatted per locale, and pictures
 * inserted at the selection. Each test drives a SheetEditor by typing, setting a selection and
 * calling a helper. It then reads the result back through the editor's text, its undo history, its
 * modified flag and the image resources stored in the QTextDocument. The last test writes the
 * document to RTF and reads it into a fresh document to check that the picture and its size come
 * back.
 */
#include "editing/insertions.h"
#include "editing/sheet_editor.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

using namespace velto;
using namespace velto::editing;

namespace {

// Seven by five pixels whose colour changes with both x and y (red 0 to 180, green 0 to 200), so a
// transposed, flipped or resized copy fails the comparison.
QImage testPicture() {
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(30 * x, 50 * y, 200));
    return image;
}

// The pictures of a document with their images, in order.
QList<std::pair<QTextImageFormat, QImage>> pictures(const QTextDocument &document) {
    QList<std::pair<QTextImageFormat, QImage>> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                // The fragment format only names the image; the pixels are fetched from the
                // document's resource store under that name, so a name with no resource gives a
                // null image.
                found.append({f, document.resource(QTextDocument::ImageResource, QUrl(f.name()))
                                     .value<QImage>()});
            }
    return found;
}

}  // namespace

class TestInsertions : public QObject {
    Q_OBJECT

private slots:
    void dateAndTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Each row pins the exact output, and the trailing space is part of what dateTimeText
        // returns.
        QTest::newRow("Russian") << "ru_RU"
                                 << "10.12.2026 19:40:05 ";
        QTest::newRow("American") << "en_US"
                                  << "12/10/26 7:40:05 PM ";
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("2026/12/10 19時40分05秒 ");
    }

    void dateAndTime() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QDateTime moment(QDate(2026, 12, 10), QTime(19, 40, 5));
        QCOMPARE(dateTimeText(moment, QLocale(locale)), text);
        // In a Qt time format 't' stands for the time zone, so this checks that the zone was taken
        // out of the locale's long format.
        QVERIFY(!longTimeFormatWithoutZone(QLocale(locale)).contains(u't'));
    }

    void dateReplacesTheSelectionAndUndoes() {
        SheetEditor e;
        e.typeText("one two three");
        e.setSelStart(4);
        e.setSelLength(3);
        const QString date =
            dateTimeText(QDateTime(QDate(2026, 12, 10), QTime(9, 5, 7)), QLocale("ru_RU"));
        // Selecting 3 characters from 4 covers "two"; the date replaces it, and its own trailing
        // space sits next to the space before "three", hence the two spaces.
        e.typeText(date);
        QCOMPARE(e.Text(), "one 10.12.2026 09:05:07  three");
        // One Undo restores the original text, so replacing the selection with the date is a
        // single undo step.
        e.Undo();
        QCOMPARE(e.Text(), QString("one two three"));
    }

    void pictureReplacesTheSelectionAsOneCharacter() {
        SheetEditor e;
        e.typeText("ab-cd");
        e.setSelStart(2);
        e.setSelLength(1);
        // Cleared here so the later check shows that the insertion itself marks the document
        // modified.
        e.document()->setModified(false);
        insertPicture(e, testPicture());
        // The selected '-' at 2 becomes a single object replacement character, and the caret lands
        // right after it, at 3.
        QCOMPARE(e.Text(), "ab" + QString(QChar::ObjectReplacementCharacter) + "cd");
        QCOMPARE(e.SelStart(), 3);
        QVERIFY(e.document()->isModified());
        const auto found = pictures(*e.document());
        QCOMPARE(found.size(), 1);
        // The image format carries the picture's own size, 7 by 5.
        QCOMPARE(found[0].first.width(), 7.0);
        QCOMPARE(found[0].first.height(), 5.0);
        // Converted to RGB32 before comparing so that only the pixels are checked, not the format
        // the resource is stored in.
        QCOMPARE(found[0].second.convertToFormat(QImage::Format_RGB32), testPicture());
        e.Undo();
        QCOMPARE(e.Text(), QString("ab-cd"));

        // A second picture gets a name of its own.
        e.setSelStart(0);
        insertPicture(e, testPicture());
        e.setSelStart(e.textLength());
        QImage other(3, 3, QImage::Format_RGB32);
        other.fill(Qt::red);
        insertPicture(e, other);
        const auto two = pictures(*e.document());
        QCOMPARE(two.size(), 2);
        // The pictures are looked up by name, so each insertion must give its resource a different
        // name.
        QVERIFY(two[0].first.name() != two[1].first.name());
        QCOMPARE(two[1].second.pixel(1, 1), qRgb(255, 0, 0));
    }

    void nothingForANullPictureOrAReadOnlyEditor() {
        SheetEditor e;
        e.typeText("x");
        e.document()->setModified(false);
        // A null image is ignored, and so is any insertion while read-only; neither may change the
        // text or set the modified flag.
        insertPicture(e, QImage());
        e.setReadOnly(true);
        insertPicture(e, testPicture());
        QCOMPARE(e.Text(), QString("x"));
        QVERIFY(!e.document()->isModified());
    }

    void pictureSurvivesRtf() {
        SheetEditor e;
        e.typeText("before  after");
        // Position 7 lies between the two spaces, so the picture ends up with a space on each
        // side.
        e.setSelStart(7);
        insertPicture(e, testPicture());
        const QByteArray rtf = formats::writeRtf(*e.document(), e.font(), Qt::black);
        // \pngblip marks the picture data inside the RTF as PNG.
        QVERIFY(rtf.contains("\\pngblip"));
        QTextDocument back;
        QVERIFY(formats::readRtf(rtf, back, e.font(), Qt::black));
        const auto found = pictures(back);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].second.convertToFormat(QImage::Format_RGB32), testPicture());
        // Rounded, so a width that comes back fractional from the RTF still passes.
        QCOMPARE(qRound(found[0].first.width()), 7);
        QCOMPARE(back.toPlainText(),
                 "before " + QString(QChar::ObjectReplacementCharacter) + " after");
    }
};

QTEST_MAIN(TestInsertions)
#include "test_insertions.moc"
