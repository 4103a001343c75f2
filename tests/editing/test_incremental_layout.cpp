// An editor's layout after edits laid out in place must be the layout Qt
// gives the same document from scratch, line for line, and what is found by
// position (hit tests, painting further down) must be where Qt finds it.

#include "editing/incremental_layout.h"
#include "editing/sheet_editor.h"
#include "support/underline_pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

using velto::editing::IncrementalLayout;
using velto::editing::SheetEditor;

namespace {

// Every paragraph's place and every line's place, width, height and text,
// as one comparable string.
QString geometry(const QTextDocument &document) {
    QString out;
    QTextStream s(&out);
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        s << "block " << b.blockNumber() << " at " << l->position().x() << ',' << l->position().y()
          << '\n';
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            s << "  line " << line.textStart() << '+' << line.textLength() << " at "
              << line.position().x() << ',' << line.position().y() << " width " << line.width()
              << " height " << line.height() << '\n';
        }
    }
    return out;
}

// The same document laid out by Qt alone, at the same width, to the end;
// with `count` set, only its first `count` paragraphs, which lie where they
// lie in the whole document.
std::unique_ptr<QTextDocument> laidOutCopy(const QTextDocument &document, int count = -1) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    if (count >= 0 && count < copy->blockCount()) {
        copy->setUndoRedoEnabled(false);
        QTextCursor rest(copy.get());
        rest.setPosition(copy->findBlockByNumber(count).position() - 1);
        rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        rest.removeSelectedText();
    }
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setDocumentMargin(document.documentMargin());
    copy->setTextWidth(document.textWidth());
    copy->documentLayout()->documentSize();
    return copy;
}

QString freshGeometry(const QTextDocument &document) {
    return geometry(*laidOutCopy(document));
}

// Where each paragraph and line is to be found, as the layout reports it:
// its own places may lag behind while it knows how far they moved.
QString placedGeometry(const QTextDocument &document) {
    QString out;
    QTextStream s(&out);
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QRectF rect = layout->blockBoundingRect(b);
        s << "block " << b.blockNumber() << " at " << rect.x() << ',' << rect.y() << '\n';
        const QTextLayout *l = b.layout();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            s << "  line " << line.textStart() << '+' << line.textLength() << " at "
              << line.position().x() << ',' << line.position().y() << " height " << line.height()
              << '\n';
        }
    }
    return out;
}

QImage painted(const QAbstractTextDocumentLayout &layout, const QRectF &clip, int caret) {
    QImage image(clip.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-clip.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.cursorPosition = caret;
    const_cast<QAbstractTextDocumentLayout &>(layout).draw(&painter, context);
    return image;
}

QString words(QRandomGenerator &random, int count) {
    static const QStringList pool = {"строка",       "текст", "a",        "lorem", "ipsum",
                                     "длинноеслово", "x",     "редактор", "dolor", "sit"};
    QStringList out;
    for (int i = 0; i < count; ++i) out << pool[random.bounded(int(pool.size()))];
    return out.join(u' ');
}

// One random edit at the cursor of a kind that may change paragraphs'
// heights: a new paragraph, words that wrap, joined paragraphs, a letter, a
// selection replaced by two paragraphs. Returns its kind.
int randomEdit(QRandomGenerator &random, QTextCursor &cursor) {
    const int kind = random.bounded(6);
    if (kind == 0) {
        cursor.insertBlock();
    } else if (kind == 1) {
        cursor.insertText(words(random, random.bounded(3, 12)) + u' ');
    } else if (kind == 2) {
        cursor.deletePreviousChar();  // at a paragraph's start joins it
    } else if (kind == 3) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.deleteChar();
    } else if (kind == 4) {
        cursor.insertText(QStringLiteral("ж"));
    } else {
        cursor.movePosition(
            QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
            std::min(40, cursor.document()->characterCount() - 1 - cursor.position()));
        cursor.insertText(QStringLiteral("абзац\nещё один"));
    }
    return kind;
}

