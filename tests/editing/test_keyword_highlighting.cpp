/*
 * Checks keyword and HTML colouring in the editor: the per-language keyword tables, the word test,
 * the search for keyword ranges in plain text, and the commands that colour an editor's document.
 * The pure functions are tested on strings. The colouring commands run on a fresh SheetEditor that
 * init creates for every test and data row, and looks reads their result back, turning each
 * character's colour and weight into one letter. Besides the colours, the tests check that text
 * and fonts are kept, that the selection ends collapsed at the end, and that each run is one undo
 * step while a repeat run records nothing.
 */
#include "editing/keyword_highlighting.h"
#include "editing/sheet_editor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace velto::editing;

// Lets KeywordLanguage be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(velto::editing::KeywordLanguage)

namespace {

// One letter a character of the editor's text: B blue, R red, G green, K the
// editor's own colour; lower case when not bold. Line breaks are left out.
QString looks(SheetEditor &e) {
    const QString text = e.Text();
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Skipped so that one expected string can cover text across lines without letters for the
        // break characters.
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            continue;
        QTextCursor c(e.document());
        // A cursor's charFormat is that of the character before it, hence the +1: for "a<b", i = 0
        // gives position 1 and reads 'a'. toQtPosition converts the index in Text() to a document
        // position.
        c.setPosition(e.toQtPosition(i) + 1);
        const QTextCharFormat f = c.charFormat();
        QChar letter = u'K';
        // No foreground brush means the character was never given a colour, which shows as K.
        if (f.foreground().style() != Qt::NoBrush) {
            const QColor colour = f.foreground().color();
            // Any other colour shows as '?', which no expected row contains, so a wrong colour
            // fails the comparison.
            letter = colour == QColor(0, 0, 255)   ? u'B'
                     : colour == QColor(255, 0, 0) ? u'R'
                     : colour == QColor(0, 128, 0) ? u'G'
                                                   : u'?';
        }
        out.append(f.fontWeight() >= QFont::Bold ? letter : letter.toLower());
    }
    return out;
}

}  // namespace

class TestKeywordHighlighting : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SheetEditor> editor_;

