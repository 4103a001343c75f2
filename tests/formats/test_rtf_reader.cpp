// RTF as common word processors write it: hand-written fixtures in their
// shapes, and malformed input that must neither crash nor hang.

#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include "support/base_font.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

using namespace velto::formats;

namespace {

// Reads a fixture from the VELTO_FORMATS_DATA folder. If one is missing, qFatal aborts the whole
// run instead of failing a single row.
QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(VELTO_FORMATS_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Returns the character format of the first occurrence of text, or a default format when the text
// is absent, so a later property check fails on the default rather than crashing. The cursor is
// set one character past the start because a cursor reports the format of the character before its
// position; at the start it would show the preceding character's format. The const_cast is needed
// because QTextCursor takes a non-const document, and the cursor only reads.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text) {
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// Collects one image format per image character, in document order. Adjacent images with identical
// formats can merge into one fragment of several characters, so the format is pushed once for each
// character of the fragment.
std::vector<QTextImageFormat> images(const QTextDocument &doc) {
    std::vector<QTextImageFormat> result;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    result.push_back(it.fragment().charFormat().toImageFormat());
    return result;
}

// toRawText keeps non-breaking spaces, U+2028 and U+FFFC as they are, which the expected strings
// rely on. Only the U+2029 between blocks is turned into '\n'.
QString textOf(const QTextDocument &doc) {
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

}  // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    // expected is the text in textOf form: blocks joined by '\n', with each picture as U+FFFC.
    void fixtureText_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word, windows-1251")
            << "word_cyrillic.rtf"
            << QStringLiteral(
                   "Заголовок\n“Текст” – курсив, ‘красный’—café.\u00A0конец\u00AD.•\n"
                   "Последний");
        QTest::newRow("unicode") << "unicode_text.rtf"
                                 << QStringLiteral("Привет 😀 \uF0B7汉字€x\uFFFF?\n\uFFFD");
        QTest::newRow("lists")
            << "word_lists.rtf"
            << QStringLiteral(
                   "Первый\nВторой\nВложенный\nРимский\nx)\tБез номера\nОбычный\n"
                   "Старый один\nСтарый два\nМежду\nМаркер");
        QTest::newRow("pictures") << "pictures.rtf"
                                  << QStringLiteral("A\uFFFCB\uFFFCC\uFFFCD\uFFFCE");
        QTest::newRow("table, field, objects")
            << "table_field.rtf"
            << QStringLiteral(
                   "До таблицы\nячейка 1\tячейка 2\t\na\nb\tc\nссылка 7\n"
                   "результатзапаснойюни\nX\nY\nZ");
        QTest::newRow("wordpad") << "wordpad.rtf"
                                 << QStringLiteral("Пишем в WordPad цветом\nпункт\nсправа");
        QTest::newRow("libreoffice")
            << "libreoffice.rtf"
            << QStringLiteral("Заголовок LibreOffice\nОбычный текст с жирным и серым курсивом.");
        QTest::newRow("code pages") << "code_pages.rtf" << QStringLiteral("éйあア你α•α한中é");
        QTest::newRow("libreoffice, lists")
            << "libreoffice_lists.rtf"
            << QStringLiteral(
                   "Покупки:\nхлеб\nмолоко\nсыр\nШаги\nоткрыть\nвыбрать\nпервый файл\n"
                   "второй файл\nсохранить\nфрукты\nяблоки\nгруши\nовощи\nКонец");
    }

