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

    // Fills token with the next one; false at the end of the data.
    bool next(Token &token);

private:
    void controlWord(Token &token);

    const char *p_;
    const char *end_;
};

// The value of a hexadecimal digit, or -1 for any other byte.
int hexDigitValue(char c);

}  // namespace velto::formats::rtf