private slots:
    // QtTest calls init before each test function and before each of its data rows, so every row
    // starts from an empty editor.
    void init() { editor_ = std::make_unique<SheetEditor>(); }
    void cleanup() { editor_.reset(); }

    void tablesAreKeptAsListed_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Sizes count every entry including repeats, first and last pin the table's order, and the
        // listed entries are checked to be present exactly as written.
        QTest::newRow("C#") << KeywordLanguage::CSharp << 84
                            << QStringList{"expicit", "uinit", "orderby", "value"} << "abstract"
                            << "virtual";
        QTest::newRow("C++") << KeywordLanguage::Cpp << 87
                             << QStringList{"expilicit",    "cnot_eq", "whchar_t",
                                            "init",         "BOOL",    "#pragma comment",
                                            "#pragma pack", "{",       "//"}
                             << "and"
                             << "#pragma once";
        QTest::newRow("Pascal") << KeywordLanguage::Pascal << 40
                                << QStringList{"end.", "end;", "resourcestring"} << "begin"
                                << "constructor";
    }

    void tablesAreKeptAsListed() {
        QFETCH(KeywordLanguage, language);
        QFETCH(int, size);
        QFETCH(QStringList, entries);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList &table = keywordTable(language);
        QCOMPARE(table.size(), size);
        QCOMPARE(table.first(), first);
        QCOMPARE(table.last(), last);
        for (const QString &entry : entries) QVERIFY2(table.contains(entry), qPrintable(entry));
        // The C# table holds "in" twice, and its size of 84 includes both.
        if (language == KeywordLanguage::CSharp)
            QCOMPARE(table.count("in"), 2);
    }

    void keywordTest_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("keyword");
        // Matching ignores case, and a CR at the end of the word still matches. Any other attached
        // character, such as ';' or a leading tab, makes it a different word unless the table
        // holds that exact form, like "end;".
        QTest::newRow("upper case") << KeywordLanguage::Pascal << "BEGIN" << true;
        QTest::newRow("mixed case") << KeywordLanguage::Pascal << "Begin" << true;
        QTest::newRow("with CR") << KeywordLanguage::Pascal << "begin\r" << true;
        QTest::newRow("punctuation") << KeywordLanguage::Pascal << "begin;" << false;
        QTest::newRow("table form") << KeywordLanguage::Pascal << "end;" << true;
        QTest::newRow("tab") << KeywordLanguage::Pascal << "\tbegin" << false;
        // A table entry written in upper case still matches.
        QTest::newRow("upper-case entry lowered") << KeywordLanguage::Cpp << "BOOL" << true;
        // Entries that contain a space never match a single word, whether they are passed with the
        // space or joined.
        QTest::newRow("entry with a space") << KeywordLanguage::Cpp << "#pragma once" << false;
        QTest::newRow("entry with a space, joined")
            << KeywordLanguage::Cpp << "#pragmaonce" << false;
        // The table is taken exactly as listed, so only the form it holds counts as a keyword.
        QTest::newRow("misspelling") << KeywordLanguage::CSharp << "expicit" << true;
        QTest::newRow("correct spelling") << KeywordLanguage::CSharp << "explicit" << false;
        QTest::newRow("not in that table") << KeywordLanguage::CSharp << "begin" << false;
    }

    void keywordTest() {
        QFETCH(KeywordLanguage, language);
        QFETCH(QString, word);
        QFETCH(bool, keyword);
        QCOMPARE(isKeyword(word, language), keyword);
    }

    void keywordRanges_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TextRange>>("ranges");
        using R = QList<TextRange>;
        // Ranges are {start, length} into the text: "Begin" at 0 for 5 and "end." at 8 for 4. In
        // "begin\r\nend." the first range is {0, 6} with the CR, and "end." starts at 7, after the
        // LF.
        QTest::newRow("Begin x end.")
            << KeywordLanguage::Pascal << "Begin x end." << R{{0, 5}, {8, 4}};
        QTest::newRow("begin;") << KeywordLanguage::Pascal << "begin;" << R{};
        QTest::newRow("end;") << KeywordLanguage::Pascal << "end;" << R{{0, 4}};
        QTest::newRow("#include <x>") << KeywordLanguage::Cpp << "#include <x>" << R{{0, 8}};
        QTest::newRow("BOOL b") << KeywordLanguage::Cpp << "BOOL b" << R{{0, 4}};
        QTest::newRow("in") << KeywordLanguage::CSharp << "in" << R{{0, 2}};
        // The tab stays part of the word "\tbegin", so no keyword is found.
        QTest::newRow("tab-indented") << KeywordLanguage::Pascal << "x\r\n\tbegin" << R{};
        // The CR before a line feed belongs to the word.
        QTest::newRow("end of a line")
            << KeywordLanguage::Pascal << "begin\r\nend." << R{{0, 6}, {7, 4}};
        // Two spaces leave an empty word between them, which yields no range, so "then" starts at
        // 4.
        QTest::newRow("two spaces") << KeywordLanguage::Pascal << "if  then" << R{{0, 2}, {4, 4}};
        QTest::newRow("empty") << KeywordLanguage::Pascal << "" << R{};
    }

    void keywordRanges() {
        QFETCH(KeywordLanguage, language);
        QFETCH(QString, text);
        QFETCH(QList<TextRange>, ranges);
        QCOMPARE(findKeywords(text, language), ranges);
    }

    void colouring_data() {
        QTest::addColumn<int>("command");  // -1 HTML, else a KeywordLanguage
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("looks");
        // In HTML mode, text outside tags is blue and not bold, a tag from '<' to '>' is red
        // including its quotes, and text between quotes is green: here only "d" is green.
        QTest::newRow("HTML tag with a quoted value") << -1 << "a<b c=\"d\">e"
                                                      << "brrrrrrgrrb";
        // A quote outside a tag has no effect on the colour.
        QTest::newRow("HTML quote outside a tag") << -1 << "x\"y\"z"
                                                  << "bbbbb";
        // Braces and what lies between them are red, like a tag.
        QTest::newRow("HTML braces") << -1 << "a{b}c"
                                     << "brrrb";
        // The quote opened in the first tag stays open until the quote in the second tag, so the
        // first '>' and then "<b" come out green while the x between them is blue.
        QTest::newRow("HTML quote left open into the next tag") << -1 << "<a \">x<b\">y"
                                                                << "rrrrgbggrrb";
        // Tag state carries across the line break, so "b>" is still red.
        QTest::newRow("HTML tag over a line break") << -1 << "<a\r\nb>c"
                                                    << "rrrrb";
        // Keywords become blue and bold; other text keeps the editor's colour and weight.
        QTest::newRow("Pascal Begin x end.") << int(KeywordLanguage::Pascal) << "Begin x end."
                                             << "BBBBBkkkBBBB";
        // "begin;" is not a keyword, so nothing changes.
        QTest::newRow("Pascal begin;") << int(KeywordLanguage::Pascal) << "begin;"
                                       << "kkkkkk";
        QTest::newRow("Pascal end;") << int(KeywordLanguage::Pascal) << "end;"
                                     << "BBBB";
        // The tab-indented "end" stays plain; the CR/LF pairs have no letters in looks.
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
        e.typeText(text);
        e.setSelStart(0);
        e.document()->setModified(false);
        // -1 picks the HTML command; any other value is cast to a KeywordLanguage.
        if (command < 0)
            highlightHtml(e);
        else
            highlightKeywords(e, KeywordLanguage(command));
        QCOMPARE(::looks(e), looks);
        QCOMPARE(e.Text(), text);
        // Both commands leave the caret collapsed at the end of the text.
        QCOMPARE(e.SelStart(), e.textLength());
        QCOMPARE(e.SelLength(), 0);
        // In these rows the modified flag is set only when some character turned blue, so "begin;"
        // leaves the document unmodified.
        QCOMPARE(e.document()->isModified(), looks.contains(u'B') || looks.contains(u'b'));

        // A second run changes nothing and records nothing.
        e.document()->setModified(false);
        // Running again on text that is already coloured must produce the same letters and leave
        // the modified flag clear.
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
        // Text in table cells is searched too: "begin" and "end." both come out blue and bold,
        // while the "x" before the table stays plain.
        table->cellAt(0, 0).firstCursorPosition().insertText("begin");
        table->cellAt(0, 1).firstCursorPosition().insertText("end.");
        highlightKeywords(e, KeywordLanguage::Pascal);
        QCOMPARE(looks(e), "kBBBBBBBBB");
    }

    void colouringKeepsFontsAndIsOneUndoStep() {
        SheetEditor &e = *editor_;
        e.typeText("begin x end\r\n<p>");
        // Everything is made italic with a fixed font family first, to show which attributes the
        // colouring keeps.
        e.SelectAll();
        e.SelAttributes().setStyle(FontStyle::Italic);
        e.SelAttributes().setName("Courier New");
        highlightKeywords(e, KeywordLanguage::Pascal);
        QCOMPARE(looks(e), "BBBBBkkkBBBkkk");
        // {bold} replaces the style set: italic goes on the keywords only.
        QTextCursor c(e.document());
        // Position 1 reads the 'b' of the keyword "begin", which has lost italic; position 7 reads
        // 'x', which keeps it.
        c.setPosition(1);
        QVERIFY(!c.charFormat().fontItalic());
        c.setPosition(7);
        QVERIFY(c.charFormat().fontItalic());
        // HTML colouring after keyword colouring keeps bold on the keywords, turns the rest of the
        // text blue and "<p>" red, and leaves the font family in place.
        highlightHtml(e);
        QCOMPARE(looks(e), "BBBBBbbbBBBrrr");
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QString("Courier New"));
        // What is typed at the end takes the colour the state ends in.
        e.typeText("z");
        // After '>' the state is outside a tag, so "z" is blue and not bold.
        QCOMPARE(looks(e), "BBBBBbbbBBBrrrb");
        // Each Undo removes one whole step: first the typing, then the HTML run, then the keyword
        // run, which leaves plain text.
        e.Undo();
        QCOMPARE(looks(e), "BBBBBbbbBBBrrr");
        e.Undo();
        QCOMPARE(looks(e), "BBBBBkkkBBBkkk");
        e.Undo();
        QCOMPARE(looks(e), "kkkkkkkkkkkkkk");
    }
};

QTEST_MAIN(TestKeywordHighlighting)
#include "test_keyword_highlighting.moc"
