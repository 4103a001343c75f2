/*
 * Checks the single-byte ANSI and OEM code pages, the text conversions between them and UTF-8, and
 * how an editor applies those conversions. Bytes are represented as text: each character of a
 * QString stands for one byte read through the ANSI page, so UTF-8 byte sequences are written with
 * ansiText and compared as strings. convertText works on a string and returns an empty optional
 * when UTF-8 decoding fails. conversionInput turns editor text into the string to convert.
 * convertEditor replaces the editor's whole content with the result as one undo step, dropping
 * formatting, lists, tables and pictures, and throws Error when the result would exceed the
 * maximum length.
 */
#include "common/error.h"
#include "editing/code_page_conversion.h"
#include "editing/sheet_editor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QtTest>

using namespace velto;
using namespace velto::editing;

// Lets the conversion enum be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(velto::editing::CodePageConversion)

namespace {

// The text a byte string shows in the ANSI code page.
QString ansiText(const QByteArray &bytes) {
    QString out;
    // The byte is cast to uint8_t first, because char may be signed and bytes from 0x80 up would
    // otherwise be negative. The result holds one character per byte.
    for (const char b : bytes) out.append(ByteCodePage::ansi().decode(std::uint8_t(b)));
    return out;
}

// Maps bytes through the OEM page, for rows whose expected characters are the bytes read as OEM
// text.
QString oemText(const QByteArray &bytes) {
    QString out;
    for (const char b : bytes) out.append(ByteCodePage::oem().decode(std::uint8_t(b)));
    return out;
}

const QString kDa = QString::fromUtf8("Да");

}  // namespace

class TestCodePageConversion : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SheetEditor> editor_;

    // Sizes and shows the editor, then waits for it to be exposed so that layout, and with it
    // lineCount, reflects the given width. A failed wait only logs a warning.
    SheetEditor &shown(int width) {
        editor_->resize(width, 300);
        editor_->show();
        if (!QTest::qWaitForWindowExposed(editor_.get()))
            qWarning("editor window not exposed");
        return *editor_;
    }

