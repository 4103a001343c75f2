/*
 * Tests lists and the clipboard against the RTF reader and writer. List indents and mark colours
 * are checked as painted, both before and after a save and reload. It also checks that an HTML
 * table is flattened on paste, that copy offers RTF, that paste prefers RTF in rich-text sheets,
 * and that a pasted picture keeps its own image. Helpers measure painted line positions in twips,
 * read control-word values out of the written RTF, and scan a grabbed viewport for red list marks.
 * The editor is shown at 300×300 so that it is laid out and painted, and the clipboard is cleared
 * before each test.
 */
#include "editing/sheet_editor.h"
#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

using namespace velto::editing;
using velto::formats::readRtf;
using velto::formats::readRtfText;
using velto::formats::writeRtf;

// Numbering must be registered as a metatype to be used as a QTest data column.
Q_DECLARE_METATYPE(Numbering)

namespace {

// Where the given line of a paragraph starts, in twips from the left edge of
// the text area.
int paintedTwips(const SheetEditor &editor, int blockNumber, int line) {
    QTextDocument *doc = editor.document();
    // Asking for the size makes the document lay itself out, so the block's lines exist before
    // they are read.
    doc->documentLayout()->documentSize();
    const QTextBlock block = doc->findBlockByNumber(blockNumber);
    // The block's position plus the line's own x, less the document margin, gives the offset from
    // the text area's left edge.
    const qreal x =
        block.layout()->position().x() + block.layout()->lineAt(line).x() - doc->documentMargin();
    return velto::formats::pixelsToTwips(x);
}

int controlValue(const QByteArray &rtf, const char *word) {
    // Finds the first \pard followed, without a space, by \word and a signed number. For example,
    // "\pard\fi-360\li720 " with "li" gives 720. The function returns 0 when nothing matches,
    // which cannot be told apart from a written 0.
    const QRegularExpression pattern(QStringLiteral("\\\\pard[^ ]*\\\\%1(-?\\d+)").arg(word));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(rtf));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

const char *const kLong =
    "A paragraph long enough to wrap onto a second line in a narrow editor, "
    "so that the lines after the first are measured too";

}  // namespace

class TestEditorListsClipboard : public QObject {
    Q_OBJECT

    std::unique_ptr<SheetEditor> editor_;

    QByteArray save() const {
        // Default font and black are passed as the document's defaults, the same as reopen uses,
        // so that a save after reopening can compare byte for byte.
        return writeRtf(*editor_->document(), editor_->document()->defaultFont(), Qt::black);
    }
    void reopen(const QByteArray &rtf) {
        // QVERIFY here returns only from this helper on failure; the calling test still records
        // the failure.
        QVERIFY(readRtf(rtf, *editor_->document(), editor_->document()->defaultFont(), Qt::black));
    }
    // How many list items show a red mark before their text.
    int redMarks() const {
        QTextDocument *doc = editor_->document();
        doc->documentLayout()->documentSize();
        const QImage shown = editor_->viewport()->grab().toImage();
        int red = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QRectF box = doc->documentLayout()->blockBoundingRect(block);
            const QTextLine line = block.layout()->lineAt(0);
            // The scan stops one pixel left of where the text starts, so red text is not counted
            // as a mark.
            const int right = int(box.x() + line.x()) - 1;
            bool found = false;
            for (int y = int(box.y() + line.y()); y < int(box.y() + line.y() + line.height()); ++y)
                for (int x = 0; x < right && !found; ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // The loose thresholds accept anti-aliased edge pixels of a red mark.
                    found = c.red() > 150 && c.green() < 100 && c.blue() < 100;
                }
            red += found;
        }
        return red;
    }
    void fill(const QString &text) {
        editor_->Clear();
        editor_->typeText(text);
    }

