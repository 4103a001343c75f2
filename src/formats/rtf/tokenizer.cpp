#include "formats/rtf/tokenizer.h"

#include <algorithm>
#include <limits>

namespace velto::formats::rtf {

namespace {

// Digits past this value are read but no longer counted: any run of them
// stays a number that the clamp to int then bounds.
constexpr long long kNumberCeiling = 100000000000LL;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Tokenizer::next(Token &token) {
    while (p_ < end_) {
        const char c = *p_;
        if (c == '{' || c == '}') {
            ++p_;
            token.kind = c == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose;
            return true;
        }
        if (c == '\r' || c == '\n') {
            ++p_;
            continue;
        }
        if (c != '\\') {
            const char *start = p_;
            while (p_ < end_ && *p_ != '{' && *p_ != '}' && *p_ != '\\' && *p_ != '\r' &&
                   *p_ != '\n')
                ++p_;
            token.kind = TokenKind::Text;
            token.text = std::string_view(start, std::size_t(p_ - start));
            return true;
        }
        ++p_;
        if (p_ >= end_)
            return false;
        const char d = *p_;
        if (isLetter(d)) {
            controlWord(token);
            return true;
        }
        if (d != '\'') {
            ++p_;
            token.kind = TokenKind::ControlSymbol;
            token.byte = static_cast<unsigned char>(d);
            return true;
        }
        ++p_;
        const int high = p_ < end_ ? hexDigitValue(*p_) : -1;
        const int low = end_ - p_ > 1 ? hexDigitValue(p_[1]) : -1;
        if (high >= 0 && low >= 0) {
            p_ += 2;
            token.kind = TokenKind::HexByte;
            token.byte = static_cast<unsigned char>(high << 4 | low);
            return true;
        }
        if (high >= 0)
            ++p_;
    }
    return false;
}

void Tokenizer::controlWord(Token &token) {
    const char *start = p_;
    while (p_ < end_ && isLetter(*p_)) ++p_;
    token.kind = TokenKind::ControlWord;
    token.text =
        std::string_view(start, std::min<std::size_t>(std::size_t(p_ - start), kMaxWordLength));
    bool negative = false;
    if (end_ - p_ > 1 && *p_ == '-' && isDigit(p_[1])) {
        negative = true;
        ++p_;
    }
    long long number = 0;
    token.hasParam = false;
    while (p_ < end_ && isDigit(*p_)) {
        token.hasParam = true;
        if (number < kNumberCeiling)
            number = number * 10 + (*p_ - '0');
        ++p_;
    }
    // One space ends the word and is no text.
    if (p_ < end_ && *p_ == ' ')
        ++p_;
    if (negative)
        number = -number;
    token.param = int(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    if (token.text == "bin") {
        // The bytes after \binN are data, whatever they look like.
        const long long count =
            token.hasParam ? std::clamp<long long>(token.param, 0, end_ - p_) : 0;
        token.kind = TokenKind::Binary;
        token.text = std::string_view(p_, std::size_t(count));
        p_ += count;
    }
}

}  // namespace velto::formats::rtf
