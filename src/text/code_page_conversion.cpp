#include "text/code_page_conversion.h"

#include <QStringDecoder>

namespace velto::text {

namespace {

constexpr char16_t kQuestion = u'?';

// Walks the text by characters: a surrogate pair is one character, which no
// single-byte code page holds.
template <typename F>
void forEachCharacter(const QString &text, F &&f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
                ++i;
            f(char16_t(0xFFFF), true);
        } else {
            f(c.unicode(), false);
        }
    }
}

// The ANSI bytes of the text; a character the code page lacks is "?".
QByteArray ansiBytes(const QString &text) {
    const ByteCodePage &ansi = ByteCodePage::ansi();
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachCharacter(text, [&](char16_t ch, bool outside) {
        const int b = outside ? -1 : ansi.encode(ch);
        bytes.append(char(b < 0 ? kQuestion : b));
    });
    return bytes;
}

// Maps every character through the byte `from` gives it into the character
// `to` reads from that byte.
QString throughBytes(const QString &text, const ByteCodePage &from, const ByteCodePage &to) {
    QString out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char16_t ch, bool outside) {
        const int b = outside ? -1 : from.encode(ch);
        out.append(b < 0 ? QChar(kQuestion) : to.decode(std::uint8_t(b)));
    });
    return out;
}

QString utf8Encode(const QString &text) {
    // Each ANSI byte stands for one character of the code page, whose UTF-8
    // bytes are shown one ANSI character each; 256 results cover every input.
    static const std::array<QString, 256> shown = [] {
        std::array<QString, 256> table;
        const ByteCodePage &ansi = ByteCodePage::ansi();
        for (int b = 0; b < 256; ++b) {
            const QByteArray utf8 = QString(ansi.decode(std::uint8_t(b))).toUtf8();
            for (const char u : utf8) table[b].append(ansi.decode(std::uint8_t(u)));
        }
        return table;
    }();
    QString out;
    out.reserve(text.size() * 2);
    for (const char b : ansiBytes(text)) out.append(shown[std::uint8_t(b)]);
    return out;
}

std::optional<QString> utf8Decode(const QString &text) {
    // A byte order mark at the start is a character like any other: the
    // decoder must not drop it unseen. Stateless: a sequence cut off at the
    // end is an error, not something to wait for.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(ansiBytes(text));
    if (decoder.hasError())
        return std::nullopt;
    // Back to the characters the ANSI code page holds.
    const ByteCodePage &ansi = ByteCodePage::ansi();
    return throughBytes(decoded, ansi, ansi);
}

}  // namespace

ByteCodePage::ByteCodePage(const char *name) {
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    QStringDecoder decoder(name);
    const QString text = decoder.decode(all);
    Q_ASSERT(decoder.isValid() && text.size() == 256);
    for (int i = 0; i < 256; ++i) {
        // Both code pages keep ASCII as it is; ICU's IBM866 swaps three
        // control codes the IBM way, which the DOS code page does not.
        toUnicode_[i] = i < 0x80 || text.size() != 256 ? char16_t(i) : text.at(i).unicode();
    }
    fromUnicode_.fill(-1);
    for (int i = 255; i >= 0; --i) fromUnicode_[toUnicode_[i]] = std::int16_t(i);
}

const ByteCodePage &ByteCodePage::ansi() {
    static const ByteCodePage page("windows-1251");
    return page;
}

const ByteCodePage &ByteCodePage::oem() {
    static const ByteCodePage page("IBM866");
    return page;
}

std::optional<QString> convertText(CodePageConversion conversion, const QString &text) {
    const ByteCodePage &ansi = ByteCodePage::ansi();
    const ByteCodePage &oem = ByteCodePage::oem();
    switch (conversion) {
        case CodePageConversion::OemToAnsi:
            return throughBytes(text, ansi, oem);
        case CodePageConversion::AnsiToOem:
            return throughBytes(text, oem, ansi);
        case CodePageConversion::Utf8Decode:
            return utf8Decode(text);
        case CodePageConversion::Utf8Encode:
            return utf8Encode(text);
    }
    return std::nullopt;
}

QString conversionInput(const QString &editorText) {
    QString text = editorText;
    // A picture's place holder without its picture would only become "?".
    text.remove(QChar::ObjectReplacementCharacter);
    if (!text.isEmpty() && !text.endsWith(u"\r\n"))
        text += u"\r\n";
    return text;
}

}  // namespace velto::text
