// Plain-text files: encodings and line ends are detected on reading and kept
// on saving; new files are Windows-1251 with CR LF.

#include "formats/plain_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace velto::formats;

// Declaring the enums as metatypes lets QTest::addColumn and QFETCH carry them in test rows.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineEnd)

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    // The columns are the file's bytes, the decoded text, the detected encoding, and whether a
    // byte order mark was found. They also give the line end kept for saving, whether the last
    // line had its own line end, and whether encoding the text with that layout returns exactly
    // the input bytes.
    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<LineEnd>("lineEnd");
        QTest::addColumn<bool>("finalLineEnd");
        QTest::addColumn<bool>("savedUnchanged");

        const auto cp1251 = TextEncoding::Windows1251;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << "a\nb" << cp1251 << false
                              << LineEnd::CrLf << true << true;
        QTest::newRow("lf without final")
            << QByteArray("a\nb") << "a\nb" << cp1251 << false << LineEnd::Lf << false << true;
        QTest::newRow("cr") << QByteArray("a\rb\r") << "a\nb" << cp1251 << false << LineEnd::Cr
                            << true << true;
        // Every kind of line end reads as a break, and the first one found becomes the layout's.
        // The save then writes CR LF throughout, "a\r\nb\r\nc\r\nd", so the bytes differ and
        // savedUnchanged is false.
        QTest::newRow("mixed, first wins") << QByteArray("a\r\nb\nc\rd") << "a\nb\nc\nd" << cp1251
                                           << false << LineEnd::CrLf << false << false;
        // The lines are "", "", "x" and "", and the last CR LF is the final line end. So the text
        // ends with a newline for the empty last line.
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n\r\n") << "\n\nx\n"
                                     << cp1251 << false << LineEnd::CrLf << true << true;
        // With no line end in the data, the layout falls back to CR LF with no final line end.
        QTest::newRow("windows-1251")
            << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \x97 \xb9") << QStringLiteral("Привет — №")
            << cp1251 << false << LineEnd::CrLf << false << true;
        QTest::newRow("utf-8") << QByteArray("Привет\n") << QStringLiteral("Привет")
                               << TextEncoding::Utf8 << false << LineEnd::Lf << true << true;
        QTest::newRow("utf-8 with bom")
            << QByteArray("\xEF\xBB\xBFz\r\n") << "z" << TextEncoding::Utf8 << true << LineEnd::CrLf
            << true << true;
        QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x1F\x04\r\0\n\0", 8)
                                  << QStringLiteral("П") << TextEncoding::Utf16LE << true
                                  << LineEnd::CrLf << true << true;
        QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\x04\x1F\0\n", 6) << QStringLiteral("П")
                                  << TextEncoding::Utf16BE << true << LineEnd::Lf << true << true;
        QTest::newRow("broken utf-8 is windows-1251")
            << QByteArray("\xd0\xdf") << QStringLiteral("РЯ") << cp1251 << false << LineEnd::CrLf
            << false << true;
        QTest::newRow("overlong utf-8 is windows-1251")
            << QByteArray("\xc0\xaf") << QStringLiteral("АЇ") << cp1251 << false << LineEnd::CrLf
            << false << true;
        // Pure ASCII is reported as the Windows-1251 default, not as UTF-8.
        QTest::newRow("ascii") << QByteArray("plain") << "plain" << cp1251 << false << LineEnd::CrLf
                               << false << true;
        // Empty input reports a final line end, yet re-encoding the empty text must give no bytes
        // at all, as savedUnchanged requires.
        QTest::newRow("empty") << QByteArray() << "" << cp1251 << false << LineEnd::CrLf << true
                               << true;
        // Only the first U+FEFF is the mark; the second stays in the text.
        QTest::newRow("utf-8 mark then U+FEFF")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFz\n") << QStringLiteral("\uFEFFz")
            << TextEncoding::Utf8 << true << LineEnd::Lf << true << true;
        QTest::newRow("utf-16le mark then U+FEFF")
            << QByteArray("\xFF\xFE\xFF\xFEz\0", 6) << QStringLiteral("\uFEFFz")
            << TextEncoding::Utf16LE << true << LineEnd::CrLf << false << true;
        // These characters are kept as text, and only the LF ends the line.
        QTest::newRow("line and paragraph separators are characters")
            << QByteArray(
                   "a\xE2\x80\xA8"
                   "b\xE2\x80\xA9\xEF\xB7\x90\n")
            << QStringLiteral("a\u2028b\u2029\uFDD0") << TextEncoding::Utf8 << false << LineEnd::Lf
            << true << true;
    }

    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, bom);
        QFETCH(LineEnd, lineEnd);
        QFETCH(bool, finalLineEnd);
        QFETCH(bool, savedUnchanged);

        // decodePlainText fills the layout it is given, and each of the layout's four fields is
        // then checked.
        PlainTextLayout layout;
        QCOMPARE(decodePlainText(bytes, &layout), text);
        QCOMPARE(layout.encoding, encoding);
        QCOMPARE(layout.byteOrderMark, bom);
        QCOMPARE(layout.lineEnd, lineEnd);
        QCOMPARE(layout.finalLineEnd, finalLineEnd);

        // Through a document, as the editor holds it, and back.
        QTextDocument doc;
        // setDocumentText and documentText map the text into and out of the document's blocks.
        // Characters the document would otherwise change must come back as they were read.
        setDocumentText(doc, text);
        const QByteArray saved = encodePlainText(documentText(doc), layout);
        if (savedUnchanged)
            QCOMPARE(saved, bytes);
        // Decoding the saved bytes again must encode to the same bytes. So even when the first
        // save changes the file, as in the mixed row, later saves do not change it again.
        PlainTextLayout again;
        QCOMPARE(decodePlainText(saved, &again), text);
        QCOMPARE(encodePlainText(documentText(doc), again), saved);
    }

    void newFilesAreWindows1251WithCrLf() {
        // A default layout gives Windows-1251 and CR LF, and adds a final line end even though the
        // text has none.
        const QByteArray saved = encodePlainText(QStringLiteral("Да\nнет"), PlainTextLayout());
        QCOMPARE(saved, QByteArray("\xc4\xe0\r\n\xed\xe5\xf2\r\n"));
    }

    void unencodable() {
        const QString text = QStringLiteral("a€b漢😀c漢");
        QCOMPARE(unencodableCharacters(text, TextEncoding::Windows1251), QStringLiteral("漢😀"));
        QCOMPARE(unencodableCharacters(text, TextEncoding::Utf8), QString());
        QCOMPARE(encodePlainText(text, {TextEncoding::Windows1251, false, LineEnd::CrLf, false}),
                 QByteArray("a\x88"
                            "b??c?"));
        PlainTextLayout utf8{TextEncoding::Utf8, false, LineEnd::Lf, false};
        // decodePlainText is called here without a layout, so the layout argument is optional.
        QCOMPARE(decodePlainText(encodePlainText(text, utf8)), text);
    }

    // A save writes paragraphs: lines wrapped on screen stay one line, soft
    // breaks end lines and pictures are left out.
    void paragraphsNotScreenLines() {
        // A text width of 40 forces wrapping, and the height check proves the paragraph really
        // wraps, so the single saved line shows that screen wrapping is ignored. The image leaves
        // no bytes, the U+2028 in the text becomes a CR LF, and the non-breaking space keeps its
        // own byte.
        QTextDocument doc;
        doc.setTextWidth(40);
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("a long paragraph that wraps on screen"));
        cursor.insertImage(QTextImageFormat());
        cursor.insertText(QStringLiteral("x\u2028y"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("second\u00A0nbsp"));
        QVERIFY(doc.documentLayout()->documentSize().height() > 40);
        QCOMPARE(encodePlainText(documentText(doc), PlainTextLayout()),
                 QByteArray("a long paragraph that wraps on screenx\r\ny\r\nsecond\xa0nbsp\r\n"));
    }

    void encodingNames() {
        // The starting value differs from both results, so each successful call must really write
        // the encoding. The lookup accepts "UTF-8", while encodingName returns the lower-case
        // form. An unknown name makes encodingFromName return false.
        TextEncoding encoding = TextEncoding::Utf16LE;
        QVERIFY(encodingFromName(QStringLiteral("UTF-8"), &encoding));
        QCOMPARE(encoding, TextEncoding::Utf8);
        QVERIFY(encodingFromName(QStringLiteral("windows-1251"), &encoding));
        QCOMPARE(encoding, TextEncoding::Windows1251);
        QVERIFY(!encodingFromName(QStringLiteral("koi8-r"), &encoding));
        QCOMPARE(encodingName(TextEncoding::Utf8), QStringLiteral("utf-8"));
    }
};

QTEST_MAIN(TestPlainText)
#include "test_plain_text.moc"
