// The RTF lexer on its own: what each byte sequence becomes as tokens, and the
// bounds it keeps on hostile input, before the parser gives tokens a meaning.

#include "formats/rtf/tokenizer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QTest>

#include <string_view>

using namespace velto::formats::rtf;

namespace {

// Bytes as a test row writes them: printable ASCII as it is, the rest as <hh>.
QByteArray shown(std::string_view bytes) {
    // Printable ASCII means 0x20 to 0x7E here, so a space stays a space. CR, LF, NUL and every
    // byte from 0x7F up become escapes: 0x0d shows as <0d>, and 0xe9 as <e9>.
    QByteArray result;
    for (const char c : bytes) {
        // Without the cast, a high byte such as 0xe9 would be a negative char and would fail the
        // range test as a negative number.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            result.append(c);
        else
            result.append('<')
                .append(QByteArray::number(byte, 16).rightJustified(2, '0'))
                .append('>');
    }
    return result;
}

// The tokens of data, one word each: { } \word \wordN \symbol 'hh bin[bytes] [text].
QByteArray tokens(const QByteArray &data) {
    // The view points into data's buffer, so data must outlive the tokenizer. The explicit size
    // lets embedded NUL bytes through.
    Tokenizer tokenizer(std::string_view(data.constData(), std::size_t(data.size())));
    QByteArrayList parts;
    Token token;
    // next fills token and returns false once the input is used up, so the loop collects every
    // token in order.
    while (tokenizer.next(token)) {
        switch (token.kind) {
            case TokenKind::GroupOpen:
                parts.append("{");
                break;
            case TokenKind::GroupClose:
                parts.append("}");
                break;
            case TokenKind::ControlWord:
                // The number is printed only when hasParam is set, which is what tells \b apart
                // from \b0 in the expected strings.
                parts.append('\\' + shown(token.text) +
                             (token.hasParam ? QByteArray::number(token.param) : QByteArray()));
                break;
            case TokenKind::ControlSymbol:
                parts.append(
                    '\\' + shown(std::string_view(reinterpret_cast<const char *>(&token.byte), 1)));
                break;
            case TokenKind::HexByte:
                // Hex bytes print without the backslash and always as two lowercase digits, so
                // input C0 shows as 'c0.
                parts.append('\'' + QByteArray::number(token.byte, 16).rightJustified(2, '0'));
                break;
            case TokenKind::Binary:
                // Binary and text both print through shown, and only the bin prefix tells them
                // apart.
                parts.append("bin[" + shown(token.text) + ']');
                break;
            case TokenKind::Text:
                parts.append('[' + shown(token.text) + ']');
                break;
        }
    }
    // Tokens are joined by single spaces, so empty input gives an empty array, as the empty row
    // expects.
    return parts.join(' ');
}

}  // namespace

class TestRtfTokenizer : public QObject {
    Q_OBJECT

private slots:
    void tokens_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // Thirty-two letters is the longest control word the rows expect to come through whole.
        // The longer rows show that letters beyond it are dropped while the number after them is
        // still read.
        const QByteArray letters32(32, 'a');
        // An overlong number must be consumed to its end and clamped to the int range: the rows
        // expect 2147483647 or -2147483648, with the following text intact.
        const QByteArray digits(1000000, '9');