// What is found at points around the caret, at `y` and below, and what is
// painted there: the same as in Qt's layout `qt`.
void compareAroundCaret(const QAbstractTextDocumentLayout &ours,
                        const QAbstractTextDocumentLayout &qt, const QTextCursor &cursor,
                        QRandomGenerator &random, std::initializer_list<qreal> also,
                        const QString &step) {
    const qreal caretY = ours.blockBoundingRect(cursor.block()).y();
    QList<qreal> ys = {caretY - 150, caretY - 5, caretY + 3, caretY + 40, caretY + 900};
    ys.append(also);
    for (const qreal y : ys) {
        const QPointF point(random.bounded(300), y);
        QVERIFY2(ours.hitTest(point, Qt::FuzzyHit) == qt.hitTest(point, Qt::FuzzyHit),
                 qPrintable(step + QStringLiteral(": at %1,%2 %3 against %4")
                                       .arg(point.x())
                                       .arg(point.y())
                                       .arg(ours.hitTest(point, Qt::FuzzyHit))
                                       .arg(qt.hitTest(point, Qt::FuzzyHit))));
    }
    const QRectF view(0, std::max<qreal>(0, caretY - 120), 420, 300);
    QVERIFY2(painted(ours, view, cursor.position()) == painted(qt, view, cursor.position()),
             qPrintable(step + QStringLiteral(": painted differently")));
}

}  // namespace

class TestIncrementalLayout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SheetEditor> editor_;

    IncrementalLayout &layout() {
        return *static_cast<IncrementalLayout *>(editor_->document()->documentLayout());
    }

    // The editor shown with `text` loaded, its layout only begun.
    void showLoading(const QString &text) {
        editor_->resize(420, 300);
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
        editor_->setLinesText(text);
    }

    void showWith(const QString &text) {
        showLoading(text);
        QTRY_COMPARE(layout().layoutStatus(), 100);
    }

    // `count` paragraphs of one to `maxWords` random words, shown and laid out.
    void showRandomParagraphs(QRandomGenerator &random, int count, int maxWords) {
        QStringList paragraphs;
        for (int i = 0; i < count; ++i) paragraphs << words(random, random.bounded(1, maxWords));
        showWith(paragraphs.join(QStringLiteral("\r\n")));
    }

    // The layout as Qt would have it, checked after painting has had its turn.
    void compareWithQt(const char *step) {
        QCoreApplication::processEvents();
        const QString fresh = freshGeometry(*editor_->document());
        const QString kept = geometry(*editor_->document());
        if (kept != fresh) {
            const QStringList a = kept.split('\n'), b = fresh.split('\n');
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i])
                    QFAIL(qPrintable(QStringLiteral("%1: line %2 is «%3», Qt has «%4»")
                                         .arg(step)
                                         .arg(i)
                                         .arg(a[i], b[i])));
            QFAIL(qPrintable(QStringLiteral("%1: the layouts differ in length").arg(step)));
        }
    }

