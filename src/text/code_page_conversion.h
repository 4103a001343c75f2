#pragma once

// The code-page conversions of a sheet's text: between the DOS (OEM) and
// Windows (ANSI) Cyrillic code pages, and to and from UTF-8 shown byte by byte
// in the ANSI code page. The editor holds Unicode characters; each is taken
// as the byte the code page gives it, so characters that the code page lacks
// cannot take part and become "?".

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace velto::text {

enum class CodePageConversion {
    OemToAnsi,   // text read in the wrong code page: its ANSI bytes meant as OEM
    AnsiToOem,   // the reverse: each character as its OEM byte, shown as ANSI
    Utf8Decode,  // the ANSI bytes read as UTF-8
    Utf8Encode,  // each character's UTF-8 bytes, one ANSI character a byte
};

// A single-byte code page as tables taken once from Qt's converters.
class ByteCodePage {
public:
    static const ByteCodePage &ansi();  // windows-1251
    static const ByteCodePage &oem();   // IBM866

    QChar decode(std::uint8_t byte) const { return QChar(toUnicode_[byte]); }
    // -1 when the code page has no byte for the character.
    int encode(char16_t ch) const { return fromUnicode_[ch]; }

private:
    explicit ByteCodePage(const char *name);
    std::array<char16_t, 256> toUnicode_{};
    std::array<std::int16_t, 65536> fromUnicode_{};
};

// The converted text; nullopt when a UTF-8 decode meets bytes that are no
// valid UTF-8, so that the caller can leave the text as it was.
std::optional<QString> convertText(CodePageConversion conversion, const QString &text);

// The editor's text as the conversions take it: its paragraphs (a line wrapped
// on screen stays one line) with CR LF breaks, pictures left out, and a line
// break at the end of a text that has none.
QString conversionInput(const QString &editorText);

}  // namespace velto::text