        // Groups.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("braces") << QByteArray("{}") << QByteArray("{ }");
        QTest::newRow("nested groups") << QByteArray("{{a}b}") << QByteArray("{ { [a] } [b] }");
        // Braces are not matched at this level: stray closers and an unclosed opener still come
        // out as tokens.
        QTest::newRow("unbalanced") << QByteArray("}}{") << QByteArray("} } {");
        QTest::newRow("a document")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hi\\par}")
            << QByteArray(
                   "{ \\rtf1 \\ansi { \\fonttbl { \\f0 [Arial;] } } \\f0 \\fs20 [Hi] \\par }");

        // Control words and their numbers.
        QTest::newRow("word") << QByteArray("\\par") << QByteArray("\\par");
        QTest::newRow("word and number") << QByteArray("\\fs24") << QByteArray("\\fs24");
        QTest::newRow("zero") << QByteArray("\\b0") << QByteArray("\\b0");
        QTest::newRow("negative") << QByteArray("\\li-720") << QByteArray("\\li-720");
        // A minus counts as part of the number only when a digit follows; otherwise the word has
        // no number and the minus starts text.
        QTest::newRow("minus without digit") << QByteArray("\\li-x") << QByteArray("\\li [-x]");
        QTest::newRow("minus at the end") << QByteArray("\\li-") << QByteArray("\\li [-]");
        // One space after a control word is its delimiter and is consumed; a second space, as in
        // the next row, belongs to the text.
        QTest::newRow("space ends a word") << QByteArray("\\b bold") << QByteArray("\\b [bold]");
        QTest::newRow("second space is text") << QByteArray("\\b  x") << QByteArray("\\b [ x]");
        // After the delimiting space, a digit is plain text, not the word's number.
        QTest::newRow("digit after the space") << QByteArray("\\b 1") << QByteArray("\\b [1]");
        QTest::newRow("word ends at a sign") << QByteArray("\\par;x") << QByteArray("\\par [;x]");
        QTest::newRow("words back to back")
            << QByteArray("\\b\\i0\\ul") << QByteArray("\\b \\i0 \\ul");
        QTest::newRow("capitals") << QByteArray("\\ParD") << QByteArray("\\ParD");
        QTest::newRow("int max") << QByteArray("\\fs2147483647") << QByteArray("\\fs2147483647");
        // One past int max saturates to 2147483647 rather than wrapping; one past int min likewise
        // stays at -2147483648.
        QTest::newRow("past int max")
            << QByteArray("\\fs2147483648") << QByteArray("\\fs2147483647");
        QTest::newRow("int min") << QByteArray("\\fs-2147483648") << QByteArray("\\fs-2147483648");
        QTest::newRow("past int min")
            << QByteArray("\\fs-2147483649") << QByteArray("\\fs-2147483648");
        QTest::newRow("twenty digits, then text")
            << QByteArray("\\fs99999999999999999999x") << QByteArray("\\fs2147483647 [x]");
        QTest::newRow("a million digits")
            << QByteArray("\\u" + digits + " x") << QByteArray("\\u2147483647 [x]");
        QTest::newRow("a million digits, negative")
            << QByteArray("\\u-" + digits) << QByteArray("\\u-2147483648");
        QTest::newRow("32 letters")
            << QByteArray('\\' + letters32 + "1") << QByteArray('\\' + letters32 + "1");
        // The 33rd letter b is dropped, leaving the 32 a's, and 7 still becomes the number.
        QTest::newRow("33 letters")
            << QByteArray('\\' + letters32 + "b7 x") << QByteArray('\\' + letters32 + "7 [x]");
        QTest::newRow("a million letters") << QByteArray('\\' + QByteArray(1000000, 'z') + "-5;")
                                           << QByteArray('\\' + QByteArray(32, 'z') + "-5 [;]");

        // Control symbols.
        QTest::newRow("symbols") << QByteArray("\\~\\-\\_\\*\\:\\|")
                                 << QByteArray("\\~ \\- \\_ \\* \\: \\|");
        QTest::newRow("escaped braces and backslash")
            << QByteArray("\\{\\}\\\\") << QByteArray("\\{ \\} \\\\");
        // A backslash before CR or LF makes a control symbol of the line break, unlike bare line
        // breaks, which the text rows show being dropped.
        QTest::newRow("line breaks after a backslash")
            << QByteArray("\\\r\\\n") << QByteArray("\\<0d> \\<0a>");
        // A digit right after a backslash is a symbol, not the number of an empty word; the same
        // holds for the minus in the next row.
        QTest::newRow("digit") << QByteArray("\\1x") << QByteArray("\\1 [x]");
        QTest::newRow("minus and digit") << QByteArray("\\-5") << QByteArray("\\- [5]");
        QTest::newRow("high byte") << QByteArray("\\\xe9") << QByteArray("\\<e9>");
        QTest::newRow("space after a symbol is text")
            << QByteArray("\\~ x") << QByteArray("\\~ [ x]");
        // A lone backslash at the very end yields no token.
        QTest::newRow("backslash at the end") << QByteArray("ab\\") << QByteArray("[ab]");

        // Hexadecimal bytes.
        QTest::newRow("hex") << QByteArray("\\'e9") << QByteArray("'e9");
        QTest::newRow("hex in capitals") << QByteArray("\\'C0\\'Ff") << QByteArray("'c0 'ff");
        QTest::newRow("hex nul") << QByteArray("\\'00") << QByteArray("'00");
        QTest::newRow("space after hex is text") << QByteArray("\\'e9 x") << QByteArray("'e9 [ x]");
        QTest::newRow("third digit is text") << QByteArray("\\'e9a") << QByteArray("'e9 [a]");
        // A hex escape with only one valid digit yields nothing. The escape and that digit are
        // dropped, and scanning resumes with the next byte, whether it is a brace, the end, a
        // letter or a control word.
        QTest::newRow("one digit at a group end") << QByteArray("{\\'e}") << QByteArray("{ }");
        QTest::newRow("one digit at the end") << QByteArray("a\\'e") << QByteArray("[a]");
        QTest::newRow("one digit before text") << QByteArray("\\'ez") << QByteArray("[z]");
        QTest::newRow("one digit before a word") << QByteArray("\\'e\\par") << QByteArray("\\par");
        // With no hex digit after the quote, only the escape is dropped and both letters become
        // text.
        QTest::newRow("no digit") << QByteArray("\\'zz") << QByteArray("[zz]");
        QTest::newRow("quote at the end") << QByteArray("\\'") << QByteArray();

        // Binary data.
        QTest::newRow("bin") << QByteArray("\\bin3 a}b{") << QByteArray("bin[a}b] {");
        QTest::newRow("bin takes backslashes")
            << QByteArray("\\bin4 \\{}\\x") << QByteArray("bin[\\{}\\] [x]");
        QTest::newRow("bin takes line breaks and nul")
            << QByteArray("\\bin3 \r\n\0x", 10) << QByteArray("bin[<0d><0a><00>] [x]");
        // Without a space, the counted bytes start right after the digits.
        QTest::newRow("bin without a space") << QByteArray("\\bin2ab") << QByteArray("bin[ab]");
        QTest::newRow("bin zero") << QByteArray("\\bin0 x") << QByteArray("bin[] [x]");
        // A missing or negative count gives an empty binary token, and what follows is read as
        // usual.
        QTest::newRow("bin without number") << QByteArray("\\bin x") << QByteArray("bin[] [x]");
        QTest::newRow("bin negative") << QByteArray("\\bin-5 ab") << QByteArray("bin[] [ab]");
        // A count beyond the input takes only what remains; a count past int max does the same.
        QTest::newRow("bin past the end") << QByteArray("\\bin100 abc") << QByteArray("bin[abc]");
        QTest::newRow("bin past int max")
            << QByteArray("\\bin99999999999999 abc") << QByteArray("bin[abc]");
        // Only the exact lowercase word bin switches to binary; a longer word or capitals stay
        // ordinary control words.
        QTest::newRow("longer word than bin")
            << QByteArray("\\binary3 abc") << QByteArray("\\binary3 [abc]");
        QTest::newRow("bin in capitals") << QByteArray("\\BIN3 abc") << QByteArray("\\BIN3 [abc]");

        // Text.
        QTest::newRow("line breaks left out")
            << QByteArray("a\r\nb\n\rc") << QByteArray("[a] [b] [c]");
        QTest::newRow("line breaks alone") << QByteArray("\r\n\r\n") << QByteArray();
        QTest::newRow("line break after a word")
            << QByteArray("\\par\r\nx") << QByteArray("\\par [x]");
        // Tabs and other control bytes stay inside text; only CR and LF are removed.
        QTest::newRow("tab and control bytes")
            << QByteArray("a\tb\x01") << QByteArray("[a<09>b<01>]");
        QTest::newRow("high bytes") << QByteArray("\xcf\xf0") << QByteArray("[<cf><f0>]");
        QTest::newRow("text around a group")
            << QByteArray("ab{cd}ef") << QByteArray("[ab] { [cd] } [ef]");
    }

    void tokens() {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        // The global qualifier is needed because the slot named tokens hides the free helper
        // inside the class.
        QCOMPARE(::tokens(data), expected);
    }

    // The end stays the end: a parser that asks again gets no more tokens.
    void endIsFinal() {
        // Four tokens are expected here: {, \b, [x] and }, since the space after the word is
        // consumed.
        const QByteArray data("{\\b x}");
        Tokenizer tokenizer(std::string_view(data.constData(), std::size_t(data.size())));
        Token token;
        int count = 0;
        while (tokenizer.next(token)) ++count;
        QCOMPARE(count, 4);
        // After next has returned false once, another call must still return false.
        QVERIFY(!tokenizer.next(token));
    }
};

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(TestRtfTokenizer)
#include "test_rtf_tokenizer.moc"