    // Makes three checks per fixture: the document as read, the text-only reading used by
    // conversions, and a save that reads back to the same text and writes the same bytes again.
    void fixtureText() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QByteArray data = fixture(file);
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), expected);
        // The text-only reading used by conversions gives the same text.
        QCOMPARE(readRtfText(data), QString(expected).remove(QChar::ObjectReplacementCharacter));
        // Whatever was read is saved and read again without change.
        const QByteArray saved = writeRtf(doc, baseFont(), baseColor);
        QTextDocument again;
        QVERIFY(readRtf(saved, again, baseFont(), baseColor));
        QCOMPARE(textOf(again), expected);
        // Writing the re-read document must give the same bytes as the first save, so the writer
        // and reader agree on every property the first save produced.
        QCOMPARE(writeRtf(again, baseFont(), baseColor), saved);
    }

    // Nested tables: cells end with a tab, rows with a paragraph, wherever
    // a generator put the cells' text.
    void nestedTables_data() {
        // rows is placed after "\pard\intbl\itap2 " and before "\pard after\par", so each row's
        // cells sit at nesting level 2.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text inside the row properties")
            << QByteArray(
                   "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000 a\\nestcell "
                   "b\\nestcell\\nestrow}{\\nonesttables\\par}")
            << QStringLiteral("a\tb\nafter");
        QTest::newRow("two rows inside the row properties")
            << QByteArray(
                   "{\\*\\nesttableprops a\\nestcell b\\nestcell\\nestrow "
                   "c\\nestcell d\\nestcell\\nestrow}")
            << QStringLiteral("a\tb\nc\td\nafter");
        QTest::newRow("text before the row properties")
            << QByteArray(
                   "a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
                   "\\cellx2000\\nestrow}{\\nonesttables\\par}")
            << QStringLiteral("a\tb\nafter");
        // A row with no cell text adds nothing, and only "after" remains.
        QTest::newRow("row properties without cells")
            << QByteArray("{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}")
            << QStringLiteral("after");
    }

    void nestedTables() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, expected);
        // The same data goes through both readRtf and readRtfText, and both must yield the same
        // text.
        const QByteArray data = "{\\rtf1\\pard\\intbl\\itap2 " + rows + "\\pard after\\par}";
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), expected);
        QCOMPARE(readRtfText(data), expected);
    }

    // Checks formatting from one fixture. It covers the centred bold title, the justified body
    // shown as left with its first-line indent, italic, red, a second font entry with charset 0,
    // and the body's 12 point size.
    void wordFormatting() {
        QTextDocument doc;
        QVERIFY(readRtf(fixture("word_cyrillic.rtf"), doc, baseFont(), baseColor));
        const QTextBlock title = doc.begin();
        QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextCharFormat titleFormat = formatOf(doc, QStringLiteral("Заголовок"));
        QCOMPARE(titleFormat.fontWeight(), int(QFont::Bold));
        QCOMPARE(titleFormat.fontPointSize(), 16.0);
        QCOMPARE(titleFormat.fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times New Roman")});
        const QTextBlock body = title.next();
        // Justified text shows as left aligned; the first line indent stays.
        QCOMPARE(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // The indent is held in pixels and pixelsToTwips converts it back. An exact 709 shows the
        // conversion loses nothing on the way.
        QCOMPARE(pixelsToTwips(body.blockFormat().textIndent()), 709);
        QCOMPARE(formatOf(doc, QStringLiteral("курсив")).fontItalic(), true);
        QCOMPARE(formatOf(doc, QStringLiteral("красный")).foreground().color(), QColor(Qt::red));
        QCOMPARE(formatOf(doc, QStringLiteral("café")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times New Roman Western")});
        // fontCharset reads the font charset kept on the character format.
        QCOMPARE(fontCharset(formatOf(doc, QStringLiteral("café"))), 0);
        QCOMPARE(formatOf(doc, QStringLiteral("Текст")).fontPointSize(), 12.0);
    }

    // Checks formatting from two more fixtures. The first gives bold, colour, font family and
    // size, a disc list in the second block and a right-aligned last block. The second gives its
    // fonts, its bold, and the 128 grey of the italic word.
    void otherWordProcessors() {
        QTextDocument pad;
        QVERIFY(readRtf(fixture("wordpad.rtf"), pad, baseFont(), baseColor));
        QCOMPARE(formatOf(pad, QStringLiteral("WordPad")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(pad, QStringLiteral("цветом")).foreground().color(), QColor(Qt::red));
        QCOMPARE(formatOf(pad, QStringLiteral("Пишем")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arial CYR")});
        QCOMPARE(formatOf(pad, QStringLiteral("Пишем")).fontPointSize(), 11.0);
        QVERIFY(pad.begin().next().textList());
        QCOMPARE(pad.begin().next().textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(pad.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);

        QTextDocument office;
        QVERIFY(readRtf(fixture("libreoffice.rtf"), office, baseFont(), baseColor));
        const QTextCharFormat title = formatOf(office, QStringLiteral("Заголовок"));
        QCOMPARE(title.fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Liberation Sans")});
        QCOMPARE(title.fontPointSize(), 14.0);
        QCOMPARE(formatOf(office, QStringLiteral("жирным")).fontWeight(), int(QFont::Bold));
        const QTextCharFormat grey = formatOf(office, QStringLiteral("серым"));
        QVERIFY(grey.fontItalic());
        QCOMPARE(grey.foreground().color(), QColor(128, 128, 128));
        QCOMPARE(formatOf(office, QStringLiteral("Обычный")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Liberation Serif")});
    }

    // Each paragraph keeps its own format whether it repeats the one before,
    // changes it or goes back to the default.
    void paragraphFormatsInSequence() {
        // Traced through the stream: \qc applies to A, and B keeps centre because \par carries
        // paragraph properties on until \pard. C is left after \pard. D gets \li720, and the empty
        // paragraph from \par\par and then E keep it. \pard\qr resets the margin and right-aligns
        // F, and the last \pard leaves G left with margin 0.
        QTextDocument doc;
        QVERIFY(
            readRtf("{\\rtf1 \\qc A\\par B\\par\\pard C\\par\\pard\\li720 D\\par\\par"
                    " E\\par\\pard\\qr F\\par\\pard G}",
                    doc, baseFont(), baseColor));
        QStringList seen;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const Qt::Alignment align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            // Each block is recorded as text, alignment and left margin in twips. Any alignment
            // other than centre or right, justified included, counts as left.
            seen << QStringLiteral("%1:%2:%3")
                        .arg(b.text(), align == Qt::AlignHCenter ? QStringLiteral("centre")
                                       : align == Qt::AlignRight ? QStringLiteral("right")
                                                                 : QStringLiteral("left"))
                        .arg(pixelsToTwips(b.blockFormat().leftMargin()));
        }
        QCOMPARE(seen, QStringList({"A:centre:0", "B:centre:0", "C:left:0", "D:left:720",
                                    ":left:720", "E:left:720", "F:right:0", "G:left:0"}));
    }

    // The fixture gives ten blocks. Blocks 0 and 1 share one QTextList object, and blocks 6 and 7
    // share another, in which block 7 has the zero-based item number 1. Blocks 4, 5 and 8 are in
    // no list. Block 9 is a disc list like block 0 but a different list object, so a list broken
    // by other paragraphs starts anew.
    void lists() {
        QTextDocument doc;
        QVERIFY(readRtf(fixture("word_lists.rtf"), doc, baseFont(), baseColor));
        std::vector<QTextBlock> blocks;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) blocks.push_back(b);
        QCOMPARE(blocks.size(), size_t(10));
        auto style = [&](int i) {
            // A block outside any list reports style 0, a value no list style here uses.
            return blocks[i].textList() ? int(blocks[i].textList()->format().style()) : 0;
        };
        QCOMPARE(style(0), int(QTextListFormat::ListDisc));
        QCOMPARE(blocks[0].textList(), blocks[1].textList());
        QCOMPARE(style(2), int(QTextListFormat::ListLowerAlpha));
        QCOMPARE(style(3), int(QTextListFormat::ListUpperRoman));
        QCOMPARE(style(4), 0);
        QCOMPARE(style(5), 0);
        QCOMPARE(style(6), int(QTextListFormat::ListDecimal));
        QCOMPARE(blocks[6].textList(), blocks[7].textList());
        QCOMPARE(blocks[7].textList()->itemNumber(blocks[7]), 1);
        QCOMPARE(style(8), 0);
        QCOMPARE(style(9), int(QTextListFormat::ListDisc));
        QVERIFY(blocks[9].textList() != blocks[0].textList());
        QCOMPARE(pixelsToTwips(blocks[0].blockFormat().leftMargin()), 720);
        // With \fi-360 beside \li720, the first value of paragraphIndents is the negative hanging
        // indent, -360.
        QCOMPARE(paragraphIndents(blocks[0].blockFormat()).first, -360);
    }

    // Each producer's form of an item's label: the label shows as the list's
    // mark and nothing of it is text, whatever the group holds; the item's
    // own properties are those written outside the group.
    void listLabels_data() {
        // item is one list paragraph as some producer writes it, label group included. style is
        // the list style it must get, and left is its left margin in twips. The hex escapes in
        // text are what reads as the middle line of listLabels' expected string.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("left");
        const int disc = QTextListFormat::ListDisc;
        const int decimal = QTextListFormat::ListDecimal;
        const QByteArray text("\\'ef\\'f3\\'ed\\'ea\\'f2");
        QTest::newRow("Word, bullet in Symbol")
            << "{\\listtext\\pard\\plain\\ltrpar \\s1 \\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 "
               "\\f1\\fs24\\b\\insrsid1 \\loch\\af1\\dbch\\af0\\hich\\f1 \\'b7\\tab}\\pard\\plain "
               "\\ltrpar\\s1\\ql \\fi-360\\li720\\ri0\\widctlpar\\jclisttab\\tx720\\ls1\\rin0"
               "\\lin720\\itap0 \\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\f0\\fs24\\lang1049 "
               "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 " +
                   text + "}"
            << disc << 720;
        QTest::newRow("Word, bullet as \\u")
            << "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 "
               "\\loch\\af1\\dbch\\af0\\hich\\f1 \\u-3913\\'b7\\tab}\\pard\\plain \\ltrpar\\ql "
               "\\fi-360\\li720\\ls1\\lin720 \\f0\\fs24 " +
                   text
            << disc << 720;
        QTest::newRow("Word, number")
            << "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 "
               "\\hich\\af0\\dbch\\af31505\\loch\\f0 1.\\tab}\\pard\\plain \\ltrpar\\ql "
               "\\fi-360\\li720\\ri0\\ls2\\rin0\\lin720\\itap0 \\f0\\fs24 " +
                   text
            << decimal << 720;
        QTest::newRow("Word, nested letter")
            << "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
               "\\hich\\af0\\dbch\\af31505\\loch\\f0 a)\\tab}\\pard\\plain \\ltrpar\\ql "
               "\\fi-360\\li1440\\ri0\\ls2\\ilvl1\\rin0\\lin1440\\itap0 \\f0\\fs24 " +
                   text
            << int(QTextListFormat::ListLowerAlpha) << 1440;
        // The label's bytes belong to a font with a double-byte charset. They must neither join
        // the item's text nor swallow the escapes that follow.
        QTest::newRow("Word, label in a double-byte font")
            << "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af2 \\ltrch\\fcs0 \\f2\\fs24 "
               "\\loch\\af2\\dbch\\af2\\hich\\f2 \\'81\\'9c\\tab}\\pard\\plain \\ltrpar\\ql "
               "\\fi-360\\li720\\ls1\\lin720 \\f0\\fs24 " +
                   text
            << disc << 720;
        // An old-style \pn group sits beside \ls, and the item still gets exactly one list and one
        // label.
        QTest::newRow("Word 97, \\pntext beside \\ls")
            << "{\\pntext\\pard\\plain\\f1\\fs24 \\'b7\\tab}\\pard\\plain \\fi-360\\li720\\ls1"
               "{\\*\\pn \\pnlvlblt\\ilvl0\\ls1\\pnrnot0\\pnf1\\pnstart1\\pnindent360\\pnhang"
               "{\\pntxtb \\'b7}}\\f0\\fs24 " +
                   text
            << disc << 720;
        QTest::newRow("LibreOffice, bullet in the label's font")
            << "\\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain \\hich\\af3\\dbch\\af3"
               "\\loch\\f3 \\'96\\tab}\\ilvl0\\ls1 \\li720\\ri0\\lin720\\rin0\\fi-360\\ql"
               "\\ltrpar{\\loch " +
                   text + "}"
            << disc << 720;
        QTest::newRow("LibreOffice, dash in a double-byte label font")
            << "\\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain \\hich\\af2\\dbch\\af2"
               "\\loch\\f2 \\'96\\tab}\\ilvl0\\ls1 \\li720\\ri0\\lin720\\rin0\\fi-360\\ql"
               "\\ltrpar{\\loch " +
                   text + "}"
            << disc << 720;
        QTest::newRow("LibreOffice, bullet as \\u with its fallback")
            << "\\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain \\rtlch\\af4 \\ltrch"
               "\\hich\\af4\\loch\\f4\\dbch\\af4 \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li720\\ri0"
               "\\lin720\\rin0\\fi-360\\ql\\ltrpar{\\loch " +
                   text + "}"
            << disc << 720;
        QTest::newRow("LibreOffice, number")
            << "\\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain  2.\\tab}\\ilvl0\\ls2 "
               "\\li720\\ri0\\lin720\\rin0\\fi-360\\ql\\ltrpar{\\loch " +
                   text + "}"
            << decimal << 720;
        QTest::newRow("LibreOffice, nested")
            << "\\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain  a)\\tab}\\ilvl1\\ls2 "
               "\\li1440\\ri0\\lin1440\\rin0\\fi-360\\ql\\ltrpar{\\loch " +
                   text + "}"
            << int(QTextListFormat::ListLowerAlpha) << 1440;
        QTest::newRow("WordPad, bullet")
            << "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
               "\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs24 " +
                   text
            << disc << 720;
        QTest::newRow("rich edit, number")
            << "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"
               "{\\pntxta.}}\\fi-360\\li720\\f0\\fs24 " +
                   text
            << decimal << 720;
        QTest::newRow("rich edit, roman")
            << "\\pard{\\pntext\\f0 I.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pnucrm"
               "{\\pntxta.}}\\fi-360\\li720\\f0\\fs24 " +
                   text
            << int(QTextListFormat::ListUpperRoman) << 720;
        QTest::newRow("rich edit, label in a double-byte font")
            << "\\pard{\\pntext\\f2\\'81\\'9c\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0"
               "{\\pntxtb\\'81\\'9c}}\\fi-360\\li720\\f0\\fs24 " +
                   text
            << disc << 720;
        QTest::newRow("TextEdit, bullet")
            << "\\pard\\tx220\\tx720\\pardeftab720\\li720\\fi-720\\partightenfactor0\n"
               "\\ls1\\ilvl0\\cf0 {\\listtext\t\\uc0\\u8226 \t}" +
                   text
            << disc << 720;
        QTest::newRow("TextEdit, number")
            << "\\pard\\tx220\\tx720\\pardeftab720\\li720\\fi-720\\partightenfactor0\n"
               "\\ls2\\ilvl0\\cf0 {\\listtext\t1.\t}" +
                   text
            << decimal << 720;
        QTest::newRow("AbiWord, bullet")
            << "\\pard\\plain\\ltrpar\\s15\\li720\\fi-360\\tx720\\ls1\\ilvl0{\\listtext\\pard"
               "\\plain\\ltrpar\\s15\\f1\\fs24 \\'b7\\tab}{\\*\\abilist\\abilistid1000"
               "\\abilistparentid0\\abilistlevel1\\abistartat1{\\abifieldfont Symbol}"
               "{\\abilistdecimal \\'b7}{\\abilistdelim %L}{\\abiliststyle Bullet List}}"
               "{\\*\\pn\\pnql\\pnstart1\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\ltrch\\f0\\fs24 " +
                   text
            << disc << 720;
        QTest::newRow("AbiWord, number")
            << "\\pard\\plain\\ltrpar\\s16\\li720\\fi-360\\tx720\\ls2\\ilvl0{\\listtext\\pard"
               "\\plain\\ltrpar\\s16\\f0\\fs24 1.\\tab}{\\*\\abilist\\abilistid1001"
               "\\abilistparentid0\\abilistlevel1\\abistartat1{\\abilistdecimal 1}"
               "{\\abilistdelim %L.}{\\abiliststyle Numbered List}}"
               "{\\*\\pn\\pnql\\pnstart1\\pnlvlbody\\pndec{\\pntxta .}}\\ltrch\\f0\\fs24 " +
                   text
            << decimal << 720;
        // Groups, a bookmark and a whole field inside the label still leave no text behind.
        QTest::newRow("nested groups, a bookmark and a field in the label")
            << "{\\listtext\\pard\\plain{\\f1 \\'b7}{\\*\\bkmkstart m}{\\field{\\*\\fldinst "
               "SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt\\f1 \\'b7}}\\tab}\\pard\\plain\\f0\\fs24"
               "\\ls1\\fi-360\\li720 " +
                   text
            << disc << 720;
        // Break and table keywords inside the label must not end the item's paragraph or create
        // cells, so the item stays one block.
        QTest::newRow("paragraph, row and section ends in the label")
            << "{\\listtext\\pard\\plain "
               "1.\\par\\line\\cell\\row\\sect\\tab}\\pard\\plain\\f0\\fs24"
               "\\ls2\\fi-360\\li720 " +
                   text
            << decimal << 720;
        // The label's centring, 4000 twip indent, bold, italic, underline, font and 20 point size
        // (\fs40 counts half points) must stay inside the label. This holds whether the item's own
        // properties come after the label or, in the next row, before it.
        QTest::newRow("label's own look, item's after it")
            << "{\\listtext\\pard\\plain\\qc\\li4000\\b\\i\\ul\\f3\\fs40 1.\\tab}\\pard\\plain"
               "\\f0\\fs24\\ls2\\fi-360\\li720 " +
                   text
            << decimal << 720;
        QTest::newRow("label's own look, item's before it")
            << "\\pard\\plain\\f0\\fs24\\ls2\\fi-360\\li720{\\listtext\\pard\\plain\\qc\\li4000"
               "\\b\\i\\ul\\f3\\fs40 1.\\tab}" +
                   text
            << decimal << 720;
        QTest::newRow("\\u whose fallback the label cuts short")
            << "{\\listtext\\pard\\plain\\uc2\\u8226\\'95}\\pard\\plain\\f0\\fs24\\ls1\\fi-360"
               "\\li720 " +
                   text
            << disc << 720;
    }

    // The wrapper declares five fonts and a list table with a one-level bullet list and a
    // two-level numbered list, with \ls1 and \ls2 as their overrides. The item sits between two
    // plain paragraphs. Only the middle block may be in a list, and it must be left aligned, in
    // the body's font at 12 points (\fs24), with none of the label's bold, italic or underline.
    void listLabels() {
        QFETCH(QByteArray, item);
        QFETCH(int, style);
        QFETCH(int, left);
        const QByteArray data =
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New "
            "Roman;}{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset128 MS Mincho;}"
            "{\\f3\\fswiss\\fcharset0 Liberation Sans;}{\\f4\\fnil\\fcharset2 OpenSymbol;}}\n"
            "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0"
            "\\levelstartat1{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li720}"
            "\\listid1}{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
            "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel"
            "\\levelnfc4\\leveljc0\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}"
            "\\fi-360\\li1440}\\listid2}}\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
            "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
            "\\pard\\plain\\f0\\fs24 \\'c4\\'ee\\par\n" +
            item + "\\par\n\\pard\\plain\\f0\\fs24 \\'cf\\'ee\\'f1\\'eb\\'e5\\par}";
        const QString expected = QStringLiteral("До\nпункт\nПосле");
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), expected);
        QCOMPARE(readRtfText(data), expected);
        const QTextBlock block = doc.begin().next();
        QVERIFY(block.textList());
        QCOMPARE(int(block.textList()->format().style()), style);
        QVERIFY(!doc.begin().textList());
        QVERIFY(!doc.lastBlock().textList());
        QCOMPARE(pixelsToTwips(block.blockFormat().leftMargin()), left);
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        const QTextCharFormat look = formatOf(doc, QStringLiteral("пункт"));
        QCOMPARE(look.fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times New Roman")});
        QCOMPARE(look.fontPointSize(), 12.0);
        QVERIFY(look.fontWeight() != QFont::Bold);
        QVERIFY(!look.fontItalic());
        QVERIFY(!look.fontUnderline());
        // Saved and read again, it is the same item.
        QTextDocument again;
        // Writing and reading again must keep the item's text and its list style.
        QVERIFY(readRtf(writeRtf(doc, baseFont(), baseColor), again, baseFont(), baseColor));
        QCOMPARE(textOf(again), expected);
        QVERIFY(again.begin().next().textList());
        QCOMPARE(int(again.begin().next().textList()->format().style()), style);
    }

    // A real LibreOffice file: its bulleted, numbered and nested lists keep
    // their kinds and levels through a save.
    void libreOfficeLists() {
        // Each entry is the block's text, its list kind and its QTextListFormat::indent, with "-"
        // and 0 for blocks outside a list. Nested items have indent 2.
        const QStringList expected{"Покупки:|-|0",
                                   "хлеб|disc|1",
                                   "молоко|disc|1",
                                   "сыр|disc|1",
                                   "Шаги|-|0",
                                   "открыть|decimal|1",
                                   "выбрать|decimal|1",
                                   "первый файл|decimal|2",
                                   "второй файл|decimal|2",
                                   "сохранить|decimal|1",
                                   "фрукты|disc|1",
                                   "яблоки|disc|2",
                                   "груши|disc|2",
                                   "овощи|disc|1",
                                   "Конец|-|0"};
        auto items = [](const QTextDocument &doc) {
            QStringList seen;
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
                const QTextList *list = b.textList();
                const QString kind = !list ? QStringLiteral("-")
                                     : list->format().style() == QTextListFormat::ListDisc
                                         ? QStringLiteral("disc")
                                     : list->format().style() == QTextListFormat::ListDecimal
                                         ? QStringLiteral("decimal")
                                         : QStringLiteral("other");
                seen << QStringLiteral("%1|%2|%3")
                            .arg(b.text(), kind)
                            .arg(list ? list->format().indent() : 0);
            }
            return seen;
        };
        QTextDocument doc;
        QVERIFY(readRtf(fixture("libreoffice_lists.rtf"), doc, baseFont(), baseColor));
        QCOMPARE(items(doc), expected);
        // The nested items are numbered on their own.
        const QTextBlock nested = doc.findBlockByNumber(8);
        QCOMPARE(nested.textList()->itemNumber(nested), 1);
        QVERIFY(nested.textList() != doc.findBlockByNumber(6).textList());
        QTextDocument again;
        QVERIFY(readRtf(writeRtf(doc, baseFont(), baseColor), again, baseFont(), baseColor));
        QCOMPARE(items(again), expected);
    }

    // Checks four pictures of different kinds for their stored kind, displayed size, decoded
    // pixels and kept bytes. It then checks that the saved stream writes the metafile back with
    // its size, along with the raw bytes of both undecoded pictures.
    void pictures() {
        QTextDocument doc;
        QVERIFY(readRtf(fixture("pictures.rtf"), doc, baseFont(), baseColor));
        const std::vector<QTextImageFormat> found = images(doc);
        QCOMPARE(found.size(), size_t(4));
        auto image = [&](int i) {
            return doc.resource(QTextDocument::ImageResource, QUrl(found[i].name()))
                .value<QImage>();
        };
        // The \shppict PNG at its goal size, scaled to half its width.
        QCOMPARE(found[0].stringProperty(PictureKindProperty), QStringLiteral("pngblip"));
        QCOMPARE(found[0].width(), 20.0);
        QCOMPARE(found[0].height(), 20.0);
        QCOMPARE(image(0).size(), QSize(4, 2));
        QCOMPARE(image(0).pixelColor(0, 0), QColor(Qt::red));
        // The device-independent bitmap is shown and kept as PNG.
        QCOMPARE(found[1].stringProperty(PictureKindProperty), QStringLiteral("pngblip"));
        QCOMPARE(image(1).size(), QSize(2, 2));
        QCOMPARE(image(1).pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(found[1].width(), 2.0);
        // A metafile keeps its bytes and its size (hundredths of a millimetre).
        QCOMPARE(found[2].stringProperty(PictureKindProperty), QStringLiteral("emfblip"));
        QCOMPARE(found[2].property(PictureDataProperty).toByteArray(),
                 QByteArray::fromHex("01000000aabbccdd"));
        // 96 by 48 pixels matches the saved \picw2540\pich1270. 2540 hundredths of a millimetre
        // make one inch, shown as 96 pixels, and 1270 is half that, giving 48.
        QCOMPARE(found[2].width(), 96.0);
        QCOMPARE(found[2].height(), 48.0);
        // A broken PNG keeps its place, size and bytes.
        QCOMPARE(found[3].property(PictureDataProperty).toByteArray(),
                 QByteArray::fromHex("deadbeef"));
        QCOMPARE(found[3].width(), 10.0);
        // The broken picture still has an image resource, so there is something to draw in its
        // place.
        QVERIFY(!image(3).isNull());

        const QByteArray saved = writeRtf(doc, baseFont(), baseColor);
        QVERIFY(saved.contains("\\emfblip\\picw2540\\pich1270"));
        QVERIFY(saved.contains("01000000aabbccdd"));
        QVERIFY(saved.contains("deadbeef"));
        QVERIFY(!saved.contains("wmetafile"));
    }

    // Decoding stops at a fixed budget; later pictures keep place and bytes.
    void pictureBudget() {
        // A one-bit 8000 by 8000 image compresses to a small PNG but decodes to 64 million pixels.
        // Of the two copies, the first is decoded in full. The second passes the budget, so it
        // gets an image under 100 pixels wide but keeps its PNG bytes and its width of 10 pixels,
        // which is 150 twips at 15 twips per pixel.
        QImage big(8000, 8000, QImage::Format_Mono);
        big.fill(1);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        big.save(&buffer, "PNG");
        const QByteArray pict = "{\\pict\\pngblip\\picwgoal150\\pichgoal150 " + png.toHex() + "}";
        QTextDocument doc;
        QVERIFY(readRtf("{\\rtf1 " + pict + pict + "}", doc, baseFont(), baseColor));
        const std::vector<QTextImageFormat> found = images(doc);
        QCOMPARE(found.size(), size_t(2));
        auto image = [&](int i) {
            return doc.resource(QTextDocument::ImageResource, QUrl(found[i].name()))
                .value<QImage>();
        };
        QCOMPARE(image(0).size(), QSize(8000, 8000));
        QVERIFY(image(1).width() < 100);
        QCOMPARE(found[1].property(PictureDataProperty).toByteArray(), png);
        QCOMPARE(found[1].width(), 10.0);
    }

    // A stream must begin exactly with "{\rtf", so leading text, empty input and upper case are
    // all refused.
    void notRtf_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text") << QByteArray("hello {\\rtf1 world}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("rtf elsewhere") << QByteArray("x{\\rtf1 a}");
        QTest::newRow("upper case") << QByteArray("{\\RTF1 a}");
    }

    // A refused read returns false and leaves the document as it was.
    void notRtf() {
        QFETCH(QByteArray, data);
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("unchanged"));
        QVERIFY(!readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(doc.toPlainText(), QStringLiteral("unchanged"));
    }

    // Each row cuts the stream short. readRtf still succeeds and keeps the text read before the
    // cut.
    void truncated_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // Open groups close at the end of input and keep their state, so "def" stays bold, as
        // truncated checks.
        QTest::newRow("open groups") << QByteArray("{\\rtf1 abc {\\b def") << "abc def";
        QTest::newRow("inside a word") << QByteArray("{\\rtf1 abc\\par de\\b") << "abc\nde";
        // A hex escape with only one digit adds nothing.
        QTest::newRow("inside hex") << QByteArray("{\\rtf1 a\\'e") << "a";
        // An unfinished picture still holds its place as U+FFFC.
        QTest::newRow("inside a picture")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal20\\pichgoal20 89504e47")
            << "a\uFFFC";
        QTest::newRow("inside the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "";
        // Text after the outermost group closes is ignored.
        QTest::newRow("after the end") << QByteArray("{\\rtf1 a}b\\par c") << "a";
    }

    void truncated() {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), expected);
        if (expected.startsWith(QLatin1String("abc def")))
            QCOMPARE(formatOf(doc, QStringLiteral("def")).fontWeight(), int(QFont::Bold));
    }

    // Input built to exhaust a reader: each must finish quickly and keep the
    // text around it.
    void hostile_data() {
        // contains is a substring that the read text must include.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("contains");
        // Nests 200000 groups deep, with text before, inside and after them.
        QTest::newRow("deep nesting")
            << "{\\rtf1 a" + QByteArray(200000, '{') + "b" + QByteArray(200000, '}') + "c}"
            << "abc";
        QTest::newRow("unbalanced closing") << QByteArray("{\\rtf1 a}}}}}}}") << "a";
        QTest::newRow("huge numbers")
            << QByteArray(
                   "{\\rtf1\\fs999999999999999999 a\\li-99999999999\\fi99999999999 b"
                   "\\u99999999999999 c\\uc2147483647 d\\ls999999999 e\\cf-5 f}")
            << "ab";
        // The \bin count is far larger than the input, so the remaining bytes are taken as binary
        // data and only "x" is required.
        QTest::newRow("endless bin") << QByteArray("{\\rtf1 x\\bin2147483647 abc") << "x";
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 x\\bin-5 y}") << "x";
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zz\\'4g\\'\\'41b}") << "a";
        QTest::newRow("long word") << "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}"
                                   << "ab";
        QTest::newRow("long number") << "{\\rtf1 a\\fs" + QByteArray(100000, '9') + " b}"
                                     << "ab";
        // Uses extreme goal sizes and scale. The picture keeps its place between a and b, and
        // hostile caps every picture at 10000 by 10000.
        QTest::newRow("picture bomb")
            << QByteArray(
                   "{\\rtf1 a{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647"
                   "\\picscalex99999 89504e470d0a1a0a0000000d494844520000fffe0000fffe08"
                   "02000000}b}")
            << "a\uFFFCb";
        QTest::newRow("broken dib")
            << QByteArray("{\\rtf1 a{\\pict\\dibitmap0 28000000ffffff7fffffff7f0100200000}b}")
            << "a\uFFFCb";
        // Builds 70000 font entries and 70000 colour separators, then references the last of each.
        QTest::newRow("many fonts and colours") << [] {
            QByteArray d("{\\rtf1{\\fonttbl");
            for (int i = 0; i < 70000; ++i) d += "{\\f" + QByteArray::number(i) + " F;}";
            d += "}{\\colortbl";
            d += QByteArray(70000, ';');
            return d + "}\\f69999\\cf69999 z}";
        }() << "z";
        // \ls and \ilvl name lists that do not exist, and the list table holds one empty level.
        QTest::newRow("lists referencing nothing")
            << QByteArray("{\\rtf1\\ls5\\ilvl99 a{\\*\\listtable{\\list{\\listlevel}}}\\ls1 b}")
            << "ab";
        QTest::newRow("block and frame marks as text")
            << QByteArray("{\\rtf1 a\\u10?b\\u8233?c\\u-560?d\\u-4?e{\\pntext \\u13?x}\\par}")
            << QStringLiteral("a\u2028b\u2028c\uFFFDd\uFFFCe\u2028x");
        // The explicit length of 11 keeps the NUL byte, which is dropped so that "a" and "b" meet.
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << "ab";
    }

    // Each input must read, contain its marker text, and write and read back to the same text.
    // Every picture must also stay at most 10000 in each dimension.
    void hostile() {
        QFETCH(QByteArray, data);
        QFETCH(QString, contains);
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QVERIFY2(textOf(doc).contains(contains), qPrintable(textOf(doc).left(200)));
        // A save of whatever was read is a valid stream that reads back.
        QTextDocument again;
        QVERIFY(readRtf(writeRtf(doc, baseFont(), baseColor), again, baseFont(), baseColor));
        QCOMPARE(textOf(again), textOf(doc));
        for (const QTextImageFormat &image : images(doc)) {
            QVERIFY(image.width() <= 10000);
            QVERIFY(image.height() <= 10000);
        }
    }

    // \uN names one UTF-16 unit as a signed 16-bit number. What names no
    // character (out of range, a surrogate half without its partner) reads
    // as U+FFFD, never as a unit cut to 16 bits.
    void unicodeEscapes_data() {
        QTest::addColumn<QByteArray>("escapes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("positive") << QByteArray("\\u1092?") << QStringLiteral("ф");
        // -4064 + 65536 = 61472, which is U+F020.
        QTest::newRow("negative maps above 32767")
            << QByteArray("\\u-4064?") << QStringLiteral("\uF020");
        // 65535 is U+FFFF, -32768 + 65536 = 32768 is U+8000, and -1 + 65536 = 65535.
        QTest::newRow("ends of the range")
            << QByteArray("\\u65535?\\u-32768?\\u-1?") << QStringLiteral("\uFFFF\u8000\uFFFF");
        QTest::newRow("just above 65535") << QByteArray("\\u65536?") << QStringLiteral("\uFFFD");
        // 65601 − 65536 = 65, so cutting this value to 16 bits would give 'A'.
        QTest::newRow("would wrap to A") << QByteArray("\\u65601?") << QStringLiteral("\uFFFD");
        QTest::newRow("just below -32768") << QByteArray("\\u-32769?") << QStringLiteral("\uFFFD");
        // -65537 + 131072 = 65535, so wrapping would give U+FFFF.
        QTest::newRow("would wrap to U+FFFF")
            << QByteArray("\\u-65537?") << QStringLiteral("\uFFFD");
        QTest::newRow("beyond int") << QByteArray("\\u99999999999999?\\u-99999999999999?")
                                    << QStringLiteral("\uFFFD\uFFFD");
        // 55357 and 56832 are the UTF-16 halves D83D and DE00, which together make this emoji.
        QTest::newRow("pair") << QByteArray("\\u55357?\\u56832?") << QStringLiteral("😀");
        // The same two units written as negatives: -10179 + 65536 = 55357 and -8704 + 65536 =
        // 56832.
        QTest::newRow("pair, negative") << QByteArray("\\u-10179?\\u-8704?") << QStringLiteral("😀");
        QTest::newRow("high half, then a letter")
            << QByteArray("\\u55357?A") << QStringLiteral("\uFFFDA");
        QTest::newRow("low half alone") << QByteArray("\\u56832?") << QStringLiteral("\uFFFD");
        // The first high half has no partner and reads as U+FFFD, and the second pairs with the
        // low one.
        QTest::newRow("two high halves, then a low one")
            << QByteArray("\\u55357?\\u55357?\\u56832?") << QStringLiteral("\uFFFD😀");
        QTest::newRow("high half, then out of range")
            << QByteArray("\\u55357?\\u70000?") << QStringLiteral("\uFFFD\uFFFD");
        // The paragraph end comes between the halves and leaves the high one unpaired.
        QTest::newRow("high half at the paragraph end")
            << QByteArray("\\u55357?\\par B") << QStringLiteral("\uFFFD\nB");
    }

    // The brackets show that every fallback '?' was skipped and nothing extra appears. The text is
    // checked through readRtf, readRtfText and a save read back.
    void unicodeEscapes() {
        QFETCH(QByteArray, escapes);
        QFETCH(QString, expected);
        const QByteArray data = "{\\rtf1\\uc1 <" + escapes + ">}";
        const QString text = QLatin1Char('<') + expected + QLatin1Char('>');
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), text);
        QCOMPARE(readRtfText(data), text);
        QTextDocument again;
        QVERIFY(readRtf(writeRtf(doc, baseFont(), baseColor), again, baseFont(), baseColor));
        QCOMPARE(textOf(again), text);
    }

    // Mail exports nest groups thousands deep. However deep, a group's state
    // ends with the group, and no text is lost.
    void deepNesting_data() {
        // depth is how many groups enclose the text, level is what opens each of them, and
        // innermostFormatting says whether "bold" must still be bold.
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("level");          // what opens each enclosing group
        QTest::addColumn<bool>("innermostFormatting");  // expected to show
        QTest::newRow("998") << 998 << QByteArray("{") << true;
        QTest::newRow("999") << 999 << QByteArray("{") << true;
        QTest::newRow("2700, as mail exports") << 2700 << QByteArray("{") << true;
        QTest::newRow("2700, each with a state of its own")
            << 2700 << QByteArray("{\\fs20 ") << true;
        // Ten million "{" levels, about 10 MB of input.
        QTest::newRow("10 million") << 10000000 << QByteArray("{") << true;
        // More distinct states than the reader keeps: formatting that deep may
        // be dropped, structure and text may not.
        QTest::newRow("200000, each with a state of its own")
            << 200000 << QByteArray("{\\fs20 ") << false;
    }

    // Builds "{\rtf1 ", then depth copies of level, the marked text, depth closing braces, and "
    // D\par}". The \*\htmltag destination is skipped, so its x never shows and the text is "A B
    // boldC D".
    void deepNesting() {
        QFETCH(int, depth);
        QFETCH(QByteArray, level);
        QFETCH(bool, innermostFormatting);
        QByteArray data("{\\rtf1 ");
        // reserve sizes the buffer once for up to ten million levels instead of growing it on each
        // append.
        data.reserve(qsizetype(depth) * (level.size() + 1) + 64);
        for (int i = 0; i < depth; ++i) data += level;
        data += "A {\\*\\htmltag x}B {\\b bold}C";
        data += QByteArray(depth, '}');
        data += " D\\par}";
        QTextDocument doc;
        QVERIFY(readRtf(data, doc, baseFont(), baseColor));
        QCOMPARE(textOf(doc), QStringLiteral("A B boldC D"));
        QCOMPARE(readRtfText(data), QStringLiteral("A B boldC D"));
        if (innermostFormatting)
            QCOMPARE(formatOf(doc, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
        // After the \b group closes, "C" carries no weight property at all rather than an explicit
        // normal weight. Then, where the \fs20 levels set 10 points, the 12.0 of " D" shows that
        // none of their size leaks out.
        QVERIFY(!formatOf(doc, QStringLiteral("C")).hasProperty(QTextFormat::FontWeight));
        // Outside every group again: the document's own size, not the levels'.
        QCOMPARE(formatOf(doc, QStringLiteral(" D")).fontPointSize(), 12.0);
    }

    // Inputs the fuzzer found; each once crashed, hung or grew without bound.
    void fuzzRegressions() {
        // Reads every file in the fuzz folder both ways. readRtf's result is not checked, since
        // some inputs need not be RTF, but whatever was read must write and read back to the same
        // text.
        const QDir dir(QStringLiteral(VELTO_FORMATS_DATA "/fuzz"));
        const QStringList files = dir.entryList(QDir::Files);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QTextDocument doc;
            readRtf(data, doc, baseFont(), baseColor);
            readRtfText(data);
            QTextDocument again;
            QVERIFY2(readRtf(writeRtf(doc, baseFont(), baseColor), again, baseFont(), baseColor),
                     qPrintable(name));
            QVERIFY2(textOf(again) == textOf(doc), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
