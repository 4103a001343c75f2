#include "common/error.h"
#include "editing/link_highlighter.h"
#include "editing/sheet_editor.h"
#include "formats/document_properties.h"
#include "formats/rtf_writer.h"
#include "support/underline_pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

using namespace velto::editing;

namespace {

// A picture at the caret, as the insert commands place one.
void insertPicture(SheetEditor &editor) {
    const QString name = velto::formats::pictureResourceName(1);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    editor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    QTextCursor cursor = editor.textCursor();
    cursor.insertImage(format);
    editor.setTextCursor(cursor);
}

// Text given with "\r\n", "\v" and "#" for a picture.
void fill(SheetEditor &editor, const QString &text) {
    editor.Clear();
    QString run;
    for (const QChar c : text) {
        if (c == u'#') {
            editor.typeText(run);
            run.clear();
            insertPicture(editor);
        } else {
            run += c;
        }
    }
    editor.typeText(run);
    editor.document()->setModified(false);
}

// Every character format of the document with its range.
QList<std::pair<int, QTextCharFormat>> charFormats(const QTextDocument *document) {
    QList<std::pair<int, QTextCharFormat>> formats;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        formats.append({block.position() - 1, block.charFormat()});
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats.append({it.fragment().position(), it.fragment().charFormat()});
    }
    return formats;
}

void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButton button) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The middle of the character at a Qt position, in viewport coordinates.
QPoint characterCentre(SheetEditor &editor, int qtPosition) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(qtPosition);
    const QRect left = editor.cursorRect(cursor);
    cursor.setPosition(qtPosition + 1);
    const QRect right = editor.cursorRect(cursor);
    return QPoint((left.center().x() + right.center().x()) / 2, left.center().y());
}

// The viewport as painted for `region` (all of it when empty); the rest of
// the picture stays white.
QImage renderViewport(SheetEditor &editor, const QRect &region = QRect()) {
    QWidget *viewport = editor.viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect painted = region.isNull() ? viewport->rect() : region;
    viewport->render(&image, painted.topLeft(), QRegion(painted));
    return image;
}

// Pixels of the underline colour in rows [top, bottom] and outside them.
std::pair<int, int> underlinePixelsByRows(const QImage &image, int top, int bottom) {
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (isUnderlineColour(image.pixelColor(x, y)))
                ++(y >= top && y <= bottom ? inside : outside);
        }
    return {inside, outside};
}

// 150 numbered lines, the layout asked for with the word "underlined" in it,
// and 150 more lines. "wrapped paragraph" puts the word late in a paragraph
// that wraps into many lines, so its first lines lie far above the word; "tall
// table row" puts it last in a first cell of 30 paragraphs beside one of 40.
void linesAround(SheetEditor &editor, const QString &layout) {
    QString lines;
    for (int i = 0; i < 150; ++i) lines += QString("line %1\r\n").arg(i);
    fill(editor, lines);
    if (layout == "table cell") {
        QTextCursor cursor = editor.textCursor();
        cursor.insertTable(1, 2);
        cursor.movePosition(QTextCursor::NextCell);
        cursor.insertText(QStringLiteral("in a cell underlined"));
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
    } else if (layout == "tall table row") {
        QTextCursor cursor = editor.textCursor();
        cursor.insertTable(1, 2);
        for (int i = 0; i < 29; ++i) {
            cursor.insertText(QString("first cell %1").arg(i));
            cursor.insertBlock();
        }
        cursor.insertText(QStringLiteral("first cell underlined"));
        cursor.movePosition(QTextCursor::NextCell);
        for (int i = 0; i < 40; ++i) {
            cursor.insertText(QString("second cell %1").arg(i));
            if (i < 39)
                cursor.insertBlock();
        }
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
    } else if (layout == "wrapped paragraph") {
        QString paragraph;
        for (int i = 0; i < 600; ++i) paragraph += QString("w%1 ").arg(i);
        editor.typeText(paragraph + "underlined and the end\r\n");
    } else {
        editor.typeText("underlined\r\n");
    }
    editor.typeText(lines);
    editor.document()->setModified(false);
}

// Scrolls the caret to the middle of the view.
void centreCaret(SheetEditor &editor) {
    QScrollBar *scroll = editor.verticalScrollBar();
    scroll->setValue(scroll->value() + editor.cursorRect().center().y() -
                     editor.viewport()->height() / 2);
}

// The editor as it paints without its decorators' painting.
class BareEditor : public SheetEditor {
protected:
    void paintEvent(QPaintEvent *event) override { QTextEdit::paintEvent(event); }
};

}  // namespace

class TestSheetEditor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SheetEditor> editor_;

    SheetEditor &shown(int width = 400) {
        editor_->resize(width, 300);
        editor_->show();
        if (!QTest::qWaitForWindowExposed(editor_.get()))
            qWarning("editor window not exposed");
        return *editor_;
    }

