/*
 * Runs convertEditor on a SheetEditor using the text-namespace conversion enum and the shared
 * ansiText helper, which represents each byte as one ANSI character. A failed UTF-8 decode must
 * leave the text, formatting, modified flag and undo stack untouched. A successful conversion
 * keeps only hard paragraph breaks, strips formatting, lists, tables and pictures, and forms one
 * undo step. A result longer than the maximum length throws Error and leaves the text as it was.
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

#include "support/ansi_text.h"

using namespace velto;
using namespace velto::editing;
using namespace velto::text;

// Needed so the enum can serve as a column in the data tables.
Q_DECLARE_METATYPE(velto::text::CodePageConversion)

using velto::testing::ansiText;

namespace {

const QString kDa = QString::fromUtf8("Да");

}  // namespace

class TestEditorCodePageConversion : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SheetEditor> editor_;

    // Waits for exposure so that wrapping reflects the width; a missed exposure is only logged.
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

    void invalidUtf8HasNoResult_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone lead byte") << QByteArray("a\xD0 b");
        QTest::newRow("cut off at the end") << QByteArray("ok\xE2\x98");
        QTest::newRow("lone continuation") << QByteArray("\x94");
        QTest::newRow("plain Windows text") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2");
    }

    void invalidUtf8HasNoResult() {
        QFETCH(QByteArray, bytes);
        // Decoding must fail at the string level first, and then convertEditor must report false.
        QVERIFY(!convertText(CodePageConversion::Utf8Decode, ansiText(bytes)).has_value());

        SheetEditor &e = *editor_;
        e.typeText(ansiText(bytes));
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.document()->setModified(false);
        // This undo count must not change, so a rejected conversion adds no undo step.
        const int undoSteps = e.document()->availableUndoSteps();
        QVERIFY(!convertEditor(e, CodePageConversion::Utf8Decode));
        QCOMPARE(e.Text(), ansiText(bytes));
        QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);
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
        // At 160 pixels the long paragraph wraps over several screen lines. Only the typed break
        // and the final CRLF appear in the result, giving three blocks.
        SheetEditor &e = shown(160);
        const QString paragraph = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
        e.typeText("head\r\n" + paragraph);
        QVERIFY(e.lineCount() > 3);  // wrapped on screen
        QVERIFY(convertEditor(e, conversion));
        QCOMPARE(e.Text(), "head\r\n" + paragraph + "\r\n");
        QCOMPARE(e.document()->blockCount(), 3);
    }

    void conversionIsOneUndoStepWithoutFormatting() {
        SheetEditor &e = shown(400);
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
        // Да is held as its UTF-8 bytes, one ANSI character each, and the picture at the end is
        // dropped.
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
        QCOMPARE(e.SelStart(), e.textLength());

        QVERIFY(convertEditor(e, CodePageConversion::Utf8Decode));
        QCOMPARE(e.Text(), kDa + "\r\nline two\r\n");

        // Each undo takes back one conversion: first back to the encoded text, then to the
        // formatted original.
        e.Undo();
        QCOMPARE(e.Text(), encoded);
        e.Undo();
        QCOMPARE(e.Text(), before);
        QTextCursor first(e.document());
        // Position 1 reads the format of the first character, which must be bold again after the
        // undo.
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
        // The cells must become lines and the table frame must disappear, while undo brings back
        // the single child frame.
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
        // The text still equals the typed string with no break appended, so the thrown Error left
        // the editor untouched.
        QCOMPARE(e.Text(), kDa + kDa);
    }
};

QTEST_MAIN(TestEditorCodePageConversion)
#include "test_editor_code_page_conversion.moc"
