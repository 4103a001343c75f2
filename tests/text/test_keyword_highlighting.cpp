/*
 * Checks the per-language keyword tables and the two lookups built on them. isKeyword tests one
 * word and findKeywords gives the keyword ranges of a text. The tables are tested as stored, with
 * sizes, first and last entries and unusual entries. The lookups are tested against those stored
 * entries, so the spelling a table holds is what matches.
 */
#include "text/keyword_highlighting.h"

#include <QtTest>

using namespace velto::text;

// Registers the language enum as a metatype so it can be a column of the data tables and be read
// with QFETCH.
Q_DECLARE_METATYPE(velto::text::KeywordLanguage)

class TestKeywordHighlighting : public QObject {
    Q_OBJECT

private slots:
    // Pins each table's size, its first and last entry, and entries that must stay exactly as
    // written. The C# table holds "in" twice, so its size counts the duplicate.
    void tablesAreKeptAsListed_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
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
        // Checks that the duplicate survives rather than being merged.
        if (language == KeywordLanguage::CSharp)
            QCOMPARE(table.count("in"), 2);
    }

    // The match ignores case and one trailing CR. Punctuation or a leading tab makes a different
    // word, unless the table holds that exact form, as it does "end;".
    void keywordTest_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("keyword");
        QTest::newRow("upper case") << KeywordLanguage::Pascal << "BEGIN" << true;
        QTest::newRow("mixed case") << KeywordLanguage::Pascal << "Begin" << true;
        QTest::newRow("with CR") << KeywordLanguage::Pascal << "begin\r" << true;
        QTest::newRow("punctuation") << KeywordLanguage::Pascal << "begin;" << false;
        QTest::newRow("table form") << KeywordLanguage::Pascal << "end;" << true;
        QTest::newRow("tab") << KeywordLanguage::Pascal << "\tbegin" << false;
        QTest::newRow("upper-case entry lowered") << KeywordLanguage::Cpp << "BOOL" << true;
        // Entries containing a space can never match a single word, whether written with the space
        // or joined.
        QTest::newRow("entry with a space") << KeywordLanguage::Cpp << "#pragma once" << false;
        QTest::newRow("entry with a space, joined")
            << KeywordLanguage::Cpp << "#pragmaonce" << false;
        // The table's own spelling is what matches, and the usual spelling is not in the table.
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

    // Ranges are a start and a length in the text. Words split at spaces and line feeds but not at
    // tabs or CRs.
    void keywordRanges_data() {
        QTest::addColumn<KeywordLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TextRange>>("ranges");
        using R = QList<TextRange>;
        QTest::newRow("Begin x end.")
            << KeywordLanguage::Pascal << "Begin x end." << R{{0, 5}, {8, 4}};
        QTest::newRow("begin;") << KeywordLanguage::Pascal << "begin;" << R{};
        QTest::newRow("end;") << KeywordLanguage::Pascal << "end;" << R{{0, 4}};
        // Only the first word is a table entry, so only it yields a range.
        QTest::newRow("#include <x>") << KeywordLanguage::Cpp << "#include <x>" << R{{0, 8}};
        QTest::newRow("BOOL b") << KeywordLanguage::Cpp << "BOOL b" << R{{0, 4}};
        // The duplicated entry still yields one range, not two.
        QTest::newRow("in") << KeywordLanguage::CSharp << "in" << R{{0, 2}};
        // The tab joins the word after it, so "\tbegin" is no keyword.
        QTest::newRow("tab-indented") << KeywordLanguage::Pascal << "x\r\n\tbegin" << R{};
        // The CR before a line feed belongs to the word.
        QTest::newRow("end of a line")
            << KeywordLanguage::Pascal << "begin\r\nend." << R{{0, 6}, {7, 4}};
        // Each of the two spaces ends a word, so the second word starts at 4 and no empty word
        // yields a range.
        QTest::newRow("two spaces") << KeywordLanguage::Pascal << "if  then" << R{{0, 2}, {4, 4}};
        QTest::newRow("empty") << KeywordLanguage::Pascal << "" << R{};
    }

    // The ranges must match exactly and in order, with none extra or missing.
    void keywordRanges() {
        QFETCH(KeywordLanguage, language);
        QFETCH(QString, text);
        QFETCH(QList<TextRange>, ranges);
        QCOMPARE(findKeywords(text, language), ranges);
    }
};

QTEST_MAIN(TestKeywordHighlighting)
#include "test_keyword_highlighting.moc"
