/*
 * Tests the HTML and keyword highlighting commands by turning the editor's text into one letter
 * per character for colour and boldness, and comparing that string with an expected one. Each data
 * row types text, puts the caret at the start, runs one command, then checks the colours, the
 * unchanged text, the caret, and the modified flag. It then runs the command again and checks that
 * nothing changes. Further tests cover keywords inside table cells, and that highlighting keeps
 * italic and the font name and undoes as one step per command.
 */
#include "editing/keyword_highlighting.h"
#include "editing/sheet_editor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace velto::editing;
using namespace velto::text;

Q_DECLARE_METATYPE(velto::text::KeywordLanguage)

namespace {

// One letter a character of the editor's text: B blue, R red, G green, K the
// editor's own colour; lower case when not bold. Line breaks are left out.
QString looks(SheetEditor &e) {
    const QString text = e.Text();
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            continue;
        QTextCursor c(e.document());
        // The editor's text index is mapped to a document position, and the cursor goes one past
        // it because a cursor reports the format of the character before it.
        c.setPosition(e.toQtPosition(i) + 1);
        const QTextCharFormat f = c.charFormat();
        QChar letter = u'K';
        // A foreground with no brush means no colour was ever set, so the character keeps the
        // editor's own colour and reads as K.
        if (f.foreground().style() != Qt::NoBrush) {
            const QColor colour = f.foreground().color();
            // Only these three exact colours are recognised; any other shows as '?', so a near
            // colour makes the comparison fail.
            letter = colour == QColor(0, 0, 255)   ? u'B'
                     : colour == QColor(255, 0, 0) ? u'R'
                     : colour == QColor(0, 128, 0) ? u'G'
                                                   : u'?';
        }
        // A bold blue character gives 'B', a plain uncoloured one gives 'k'.
        out.append(f.fontWeight() >= QFont::Bold ? letter : letter.toLower());
    }
    return out;
}

}  // namespace

class TestEditorHighlighting : public QObject {
    Q_OBJECT

private:
    // A new editor for each test function, made in init and dropped in cleanup, so no formatting
    // carries over from one data row to the next.
    std::unique_ptr<SheetEditor> editor_;

private slots:
    void init() { editor_ = std::make_unique<SheetEditor>(); }
    void cleanup() { editor_.reset(); }

    void colouring_data() {
        QTest::addColumn<int>("command");  // -1 HTML, else a KeywordLanguage
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("looks");
        // Traced: 'a' outside the tag is blue, '<b c=' and both quote marks are red, only the
        // value 'd' between them is green, and 'e' after '>' is blue again.
        QTest::newRow("HTML tag with a quoted value") << -1 << "a<b c=\"d\">e"
                                                      << "brrrrrrgrrb";
        QTest::newRow("HTML quote outside a tag") << -1 << "x\"y\"z"
                                                  << "bbbbb";
        QTest::newRow("HTML braces") << -1 << "a{b}c"
                                     << "brrrb";
        QTest::newRow("HTML quote left open into the next tag") << -1 << "<a \">x<b\">y"
                                                                << "rrrrgbggrrb";
        // looks skips CR and LF, so seven characters give five letters; the tag stays red across
        // the break.
        QTest::newRow("HTML tag over a line break") << -1 << "<a\r\nb>c"
                                                    << "rrrrb";
        // Keywords match regardless of case, and "end." takes its full stop in the keyword colour.
        QTest::newRow("Pascal Begin x end.") << int(KeywordLanguage::Pascal) << "Begin x end."
                                             << "BBBBBkkkBBBB";
        // Together with the next row: "begin;" stays uncoloured, while "end;" colours its
        // semicolon too.
        QTest::newRow("Pascal begin;") << int(KeywordLanguage::Pascal) << "begin;"
                                       << "kkkkkk";
        QTest::newRow("Pascal end;") << int(KeywordLanguage::Pascal) << "end;"
                                     << "BBBB";
        // The tab and the tab-indented "end" stay uncoloured; "begin" and the "end" at the start
        // of a line are coloured.
        QTest::newRow("Pascal lines") << int(KeywordLanguage::Pascal) << "begin\r\n\tend\r\nend"
                                      << "BBBBBkkkkBBB";
        QTest::newRow("C++ #include <x>") << int(KeywordLanguage::Cpp) << "#include <x>"
                                          << "BBBBBBBBkkkk";
        QTest::newRow("C++ BOOL b") << int(KeywordLanguage::Cpp) << "BOOL b"
                                    << "BBBBkk";
        QTest::newRow("C# in") << int(KeywordLanguage::CSharp) << "in"
                               << "BB";
    }

