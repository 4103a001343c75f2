#pragma once

#include <cstddef>
#include <string_view>

namespace velto::formats::rtf {

// A control word keeps this many letters at most; the rest of a longer one is
// read past, so that no word can make the reader hold more.
constexpr std::size_t kMaxWordLength = 32;

enum class TokenKind : unsigned char {
    GroupOpen,      // {
    GroupClose,     // }
    ControlWord,    // a backslash, letters and an optional signed number
    ControlSymbol,  // a backslash and one byte that is neither a letter nor '
    HexByte,        // \' and two hexadecimal digits
    Binary,         // \binN and the N bytes that follow it
    Text,           // bytes that are none of the above
};

// One piece of an RTF stream as the lexer sees it, before it means anything.
struct Token {
    TokenKind kind = TokenKind::Text;
    // ControlWord: the word's letters; Binary and Text: the bytes themselves.
    std::string_view text;
    // ControlWord and Binary: the number after the word, when there is one.
    int param = 0;
    bool hasParam = false;
    // ControlSymbol: the byte after the backslash; HexByte: the byte it gives.
    unsigned char byte = 0;
};

// Splits an RTF stream into tokens, one at a time and on demand, so that the
// parser can stop wherever the document ends. Line breaks between tokens only
// lay the file out and are left out. A broken \' escape gives no token: one
// digit after it is dropped, no digit leaves what follows as it is.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view data) : p_(data.data()), end_(data.data() + data.size()) {}

    // Fills token with the next one; false at the end of the data. Defined
    // below, in the header, so that the parser's loop takes it inline.
    bool next(Token &token);

private:
    static constexpr bool isLetter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
    const char *controlWord(const char *p, Token &token) const;

    const char *p_;
    const char *end_;
};

// The value of a hexadecimal digit, or -1 for any other byte.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The lexing functions walk a local copy of the position and store it once: a
// member stepped byte by byte would be written back before every read.
inline bool Tokenizer::next(Token &token) {
    const char *p = p_;
    const char *const end = end_;
    while (p < end) {
        const char c = *p;
        if (c == '{' || c == '}') {
            p_ = p + 1;
            token.kind = c == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose;
            return true;
        }
        if (c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        if (c != '\\') {
            const char *start = p;
            while (p < end && *p != '{' && *p != '}' && *p != '\\' && *p != '\r' && *p != '\n') ++p;
            p_ = p;
            token.kind = TokenKind::Text;
            token.text = std::string_view(start, std::size_t(p - start));
            return true;
        }
        ++p;
        if (p >= end)
            break;
        const char d = *p;
        if (isLetter(d)) {
            p_ = controlWord(p, token);
            return true;
        }
        if (d != '\'') {
            p_ = p + 1;
            token.kind = TokenKind::ControlSymbol;
            token.byte = static_cast<unsigned char>(d);
            return true;
        }
        ++p;
        const int high = p < end ? hexDigitValue(*p) : -1;
        const int low = end - p > 1 ? hexDigitValue(p[1]) : -1;
        if (high >= 0 && low >= 0) {
            p_ = p + 2;
            token.kind = TokenKind::HexByte;
            token.byte = static_cast<unsigned char>(high << 4 | low);
            return true;
        }
        if (high >= 0)
            ++p;
    }
    p_ = end;
    return false;
}

}  // namespace velto::formats::rtf
