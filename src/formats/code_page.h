#pragma once

// Windows code pages as RTF and plain-text files use them. The byte tables are
// taken once from Qt's ICU-backed converters; only the Symbol font, which no
// converter knows, has a table of its own.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace velto::formats {

class SingleByteCodePage {
public:
    // nullptr for double-byte or unknown code pages.
    static const SingleByteCodePage *get(int codePage);
    static const SingleByteCodePage &windows1251();

    char16_t decode(unsigned char byte) const { return toUnicode_[byte]; }
    // -1 when the code page cannot hold the character.
    int encode(char16_t ch) const {
        const auto it = fromUnicode_[ch];
        return it == 0 && ch != 0 ? -1 : it;
    }

private:
    explicit SingleByteCodePage(int codePage);
    std::array<char16_t, 256> toUnicode_{};
    std::array<std::uint8_t, 65536> fromUnicode_{};
};

// The code page a Windows character set number stands for; 0 when the set
// defers to the document's code page (DEFAULT_CHARSET) and -1 when unknown.
// The symbol set (2) answers kSymbolCodePage.
constexpr int kSymbolCodePage = 42;
int codePageForCharset(int charset);

// The character set a Windows code page belongs to (1251 -> 204); 1 when none.
int charsetForCodePage(int codePage);

bool isDoubleByteCodePage(int codePage);
bool isLeadByte(int codePage, unsigned char byte);
// Decodes one lead/trail pair (or a lone byte when trail < 0).
QString decodeDoubleByte(int codePage, unsigned char lead, int trail);

// The Symbol font's glyph for a byte as Unicode; bytes without an equivalent
// go to the private-use page U+F000 as Windows maps them.
char16_t symbolToUnicode(unsigned char byte);

// Name of a code page for Qt's converters, empty when unknown.
QByteArray codePageName(int codePage);

}  // namespace velto::formats