private slots:
    void init() { editor_ = std::make_unique<SheetEditor>(); }
    void cleanup() { editor_.reset(); }

    void codePagesComeFromTheConverters() {
        QCOMPARE(ByteCodePage::ansi().decode(0xC4), QChar(0x0414));  // Д
        QCOMPARE(ByteCodePage::oem().decode(0x84), QChar(0x0414));
        QCOMPARE(ByteCodePage::ansi().encode(0x0430), 0xE0);
        QCOMPARE(ByteCodePage::oem().encode(0x0430), 0xA0);
        // encode gives -1 for a character the page has no byte for.
        QCOMPARE(ByteCodePage::oem().encode(0x263A), -1);
        // The ASCII range is the same in both, control codes included.
        for (int b = 0; b < 0x80; ++b) {
            QCOMPARE(ByteCodePage::ansi().decode(std::uint8_t(b)), QChar(b));
            QCOMPARE(ByteCodePage::oem().decode(std::uint8_t(b)), QChar(b));
        }
        // Every byte has a character of its own, so bytes survive a round.
        for (int b = 0; b < 256; ++b) {
            QCOMPARE(
                ByteCodePage::ansi().encode(ByteCodePage::ansi().decode(std::uint8_t(b)).unicode()),
                b);
            QCOMPARE(
                ByteCodePage::oem().encode(ByteCodePage::oem().decode(std::uint8_t(b)).unicode()),
                b);
        }
    }

    void conversions_data() {
        QTest::addColumn<CodePageConversion>("conversion");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");

        // The expected encoding of Да, held as one character per UTF-8 byte; decoding it must give
        // kDa back.
        const QString daUtf8 = ansiText("\xD0\x94\xD0\xB0");  // "Р”Р°"
        QTest::newRow("Да encoded") << CodePageConversion::Utf8Encode << kDa << daUtf8;
        QTest::newRow("Да decoded") << CodePageConversion::Utf8Decode << daUtf8 << kDa;
        // Pure ASCII, line break included, passes through both directions unchanged.
        QTest::newRow("ascii encoded") << CodePageConversion::Utf8Encode << "plain 1+2=3\r\n"
                                       << "plain 1+2=3\r\n";
        QTest::newRow("ascii decoded") << CodePageConversion::Utf8Decode << "plain 1+2=3\r\n"
                                       << "plain 1+2=3\r\n";
        // The byte 0x98, which no ANSI character owns, carries И.
        QTest::newRow("И encoded")
            << CodePageConversion::Utf8Encode << QString::fromUtf8("И") << ansiText("\xD0\x98");
        QTest::newRow("И decoded")
            << CodePageConversion::Utf8Decode << ansiText("\xD0\x98") << QString::fromUtf8("И");
        // A UTF-8 sequence that decodes to a character the ANSI page lacks becomes a single "?":
        // "a", one three-byte sequence and "b" give "a?b".
        QTest::newRow("decoded character outside ANSI") << CodePageConversion::Utf8Decode
                                                        << ansiText(
                                                               "a\xE2\x98\xBA"
                                                               "b")
                                                        << "a?b";
        // A four-byte sequence decodes to one code point beyond the Basic Multilingual Plane,
        // which also becomes a single "?".
        QTest::newRow("decoded character outside the plane")
            << CodePageConversion::Utf8Decode << ansiText("\xF0\x9F\x98\x80") << "?";

        // DOS text read as Windows text, and back.
        QTest::newRow("OEM to ANSI")
            << CodePageConversion::OemToAnsi << ansiText("\x8F\xE0\xA8\xA2\xA5\xE2")
            << QString::fromUtf8("Привет");
        // OemToAnsi takes each character's ANSI byte as an OEM byte and returns the OEM page's
        // character for it; AnsiToOem reverses this, so these two rows swap input and output.
        QTest::newRow("ANSI to OEM") << CodePageConversion::AnsiToOem << QString::fromUtf8("Привет")
                                     << ansiText("\x8F\xE0\xA8\xA2\xA5\xE2");
        // Here the input holds the bytes as ANSI characters and the output holds the same bytes as
        // OEM characters.
        QTest::newRow("OEM box drawing to ANSI")
            << CodePageConversion::OemToAnsi << ansiText("\xCD\xBA") << oemText("\xCD\xBA");
        // A character the OEM page cannot encode becomes "?", as « does here.
        QTest::newRow("ANSI character missing in OEM")
            << CodePageConversion::AnsiToOem << QString::fromUtf8("a«b") << "a?b";

        // Characters neither code page has become "?", never a control code.
        const QString smile = QString::fromUtf8("x☺y\U0001F600z");
        // The smiley fits in one UTF-16 unit while the emoji takes a surrogate pair, yet each
        // becomes a single "?". Five code points go in and "x?y?z" comes out, in every direction.
        for (const auto &[name, c] : {std::pair{"OEM to ANSI", CodePageConversion::OemToAnsi},
                                      std::pair{"ANSI to OEM", CodePageConversion::AnsiToOem},
                                      std::pair{"UTF-8 decode", CodePageConversion::Utf8Decode},
                                      std::pair{"UTF-8 encode", CodePageConversion::Utf8Encode}}) {
            QTest::addRow("outside both code pages, %s", name) << c << smile << "x?y?z";
        }
    }

    void conversions() {
        QFETCH(CodePageConversion, conversion);
        QFETCH(QString, input);
        QFETCH(QString, output);
        // Every row here is expected to convert; only invalid UTF-8 produces no value.
        const std::optional<QString> result = convertText(conversion, input);
        QVERIFY(result.has_value());
        QCOMPARE(*result, output);
    }

    void oemRoundTripGivesBackTheText_data() {
        QTest::addColumn<bool>("oemFirst");
        QTest::newRow("OEM -> Ansi, then Ansi -> OEM") << true;
        QTest::newRow("Ansi -> OEM, then OEM -> Ansi") << false;
    }

    void oemRoundTripGivesBackTheText() {
        QFETCH(bool, oemFirst);
        // Every character both code pages hold.
        QString text;
        // Starting at 0x20 leaves out control codes. A character is included only if the OEM page
        // also has a byte for it.
        for (int b = 0x20; b < 256; ++b) {
            const QChar c = ByteCodePage::ansi().decode(std::uint8_t(b));
            if (ByteCodePage::oem().encode(c.unicode()) >= 0)
                text.append(c);
        }
        QVERIFY(text.contains(QChar(0x0428)) && text.contains(QChar(0x0401)));  // Ш, Ё
        const auto first = oemFirst ? CodePageConversion::OemToAnsi : CodePageConversion::AnsiToOem;
        const auto second =
            oemFirst ? CodePageConversion::AnsiToOem : CodePageConversion::OemToAnsi;
        // The first conversion must change the text and the second must restore it exactly, so the
        // two are inverses over every character both pages share.
        const QString there = *convertText(first, text);
        QVERIFY(there != text);
        QCOMPARE(*convertText(second, there), text);
    }

    void invalidUtf8HasNoResult_data() {
        QTest::addColumn<QByteArray>("bytes");
        // None of these rows is valid UTF-8, including the last one, which is single-byte ANSI
        // text and is rejected rather than passed through.
        QTest::newRow("lone lead byte") << QByteArray("a\xD0 b");
        QTest::newRow("cut off at the end") << QByteArray("ok\xE2\x98");
        QTest::newRow("lone continuation") << QByteArray("\x94");
        QTest::newRow("plain Windows text") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2");
    }

    void invalidUtf8HasNoResult() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!convertText(CodePageConversion::Utf8Decode, ansiText(bytes)).has_value());

        // Bold formatting, a cleared modified flag and a recorded undo count make any change by a
        // failed conversion visible.
        SheetEditor &e = *editor_;
        e.typeText(ansiText(bytes));
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.document()->setModified(false);
        const int undoSteps = e.document()->availableUndoSteps();
        QVERIFY(!convertEditor(e, CodePageConversion::Utf8Decode));
        QCOMPARE(e.Text(), ansiText(bytes));
        QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);
    }

    void inputIsTheParagraphsEndingInABreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("input");
        // conversionInput ends every paragraph with CRLF. Empty text stays empty, a trailing break
        // is not doubled, and the object replacement character that stands for a picture is
        // dropped.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "abc"
                                  << "abc\r\n";
        QTest::newRow("ends with a break") << "abc\r\n"
                                           << "abc\r\n";
        QTest::newRow("empty lines") << "a\r\n\r\n\r\nb"
                                     << "a\r\n\r\n\r\nb\r\n";
        QTest::newRow("picture left out") << "a" + QString(QChar::ObjectReplacementCharacter) + "b"
                                          << "ab\r\n";
    }

    void inputIsTheParagraphsEndingInABreak() {
        QFETCH(QString, text);
        QFETCH(QString, input);
        QCOMPARE(conversionInput(text), input);
    }

    void wrappedLineStaysOneLine_data() {
        QTest::addColumn<CodePageConversion>("conversion");
        QTest::newRow("OEM -> Ansi") << CodePageConversion::OemToAnsi;
        QTest::newRow("Ansi -> OEM") << CodePageConversion::AnsiToOem;
        QTest::newRow("UTF-8 decode") << CodePageConversion::Utf8Decode;
        QTest::newRow("UTF-8 encode") << CodePageConversion::Utf8Encode;
    }

    void wrappedLineStaysOneLine() {
        QFETCH(CodePageConversion, conversion);
        // At 160 pixels wide the long paragraph must wrap, which lineCount > 3 confirms.
        SheetEditor &e = shown(160);
        const QString paragraph = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
        e.typeText("head\r\n" + paragraph);
        QVERIFY(e.lineCount() > 3);  // wrapped on screen
        QVERIFY(convertEditor(e, conversion));
        QCOMPARE(e.Text(), "head\r\n" + paragraph + "\r\n");
        // Soft wraps do not become breaks. The result keeps "head" and the paragraph as two lines
        // plus the trailing CRLF, which makes three blocks, the last one empty.
        QCOMPARE(e.document()->blockCount(), 3);
    }

    void conversionIsOneUndoStepWithoutFormatting() {
        SheetEditor &e = shown(400);
        // Bold, centring, a bullet list and a picture at the end are set up so that the
        // conversion's removal of each, and their return on undo, can both be checked.
        e.typeText(kDa + "\r\nline two");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.Paragraph().setAlignment(Alignment::Center);
        e.Paragraph().setNumbering(Numbering::Bullet);
        QTextCursor cursor(e.document());
        cursor.movePosition(QTextCursor::End);
        QTextImageFormat picture;
        picture.setName("velto-picture:1");
        cursor.insertImage(picture);
        const QString before = e.Text();
        e.document()->setModified(false);

        QVERIFY(convertEditor(e, CodePageConversion::Utf8Encode));
        // The picture leaves no trace in the result, and the trailing CRLF comes from
        // conversionInput.
        const QString encoded = ansiText("\xD0\x94\xD0\xB0") + "\r\nline two\r\n";
        QCOMPARE(e.Text(), encoded);
        QVERIFY(e.document()->isModified());
        // Plain, left-aligned, no list, pictures gone.
        for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next()) {
            QVERIFY(!b.textList());
            QCOMPARE(b.blockFormat().leftMargin(), 0.0);
            QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignLeft & Qt::AlignHorizontal_Mask);
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Normal));
        }
        // After converting, the cursor sits at the end of the new text.
        QCOMPARE(e.SelStart(), e.textLength());

        QVERIFY(convertEditor(e, CodePageConversion::Utf8Decode));
        QCOMPARE(e.Text(), kDa + "\r\nline two\r\n");

        // The two undos step back through the two conversions one at a time, so each conversion is
        // exactly one undo step.
        e.Undo();
        QCOMPARE(e.Text(), encoded);
        e.Undo();
        QCOMPARE(e.Text(), before);
        QTextCursor first(e.document());
        // At position 1 the cursor's character format is that of the character before it, the
        // first one, which must be bold again.
        first.setPosition(1);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(e.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QVERIFY(e.document()->begin().textList());
    }

    void tableCellsBecomeLines() {
        SheetEditor &e = *editor_;
        e.typeText("top");
        QTextCursor cursor(e.document());
        cursor.movePosition(QTextCursor::End);
        // A 1x2 table after a paragraph checks that table cells become ordinary lines and that the
        // table frame is removed; undo must restore the frame.
        QTextTable *table = cursor.insertTable(1, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText("a");
        table->cellAt(0, 1).firstCursorPosition().insertText("b");
        QVERIFY(convertEditor(e, CodePageConversion::AnsiToOem));
        QVERIFY(e.document()->rootFrame()->childFrames().isEmpty());
        const QStringList lines = e.Text().split("\r\n");
        QVERIFY(lines.contains("top") && lines.contains("a") && lines.contains("b"));
        e.Undo();
        QCOMPARE(e.document()->rootFrame()->childFrames().size(), 1);
    }

    void textBeyondMaxLengthChangesNothing() {
        SheetEditor &e = *editor_;
        e.typeText(kDa + kDa);
        e.setMaxLength(8);
        // Eight UTF-8 bytes and a line break are more than eight characters.
        QVERIFY_THROWS_EXCEPTION(Error, convertEditor(e, CodePageConversion::Utf8Encode));
        // The text is compared without a trailing break, so the editor is left exactly as typed.
        QCOMPARE(e.Text(), kDa + kDa);
    }
};

QTEST_MAIN(TestCodePageConversion)
#include "test_code_page_conversion.moc"