    void colouring() {
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(QString, looks);
        SheetEditor &e = *editor_;
        // The caret goes to the start and the flag is cleared, so the checks below see only what
        // the command did.
        e.typeText(text);
        e.setSelStart(0);
        e.document()->setModified(false);
        if (command < 0)
            highlightHtml(e);
        else
            highlightKeywords(e, KeywordLanguage(command));
        QCOMPARE(::looks(e), looks);
        QCOMPARE(e.Text(), text);
        // The command leaves the caret at the end of the text with nothing selected, even though
        // it started at 0.
        QCOMPARE(e.SelStart(), e.textLength());
        QCOMPARE(e.SelLength(), 0);
        // Every HTML row contains blue text, so blue serves as the sign that anything was
        // coloured; a run that colours nothing, as in "begin;", must leave the document
        // unmodified.
        QCOMPARE(e.document()->isModified(), looks.contains(u'B') || looks.contains(u'b'));

        // A second run changes nothing and records nothing.
        e.document()->setModified(false);
        if (command < 0)
            highlightHtml(e);
        else
            highlightKeywords(e, KeywordLanguage(command));
        QCOMPARE(::looks(e), looks);
        QVERIFY(!e.document()->isModified());
    }

    void keywordsInTableCells() {
        SheetEditor &e = *editor_;
        e.typeText("x");
        QTextCursor cursor(e.document());
        cursor.movePosition(QTextCursor::End);
        QTextTable *table = cursor.insertTable(1, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText("begin");
        table->cellAt(0, 1).firstCursorPosition().insertText("end.");
        highlightKeywords(e, KeywordLanguage::Pascal);
        // The 'x' before the table stays plain; "begin" and "end." inside the two cells are
        // coloured as they would be in body text.
        QCOMPARE(looks(e), "kBBBBBBBBB");
    }

    void colouringKeepsFontsAndIsOneUndoStep() {
        SheetEditor &e = *editor_;
        e.typeText("begin x end\r\n<p>");
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Italic);
        e.SelAttributes().setName("Courier New");
        highlightKeywords(e, KeywordLanguage::Pascal);
        QCOMPARE(looks(e), "BBBBBkkkBBBkkk");
        // {bold} replaces the style set: italic goes on the keywords only.
        QTextCursor c(e.document());
        c.setPosition(1);
        QVERIFY(!c.charFormat().fontItalic());
        c.setPosition(7);
        QVERIFY(c.charFormat().fontItalic());
        // HTML highlighting keeps the keywords' bold blue, colours the other text outside tags
        // blue without bold, and colours the tag red.
        highlightHtml(e);
        QCOMPARE(looks(e), "BBBBBbbbBBBrrr");
        // c is still at 7, on the 'x'; its font family survives both runs.
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QString("Courier New"));
        // What is typed at the end takes the colour the state ends in.
        e.typeText("z");
        QCOMPARE(looks(e), "BBBBBbbbBBBrrrb");
        // Three undos remove the typed letter, the HTML run and the keyword run in turn, so each
        // run was recorded as exactly one undo step.
        e.Undo();
        QCOMPARE(looks(e), "BBBBBbbbBBBrrr");
        e.Undo();
        QCOMPARE(looks(e), "BBBBBkkkBBBkkk");
        e.Undo();
        QCOMPARE(looks(e), "kkkkkkkkkkkkkk");
    }
};

QTEST_MAIN(TestEditorHighlighting)
#include "test_editor_highlighting.moc"
