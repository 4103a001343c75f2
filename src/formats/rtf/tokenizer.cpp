#include "formats/rtf/tokenizer.h"

#include <algorithm>
#include <limits>

namespace velto::formats::rtf {

namespace {

// Digits past this value are read but no longer counted: any run of them
// stays a number that the clamp to int then bounds.
constexpr long long kNumberCeiling = 100000000000LL;

}  // namespace

const char *Tokenizer::controlWord(const char *p, Token &token) const {
    const char *const end = end_;
    const char *start = p;
    while (p < end && isLetter(*p)) ++p;
    const std::string_view word(start,
                                std::min<std::size_t>(std::size_t(p - start), kMaxWordLength));
    bool negative = false;
    if (end - p > 1 && *p == '-' && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    long long number = 0;
    bool hasParam = false;
    while (p < end && isDigit(*p)) {
        hasParam = true;
        if (number < kNumberCeiling)
            number = number * 10 + (*p - '0');
        ++p;
    }
    // One space ends the word and is no text.
    if (p < end && *p == ' ')
        ++p;
    if (negative)
        number = -number;
    token.kind = TokenKind::ControlWord;
    token.text = word;
    token.hasParam = hasParam;
    token.param = int(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    if (word == "bin") {
        // The bytes after \binN are data, whatever they look like.
        const long long count = hasParam ? std::clamp<long long>(token.param, 0, end - p) : 0;
        token.kind = TokenKind::Binary;
        token.text = std::string_view(p, std::size_t(count));
        p += count;
    }
    return p;
}

}  // namespace velto::formats::rtf