private slots:
    void init() { editor_ = std::make_unique<SheetEditor>(); }

    void cleanup() { editor_.reset(); }

    void configuration() {
        SheetEditor &e = *editor_;
        QCOMPARE(e.MaxLength(), SheetEditor::kMaxLength);
        QCOMPARE(e.DefAttributes().Name(), QStringLiteral("Arial"));
        QCOMPARE(e.DefAttributes().Size(), 10);
        QVERIFY(e.WordWrap());
        QVERIFY(!e.tabChangesFocus());
        QCOMPARE(e.BiDiMode(), 0);
        QVERIFY(!e.isPlainTextMode());
        QVERIFY(!e.linkDetection());
    }

    // A paragraph takes the editor's reading order, whatever script it
    // starts with; only its own format turns it the other way.
    void paragraphsFollowTheReadingOrder() {
        SheetEditor &e = *editor_;
        e.typeText(QString::fromUtf8("שלום world\r\nworld שלום\r\nשלום"));
        QTextCursor last(e.document()->lastBlock());
        QTextBlockFormat own;
        own.setLayoutDirection(Qt::RightToLeft);
        last.setBlockFormat(own);
        const auto directions = [&e] {
            QList<Qt::LayoutDirection> out;
            for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
                out.append(b.textDirection());
            return out;
        };
        QCOMPARE(directions(), (QList{Qt::LeftToRight, Qt::LeftToRight, Qt::RightToLeft}));
        e.setBiDiMode(1);
        QCOMPARE(directions(), (QList{Qt::RightToLeft, Qt::RightToLeft, Qt::RightToLeft}));
        e.setBiDiMode(0);
        QCOMPARE(directions(), (QList{Qt::LeftToRight, Qt::LeftToRight, Qt::RightToLeft}));
    }

    void textSpellsBreaks_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << ""
                               << "" << 0;
        QTest::newRow("one line") << "abc"
                                  << "abc" << 3;
        QTest::newRow("paragraphs") << "ab\r\ncd\r\n"
                                    << "ab\r\ncd\r\n"
                                    << 8;
        QTest::newRow("lone LF typed") << "ab\ncd"
                                       << "ab\r\ncd" << 6;
        QTest::newRow("soft break") << "ab\vcd"
                                    << "ab\vcd" << 5;
        QTest::newRow("picture") << "a#b\r\nc" << QString("a") + QChar(0xFFFC) + "b\r\nc" << 6;
    }

    void textSpellsBreaks() {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(int, length);
        fill(*editor_, content);
        QCOMPARE(editor_->Text(), text);
        QCOMPARE(editor_->textLength(), length);
        QCOMPARE(editor_->isEmpty(), text.isEmpty());
    }

    void conversionRoundTrips_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("plain") << "hello";
        QTest::newRow("paragraphs") << "one\r\ntwo\r\n\r\nfour";
        QTest::newRow("soft break and picture") << "a\vb#c\r\nd#\r\n";
        QTest::newRow("break at start and end") << "\r\nmid\r\n";
    }

    void conversionRoundTrips() {
        QFETCH(QString, content);
        SheetEditor &e = *editor_;
        fill(e, content);
        const QString text = e.Text();
        const QTextDocument *doc = e.document();
        // Every Qt position comes back, and every editor position that does
        // not split a CR LF comes back.
        for (int q = 0; q < doc->characterCount(); ++q)
            QCOMPARE(e.toQtPosition(e.toEditorPosition(q)), q);
        for (int p = 0; p <= text.size(); ++p) {
            if (p > 0 && text.at(p - 1) == u'\r')
                continue;
            QCOMPARE(e.toEditorPosition(e.toQtPosition(p)), p);
            // The editor position and its Qt position name the same character.
            if (p < text.size()) {
                const QChar qtChar = doc->characterAt(e.toQtPosition(p));
                const QChar expected = text.at(p) == u'\r'   ? QChar(QChar::ParagraphSeparator)
                                       : text.at(p) == u'\v' ? QChar(QChar::LineSeparator)
                                                             : text.at(p);
                QCOMPARE(qtChar, expected);
            }
        }
        QCOMPARE(e.toEditorPosition(doc->characterCount() - 1), text.size());
    }

    void splitBreakAndOutOfRange() {
        SheetEditor &e = *editor_;
        fill(e, "ab\r\ncd");
        QCOMPARE(e.toQtPosition(3), 2);  // between CR and LF: the break itself
        QCOMPARE(e.toQtPosition(-5), 0);
        QCOMPARE(e.toQtPosition(100), 5);
        QCOMPARE(e.toEditorPosition(100), 6);
    }

    void selectionCountsBreaksAsTwo_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("inside first line") << "abc\r\ndef\r\nghi" << 1 << 2;
        QTest::newRow("across a break") << "abc\r\ndef\r\nghi" << 2 << 4;
        QTest::newRow("second paragraph") << "abc\r\ndef\r\nghi" << 5 << 3;
        QTest::newRow("third paragraph to end") << "abc\r\ndef\r\nghi" << 10 << 3;
        QTest::newRow("whole text") << "abc\r\ndef\r\nghi" << 0 << 13;
        QTest::newRow("soft break and picture") << "ab\vc#d\r\nef" << 1 << 7;
        QTest::newRow("empty paragraphs") << "a\r\n\r\n\r\nb" << 3 << 4;
    }

    void selectionCountsBreaksAsTwo() {
        QFETCH(QString, content);
        QFETCH(int, start);
        QFETCH(int, length);
        SheetEditor &e = *editor_;
        fill(e, content);
        e.setSelStart(start);
        QCOMPARE(e.SelStart(), start);
        QCOMPARE(e.SelLength(), 0);
        e.setSelLength(length);
        QCOMPARE(e.SelStart(), start);
        QCOMPARE(e.SelLength(), length);
        QCOMPARE(e.SelText(), e.Text().mid(start, length));
    }

    void setSelTextReplacesOutsideUndo() {
        SheetEditor &e = *editor_;
        fill(e, "abc\r\ndef");
        e.setSelStart(2);
        e.setSelLength(4);
        QSignalSpy edited(&e, &SheetEditor::edited);
        e.setSelText("X\r\nY\vZ");
        QCOMPARE(e.Text(), QString("abX\r\nY\vZef"));
        QCOMPARE(e.SelStart(), 8);
        QVERIFY(e.document()->isModified());
        QVERIFY(!edited.isEmpty());
        QCOMPARE(e.document()->availableUndoSteps(), 0);
        e.Undo();
        QCOMPARE(e.Text(), QString("abX\r\nY\vZef"));
    }

    void setSelTextWithNothingToReplaceKeepsHistory() {
        SheetEditor &e = *editor_;
        fill(e, "ab");
        e.setSelStart(1);
        e.setSelText(QString());
        QCOMPARE(e.document()->availableUndoSteps() > 0, true);
        QVERIFY(!e.document()->isModified());
    }

    void sizeOfPastedPixelText() {
        SheetEditor &e = *editor_;
        auto *data = new QMimeData;
        data->setHtml("<span style=\"font-size:24px\">big</span>");
        QApplication::clipboard()->setMimeData(data);
        e.PasteFromClipboard();
        e.setSelStart(0);
        e.setSelLength(2);
        QCOMPARE(e.SelAttributes().Size(), 18);
    }

    // Pasted HTML brings its pictures only inside the clipboard data: a
    // picture named by a file path or a relative name is never read from
    // disk, nor saved with the document.
    void pastedHtmlReadsNoFiles() {
        QTemporaryDir dir;
        QImage secret(3, 3, QImage::Format_RGB32);
        secret.fill(Qt::red);
        const QString secretPath = dir.filePath("secret.png");
        QVERIFY(secret.save(secretPath));
        QImage inline_(2, 2, QImage::Format_RGB32);
        inline_.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(inline_.save(&buffer, "PNG"));
        const QString dataUrl = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());

        SheetEditor &e = *editor_;
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<p>x <img src=\"%1\"> <img src=\"secret.png\"> "
                                     "<img src=\"%2\"> y</p>")
                          .arg(QUrl::fromLocalFile(secretPath).toString(), dataUrl));
        QApplication::clipboard()->setMimeData(data);
        e.PasteFromClipboard();
        e.document()->documentLayout()->documentSize();
        e.viewport()->grab();
        QDir::setCurrent(previous);

        QTextDocument *doc = e.document();
        for (const QString &name :
             {QUrl::fromLocalFile(secretPath).toString(), QString("secret.png")}) {
            const QImage shown =
                doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            QVERIFY2(shown.size() != secret.size() && shown.pixelColor(1, 1) != QColor(Qt::red),
                     qPrintable(name));
        }
        QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(dataUrl)).value<QImage>().size(),
                 QSize(2, 2));
        // Nothing of the file reaches a saved document either.
        const QByteArray rtf = velto::formats::writeRtf(*doc, doc->defaultFont(), Qt::black);
        QByteArray secretPng;
        QBuffer secretBuffer(&secretPng);
        secretBuffer.open(QIODevice::WriteOnly);
        QVERIFY(secret.save(&secretBuffer, "PNG"));
        QVERIFY(!rtf.contains(secretPng.toHex().left(64)));
    }

    void typeTextIsUndoable() {
        SheetEditor &e = *editor_;
        fill(e, "ab");
        e.setSelStart(1);
        e.typeText("XY\r\nZ");
        QCOMPARE(e.Text(), QString("aXY\r\nZb"));
        QVERIFY(e.document()->isModified());
        e.Undo();
        QCOMPARE(e.Text(), QString("ab"));
        QVERIFY(!e.document()->isModified());
        e.Redo();
        QCOMPARE(e.Text(), QString("aXY\r\nZb"));
    }

    void clearEmptiesTextAndFormat() {
        SheetEditor &e = *editor_;
        fill(e, "ab\r\ncd");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.Paragraph().setNumbering(Numbering::Bullet);
        e.Clear();
        QVERIFY(e.isEmpty());
        QVERIFY(e.document()->isModified());
        QCOMPARE(e.SelAttributes().Style(), FontStyles());
        QCOMPARE(e.Paragraph().numbering(), Numbering::None);
        e.document()->setModified(false);
        e.Clear();
        QVERIFY(!e.document()->isModified());
    }

    void styleReplacesAllFlags_data() {
        QTest::addColumn<FontStyles>("before");
        QTest::addColumn<FontStyles>("assigned");
        QTest::newRow("italic on bold")
            << FontStyles(FontStyle::Bold) << FontStyles(FontStyle::Italic);
        QTest::newRow("none on all") << FontStyles(FontStyle::Bold | FontStyle::Italic |
                                                   FontStyle::Underline | FontStyle::StrikeOut)
                                     << FontStyles();
        QTest::newRow("underline on strikeout")
            << FontStyles(FontStyle::StrikeOut) << FontStyles(FontStyle::Underline);
        QTest::newRow("bold and underline on italic")
            << FontStyles(FontStyle::Italic) << FontStyles(FontStyle::Bold | FontStyle::Underline);
    }

    void styleReplacesAllFlags() {
        QFETCH(FontStyles, before);
        QFETCH(FontStyles, assigned);
        SheetEditor &e = *editor_;
        fill(e, "one two\r\nthree");
        e.SelectAll();
        e.SelAttributes().setStyle(before);
        QCOMPARE(e.SelAttributes().Style(), before);
        e.document()->setModified(false);
        e.SelAttributes().setStyle(assigned);
        QCOMPARE(e.SelAttributes().Style(), assigned);
        QVERIFY(e.document()->isModified());
        // Every character, not only the first.
        for (int p = 1; p < e.textLength(); p += 3) {
            e.setSelStart(p);
            e.setSelLength(1);
            if (e.SelText() != "\r" && e.SelText() != "\n")
                QCOMPARE(e.SelAttributes().Style(), assigned);
        }
    }

    void sameCharacterValuesAreNoChange() {
        SheetEditor &e = *editor_;
        fill(e, "abc\r\ndef");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold | FontStyle::Underline);
        e.SelAttributes().setColor(Qt::red);
        e.document()->setModified(false);
        const int undoSteps = e.document()->availableUndoSteps();
        e.SelAttributes().setStyle(FontStyle::Bold | FontStyle::Underline);
        e.SelAttributes().setColor(Qt::red);
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);

        // A part that differs is enough to change.
        e.setSelStart(5);
        e.setSelLength(1);
        e.SelAttributes().setColor(Qt::blue);
        e.document()->setModified(false);
        e.SelectAll();
        e.SelAttributes().setColor(Qt::red);
        QVERIFY(e.document()->isModified());
        e.setSelStart(5);
        e.setSelLength(1);
        QCOMPARE(e.SelAttributes().Color(), QColor(Qt::red));

        // Plain text made plain, or stripped of an underline it lacks, stays.
        fill(e, "plain");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyles());
        e.SelAttributes().setUnderlineType(0);
        QVERIFY(!e.document()->isModified());
        e.SelAttributes().setStyle(FontStyle::Italic);
        QVERIFY(e.document()->isModified());
    }

    void styleWithCaretSetsTypingFormatOnly() {
        SheetEditor &e = *editor_;
        fill(e, "abc");
        e.setSelStart(3);
        e.SelAttributes().setStyle(FontStyle::Bold);
        QVERIFY(!e.document()->isModified());
        e.typeText("d");
        e.setSelStart(3);
        e.setSelLength(1);
        QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        e.setSelStart(0);
        e.setSelLength(1);
        QCOMPARE(e.SelAttributes().Style(), FontStyles());
    }

    void underlineKinds_data() {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind <= 9; ++kind) QTest::addRow("kind %d", kind) << kind;
    }

    void underlineKinds() {
        QFETCH(int, kind);
        SheetEditor &e = *editor_;
        fill(e, "abc");
        e.SelectAll();
        e.SelAttributes().setUnderlineType(8);
        e.SelAttributes().setUnderlineType(kind);
        QTextCursor probe(e.document());
        probe.setPosition(2);
        QCOMPARE(int(velto::formats::underlineKind(probe.charFormat())), kind);
        QCOMPARE(e.SelAttributes().Style().testFlag(FontStyle::Underline), kind != 0);
        if (kind != 0)
            QCOMPARE(probe.charFormat().underlineColor(), QColor(0xFF, 0x00, 0xFF));
    }

    // Qt has no thick underline of its own: the thick kind must come out
    // heavier than the single line, in the same underline colour.
    void thickUnderlineIsDrawnThick_data() {
        QTest::addColumn<bool>("inTable");
        QTest::newRow("paragraph") << false;
        QTest::newRow("table cell") << true;
    }

    void thickUnderlineIsDrawnThick() {
        QFETCH(bool, inTable);
        SheetEditor &e = shown();
        if (inTable) {
            fill(e, "above\r\n");
            QTextCursor cursor = e.textCursor();
            cursor.movePosition(QTextCursor::End);
            QTextTableFormat format;
            format.setLeftMargin(40);
            format.setTopMargin(30);
            cursor.insertTable(1, 2, format);
            cursor.movePosition(QTextCursor::NextCell);
            cursor.insertText(QStringLiteral("underlined words"));
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            e.setTextCursor(cursor);
        } else {
            fill(e, "underlined words");
            e.SelectAll();
        }
        const QTextCursor words = e.textCursor();
        e.SelAttributes().setSize(20);
        auto underlinePixels = [&e, words](int kind) {
            e.setTextCursor(words);
            e.SelAttributes().setUnderlineType(kind);
            e.setSelStart(0);
            return underlinePixelCount(e.viewport()->grab().toImage());
        };
        const int none = underlinePixels(0);
        const int single = underlinePixels(1);
        const int thick = underlinePixels(9);
        QCOMPARE(none, 0);
        QVERIFY(single > 20);
        QVERIFY2(thick >= 2 * single,
                 qPrintable(QString("single %1, thick %2").arg(single).arg(thick)));
        // The bar lies on the single line, not elsewhere: every pixel the
        // thick kind adds is right next to the single line.
        auto lineMask = [&e, words](int kind) {
            e.setTextCursor(words);
            e.SelAttributes().setUnderlineType(kind);
            e.setSelStart(0);
            return underlineMask(e.viewport()->grab().toImage());
        };
        const QList<QList<bool>> thin = lineMask(1);
        const QList<QList<bool>> heavy = lineMask(9);
        int stray = 0;
        for (qsizetype x = 0; x < heavy.size(); ++x)
            for (qsizetype y = 0; y < heavy[x].size(); ++y) {
                if (!heavy[x][y] || thin[x][y])
                    continue;
                bool near = false;  // within 4 pixels down or up, 2 across
                for (qsizetype dx = -2; dx <= 2 && !near; ++dx)
                    for (qsizetype dy = -4; dy <= 4 && !near; ++dy)
                        near = x + dx >= 0 && x + dx < thin.size() && y + dy >= 0 &&
                               y + dy < thin[x].size() && thin[x + dx][y + dy];
                stray += !near;
            }
        QCOMPARE(stray, 0);
    }

    // The bars follow the text wherever the view is scrolled to, whether the
    // whole viewport is repainted or only a band of it.
    void thickUnderlineAfterScrolling_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("band");
        for (const char *layout :
             {"paragraphs", "wrapped paragraph", "table cell", "tall table row"}) {
            QTest::addRow("%s, whole viewport", layout) << QString(layout) << false;
            QTest::addRow("%s, band", layout) << QString(layout) << true;
        }
    }

    void thickUnderlineAfterScrolling() {
        QFETCH(QString, layout);
        QFETCH(bool, band);
        SheetEditor &e = shown();
        linesAround(e, layout);
        const QTextCursor word = e.document()->find(QStringLiteral("underlined"));
        QVERIFY(!word.isNull());
        e.setTextCursor(word);
        e.SelAttributes().setSize(20);
        QTextCursor caret = word;
        caret.setPosition(word.selectionStart());
        e.setTextCursor(caret);
        centreCaret(e);
        const int scrolled = e.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        if (layout == "wrapped paragraph") {  // the paragraph begins above the view
            const auto *documentLayout = e.document()->documentLayout();
            QVERIFY(documentLayout->blockBoundingRect(word.block()).top() < scrolled);
        }

        auto pixels = [&](int kind) {
            e.setTextCursor(word);
            e.SelAttributes().setUnderlineType(kind);
            e.setTextCursor(caret);
            QTextCursor end = word;
            end.setPosition(word.selectionEnd());
            const QRect rows = e.cursorRect(caret).united(e.cursorRect(end)).adjusted(0, 0, 0, 4);
            const QRect region =
                band ? QRect(0, rows.top() - 2, e.viewport()->width(), rows.height() + 4) : QRect();
            return underlinePixelsByRows(renderViewport(e, region), rows.top(), rows.bottom());
        };
        const auto [single, singleElsewhere] = pixels(1);
        const auto [thick, thickElsewhere] = pixels(9);
        QVERIFY2(single > 20, qPrintable(QString::number(single)));
        QVERIFY2(thick >= 2 * single,
                 qPrintable(QString("single %1, thick %2").arg(single).arg(thick)));
        QCOMPARE(singleElsewhere, 0);
        QCOMPARE(thickElsewhere, 0);
    }

    // Qt lays a document read in one piece out from its start, a piece at a
    // time. Bars are painted in the part laid out so far, down to its end,
    // and painting them lays out no more than Qt does for the view.
    void thickUnderlineWhileLayingOut() {
        auto paintedLoad = [](int kind) {
            SheetEditor e;
            e.resize(400, 300);
            e.show();
            if (!QTest::qWaitForWindowExposed(&e))
                qWarning("editor window not exposed");
            QTextCharFormat format;
            velto::formats::setUnderlineKind(format, velto::formats::UnderlineKind(kind));
            format.setUnderlineColor(QColor(0xFF, 0x00, 0xFF));
            // Read as a file is: one edit, the caret left at the start.
            QTextDocument *document = e.document();
            QTextCursor load(document);
            load.beginEditBlock();
            for (int i = 0; i < 5000; ++i) {
                load.insertText(QString("line %1").arg(i), format);
                load.insertBlock();
            }
            load.endEditBlock();
            // The view at the end of the part laid out so far. (The scroll
            // bar's range is Qt's estimate for the whole document.)
            QTextBlock last = document->begin();
            while (last.next().isValid() && last.next().layout()->lineCount() > 0)
                last = last.next();
            const QRectF end = document->documentLayout()->blockBoundingRect(last);
            QScrollBar *scroll = e.verticalScrollBar();
            scroll->setValue(int(end.bottom()) - e.viewport()->height());
            const QImage image = renderViewport(e);
            const int scrolled = scroll->value();
            const QTextBlock third = document->findBlockByNumber(document->blockCount() / 3);
            const bool laidOutBeyond = third.layout()->lineCount() > 0;
            return std::tuple(underlinePixelsByRows(image, 0, image.height()).first, scrolled,
                              laidOutBeyond);
        };
        const auto [single, singleScrolled, singleLaidOut] = paintedLoad(1);
        const auto [thick, thickScrolled, thickLaidOut] = paintedLoad(9);
        QVERIFY(singleScrolled > 0);
        QCOMPARE(thickScrolled, singleScrolled);
        QVERIFY2(single > 100, qPrintable(QString::number(single)));
        QVERIFY2(thick >= 2 * single,
                 qPrintable(QString("single %1, thick %2").arg(single).arg(thick)));
        QVERIFY(!singleLaidOut);
        QVERIFY(!thickLaidOut);
    }

    // Without a thick underline in the text the editor paints exactly what
    // Qt paints, also when the document once had one.
    void noThickUnderlinePaintsAsQt_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("kind");  // the underline given to the word
        QTest::addColumn<bool>("thickBefore");
        QTest::newRow("plain lines") << "paragraphs" << 0 << false;
        QTest::newRow("single underline") << "paragraphs" << 1 << false;
        QTest::newRow("double underline in a cell") << "table cell" << 3 << false;
        QTest::newRow("wave in a wrapped paragraph") << "wrapped paragraph" << 8 << false;
        QTest::newRow("thick underline taken off") << "paragraphs" << 1 << true;
    }

    void noThickUnderlinePaintsAsQt() {
        QFETCH(QString, layout);
        QFETCH(int, kind);
        QFETCH(bool, thickBefore);
        BareEditor bare;
        QImage images[2];
        SheetEditor *editors[2] = {&shown(), &bare};
        for (int i = 0; i < 2; ++i) {
            SheetEditor &e = *editors[i];
            e.resize(400, 300);
            e.show();
            QVERIFY(QTest::qWaitForWindowExposed(&e));
            linesAround(e, layout);
            const QTextCursor word = e.document()->find(QStringLiteral("underlined"));
            e.setTextCursor(word);
            e.SelAttributes().setStyle(FontStyle::Bold);
            if (thickBefore)
                e.SelAttributes().setUnderlineType(9);
            e.SelAttributes().setUnderlineType(kind);
            QTextCursor caret = word;
            caret.setPosition(word.selectionStart());
            e.setTextCursor(caret);
            e.setReadOnly(true);  // no caret to blink
            centreCaret(e);
            images[i] = renderViewport(e);
        }
        QVERIFY(editors[0]->verticalScrollBar()->value() > 0);
        QCOMPARE(editors[0]->verticalScrollBar()->value(),
                 editors[1]->verticalScrollBar()->value());
        QCOMPARE(images[0], images[1]);
    }

    // A font without a colour of its own keeps the colours of the text.
    void assignFontWithoutColour_data() {
        QTest::addColumn<bool>("selection");
        QTest::newRow("selection") << true;
        QTest::newRow("default") << false;
    }

    void assignFontWithoutColour() {
        QFETCH(bool, selection);
        SheetEditor &e = *editor_;
        fill(e, "abc def");
        e.setSelStart(4);
        e.setSelLength(3);
        e.SelAttributes().setColor(Qt::red);
        e.setBaseFont(QFont(QStringLiteral("Arial"), 10), Qt::darkBlue);
        if (selection)
            e.SelectAll();
        else
            e.setSelStart(1);
        TextAttributes target = selection ? e.SelAttributes() : e.DefAttributes();
        target.assignFont(QFont(QStringLiteral("Courier New"), 16), QColor());
        e.setSelStart(4);
        e.setSelLength(3);
        QCOMPARE(e.SelAttributes().Color(), QColor(Qt::red));
        QCOMPARE(e.SelAttributes().Size(), 16);
        QCOMPARE(e.DefAttributes().Color(), QColor(Qt::darkBlue));
        e.setSelStart(0);
        e.setSelLength(3);
        QCOMPARE(e.SelAttributes().Color(), QColor(Qt::darkBlue));
        QCOMPARE(e.SelAttributes().Name(), QStringLiteral("Courier New"));
    }

    // Name and size alone, on the selection or on the default format; the
    // same value again is no change.
    void nameAndSize_data() {
        QTest::addColumn<bool>("selection");
        QTest::newRow("selection") << true;
        QTest::newRow("default") << false;
    }

    void nameAndSize() {
        QFETCH(bool, selection);
        SheetEditor &e = *editor_;
        fill(e, "abc def");
        e.setSelStart(4);
        e.setSelLength(3);
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.document()->setModified(false);
        if (!selection)
            e.setSelStart(1);
        TextAttributes target = selection ? e.SelAttributes() : e.DefAttributes();
        target.setName(QStringLiteral("Courier New"));
        target.setSize(18);
        QVERIFY(e.document()->isModified());
        QCOMPARE(target.Name(), QStringLiteral("Courier New"));
        QCOMPARE(target.Size(), 18);
        e.setSelStart(4);
        e.setSelLength(3);
        QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        QCOMPARE(e.SelAttributes().Size(), 18);
        e.setSelStart(0);
        e.setSelLength(3);
        QCOMPARE(e.SelAttributes().Size(), selection ? 10 : 18);
        QCOMPARE(e.DefAttributes().Size(), selection ? 10 : 18);
        e.document()->setModified(false);
        if (selection) {
            e.setSelStart(4);
            e.setSelLength(3);
        }
        TextAttributes again = selection ? e.SelAttributes() : e.DefAttributes();
        again.setName(QStringLiteral("Courier New"));
        again.setSize(18);
        QVERIFY(!e.document()->isModified());
    }

    void colourHighlightAndFont() {
        SheetEditor &e = *editor_;
        fill(e, "abc def");
        e.setSelStart(4);
        e.setSelLength(3);
        e.SelAttributes().setColor(Qt::red);
        e.SelAttributes().setHighlightColor(Qt::yellow);
        QFont font(QStringLiteral("Courier New"), 14);
        font.setItalic(true);
        e.SelAttributes().assignFont(font, Qt::blue, 204);
        TextAttributes sel = e.SelAttributes();
        QCOMPARE(sel.Name(), QStringLiteral("Courier New"));
        QCOMPARE(sel.Size(), 14);
        QCOMPARE(sel.Charset(), 204);
        QCOMPARE(sel.Color(), QColor(Qt::blue));
        QCOMPARE(sel.Style(), FontStyles(FontStyle::Italic));
        QTextCursor probe(e.document());
        probe.setPosition(5);
        QCOMPARE(probe.charFormat().background().color(), QColor(Qt::yellow));
        // The rest keeps the default format.
        e.setSelStart(0);
        e.setSelLength(1);
        QCOMPARE(e.SelAttributes().Name(), QStringLiteral("Arial"));
        QCOMPARE(e.SelAttributes().Color(), QColor(Qt::black));
    }

    void defaultAttributesAreTheBaseFont() {
        SheetEditor &e = *editor_;
        fill(e, "abc");
        e.setBaseFont(QFont(QStringLiteral("Arial"), 12), Qt::darkGreen);
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.DefAttributes().Size(), 12);
        QCOMPARE(e.DefAttributes().Color(), QColor(Qt::darkGreen));
        e.setSelStart(1);
        QCOMPARE(e.SelAttributes().Size(), 12);
        QSignalSpy edited(&e, &SheetEditor::edited);
        e.DefAttributes().setStyle(FontStyle::Bold);
        QCOMPARE(e.DefAttributes().Style(), FontStyles(FontStyle::Bold));
        QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        QVERIFY(e.document()->isModified());
        QCOMPARE(edited.count(), 1);
        e.DefAttributes().setStyle(FontStyle::Bold);  // no change, no notice
        QCOMPARE(edited.count(), 1);
        QFont courier(QStringLiteral("Courier New"), 14);
        courier.setStrikeOut(true);
        e.DefAttributes().assignFont(courier, Qt::red, 204);
        QCOMPARE(edited.count(), 2);
        QCOMPARE(e.DefAttributes().Name(), QStringLiteral("Courier New"));
        QCOMPARE(e.DefAttributes().Size(), 14);
        QCOMPARE(e.DefAttributes().Style(), FontStyles(FontStyle::StrikeOut));
        QCOMPARE(e.DefAttributes().Color(), QColor(Qt::red));
        QCOMPARE(e.DefAttributes().Charset(), 204);
        QCOMPARE(e.SelAttributes().Name(), QStringLiteral("Courier New"));
    }

    void alignmentIsLogical_data() {
        QTest::addColumn<int>("bidi");
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<bool>("againstRightEdge");
        QTest::newRow("ltr left") << 0 << Alignment::Left << false;
        QTest::newRow("ltr right") << 0 << Alignment::Right << true;
        QTest::newRow("rtl left") << 1 << Alignment::Left << true;
        QTest::newRow("rtl right") << 1 << Alignment::Right << false;
    }

    void alignmentIsLogical() {
        QFETCH(int, bidi);
        QFETCH(Alignment, alignment);
        QFETCH(bool, againstRightEdge);
        SheetEditor &e = shown();
        fill(e, "abc");
        e.setBiDiMode(bidi);
        QSignalSpy edited(&e, &SheetEditor::edited);
        e.Paragraph().setAlignment(alignment);
        QCOMPARE(e.Paragraph().alignment(), alignment);
        QCOMPARE(e.document()->isModified(), alignment != Alignment::Left);
        QCOMPARE(edited.isEmpty(), alignment == Alignment::Left);
        // Where the short line actually stands.
        e.document()->documentLayout()->documentSize();
        const QTextLayout *layout = e.document()->begin().layout();
        const QRectF line = layout->lineAt(0).naturalTextRect();
        const qreal width = e.document()->textWidth();
        QCOMPARE(line.center().x() > width / 2, againstRightEdge);
    }

    void numberingIndentRule_data() {
        QTest::addColumn<int>("leftBefore");
        QTest::addColumn<Numbering>("numbering");
        QTest::addColumn<int>("leftAfter");
        QTest::newRow("bullet raises 4") << 4 << Numbering::Bullet << 10;
        QTest::newRow("bullet keeps 12") << 12 << Numbering::Bullet << 12;
        QTest::newRow("bullet raises negative") << -3 << Numbering::Bullet << 10;
        QTest::newRow("none clears 12") << 12 << Numbering::None << 0;
        QTest::newRow("decimal keeps 4") << 4 << Numbering::Decimal << 4;
    }

    void numberingIndentRule() {
        QFETCH(int, leftBefore);
        QFETCH(Numbering, numbering);
        QFETCH(int, leftAfter);
        SheetEditor &e = *editor_;
        fill(e, "first\r\nsecond");
        e.SelectAll();
        e.Paragraph().setFirstIndent(6);
        e.Paragraph().setLeftIndent(leftBefore);
        e.Paragraph().setNumbering(numbering);
        QCOMPARE(e.Paragraph().numbering(), numbering);
        QCOMPARE(e.Paragraph().LeftIndent(), leftAfter);
        QCOMPARE(e.Paragraph().FirstIndent(), 6);
        e.setSelStart(8);
        QCOMPARE(e.Paragraph().LeftIndent(), leftAfter);
        QCOMPARE(e.Paragraph().numbering(), numbering);
    }

    // A paragraph command that leaves every value as it was changes nothing.
    void sameParagraphValuesAreNoChange() {
        SheetEditor &e = *editor_;
        fill(e, "a\r\nb");
        e.SelectAll();
        const int undoSteps = e.document()->availableUndoSteps();
        e.Paragraph().setNumbering(Numbering::None);
        e.Paragraph().setFirstIndent(0);
        e.Paragraph().setLeftIndent(0);
        e.Paragraph().setRightIndent(0);
        e.Paragraph().setAlignment(Alignment::Left);
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);
    }

    void numberingStylesAreEditorStyles_data() {
        QTest::addColumn<Numbering>("numbering");
        QTest::newRow("bullet") << Numbering::Bullet;
        QTest::newRow("decimal") << Numbering::Decimal;
        QTest::newRow("lower alpha") << Numbering::LowerAlpha;
        QTest::newRow("upper alpha") << Numbering::UpperAlpha;
        QTest::newRow("upper roman") << Numbering::UpperRoman;
        QTest::newRow("lower roman") << Numbering::LowerRoman;
    }

    void numberingStylesAreEditorStyles() {
        QFETCH(Numbering, numbering);
        SheetEditor &e = *editor_;
        fill(e, "a\r\nb\r\nc");
        e.SelectAll();
        e.Paragraph().setNumbering(numbering);
        const QTextList *list = e.document()->begin().textList();
        QVERIFY(list);
        QVERIFY(velto::formats::isEditorListStyle(list->format().style()));
        QCOMPARE(list->count(), 3);
        const QString item = list->itemText(e.document()->begin().next());
        if (numbering != Numbering::Bullet)
            QVERIFY2(item.endsWith(u'.'), qPrintable(item));
        e.Paragraph().setNumbering(Numbering::None);
        QVERIFY(!e.document()->begin().textList());
        e.Undo();
        QVERIFY(e.document()->begin().textList());
    }

    void indentsRoundTripInPoints_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("zero") << 0 << 0 << 0;
        QTest::newRow("plain") << 5 << 7 << 11;
        QTest::newRow("hanging") << 20 << -15 << 3;
        QTest::newRow("large") << 500 << 250 << 125;
    }

    void indentsRoundTripInPoints() {
        QFETCH(int, first);
        QFETCH(int, left);
        QFETCH(int, right);
        SheetEditor &e = *editor_;
        fill(e, "a\r\nb");
        e.SelectAll();
        e.Paragraph().setFirstIndent(first);
        e.Paragraph().setLeftIndent(left);
        e.Paragraph().setRightIndent(right);
        QCOMPARE(e.Paragraph().FirstIndent(), first);
        QCOMPARE(e.Paragraph().LeftIndent(), left);
        QCOMPARE(e.Paragraph().RightIndent(), right);
        // Qt's margin holds all lines, its text indent moves the first line;
        // one pixel is 3/4 point.
        const QTextBlockFormat format = e.document()->lastBlock().blockFormat();
        QCOMPARE(format.leftMargin(), (first + left) * 4.0 / 3.0);
        QCOMPARE(format.textIndent(), -left * 4.0 / 3.0);
        QCOMPARE(format.rightMargin(), right * 4.0 / 3.0);
        // Changing one keeps the others.
        e.Paragraph().setFirstIndent(first + 2);
        QCOMPARE(e.Paragraph().LeftIndent(), left);
    }

    void lineCountRule_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one line") << "abc" << 1;
        QTest::newRow("trailing break") << "abc\r\n" << 1;
        QTest::newRow("two lines") << "abc\r\ndef" << 2;
        QTest::newRow("empty middle line") << "a\r\n\r\nb\r\n" << 3;
        QTest::newRow("soft break") << "a\vb" << 2;
    }

    void lineCountRule() {
        QFETCH(QString, content);
        QFETCH(int, count);
        SheetEditor &e = shown();
        fill(e, content);
        QCOMPARE(e.lineCount(), count);
    }

    void wrappedLinesAndLineIndex() {
        SheetEditor &e = shown(160);
        const QString paragraph = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
        fill(e, "first\r\n" + paragraph);
        QVERIFY(e.lineCount() > 2);
        QCOMPARE(e.line(0), QString("first"));
        QCOMPARE(e.lineIndex(0), 0);
        QCOMPARE(e.lineIndex(1), 7);
        QString joined;
        for (int i = 1; i < e.lineCount(); ++i) {
            QCOMPARE(e.Text().mid(e.lineIndex(i), e.line(i).size()), e.line(i));
            joined += e.line(i);
        }
        QCOMPARE(joined, paragraph);
        QCOMPARE(e.lineIndex(e.lineCount() + 5), -1);
        e.setSelStart(e.lineIndex(2) + 1);
        QCOMPARE(e.lineIndex(-1), e.lineIndex(2));
        e.setWordWrap(false);
        QCOMPARE(e.lineCount(), 2);
        QCOMPARE(e.line(1), paragraph);
    }

    void linesTextRoundTripLosesFormatting_data() {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("word wrap, narrow") << true;
        QTest::newRow("no wrap") << false;
    }

    void linesTextRoundTripLosesFormatting() {
        QFETCH(bool, wrap);
        SheetEditor &e = shown(160);
        e.setWordWrap(wrap);
        fill(e, "head#line\r\none two three four five six seven eight nine ten\r\nsoft\vbreak");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.SelAttributes().setColor(Qt::red);
        e.Paragraph().setNumbering(Numbering::Bullet);
        const QString lines = e.linesText();
        QCOMPARE(lines.count("\r\n") >= 4, true);
        QCOMPARE(lines.count("\r\n") > 4, wrap);

        QSignalSpy edited(&e, &SheetEditor::edited);
        e.document()->setModified(false);
        e.setLinesText(lines);
        QCOMPARE(edited.count(), 0);
        QVERIFY(e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), 0);

        // The characters stay (the picture goes); every line became a paragraph.
        QString expected = lines;
        expected.remove(QChar(0xFFFC));
        QCOMPARE(e.Text(), expected);
        QVERIFY(!e.Text().contains(u'\v'));
        for (QTextBlock block = e.document()->begin(); block.isValid(); block = block.next()) {
            QVERIFY(!block.textList());
            QCOMPARE(block.blockFormat().leftMargin(), 0.0);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QVERIFY(!format.isImageFormat());
                QVERIFY(!format.hasProperty(QTextFormat::FontWeight));
                QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
            }
        }
        // Reading and writing again changes nothing more.
        e.setLinesText(e.linesText());
        QCOMPARE(e.Text(), expected);
    }

    void linesTextSplitsAtEveryBreak_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "abc"
                                  << "abc\r\n";
        QTest::newRow("CR LF, LF and CR") << "a\r\nb\nc\rd"
                                          << "a\r\nb\r\nc\r\nd\r\n";
        QTest::newRow("trailing break") << "a\r\n"
                                        << "a\r\n";
        QTest::newRow("empty lines") << "\r\n\r\nx"
                                     << "\r\n\r\nx\r\n";
    }

    void linesTextSplitsAtEveryBreak() {
        QFETCH(QString, input);
        QFETCH(QString, text);
        editor_->setLinesText(input);
        QCOMPARE(editor_->Text(), text);
    }

    void linesTextTooLongForMaxLength() {
        SheetEditor &e = *editor_;
        fill(e, "keep");
        e.setMaxLength(5);
        QVERIFY_THROWS_EXCEPTION(velto::Error, e.setLinesText("abcdef"));
        QCOMPARE(e.Text(), QString("keep"));
    }

    void clearSelectionWithoutSelectionChangesNothing() {
        SheetEditor &e = *editor_;
        fill(e, "abc\r\ndef");
        const int undoSteps = e.document()->availableUndoSteps();
        e.setSelStart(2);
        QSignalSpy edited(&e, &SheetEditor::edited);
        e.ClearSelection();
        QCOMPARE(e.Text(), QString("abc\r\ndef"));
        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);
        QCOMPARE(edited.count(), 0);
        // With a selection it deletes, undoably.
        e.setSelLength(4);
        e.ClearSelection();
        QCOMPARE(e.Text(), QString("abef"));
        e.Undo();
        QCOMPARE(e.Text(), QString("abc\r\ndef"));
    }

    void caretMovesDoNotModify() {
        SheetEditor &e = shown();
        fill(e, "abc\r\ndef");
        QSignalSpy edited(&e, &SheetEditor::edited);
        e.setSelStart(4);
        e.setSelLength(2);
        QTest::keyClick(&e, Qt::Key_Right);
        QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        e.SelectAll();
        e.scrollToBottom();
        e.scrollToTop();
        QVERIFY(!e.document()->isModified());
        QCOMPARE(edited.count(), 0);
    }

    void clipboardCommands() {
        SheetEditor &e = *editor_;
        fill(e, "abc\r\ndef");
        e.setSelStart(1);
        e.setSelLength(5);
        e.CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QString("bc\nd"));
        e.CutToClipboard();
        QCOMPARE(e.Text(), QString("aef"));
        e.setSelStart(3);
        e.PasteFromClipboard();
        QCOMPARE(e.Text(), QString("aefbc\r\nd"));
        e.setReadOnly(true);
        e.SelectAll();
        e.CutToClipboard();
        e.ClearSelection();
        e.PasteFromClipboard();
        e.Undo();
        QCOMPARE(e.Text(), QString("aefbc\r\nd"));
    }

    void maxLengthOnTyping() {
        SheetEditor &e = shown();
        e.setMaxLength(6);
        QTest::keyClicks(&e, "abcd");
        QTest::keyClick(&e, Qt::Key_Return);  // a break is two characters: 6
        QTest::keyClicks(&e, "ef");
        QCOMPARE(e.Text(), QString("abcd\r\n"));
        // Typing over a selection has the selection's room.
        e.setSelStart(0);
        e.setSelLength(2);
        QTest::keyClicks(&e, "XYZ");
        QCOMPARE(e.Text(), QString("XYcd\r\n"));
        e.typeText("123");
        QCOMPARE(e.Text(), QString("XYcd\r\n"));
    }

    void maxLengthOnPaste_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain fits") << "xy" << false << "abxy";
        QTest::newRow("plain cut") << "wxyz" << false << "abwxy";
        QTest::newRow("break fits") << "w\nxyz" << false << "abw\r\n";
        QTest::newRow("break does not split") << "wx\nyz" << false << "abwx";
        QTest::newRow("rich fits") << "<b>xy</b>" << true << "abxy";
        QTest::newRow("rich cut to plain") << "<b>wxyz</b>" << true << "abwxy";
    }

    void maxLengthOnPaste() {
        QFETCH(QString, clip);
        QFETCH(bool, html);
        QFETCH(QString, text);
        SheetEditor &e = *editor_;
        fill(e, "ab");
        e.setMaxLength(5);
        auto *data = new QMimeData;
        if (html)
            data->setHtml(clip);
        else
            data->setText(clip);
        QApplication::clipboard()->setMimeData(data);
        e.setSelStart(2);
        e.PasteFromClipboard();
        QCOMPARE(e.Text(), text);
    }

    // Input method text is taken whole or refused whole.
    void maxLengthOnInputMethod_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("text");
        QTest::newRow("fits") << "xyz"
                              << "abxyz";
        QTest::newRow("one too many") << "wxyz"
                                      << "ab";
        QTest::newRow("break counts two") << "x\ny"
                                          << "ab";
    }

    void maxLengthOnInputMethod() {
        QFETCH(QString, commit);
        QFETCH(QString, text);
        SheetEditor &e = shown();
        fill(e, "ab");
        e.setMaxLength(5);
        e.setSelStart(2);
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(&e, &event);
        QCOMPARE(e.Text(), text);
    }

    // A full editor swallows the keys that would type; the keys that belong
    // to the menus still go on to the window.
    void fullEditorKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("letter") << int(Qt::Key_X) << none << "x" << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << true;
        QTest::newRow("Alt+letter")
            << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier) << "x" << false;
        QTest::newRow("Del") << int(Qt::Key_Delete) << none << "\x7f" << false;
    }

    void fullEditorKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        SheetEditor &e = shown();
        fill(e, "abc");
        e.setMaxLength(3);
        e.setSelStart(1);
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        event.ignore();
        QApplication::sendEvent(&e, &event);
        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(e.Text(), QString("abc"));
    }

    void shortcutOverrideLeftToTheMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("claimed");
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << false;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << false;
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << false;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << false;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << false;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << false;
        QTest::newRow("Del") << int(Qt::Key_Delete) << none << false;
        QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete) << ctrl << false;
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << ctrl << false;
        QTest::newRow("letter") << int(Qt::Key_A) << none << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << true;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << true;
    }

    void shortcutOverrideLeftToTheMenu() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, claimed);
        const QString text = modifiers == Qt::NoModifier && key == Qt::Key_A ? "a" : "";
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers, text);
        event.ignore();
        QApplication::sendEvent(editor_.get(), &event);
        QCOMPARE(event.isAccepted(), claimed);
    }

    // The override above is needed: left alone, QTextEdit takes these keys.
    void qtClaimsMenuKeysItself_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl;
        QTest::newRow("Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers();
    }

    void qtClaimsMenuKeysItself() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        editor_->setMenuShortcuts({});
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
        event.ignore();
        QApplication::sendEvent(editor_.get(), &event);
        QVERIFY(event.isAccepted());
    }

    void menuShortcutsWinInTheEditor_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void menuShortcutsWinInTheEditor() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QMainWindow window;
        auto *editor = new SheetEditor;
        window.setCentralWidget(editor);
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
        window.addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        editor->setFocus();
        editor->typeText("abc def");
        editor->setSelStart(2);
        QTest::keyClick(editor, Qt::Key(key), modifiers);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(editor->Text(), QString("abc def"));
        QCOMPARE(editor->SelStart(), 2);
        QCOMPARE(editor->SelLength(), 0);
    }

    void menuKeysDoNothingWithoutTheMenu() {
        SheetEditor &e = shown();
        fill(e, "abc def");
        e.typeText("x");
        e.setSelStart(2);
        QTest::keyClick(&e, Qt::Key_Delete);
        QTest::keyClick(&e, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(e.Text(), QString("abc defx"));
        QCOMPARE(e.SelLength(), 0);
        QTest::keyClick(&e, Qt::Key_Tab);
        QCOMPARE(e.Text(), QString("ab\tc defx"));
    }

    // Alt with a letter belongs to the menus, typed or not; AltGr characters
    // arrive with Ctrl and Alt together and are typed.
    void altLettersAreNotTyped_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Alt+letter") << int(Qt::Key_P) << alt << "p"
                                    << "";
        QTest::newRow("Alt+Cyrillic letter") << int(Qt::Key_P) << alt << "з"
                                             << "";
        QTest::newRow("Alt+Shift+letter") << int(Qt::Key_P) << (alt | Qt::ShiftModifier) << "P"
                                          << "";
        QTest::newRow("AltGr character") << int(Qt::Key_E) << (alt | Qt::ControlModifier) << "€"
                                         << "€";
        QTest::newRow("Shift+letter")
            << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "P"
            << "P";
    }

    void altLettersAreNotTyped() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        SheetEditor &e = shown();
        QTest::sendKeyEvent(QTest::Press, &e, Qt::Key(key), text, modifiers);
        QTest::sendKeyEvent(QTest::Release, &e, Qt::Key(key), text, modifiers);
        QCOMPARE(e.Text(), typed);
        QCOMPARE(e.document()->isModified(), !typed.isEmpty());
    }

    void linkDetectionIsDisplayOnly() {
        SheetEditor &e = shown();
        fill(e, "line one\r\nsee http://example.com/a, then\r\nmail mailto:me@example.org");
        e.setSelStart(0);
        e.SelAttributes();
        const auto formatsBefore = charFormats(e.document());
        const int undoSteps = e.document()->availableUndoSteps();
        QSignalSpy edited(&e, &SheetEditor::edited);

        e.enableLinkDetection();
        QVERIFY(e.linkDetection());
        // The links are drawn with the next painting.
        QTRY_COMPARE(e.document()->begin().next().layout()->formats().size(), 1);

        QVERIFY(!e.document()->isModified());
        QCOMPARE(e.document()->availableUndoSteps(), undoSteps);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(charFormats(e.document()), formatsBefore);
        // The overlay is there: the link is drawn underlined.
        const QTextBlock second = e.document()->begin().next();
        const QList<QTextLayout::FormatRange> overlay = second.layout()->formats();
        QCOMPARE(overlay.size(), 1);
        QCOMPARE(overlay.first().start, 4);
        QCOMPARE(overlay.first().length, int(strlen("http://example.com/a")));
        QVERIFY(overlay.first().format.fontUnderline());

        // Typing still notifies, and detection follows the new text.
        e.setSelStart(e.textLength());
        QTest::keyClicks(&e, " www.velto.org");
        QVERIFY(edited.count() > 0);
        QVERIFY(e.document()->isModified());
        QTRY_COMPARE(e.document()->lastBlock().layout()->formats().size(), 2);
    }

    // Links are looked for in the paragraphs painted, not in the whole
    // document; a jump to the end finds those there.
    void linksAreFoundWherePainted() {
        SheetEditor &e = shown();
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("строка %1 http://example.com/%1").arg(i);
        e.setLinesText(lines.join(QStringLiteral("\r\n")));
        e.setSelStart(0);
        e.enableLinkDetection();
        QTRY_COMPARE(e.document()->begin().layout()->formats().size(), 1);
        QCOMPARE(e.document()->findBlockByNumber(10000).layout()->formats().size(), 0);
        QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
        const QTextBlock last = e.document()->findBlockByNumber(19999);
        QTRY_COMPARE(last.layout()->formats().size(), 1);
        QCOMPARE(last.layout()->formats().first().start,
                 int(QStringLiteral("строка 19999 ").size()));
    }

    void findLinks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("none") << "plain words, file:///etc/passwd" << QStringList();
        QTest::newRow("schemes") << "http://a.b https://c.d/e?f=1 ftp://g.h mailto:i@j.k www.l.m"
                                 << QStringList{"http://a.b", "https://c.d/e?f=1", "ftp://g.h",
                                                "mailto:i@j.k", "www.l.m"};
        QTest::newRow("sentence end") << "Go to www.example.com." << QStringList{"www.example.com"};
        QTest::newRow("in brackets") << "(see http://x.org/a)" << QStringList{"http://x.org/a"};
        QTest::newRow("bracket in address")
            << "http://w.org/A_(b)" << QStringList{"http://w.org/A_(b)"};
        QTest::newRow("bare prefix") << "http:// www." << QStringList();
        QTest::newRow("inside a word") << "xhttp://a.b" << QStringList();
        QTest::newRow("capitals") << "HTTP://A.B" << QStringList{"HTTP://A.B"};
    }

    void findLinks() {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QStringList found;
        for (const velto::editing::LinkSpan &link : velto::editing::findLinks(text))
            found << text.mid(link.start, link.length);
        QCOMPARE(found, links);
    }

    void leftPressOnLinkEmitsOnce() {
        SheetEditor &e = shown();
        fill(e, "line one\r\nsee http://example.com/a then");
        e.enableLinkDetection();
        QSignalSpy pressed(&e, &SheetEditor::linkPressed);
        const int linkQt = e.document()->begin().next().position() + 4;
        const QPoint onLink = characterCentre(e, linkQt + 6);

        sendMouse(e.viewport(), QEvent::MouseMove, onLink, Qt::NoButton);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(e.viewport()->cursor().shape(), Qt::PointingHandCursor);

        sendMouse(e.viewport(), QEvent::MouseButtonPress, onLink, Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, onLink, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().at(0).toInt(), 14);
        QCOMPARE(pressed.first().at(1).toInt(), 20);
        QCOMPARE(e.Text().mid(14, 20), QString("http://example.com/a"));

        // The receiver's selection survives the rest of the click.
        e.setSelStart(14);
        e.setSelLength(20);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, onLink, Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseMove, onLink + QPoint(30, 0), Qt::NoButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, onLink, Qt::LeftButton);
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(e.SelText(), QString("http://example.com/a"));
        QVERIFY(!e.document()->isModified());

        // The right button, and presses beside the link, do nothing.
        sendMouse(e.viewport(), QEvent::MouseButtonPress, onLink, Qt::RightButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, onLink, Qt::RightButton);
        const QPoint beside = characterCentre(e, linkQt - 2);
        sendMouse(e.viewport(), QEvent::MouseMove, beside, Qt::NoButton);
        QVERIFY(e.viewport()->cursor().shape() != Qt::PointingHandCursor);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, beside, Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, beside, Qt::LeftButton);
        QCOMPARE(pressed.count(), 2);
    }

    void pressBesideALineEndingInALink() {
        SheetEditor &e = shown();
        fill(e, "see http://example.com/a\r\nnext");
        e.enableLinkDetection();
        QSignalSpy pressed(&e, &SheetEditor::linkPressed);
        const QPoint last = characterCentre(e, 23);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, last + QPoint(100, 0), Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, last + QPoint(100, 0), Qt::LeftButton);
        QCOMPARE(pressed.count(), 0);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, last, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().at(0).toInt(), 4);
    }

    void linkPressInOtherLayouts_data() {
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<int>("bidi");
        QTest::newRow("table cell") << true << 0;
        QTest::newRow("right to left") << false << 1;
    }

    void linkPressInOtherLayouts() {
        QFETCH(bool, inTable);
        QFETCH(int, bidi);
        SheetEditor &e = shown();
        e.setBiDiMode(bidi);
        fill(e, "before\r\n");
        if (inTable) {
            QTextCursor cursor = e.textCursor();
            cursor.insertTable(1, 2);
            cursor.movePosition(QTextCursor::NextCell);
            e.setTextCursor(cursor);
        }
        e.typeText("go http://a.example/x now");
        e.enableLinkDetection();
        QSignalSpy pressed(&e, &SheetEditor::linkPressed);
        const int linkQt = e.document()->find("http://").selectionStart();
        for (const int offset : {0, 8, 17}) {
            sendMouse(e.viewport(), QEvent::MouseButtonPress, characterCentre(e, linkQt + offset),
                      Qt::LeftButton);
            sendMouse(e.viewport(), QEvent::MouseButtonRelease, characterCentre(e, linkQt + offset),
                      Qt::LeftButton);
        }
        QCOMPARE(pressed.count(), 3);
        for (const auto &arguments : pressed)
            QCOMPARE(e.Text().mid(arguments.at(0).toInt(), arguments.at(1).toInt()),
                     QString("http://a.example/x"));
    }

    void pressWithoutDetectionIsAClick() {
        SheetEditor &e = shown();
        fill(e, "see http://example.com/a");
        QSignalSpy pressed(&e, &SheetEditor::linkPressed);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, characterCentre(e, 10), Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, characterCentre(e, 10), Qt::LeftButton);
        QCOMPARE(pressed.count(), 0);
    }

    void disabledEditorHasNoLinks() {
        SheetEditor &e = shown();
        fill(e, "see http://example.com/a");
        e.enableLinkDetection();
        e.setEnabled(false);
        QSignalSpy pressed(&e, &SheetEditor::linkPressed);
        const QPoint onLink = characterCentre(e, 10);
        sendMouse(e.viewport(), QEvent::MouseMove, onLink, Qt::NoButton);
        QVERIFY(e.viewport()->cursor().shape() != Qt::PointingHandCursor);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, onLink, Qt::LeftButton);
        sendMouse(e.viewport(), QEvent::MouseButtonRelease, onLink, Qt::LeftButton);
        QCOMPARE(pressed.count(), 0);
        e.setEnabled(true);
        sendMouse(e.viewport(), QEvent::MouseButtonPress, onLink, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
    }

    void modeSwitchesKeepTextAndSelection_data() {
        QTest::addColumn<bool>("toggleWrap");
        QTest::newRow("word wrap") << true;
        QTest::newRow("reading order") << false;
    }

    void modeSwitchesKeepTextAndSelection() {
        QFETCH(bool, toggleWrap);
        SheetEditor &e = shown(160);
        fill(e, "alpha beta gamma delta epsilon\r\nzeta eta");
        e.setSelStart(6);
        e.setSelLength(4);
        e.SelAttributes().setStyle(FontStyle::Bold);
        e.document()->setModified(false);
        const QString text = e.Text();
        for (int round = 0; round < 2; ++round) {
            if (toggleWrap)
                e.setWordWrap(!e.WordWrap());
            else
                e.setBiDiMode(1 - e.BiDiMode());
            QCOMPARE(e.Text(), text);
            QCOMPARE(e.SelStart(), 6);
            QCOMPARE(e.SelLength(), 4);
            QCOMPARE(e.SelAttributes().Style(), FontStyles(FontStyle::Bold));
        }
        QVERIFY(!e.document()->isModified());
    }

    void updateBracketsNest() {
        SheetEditor &e = shown();
        e.beginUpdate();
        e.beginUpdate();
        QVERIFY(!e.updatesEnabled());
        e.endUpdate();
        QVERIFY(!e.updatesEnabled());
        e.endUpdate();
        QVERIFY(e.updatesEnabled());
        e.endUpdate();  // unbalanced: harmless
        QVERIFY(e.updatesEnabled());
    }

    void scrollingLeavesTheCaret() {
        SheetEditor &e = shown();
        QString text;
        for (int i = 0; i < 200; ++i) text += QString("line %1\r\n").arg(i);
        fill(e, text);
        e.setSelStart(50);
        e.scrollToBottom();
        QCOMPARE(e.verticalScrollBar()->value(), e.verticalScrollBar()->maximum());
        QCOMPARE(e.SelStart(), 50);
        e.scrollToTop();
        QCOMPARE(e.verticalScrollBar()->value(), 0);
        QCOMPARE(e.SelStart(), 50);
    }
};

QTEST_MAIN(TestSheetEditor)
#include "test_sheet_editor.moc"
