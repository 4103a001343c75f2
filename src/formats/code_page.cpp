/*
 * Converts between charset numbers, code page numbers and the codec names QStringDecoder takes,
 * and decodes bytes of those pages. SingleByteCodePage builds two tables once per page, byte to
 * Unicode and back, by decoding every byte value. get() keeps each page in a cache that lasts for
 * the whole process. Double-byte pages are decoded one character at a time through
 * decodeDoubleByte, with isLeadByte telling whether a trail byte follows. The symbol page is
 * decoded through a fixed table. codePageName() is the only path to a decoder, so a page it does
 * not name has none.
 */
#include "formats/code_page.h"

#include <QHash>
#include <QStringDecoder>

#include <memory>

namespace velto::formats {

namespace {

// Adobe's Symbol encoding, 0x20 to 0xFF; zero marks bytes without a Unicode
// equivalent.
// clang-format off
constexpr char16_t kSymbolTable[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};
// clang-format on

}  // namespace

SingleByteCodePage::SingleByteCodePage(int codePage) {
    // All 256 byte values in order, so when the decoder yields one unit per byte, unit i of the
    // result is byte i's character.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    QStringDecoder decoder(codePageName(codePage).constData());
    const QString text = decoder.decode(all);
    for (int i = 0; i < 256; ++i) {
        // A converter that yields anything but one unit per byte is no
        // single-byte code page; fall back to Latin-1 for that byte.
        const char16_t ch = text.size() == 256 ? text.at(i).unicode() : char16_t(i);
        toUnicode_[i] = ch;
    }
    // Walking downward writes the lowest byte last, so where several bytes decode to the same
    // character, the reverse map gives the lowest of them.
    for (int i = 255; i >= 0; --i) {
        const char16_t ch = toUnicode_[i];
        // Bytes that decode to U+FFFD or 0x1A get no reverse entry, so the replacement character
        // never encodes back to one of them; 0x1A is then mapped to itself.
        if (ch != 0xFFFD && ch != 0x1A)
            fromUnicode_[ch] = static_cast<std::uint8_t>(i);
    }
    fromUnicode_[0x1A] = 0x1A;
}

const SingleByteCodePage *SingleByteCodePage::get(int codePage) {
    static QHash<int, std::shared_ptr<const SingleByteCodePage>> cache;
    // These pages get nullptr before the cache is consulted and are never cached; their text goes
    // through decodeDoubleByte or symbolToUnicode instead.
    if (isDoubleByteCodePage(codePage) || codePage == kSymbolCodePage)
        return nullptr;
    const auto it = cache.constFind(codePage);
    if (it != cache.constEnd())
        return it->get();
    // A page with no name, or one the decoder does not support, is cached as nullptr, so later
    // calls return nullptr from the cache without trying the decoder again.
    if (codePageName(codePage).isEmpty() ||
        !QStringDecoder(codePageName(codePage).constData()).isValid()) {
        cache.insert(codePage, nullptr);
        return nullptr;
    }
    // The cache keeps the page alive for the rest of the process, so the returned pointer stays
    // valid.
    std::shared_ptr<const SingleByteCodePage> page(new SingleByteCodePage(codePage));
    cache.insert(codePage, page);
    return page.get();
}

const SingleByteCodePage &SingleByteCodePage::windows1251() {
    // Looked up on the first call only; later calls reuse the pointer.
    static const SingleByteCodePage *page = get(1251);
    return *page;
}

// Charset 1 gives 0, which codePageName does not name, so get(0) returns nullptr; charset 2 gives
// the symbol page, and any charset not listed gives -1.
int codePageForCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;
        case 1:
            return 0;
        case 2:
            return kSymbolCodePage;
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 79:
            return 10003;
        case 80:
            return 10008;
        case 81:
            return 10002;
        case 83:
            return 10005;
        case 84:
            return 10004;
        case 85:
            return 10006;
        case 86:
            return 10081;
        case 87:
            return 10021;
        case 88:
            return 10029;
        case 89:
            return 10007;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return -1;
    }
}

// The reverse of codePageForCharset only for the pages listed here; any other page gives 1, so
// 10000, which codePageForCharset gives for 77, comes back as 1, not 77.
int charsetForCodePage(int codePage) {
    switch (codePage) {
        case 1252:
            return 0;
        case 932:
            return 128;
        case 949:
            return 129;
        case 936:
            return 134;
        case 950:
            return 136;
        case 1253:
            return 161;
        case 1254:
            return 162;
        case 1258:
            return 163;
        case 1255:
            return 177;
        case 1256:
            return 178;
        case 1257:
            return 186;
        case 1251:
            return 204;
        case 874:
            return 222;
        case 1250:
            return 238;
        case 437:
            return 254;
        case 850:
            return 255;
        default:
            return 1;
    }
}

// Only these four pages take lead bytes; get() refuses them.
bool isDoubleByteCodePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// A lead byte means the next byte is its trail, and the two form one character; on any page not
// listed, no byte leads.
bool isLeadByte(int codePage, unsigned char byte) {
    switch (codePage) {
        case 932:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

// A negative trail decodes the lead byte alone. Each call uses a fresh decoder, so no partial
// state carries over between characters; a page without a decoder yields one U+FFFD.
QString decodeDoubleByte(int codePage, unsigned char lead, int trail) {
    QByteArray bytes(1, static_cast<char>(lead));
    if (trail >= 0)
        bytes.append(static_cast<char>(trail));
    QStringDecoder decoder(codePageName(codePage).constData());
    if (!decoder.isValid())
        return QString(QChar(0xFFFD));
    return decoder.decode(bytes);
}

// Bytes below 0x20, and bytes whose table entry is zero, map into the private-use range as 0xF000
// plus the byte: 0x80 gives 0xF080.
char16_t symbolToUnicode(unsigned char byte) {
    if (byte >= 0x20) {
        const char16_t ch = kSymbolTable[byte - 0x20];
        if (ch != 0)
            return ch;
    }
    return char16_t(0xF000 + byte);
}

// Every page not listed gives an empty name, which get() treats as having no single-byte table.
QByteArray codePageName(int codePage) {
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 866:
            return "IBM866";
        case 874:
            return "windows-874";
        case 932:
            return "windows-932";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1250:
            return "windows-1250";
        case 1251:
            return "windows-1251";
        case 1252:
            return "windows-1252";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        case 10000:
            return "macintosh";
        case 10007:
            return "x-mac-cyrillic";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 28591:
            return "ISO-8859-1";
        case 28595:
            return "ISO-8859-5";
        default:
            return QByteArray();
    }
}

}  // namespace velto::formats
