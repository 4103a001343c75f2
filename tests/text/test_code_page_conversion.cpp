/*
 * Checks the two single-byte code pages and the conversions built on them. Each page must decode
 * and encode every byte back to itself. convertText must map text between UTF-8 bytes, the OEM
 * page and the ANSI page, writing "?" for anything the target cannot hold. conversionInput must
 * shape an editor's text into the string the conversions receive. Text that holds raw bytes is
 * built with ansiText or oemText, one character a byte, so expected results can be written as byte
 * strings.
 */
#include "text/code_page_conversion.h"

#include <QtTest>

#include "support/ansi_text.h"

using namespace velto::text;

// Registers the conversion enum as a metatype so it can be a column of the data tables and be read
// back with QFETCH.
Q_DECLARE_METATYPE(velto::text::CodePageConversion)

using velto::testing::ansiText;

namespace {

// Counterpart of ansiText for the OEM page: each byte becomes the character the OEM page gives it,
// so an expected result can be written as the OEM bytes it stands for.
QString oemText(const QByteArray &bytes) {
    QString out;
    for (const char b : bytes) out.append(ByteCodePage::oem().decode(std::uint8_t(b)));
    return out;
}

// The decoded form of the word used in the UTF-8 rows. The UTF-8 side is spelt as bytes inside the
// data function.
const QString kDa = QString::fromUtf8("Да");

}  // namespace

class TestCodePageConversion : public QObject {
    Q_OBJECT

private slots:
    // Pins a few known mappings in each page and checks that both pages agree on ASCII. It then
    // checks that decoding and re-encoding gives every one of the 256 bytes back.
    void codePagesComeFromTheConverters() {
        QCOMPARE(ByteCodePage::ansi().decode(0xC4), QChar(0x0414));  // Д
        QCOMPARE(ByteCodePage::oem().decode(0x84), QChar(0x0414));
        QCOMPARE(ByteCodePage::ansi().encode(0x0430), 0xE0);
        QCOMPARE(ByteCodePage::oem().encode(0x0430), 0xA0);
        // A character the page lacks makes encode return -1 rather than some byte.
        QCOMPARE(ByteCodePage::oem().encode(0x263A), -1);
        // The ASCII range is the same in both, control codes included.
        for (int b = 0; b < 0x80; ++b) {
            QCOMPARE(ByteCodePage::ansi().decode(std::uint8_t(b)), QChar(b));
            QCOMPARE(ByteCodePage::oem().decode(std::uint8_t(b)), QChar(b));
        }
        // Every byte has a character of its own, so bytes survive a round.
        for (int b = 0; b < 256; ++b) {
            // Encode takes a code unit, so the round trip goes through unicode(). A byte whose
            // character encoded to a different byte, or to -1, would fail here.
            QCOMPARE(
                ByteCodePage::ansi().encode(ByteCodePage::ansi().decode(std::uint8_t(b)).unicode()),
                b);
            QCOMPARE(
                ByteCodePage::oem().encode(ByteCodePage::oem().decode(std::uint8_t(b)).unicode()),
                b);
        }
    }