private slots:
    void init() {
        editor_ = std::make_unique<SheetEditor>();
        QVERIFY(dynamic_cast<IncrementalLayout *>(editor_->document()->documentLayout()));
    }
    void cleanup() { editor_.reset(); }

    // Random edits of every kind: typing and deleting inside a line, at a
    // wrap, so that a paragraph grows a line, formats, new paragraphs and
    // joined ones; after each the layout is Qt's own.
    void editsLeaveQtsLayout() {
        QRandomGenerator random(2024);
        showRandomParagraphs(random, 120, 30);
        QTextDocument &document = *editor_->document();
        for (int step = 0; step < 300; ++step) {
            QTextCursor cursor(&document);
            cursor.setPosition(random.bounded(document.characterCount() - 1));
            const int kind = random.bounded(10);
            if (kind < 4) {
                cursor.insertText(QStringLiteral("ж"));
            } else if (kind < 6) {
                cursor.insertText(words(random, random.bounded(1, 4)) + u' ');
            } else if (kind == 6) {
                cursor.deletePreviousChar();
            } else if (kind == 7) {
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                QTextCharFormat bold;
                bold.setFontWeight(random.bounded(2) ? QFont::Bold : QFont::Normal);
                bold.setFontPointSize(random.bounded(2) ? 10 : 16);
                cursor.mergeCharFormat(bold);
            } else if (kind == 8) {
                cursor.insertBlock();
            } else {
                cursor.movePosition(QTextCursor::EndOfBlock);
                cursor.deleteChar();  // joins the next paragraph
            }
            compareWithQt(qPrintable(QStringLiteral("edit %1 (kind %2)").arg(step).arg(kind)));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(layout().editsInPlace() > 50, "hardly any edit was laid out in place");
    }

    // What is found by position after edits in place is found as Qt finds
    // it, far below the edits too. Spaces at a line's end hang past it, so
    // removing a hundred of them leaves the paragraph as tall as it was while
    // every paragraph after it starts a hundred positions earlier.
    void positionsAreFoundBelowTheEdits() {
        QStringList paragraphs{QStringLiteral("aaa") + QString(600, u' ') + QStringLiteral("bbb")};
        for (int i = 0; i < 600; ++i) paragraphs << QStringLiteral("p%1").arg(i);
        showWith(paragraphs.join(QStringLiteral("\r\n")));
        QTextDocument &document = *editor_->document();
        QTextCursor cursor(&document);
        cursor.setPosition(10);
        cursor.setPosition(110, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QCOMPARE(layout().editsInPlace(), 1);

        const std::unique_ptr<QTextDocument> copy = laidOutCopy(document);
        for (int n : {200, 450, 590}) {
            const QTextBlock far = document.findBlockByNumber(n);
            const QPointF inside = far.layout()->position() + QPointF(8, 3);
            QCOMPARE(document.documentLayout()->hitTest(inside, Qt::FuzzyHit),
                     copy->documentLayout()->hitTest(inside, Qt::FuzzyHit));
        }
        compareWithQt("after the hit tests");

        // Painting far below starts at the paragraph in view, wherever the
        // view is.
        cursor.setPosition(10);
        cursor.setPosition(310, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QCOMPARE(layout().editsInPlace(), 2);
        const std::unique_ptr<QTextDocument> again = laidOutCopy(document);
        const auto paint = [](QTextDocument &d, int paragraph) {
            QImage image(300, 120, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QAbstractTextDocumentLayout::PaintContext context;
            const qreal top = d.findBlockByNumber(paragraph).layout()->position().y();
            painter.translate(0, -top);
            context.clip = QRectF(0, top, 300, 120);
            d.documentLayout()->draw(&painter, context);
            return image;
        };
        for (int n = 250; n < 590; n += 12)
            QVERIFY2(paint(document, n) == paint(*again, n), qPrintable(QString::number(n)));
        compareWithQt("after painting below");
    }

    // Jumping to the end of a document still being laid out in the
    // background places its last paragraphs at once; typing there does not
    // wait for the layout either. Once the layout reaches them they are laid
    // out as Qt lays them out, and the view has moved with them.
    void theEndIsReachedBeforeTheLayout() {
        QRandomGenerator random(7);
        QStringList paragraphs;
        for (int i = 0; i < 30000; ++i) paragraphs << words(random, random.bounded(1, 40));
        // Near the end: a word longer than a line, tabs, a centred paragraph.
        paragraphs[29997] = QStringLiteral("a\tb\t\tc ") + words(random, 10);
        paragraphs[29998] = QString(100, u'ж');
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        QTextDocument &document = *editor_->document();
        QTextCursor centre(document.findBlockByNumber(29999));
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centre.setBlockFormat(centred);
        QVERIFY(layout().layoutStatus() < 50);

        QTest::keyClick(editor_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor_.get(), QStringLiteral("the end"));
        QTest::keyClick(editor_.get(), Qt::Key_Return);
        QTest::keyClicks(editor_.get(), QStringLiteral("one more"));
        QVERIFY2(layout().layoutStatus() < 50, "the jump waited for the layout");
        QVERIFY(layout().isPlacedAhead(document.lastBlock()));
        QVERIFY(editor_->toPlainText().endsWith(QStringLiteral("the end\none more")));
        QScrollBar *bar = editor_->verticalScrollBar();
        QVERIFY(bar->maximum() - bar->value() <= 8);
        QVERIFY(editor_->viewport()->rect().contains(editor_->cursorRect()));

        // What the view shows, paragraph and line, and how each paragraph
        // placed ahead is broken into lines.
        const auto shown = [this] {
            QList<int> out;
            for (int y = 8; y < editor_->viewport()->height(); y += 25)
                out << editor_->cursorForPosition(QPoint(30, y)).position();
            return out;
        };
        const auto lines = [&document](int from) {
            QString out;
            for (QTextBlock b = document.findBlockByNumber(from); b.isValid(); b = b.next()) {
                const QTextLayout *l = b.layout();
                out += QStringLiteral("%1:").arg(b.blockNumber());
                for (int i = 0; i < l->lineCount(); ++i)
                    out += QStringLiteral(" %1+%2/%3")
                               .arg(l->lineAt(i).textStart())
                               .arg(l->lineAt(i).textLength())
                               .arg(l->lineAt(i).height());
                out += u'\n';
            }
            return out;
        };
        const QList<int> before = shown();
        const int caretTop = editor_->cursorRect().top();
        QVERIFY(before.first() > document.findBlockByNumber(29900).position());
        int firstPlaced = document.blockCount() - 1;
        while (layout().isPlacedAhead(document.findBlockByNumber(firstPlaced - 1))) --firstPlaced;
        QVERIFY(firstPlaced <= 29997);
        const QString placed = lines(firstPlaced);

        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        QCoreApplication::processEvents();
        QCOMPARE(lines(firstPlaced), placed);
        QCOMPARE(shown(), before);
        QCOMPARE(editor_->cursorRect().top(), caretTop);
        compareWithQt("after the layout reached the end");
    }

    // Typing while the document is still laid out in the background is laid
    // out in place too, and the background layout goes on afterwards to the
    // same layout Qt would make; a new paragraph, which Qt lays out itself,
    // does not leave the rest of the document unlaid.
    void typingWhileLaidOutInTheBackground_data() {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("wrapped lines") << true;
        QTest::newRow("no wrapping") << false;
    }

    void typingWhileLaidOutInTheBackground() {
        QFETCH(bool, wrapped);
        editor_->setWordWrap(wrapped);
        QStringList paragraphs;
        for (int i = 0; i < 40000; ++i)
            paragraphs << QStringLiteral("строка номер %1 текста").arg(i);
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        QTRY_VERIFY(layout().layoutStatus() > 0);
        editor_->setSelStart(3);
        const int before = layout().editsInPlace();
        QTest::keyClicks(editor_.get(), QStringLiteral("abc def"));
        if (wrapped)
            QCOMPARE(layout().editsInPlace(), before + 7);
        QTest::keyClick(editor_.get(), Qt::Key_Return);
        if (wrapped) {
            QVERIFY(layout().layoutStatus() < 100);
            // However little of the document is laid out yet.
            QVERIFY(layout().isShifted());
        }
        QTest::keyClicks(editor_.get(), QStringLiteral("xyz"));
        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        QCOMPARE(editor_->document()->findBlockByNumber(1).text(),
                 QStringLiteral("xyzока номер 0 текста"));
        compareWithQt("after typing during the background layout");
    }

    // Paragraphs Qt lays out in its own ways cannot be laid out ahead of its
    // walk; the document is then laid out again rather than left with
    // paragraphs never laid out.
    void indentedParagraphsWhileLaidOutInTheBackground() {
        QString html;
        for (int i = 0; i < 20000; ++i)
            html += QStringLiteral("<p style=\"margin-left:12px\">абзац %1 с отступом</p>").arg(i);
        editor_->resize(420, 300);
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
        editor_->document()->setHtml(html);
        QTRY_VERIFY(layout().layoutStatus() > 0);
        QVERIFY(layout().layoutStatus() < 100);
        QTextCursor split(editor_->document());
        split.setPosition(3);
        split.insertBlock();
        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        compareWithQt("after a new paragraph during the background layout");
    }

    // A thick underline on paragraphs placed ahead of the layout is drawn
    // thick there too.
    void thickUnderlineAheadOfTheLayout() {
        QStringList paragraphs;
        for (int i = 0; i < 30000; ++i) paragraphs << QStringLiteral("строка номер %1").arg(i);
        paragraphs << QStringLiteral("underlined words");
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        QTest::keyClick(editor_.get(), Qt::Key_End, Qt::ControlModifier);
        const auto underlinePixels = [this](int kind) {
            QTextCursor words(editor_->document()->lastBlock().previous());
            words.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            editor_->setTextCursor(words);
            editor_->SelAttributes().setSize(20);
            editor_->SelAttributes().setUnderlineType(kind);
            QTest::keyClick(editor_.get(), Qt::Key_End, Qt::ControlModifier);
            return underlinePixelCount(editor_->viewport()->grab().toImage());
        };
        const int single = underlinePixels(1);
        const int thick = underlinePixels(9);
        QVERIFY(layout().layoutStatus() < 100);
        QVERIFY(layout().isPlacedAhead(editor_->document()->lastBlock().previous()));
        QVERIFY(single > 20);
        QVERIFY2(thick >= 2 * single,
                 qPrintable(QString("single %1, thick %2").arg(single).arg(thick)));
    }

    // Anywhere far ahead: the view put in the middle shows the middle, and
    // edits above the paragraphs placed there leave them in place.
    void theMiddleIsShownBeforeTheLayout() {
        QStringList paragraphs;
        for (int i = 0; i < 40000; ++i) paragraphs << QStringLiteral("строка x %1").arg(i);
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        QScrollBar *bar = editor_->verticalScrollBar();
        // Qt's scroll bar spans the whole document once the first part is
        // laid out.
        QTRY_VERIFY(layout().layoutStatus() > 0);
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        QVERIFY(layout().layoutStatus() < 50);
        const QTextCursor top = editor_->cursorForPosition(QPoint(0, 0));
        QVERIFY2(top.blockNumber() > 15000 && top.blockNumber() < 25000,
                 qPrintable(QString::number(top.blockNumber())));
        QVERIFY(layout().isPlacedAhead(top.block()));
        const QString text = top.block().text();

        QTextCursor(editor_->document()).insertText(QStringLiteral("начало\n\n"));
        QCoreApplication::processEvents();

        QCOMPARE(editor_->cursorForPosition(QPoint(0, 0)).block().text(), text);
        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        QCoreApplication::processEvents();
        QCOMPARE(editor_->cursorForPosition(QPoint(0, 0)).block().text(), text);
        compareWithQt("after the layout reached the middle");
    }

    // A user's mixed work while a large document is laid out in the
    // background: jumps, paging, typing, new and joined paragraphs, a
    // selection replaced, undo. Once the layout is done it is Qt's own.
    void mixedWorkDuringTheBackgroundLayout() {
        QRandomGenerator random(99);
        QStringList paragraphs;
        for (int i = 0; i < 40000; ++i) paragraphs << words(random, random.bounded(1, 30));
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        editor_->document()->setUndoRedoEnabled(true);
        SheetEditor *e = editor_.get();
        for (int step = 0; step < 120 && layout().layoutStatus() < 100; ++step) {
            switch (random.bounded(9)) {
                case 0:
                    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
                    break;
                case 1:
                    QTest::keyClick(e, random.bounded(2) ? Qt::Key_PageUp : Qt::Key_PageDown);
                    break;
                case 2:
                    e->verticalScrollBar()->setValue(
                        random.bounded(e->verticalScrollBar()->maximum() + 1));
                    QCoreApplication::processEvents();
                    QTest::mouseClick(e->viewport(), Qt::LeftButton, {},
                                      QPoint(random.bounded(300), random.bounded(250)));
                    break;
                case 3:
                    QTest::keyClick(e, Qt::Key_Return);
                    break;
                case 4:
                    QTest::keyClick(e, Qt::Key_Backspace);
                    break;
                case 5:
                    QTest::keyClick(e, Qt::Key_Down, Qt::ShiftModifier);
                    QTest::keyClick(e, Qt::Key_Down, Qt::ShiftModifier);
                    QTest::keyClicks(e, QStringLiteral("replaced"));
                    break;
                case 6:
                    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
                    break;
                default:
                    QTest::keyClicks(e, QStringLiteral("typed words "));
                    break;
            }
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        compareWithQt("after mixed work during the background layout");
        // What is in view is what Qt finds there.
        const std::unique_ptr<QTextDocument> copy = laidOutCopy(*editor_->document());
        const int top = e->verticalScrollBar()->value();
        for (int y = 5; y < e->viewport()->height(); y += 20) {
            const QPointF point(30, top + y);
            QCOMPARE(editor_->document()->documentLayout()->hitTest(point, Qt::FuzzyHit),
                     copy->documentLayout()->hitTest(point, Qt::FuzzyHit));
        }
    }

    // Once a large document is laid out, edits that change paragraphs'
    // heights (new lines, new and joined paragraphs) are laid out in place
    // and the paragraphs below are taken to lie where they moved: everything
    // is reported, found and painted where Qt's layout of the same document
    // has it, also after edits elsewhere make Qt walk again.
    void heightChangesOnceLaidOut() {
        QRandomGenerator random(77);
        showRandomParagraphs(random, 2500, 25);
        QTextDocument &document = *editor_->document();
        const QAbstractTextDocumentLayout &ours = *document.documentLayout();
        int shifted = 0;
        int focus = document.findBlockByNumber(40).position();
        for (int step = 0; step < 120; ++step) {
            QTextCursor cursor(&document);
            if (random.bounded(12) == 0)  // now and then somewhere else
                focus = random.bounded(document.characterCount() - 1);
            else if (random.bounded(6) == 0)  // or a few lines away
                focus += random.bounded(-2000, 2000);
            focus = std::clamp(focus, 0, document.characterCount() - 1);
            cursor.setPosition(focus);
            const int kind = randomEdit(random, cursor);
            focus = cursor.position();
            if (layout().isShifted())
                ++shifted;
            const std::unique_ptr<QTextDocument> qt = laidOutCopy(document);
            const QString step_ = QStringLiteral("edit %1 (kind %2)").arg(step).arg(kind);
            QCOMPARE(placedGeometry(document), placedGeometry(*qt));
            QCOMPARE(ours.documentSize(), qt->documentLayout()->documentSize());
            compareAroundCaret(ours, *qt->documentLayout(), cursor, random,
                               {ours.documentSize().height() - 30}, step_);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(shifted > 40, "edits hardly ever laid out in place");

        // New paragraphs at the start, then typing at the end, far below.
        QTextCursor start(&document);
        start.insertText(QStringLiteral("начало"));
        start.insertBlock();
        QVERIFY(layout().isShifted());
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("конец"));
        QVERIFY(!layout().isShifted());
        compareWithQt("typed at the end after new paragraphs at the start");
    }

    // The same while a large document is still laid out in the background,
    // with paragraphs placed ahead at its end: the part laid out is reported,
    // found and painted where Qt has it, the background layout waits while
    // the user edits, and once it is done the layout is Qt's own.
    void heightChangesWhileLaidOutInTheBackground() {
        QRandomGenerator random(31);
        QStringList paragraphs;
        for (int i = 0; i < 40000; ++i) paragraphs << words(random, random.bounded(1, 25));
        showLoading(paragraphs.join(QStringLiteral("\r\n")));
        QTextDocument &document = *editor_->document();
        QTRY_VERIFY_WITH_TIMEOUT(document.findBlockByNumber(2500).layout()->lineCount() > 0, 20000);
        QTest::keyClick(editor_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor_.get(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(layout().layoutStatus() < 100);
        QVERIFY(layout().isPlacedAhead(document.lastBlock()));
        const QAbstractTextDocumentLayout &ours = *document.documentLayout();
        int shifted = 0;
        int focus = document.findBlockByNumber(30).position();
        for (int step = 0; step < 40; ++step) {
            QTextCursor cursor(&document);
            if (random.bounded(6) == 0)
                focus += random.bounded(-1500, 1500);
            focus = std::clamp(focus, 0, document.findBlockByNumber(200).position());
            cursor.setPosition(focus);
            const int kind = randomEdit(random, cursor);
            focus = cursor.position();
            if (layout().isShifted() && layout().layoutStatus() < 100)
                ++shifted;
            int laidOut = 0;
            while (document.findBlockByNumber(laidOut).layout()->lineCount() > 0) ++laidOut;
            const int count = std::min(laidOut, cursor.blockNumber() + 400);
            const std::unique_ptr<QTextDocument> qt = laidOutCopy(document, count);
            const QString step_ = QStringLiteral("edit %1 (kind %2)").arg(step).arg(kind);
            for (int n = 0; n + 1 < count; ++n)
                QVERIFY2(ours.blockBoundingRect(document.findBlockByNumber(n)) ==
                             qt->documentLayout()->blockBoundingRect(qt->findBlockByNumber(n)),
                         qPrintable(step_ + QStringLiteral(": paragraph %1").arg(n)));
            compareAroundCaret(ours, *qt->documentLayout(), cursor, random, {}, step_);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(shifted > 15,
                 qPrintable(QStringLiteral("%1 edits laid out in place").arg(shifted)));
        // The paragraphs placed ahead followed the edits, and the end is
        // still shown and found where they lie.
        QVERIFY(layout().layoutStatus() < 100);
        QVERIFY(layout().isPlacedAhead(document.lastBlock()));
        QVERIFY(layout().isPlacedAhead(document.lastBlock().previous()));
        QTest::keyClick(editor_.get(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QRect caret = editor_->cursorRect();
        QVERIFY(editor_->viewport()->rect().contains(caret.center()));
        QCOMPARE(editor_->cursorForPosition(caret.center()).position(),
                 document.characterCount() - 1);
        QTRY_COMPARE_WITH_TIMEOUT(layout().layoutStatus(), 100, 60000);
        QVERIFY(!layout().isShifted());
        compareWithQt("after the background layout");
    }

    // The paragraphs last painted keep their glyphs, so that a repaint need
    // not shape their text again; only a bounded number do, also after the
    // paragraphs that kept them were edited, joined or deleted, and what is
    // painted is what Qt paints.
    void glyphsAreKeptForTheLastPaintedOnly() {
        QRandomGenerator random(17);
        showRandomParagraphs(random, 3000, 25);
        QTextDocument &document = *editor_->document();
        const QAbstractTextDocumentLayout &ours = *document.documentLayout();
        const auto kept = [&document] {
            int count = 0;
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                count += b.layout()->cacheEnabled() ? 1 : 0;
            return count;
        };
        const auto paintAll = [&] {
            for (qreal y = 0; y < ours.documentSize().height(); y += 250)
                painted(ours, QRectF(0, y, 420, 300), -1);
        };
        paintAll();
        QVERIFY2(kept() > 100 && kept() <= 400, qPrintable(QString::number(kept())));

        // Edits among the paragraphs that keep glyphs, then painting
        // elsewhere, so that those let go.
        QTextCursor cursor(document.findBlockByNumber(2750));
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 200);
        cursor.removeSelectedText();
        for (int i = 0; i < 40; ++i) {
            cursor.setPosition(document.findBlockByNumber(2600 + random.bounded(150)).position() +
                               random.bounded(3));
            randomEdit(random, cursor);
        }
        const QRectF end(0, ours.documentSize().height() - 300, 420, 300);
        for (int step = 0; step < 3; ++step) {
            const std::unique_ptr<QTextDocument> qt = laidOutCopy(document);
            QVERIFY(painted(ours, end, -1) == painted(*qt->documentLayout(), end, -1));
            QTextCursor(document.lastBlock().previous()).insertText(QStringLiteral("ещё "));
        }
        paintAll();
        QVERIFY2(kept() <= 400, qPrintable(QString::number(kept())));
        compareWithQt("after painting with glyphs kept");
    }

    // Paragraphs Qt lays out in its own ways are left to Qt: lists, tables,
    // indents and spacing.
    void otherParagraphsAreLeftToQt() {
        showWith(QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive"));
        QTextDocument &document = *editor_->document();
        QTextCursor cursor(document.findBlockByNumber(1));
        cursor.createList(QTextListFormat::ListDisc);
        cursor.setPosition(document.findBlockByNumber(3).position());
        QTextBlockFormat indented;
        indented.setLeftMargin(30);
        indented.setTopMargin(7);
        cursor.setBlockFormat(indented);
        cursor.setPosition(document.findBlockByNumber(4).position());
        cursor.insertTable(2, 2);
        QCoreApplication::processEvents();
        const int before = layout().editsInPlace();
        for (int n : {1, 3}) {
            QTextCursor in(document.findBlockByNumber(n));
            in.movePosition(QTextCursor::EndOfBlock);
            in.insertText(QStringLiteral(" more"));
            compareWithQt(qPrintable(QStringLiteral("paragraph %1").arg(n)));
        }
        QTextCursor cell = document.findBlockByNumber(5).isValid()
                               ? QTextCursor(document.findBlockByNumber(5))
                               : QTextCursor(&document);
        cell.insertText(QStringLiteral("cell"));
        compareWithQt("table cell");
        QCOMPARE(layout().editsInPlace(), before);
    }
};

QTEST_MAIN(TestIncrementalLayout)
#include "test_incremental_layout.moc"