private slots:
    void init() {
        editor_ = std::make_unique<SheetEditor>();
        // Showing the editor makes the viewport grab and the layout reflect real painting;
        // clearing the clipboard keeps data from an earlier test out of a paste.
        editor_->resize(300, 300);
        editor_->show();
        QApplication::clipboard()->clear();
    }
    void cleanup() { editor_.reset(); }

    // A list item's text stands where the written left indent says, on every
    // line, and stands there again once the file is read back.
    void listIndentPaintedAsWritten_data() {
        QTest::addColumn<Numbering>("numbering");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("left");
        // Even with both indents 0 the written \li must be positive, so a list makes its own room
        // for the mark.
        QTest::newRow("bullet") << Numbering::Bullet << 0 << 0;
        QTest::newRow("bullet indented") << Numbering::Bullet << 6 << 24;
        QTest::newRow("decimal") << Numbering::Decimal << 0 << 4;
        QTest::newRow("roman indented") << Numbering::UpperRoman << 12 << 30;
    }
    void listIndentPaintedAsWritten() {
        QFETCH(Numbering, numbering);
        QFETCH(int, first);
        QFETCH(int, left);
        fill(kLong);
        editor_->SelectAll();
        editor_->Paragraph().setFirstIndent(first);
        editor_->Paragraph().setLeftIndent(left);
        editor_->Paragraph().setNumbering(numbering);
        const QByteArray rtf = save();
        const int written = controlValue(rtf, "li");
        QVERIFY2(written > 0, rtf.constData());
        // Both the first and the wrapped second line must start exactly at the written left
        // indent.
        QCOMPARE(paintedTwips(*editor_, 0, 0), written);
        QCOMPARE(paintedTwips(*editor_, 0, 1), written);
        // The mark stands in the room the first-line indent leaves.
        QVERIFY(controlValue(rtf, "fi") < 0);

        reopen(rtf);
        QVERIFY(editor_->document()->firstBlock().textList());
        QCOMPARE(paintedTwips(*editor_, 0, 0), written);
        QCOMPARE(paintedTwips(*editor_, 0, 1), written);
        // Saving the reopened document must give exactly the same bytes.
        QCOMPARE(save(), rtf);
    }

    // The mark of a list item keeps its colour and size through a file, and
    // is painted in that colour before and after.
    void listMarkLookRoundTrip_data() {
        QTest::addColumn<Numbering>("numbering");
        QTest::newRow("bullet") << Numbering::Bullet;
        QTest::newRow("decimal") << Numbering::Decimal;
    }
    void listMarkLookRoundTrip() {
        QFETCH(Numbering, numbering);
        fill("one\r\ntwo");
        editor_->SelectAll();
        editor_->SelAttributes().setColor(Qt::red);
        editor_->SelAttributes().setSize(16);
        editor_->Paragraph().setNumbering(numbering);
        // Collapsing the selection keeps the selection highlight from being painted over the
        // marks.
        editor_->setSelStart(0);
        QCOMPARE(redMarks(), 2);

        reopen(save());
        QCOMPARE(redMarks(), 2);
        for (QTextBlock block = editor_->document()->begin(); block.isValid();
             block = block.next()) {
            QVERIFY(block.textList());
            QCOMPARE(block.charFormat().foreground().color(), QColor(Qt::red));
            QCOMPARE(block.charFormat().fontPointSize(), 16.0);
            // Typing into an emptied item must not take the bullet's font.
            QVERIFY(!block.charFormat().fontFamilies().toStringList().contains("Symbol"));
        }
    }

    // A pasted table is kept as the file will hold it: a paragraph per row,
    // cells separated by tabs, their formatting kept.
    void pastedHtmlTable() {
        fill("before ");
        auto *data = new QMimeData;
        data->setHtml(
            "<table border=1><tr><td>a</td><td><b>b</b></td></tr>"
            "<tr><td>c</td><td>d</td></tr></table>");
        QApplication::clipboard()->setMimeData(data);
        editor_->PasteFromClipboard();
        // No child frames means the table did not survive as a table.
        QVERIFY(editor_->document()->rootFrame()->childFrames().isEmpty());
        const QString text = editor_->Text();
        QVERIFY2(text.contains("a\tb\r\nc\td"), qPrintable(text));
        // The text index of 'b' comes from the tab before it; at + 1 puts the cursor just past
        // 'b', so its format is read.
        const int at = editor_->toQtPosition(text.indexOf("\tb") + 1);
        QTextCursor cursor(editor_->document());
        cursor.setPosition(at + 1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));

        const QByteArray rtf = save();
        // The written RTF must carry the same text as the document, tabs and paragraph breaks
        // included.
        QCOMPARE(readRtfText(rtf), editor_->toPlainText());
        editor_->Undo();
        QCOMPARE(editor_->Text(), QString("before "));
    }

    // Copy offers RTF that reads back to the same formatted text.
    void copyOffersRtf() {
        fill("plain bold");
        // The selection covers "bold", characters 6 to 9.
        editor_->setSelStart(6);
        editor_->setSelLength(4);
        editor_->SelAttributes().setStyle(FontStyle::Bold);
        editor_->SelAttributes().setColor(Qt::blue);
        editor_->CopyToClipboard();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasFormat("text/rtf"));
        QCOMPARE(copied->text(), QString("bold"));
        QTextDocument back;
        QVERIFY(
            readRtf(copied->data("text/rtf"), back, editor_->document()->defaultFont(), Qt::black));
        QCOMPARE(back.toPlainText(), QString("bold"));
        QTextCursor cursor(&back);
        // Position 2 reads the format of 'o', inside the copied word.
        cursor.setPosition(2);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::blue));
    }

    // RTF goes before HTML when a rich-text sheet pastes, under each name
    // other programs use; a plain-text sheet pastes as before; either paste
    // is one undo step.
    void pastePrefersRtf_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("plainSheet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text/rtf") << "text/rtf" << false << "rtf";
        QTest::newRow("application/rtf") << "application/rtf" << false << "rtf";
        QTest::newRow("text/richtext") << "text/richtext" << false << "rtf";
        // In a plain-text sheet the RTF is passed over, and the text comes from the HTML part
        // rather than the plain-text part.
        QTest::newRow("plain sheet") << "text/rtf" << true << "html";
    }
    void pastePrefersRtf() {
        QFETCH(QString, type);
        QFETCH(bool, plainSheet);
        QFETCH(QString, expected);
        editor_->setPlainTextMode(plainSheet);
        fill("x");
        auto *data = new QMimeData;
        data->setHtml("<i>html</i>");
        data->setText("text");
        // The RTF's only text is "rtf" in bold, so the result tells which part was pasted.
        data->setData(type, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b rtf}\\par}");
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(editor_->canPaste());
        editor_->PasteFromClipboard();
        QVERIFY2(editor_->Text().startsWith("x" + expected), qPrintable(editor_->Text()));
        if (expected == "rtf") {
            QTextCursor cursor(editor_->document());
            // "xrtf": position 3 reads the format of 't', inside the pasted word.
            cursor.setPosition(3);
            QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        }
        editor_->Undo();
        QCOMPARE(editor_->Text(), QString("x"));
    }

    // RTF alone on the clipboard can be pasted; its pictures keep their own
    // images beside the document's.
    void pastedRtfPictures() {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QTextDocument source;
        QTextCursor(&source).insertImage(red);
        // The editor's picture named as the pasted one will be.
        fill("x");
        // The editor already holds a red image under the name the pasted picture will be given, so
        // a clash would show red.
        editor_->document()->addResource(QTextDocument::ImageResource,
                                         QUrl(velto::formats::pictureResourceName(1)), red);
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QTextDocument other;
        other.addResource(QTextDocument::ImageResource, QUrl("blue"), blue);
        QTextImageFormat picture;
        picture.setName("blue");
        QTextCursor(&other).insertImage(picture);
        auto *data = new QMimeData;
        // The clipboard holds only RTF, whose sole content is the blue picture.
        data->setData("text/rtf", writeRtf(other, QFont("Arial", 10), Qt::black));
        QApplication::clipboard()->setMimeData(data);
        editor_->setSelStart(1);
        editor_->PasteFromClipboard();
        QTextCursor cursor(editor_->document());
        // The paste went in at 1, after "x", so position 2 reads the format of the picture itself.
        cursor.setPosition(2);
        QVERIFY(cursor.charFormat().isImageFormat());
        const QImage shown = editor_->document()
                                 ->resource(QTextDocument::ImageResource,
                                            QUrl(cursor.charFormat().toImageFormat().name()))
                                 .value<QImage>();
        // The picture's own name resolves to blue, so the pasted image did not take the editor's
        // red resource.
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestEditorListsClipboard)
#include "test_editor_lists_clipboard.moc"