    // Each row gives a conversion, an input as the editor holds it and the text convertText must
    // return. Byte-level sides are spelt with ansiText, so each byte shows as one character.
    void conversions_data() {
        QTest::addColumn<CodePageConversion>("conversion");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");

        const QString daUtf8 = ansiText("\xD0\x94\xD0\xB0");  // "Р”Р°"
        QTest::newRow("Да encoded") << CodePageConversion::Utf8Encode << kDa << daUtf8;
        QTest::newRow("Да decoded") << CodePageConversion::Utf8Decode << daUtf8 << kDa;
        QTest::newRow("ascii encoded") << CodePageConversion::Utf8Encode << "plain 1+2=3\r\n"
                                       << "plain 1+2=3\r\n";
        QTest::newRow("ascii decoded") << CodePageConversion::Utf8Decode << "plain 1+2=3\r\n"
                                       << "plain 1+2=3\r\n";
        // The byte 0x98, which no ANSI character owns, carries И.
        QTest::newRow("И encoded")
            << CodePageConversion::Utf8Encode << QString::fromUtf8("И") << ansiText("\xD0\x98");
        QTest::newRow("И decoded")
            << CodePageConversion::Utf8Decode << ansiText("\xD0\x98") << QString::fromUtf8("И");
        // A decoded character the ANSI page lacks becomes a single "?", however many bytes it
        // took: three in this row, four in the next.
        QTest::newRow("decoded character outside ANSI") << CodePageConversion::Utf8Decode
                                                        << ansiText(
                                                               "a\xE2\x98\xBA"
                                                               "b")
                                                        << "a?b";
        QTest::newRow("decoded character outside the plane")
            << CodePageConversion::Utf8Decode << ansiText("\xF0\x9F\x98\x80") << "?";

        // DOS text read as Windows text, and back.
        QTest::newRow("OEM to ANSI")
            << CodePageConversion::OemToAnsi << ansiText("\x8F\xE0\xA8\xA2\xA5\xE2")
            << QString::fromUtf8("Привет");
        QTest::newRow("ANSI to OEM") << CodePageConversion::AnsiToOem << QString::fromUtf8("Привет")
                                     << ansiText("\x8F\xE0\xA8\xA2\xA5\xE2");
        // The expected result is the OEM page's own characters for these bytes, spelt with oemText
        // rather than written out.
        QTest::newRow("OEM box drawing to ANSI")
            << CodePageConversion::OemToAnsi << ansiText("\xCD\xBA") << oemText("\xCD\xBA");
        // This character exists in ANSI but has no OEM byte, so AnsiToOem writes "?" in its place.
        QTest::newRow("ANSI character missing in OEM")
            << CodePageConversion::AnsiToOem << QString::fromUtf8("a«b") << "a?b";

        // Characters neither code page has become "?", never a control code.
        const QString smile = QString::fromUtf8("x☺y\U0001F600z");
        // The same mixed input runs through all four conversions. The four-byte emoji, a surrogate
        // pair in the QString, also yields exactly one "?", as "x?y?z" shows.
        for (const auto &[name, c] : {std::pair{"OEM to ANSI", CodePageConversion::OemToAnsi},
                                      std::pair{"ANSI to OEM", CodePageConversion::AnsiToOem},
                                      std::pair{"UTF-8 decode", CodePageConversion::Utf8Decode},
                                      std::pair{"UTF-8 encode", CodePageConversion::Utf8Encode}}) {
            QTest::addRow("outside both code pages, %s", name) << c << smile << "x?y?z";
        }
    }

    // A row must first convert at all, with the optional holding a value, before its text is
    // compared.
    void conversions() {
        QFETCH(CodePageConversion, conversion);
        QFETCH(QString, input);
        QFETCH(QString, output);
        const std::optional<QString> result = convertText(conversion, input);
        QVERIFY(result.has_value());
        QCOMPARE(*result, output);
    }

    void oemRoundTripGivesBackTheText_data() {
        QTest::addColumn<bool>("oemFirst");
        QTest::newRow("OEM -> Ansi, then Ansi -> OEM") << true;
        QTest::newRow("Ansi -> OEM, then OEM -> Ansi") << false;
    }

    // Collects every ANSI character from byte 0x20 up that the OEM page can also encode. It
    // converts them one way and then back: the first pass must change the text and the second must
    // restore it exactly.
    void oemRoundTripGivesBackTheText() {
        QFETCH(bool, oemFirst);
        // Every character both code pages hold.
        QString text;
        for (int b = 0x20; b < 256; ++b) {
            const QChar c = ByteCodePage::ansi().decode(std::uint8_t(b));
            if (ByteCodePage::oem().encode(c.unicode()) >= 0)
                text.append(c);
        }
        // Guards against the loop collecting too little for the round trip to mean anything.
        QVERIFY(text.contains(QChar(0x0428)) && text.contains(QChar(0x0401)));  // Ш, Ё
        const auto first = oemFirst ? CodePageConversion::OemToAnsi : CodePageConversion::AnsiToOem;
        const auto second =
            oemFirst ? CodePageConversion::AnsiToOem : CodePageConversion::OemToAnsi;
        const QString there = *convertText(first, text);
        // If the first pass changed nothing, the comparison below would prove nothing.
        QVERIFY(there != text);
        QCOMPARE(*convertText(second, there), text);
    }

    // Per these rows: empty text stays empty, and a final CRLF is added only when missing. Inner
    // empty lines are kept, and a picture's object replacement character is dropped.
    void inputIsTheParagraphsEndingInABreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("input");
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
};

// Runs each private slot as a test function, each _data slot feeding the slot of the same name.
QTEST_MAIN(TestCodePageConversion)
#include "test_code_page_conversion.moc"
