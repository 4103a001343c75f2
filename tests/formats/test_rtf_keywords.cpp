// The RTF keyword table: words of every kind find their id and kind, words
// it does not hold find nothing, however close they come to one it holds.

#include "formats/rtf/keywords.h"

#include <QByteArray>
#include <QTest>

#include <string_view>

using namespace velto::formats::rtf;

// Runs findKeyword over words the table holds and words it must not find, and checks both the id
// and the kind.
class TestRtfKeywords : public QObject {
    Q_OBJECT

private slots:
    void find_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("kind");
        // Ids and kinds travel as int, so the enums need no metatype registration. The empty word
        // gets the row name "(empty)" so that its row still has a readable name.
        const auto row = [](const char *word, KeywordId id, KeywordKind kind) {
            QTest::newRow(*word ? word : "(empty)") << QByteArray(word) << int(id) << int(kind);
        };
        row("fonttbl", KeywordId::FontTbl, KeywordKind::Destination);
        row("listoverridetable", KeywordId::ListOverrideTable, KeywordKind::Destination);
        row("fldrslt", KeywordId::FldRslt, KeywordKind::Destination);
        row("nesttableprops", KeywordId::NestTableProps, KeywordKind::Destination);
        // Different destinations can share one id: both of these map to SkipDest.
        row("stylesheet", KeywordId::SkipDest, KeywordKind::Destination);
        row("colorschememapping", KeywordId::SkipDest, KeywordKind::Destination);
        row("par", KeywordId::Par, KeywordKind::Break);
        row("sect", KeywordId::Sect, KeywordKind::Break);
        // nestcell returns the same id as cell, while nestrow has an id of its own.
        row("nestcell", KeywordId::Cell, KeywordKind::Table);
        row("nestrow", KeywordId::NestRow, KeywordKind::Table);
        row("line", KeywordId::Line, KeywordKind::SpecialCharacter);
        row("emdash", KeywordId::Emdash, KeywordKind::SpecialCharacter);
        row("rtlmark", KeywordId::Rtlmark, KeywordKind::SpecialCharacter);
        row("u", KeywordId::U, KeywordKind::Unicode);
        row("uc", KeywordId::Uc, KeywordKind::Unicode);
        row("ansicpg", KeywordId::AnsiCpg, KeywordKind::Document);
        row("deff", KeywordId::Deff, KeywordKind::Document);
        row("fcharset", KeywordId::Fcharset, KeywordKind::FontTable);
        row("fprq", KeywordId::Fprq, KeywordKind::FontTable);
        row("red", KeywordId::Red, KeywordKind::ColorTable);
        row("blue", KeywordId::Blue, KeywordKind::ColorTable);
        row("f", KeywordId::F, KeywordKind::CharacterProperty);
        row("b", KeywordId::B, KeywordKind::CharacterProperty);
        // Underline variants map onto a shared id, Ulth or Ulwave, while ulnone keeps an id of its
        // own.
        row("ulthdashdd", KeywordId::Ulth, KeywordKind::CharacterProperty);
        row("ululdbwave", KeywordId::Ulwave, KeywordKind::CharacterProperty);
        row("ulnone", KeywordId::Ulnone, KeywordKind::CharacterProperty);
        row("nosupersub", KeywordId::NoSuperSub, KeywordKind::CharacterProperty);
        // qd returns the id Qj, with the paragraph-property kind.
        row("qd", KeywordId::Qj, KeywordKind::ParagraphProperty);
        row("ls", KeywordId::Ls, KeywordKind::ParagraphProperty);
        row("ilvl", KeywordId::Ilvl, KeywordKind::ParagraphProperty);
        row("listid", KeywordId::ListId, KeywordKind::List);
        // A longer word can map to a shorter id, as levelnfcn does to LevelNfc and wbmwidthbytes
        // to PicFormat.
        row("levelnfcn", KeywordId::LevelNfc, KeywordKind::List);
        row("pnlcrm", KeywordId::PnLcrm, KeywordKind::List);
        row("picwgoal", KeywordId::Picwgoal, KeywordKind::Picture);
        row("dibitmap", KeywordId::Dibitmap, KeywordKind::Picture);
        row("wbmwidthbytes", KeywordId::PicFormat, KeywordKind::Picture);

        // Words the table does not hold.
        row("", KeywordId::Unknown, KeywordKind::Unknown);
        // rtf and bin are not in the table and come back Unknown.
        row("rtf", KeywordId::Unknown, KeywordKind::Unknown);
        row("bin", KeywordId::Unknown, KeywordKind::Unknown);
        // The lookup is case-sensitive.
        row("Par", KeywordId::Unknown, KeywordKind::Unknown);
        // Only whole words match. A prefix, a word with a trailing digit, or a held word with one
        // more letter is Unknown, so a parameter's digits must be split off before the lookup.
        row("pa", KeywordId::Unknown, KeywordKind::Unknown);
        row("pard1", KeywordId::Unknown, KeywordKind::Unknown);
        row("ulthdashddd", KeywordId::Unknown, KeywordKind::Unknown);
        // Thirty-two letters, longer than any word these rows list.
        row("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", KeywordId::Unknown, KeywordKind::Unknown);
    }

    void find() {
        QFETCH(QByteArray, word);
        QFETCH(int, id);
        QFETCH(int, kind);
        // The string_view takes its size from the QByteArray, so the empty word is passed with
        // length zero.
        const Keyword keyword =
            findKeyword(std::string_view(word.constData(), std::size_t(word.size())));
        QCOMPARE(int(keyword.id), id);
        QCOMPARE(int(keyword.kind), kind);
    }
};

QTEST_MAIN(TestRtfKeywords)
#include "test_rtf_keywords.moc"
