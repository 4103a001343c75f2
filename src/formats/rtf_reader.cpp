#include "formats/rtf_reader.h"

#include "formats/code_page.h"
#include "formats/document_properties.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velto::formats {

namespace {

// Hostile input is bounded here: groups nest as deep as a file likes, but
// no more than this many distinct group states are kept (see Parser::own()),
// and numbers are clamped to what any property can use.
constexpr int kMaxGroupStates = 1 << 16;
// Bounds indents, list numbers and picture sizes; values this size leave room for the negation and
// scaling done on them later.
constexpr int kMaxNumber = 1 << 30;
// Limit for the displayed width and height once DocumentSink::picture has applied the scale
// factors.
constexpr int kMaxPictureSide = 10000;  // pixels, as shown
// Per-image cap given to QImageReader::setAllocationLimit, and also the total in megabytes that
// DocumentSink's picture budget starts from.
constexpr int kImageAllocationLimitMb = 256;

// What the innermost group's bytes and words feed: Normal is document text, Skip drops everything,
// the table and list kinds route words into the table being built, and Picture collects hex
// digits.
enum class Dest : unsigned char {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Picture,
    MarkText,  // \listtext, \pntext
    Pn,
    Container,  // \object, \shp, \field, \upr: only their result is text
};

// Old-style numbering from a \pn group; resolveList makes a list only of Bullet and Numbered, so
// Continue and None leave the paragraph unlisted.
enum class PnKind : unsigned char { None, Bullet, Numbered, Continue };

// Character formatting in RTF units. Equality decides where text runs split and when DocumentSink
// can reuse its cached format; the font and colour fields are table indices with -1 meaning none,
// and halfPoints 24 is 12 points.
struct CharState {
    // -1 only until resetChar puts the \deff font in.
    int font = -1;
    // Derived from the font by selectFont or refreshCodePages; no control word sets it directly.
    int codePage = 1252;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    UnderlineKind underline = UnderlineKind::None;
    int underlineColor = -1;
    int color = -1;
    int highlight = -1;
    int offset = 0;
    // 1 for superscript, -1 for subscript, 0 for neither, as \super, \sub and \nosupersub set it.
    int script = 0;

    bool operator==(const CharState &) const = default;
};

// Paragraph properties as the innermost group holds them when a paragraph ends; indents are twips,
// converted by twipsToPixels in the sink.
struct ParaState {
    int align = 0;  // 0 left, 1 centre, 2 right
    int left = 0;
    int first = 0;
    int right = 0;
    bool rtl = false;
    // \ls override number, 0 for no list-table list; level is \ilvl kept within 0..8.
    int ls = 0;
    int level = 0;
    PnKind pn = PnKind::None;
    QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
};

// The whole state a group inherits from the one around it and may change for itself and its inner
// groups.
struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Normal;
    int uc = 1;
};

// Nested groups that change nothing share one entry, so that depth alone
// costs no memory: count is how many groups, the innermost last, hold it.
struct GroupRun {
    Group group;
    qint64 count = 1;
};

// One \fonttbl entry. rawName gathers the name's bytes until ';', then finishFontName decodes it
// into name by the entry's code page; charset and cpg choose that page, and pitch is \fprq kept
// within 0..2.
struct FontEntry {
    QByteArray rawName;
    QString name;
    int charset = -1;
    int cpg = 0;
    int pitch = 0;
};

// What resolveList finds for a paragraph: a positive key names one list-table list and level, -1
// asks endParagraph for an old-style serial, which then becomes a key below zero.
struct ListRef {
    int key = 0;  // 0: not a list the editor can show
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int level = 0;
};

// One \pict group as read. data holds the bytes from hex digits or \bin, nibble the waiting high
// half of a byte or -1; picw, pich and the goal sizes are kept within 0..kMaxNumber and the scales
// within 1..1000 percent.
struct Picture {
    QString kind;  // control words naming the format
    bool png = false;
    bool jpeg = false;
    bool dib = false;
    QByteArray data;
    int picw = 0;
    int pich = 0;
    int goalw = 0;
    int goalh = 0;
    int scalex = 100;
    int scaley = 100;
    int nibble = -1;
};

// What the parser learns that the sink needs for formatting: fonts by \f number, colours by their
// index in \colortbl, and the document's direction.
struct Tables {
    QHash<int, FontEntry> fonts;
    std::vector<QColor> colors;
    bool rtlDocument = false;

    // Null when the number has no table entry, for instance \f7 with no font 7 defined.
    const FontEntry *font(int id) const {
        const auto it = fonts.constFind(id);
        return it == fonts.constEnd() ? nullptr : &*it;
    }
    // Index -1 or one past the table gives an invalid QColor, which formatFor treats as nothing to
    // set; an entry written as a bare ';' is stored invalid too.
    QColor color(int index) const {
        return index >= 0 && index < static_cast<int>(colors.size()) ? colors[index] : QColor();
    }
};

// Receives parsed content in document order: text runs with their state, pictures, one
// endParagraph per paragraph and one finish at the end.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void text(QStringView text, const CharState &state) = 0;
    virtual void picture(Picture &picture, const CharState &state) = 0;
    // empty is true when no text or picture went into the paragraph, so mark can give the empty
    // block its character format.
    virtual void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                              bool empty) = 0;
    virtual void finish() = 0;
};

// Ids for the words keywords() knows. Order matters: isDestinationKeyword takes every id from
// KwFontTbl to KwSkipDest as a destination.
enum Kw : int {
    KwUnknown = 0,
    // destinations handled
    KwFontTbl,
    KwColorTbl,
    KwListTable,
    KwList,
    KwListLevel,
    KwListOverrideTable,
    KwListOverride,
    KwPict,
    KwShpPict,
    KwShp,
    KwShpRslt,
    KwObject,
    KwResult,
    KwField,
    KwFldRslt,
    KwUpr,
    KwUd,
    KwListText,
    KwPnText,
    KwPn,
    KwNestTableProps,
    KwSkipDest,
    // text
    KwPar,
    KwLine,
    KwTab,
    KwPage,
    KwSect,
    KwCell,
    KwRow,
    KwNestRow,
    KwLquote,
    KwRquote,
    KwLdblquote,
    KwRdblquote,
    KwEmdash,
    KwEndash,
    KwBullet,
    KwEmspace,
    KwEnspace,
    KwQmspace,
    KwZwj,
    KwZwnj,
    KwLtrmark,
    KwRtlmark,
    KwU,
    KwUc,
    KwBin,
    // document
    KwAnsi,
    KwMac,
    KwPc,
    KwPca,
    KwAnsiCpg,
    KwDeff,
    KwRtlDoc,
    KwLtrDoc,
    // fonts and colours
    KwF,
    KwFcharset,
    KwCpg,
    KwFprq,
    KwRed,
    KwGreen,
    KwBlue,
    // character
    KwPlain,
    KwB,
    KwI,
    KwStrike,
    KwStriked,
    KwUl,
    KwUld,
    KwUldb,
    KwUlw,
    KwUlwave,
    KwUlth,
    KwUldash,
    KwUldashd,
    KwUldashdd,
    KwUlnone,
    KwUlc,
    KwFs,
    KwCf,
    KwCb,
    KwChcbpat,
    KwHighlight,
    KwUp,
    KwDn,
    KwSuper,
    KwSub,
    KwNoSuperSub,
    KwV,
    // paragraph
    KwPard,
    KwQl,
    KwQr,
    KwQc,
    KwQj,
    KwLi,
    KwRi,
    KwFi,
    KwLin,
    KwRin,
    KwRtlPar,
    KwLtrPar,
    KwLs,
    KwIlvl,
    // lists
    KwListId,
    KwLevelNfc,
    KwPnLvlBlt,
    KwPnLvlBody,
    KwPnLvlCont,
    KwPnLvl,
    KwPnDec,
    KwPnUcltr,
    KwPnLcltr,
    KwPnUcrm,
    KwPnLcrm,
    // pictures
    KwPicw,
    KwPich,
    KwPicwgoal,
    KwPichgoal,
    KwPicscalex,
    KwPicscaley,
    KwPngBlip,
    KwJpegBlip,
    KwDibitmap,
    KwPicFormat,
};

// Built once on first use; keys are string literals, so lookups with a string_view into the input
// need no copy. Several words share an id, such as nestcell with cell. Words not listed become
// KwUnknown and do nothing, except that after \* they make their group skipped.
const std::unordered_map<std::string_view, int> &keywords() {
    static const std::unordered_map<std::string_view, int> table = {
        {"fonttbl", KwFontTbl},
        {"colortbl", KwColorTbl},
        {"listtable", KwListTable},
        {"list", KwList},
        {"listlevel", KwListLevel},
        {"listoverridetable", KwListOverrideTable},
        {"listoverride", KwListOverride},
        {"pict", KwPict},
        {"shppict", KwShpPict},
        {"shp", KwShp},
        {"shprslt", KwShpRslt},
        {"object", KwObject},
        {"result", KwResult},
        {"field", KwField},
        {"fldrslt", KwFldRslt},
        {"upr", KwUpr},
        {"ud", KwUd},
        {"listtext", KwListText},
        {"pntext", KwPnText},
        {"pn", KwPn},
        {"nesttableprops", KwNestTableProps},
        // Destinations whose text is not part of the document.
        {"stylesheet", KwSkipDest},
        {"info", KwSkipDest},
        {"header", KwSkipDest},
        {"headerl", KwSkipDest},
        {"headerr", KwSkipDest},
        {"headerf", KwSkipDest},
        {"footer", KwSkipDest},
        {"footerl", KwSkipDest},
        {"footerr", KwSkipDest},
        {"footerf", KwSkipDest},
        {"footnote", KwSkipDest},
        {"annotation", KwSkipDest},
        {"nonesttables", KwSkipDest},
        {"xe", KwSkipDest},
        {"tc", KwSkipDest},
        {"tcn", KwSkipDest},
        {"nonshppict", KwSkipDest},
        {"fldinst", KwSkipDest},
        {"shpinst", KwSkipDest},
        {"objdata", KwSkipDest},
        {"objclass", KwSkipDest},
        {"objname", KwSkipDest},
        {"objalias", KwSkipDest},
        {"objsect", KwSkipDest},
        {"objitem", KwSkipDest},
        {"objtopic", KwSkipDest},
        {"filetbl", KwSkipDest},
        {"revtbl", KwSkipDest},
        {"rsidtbl", KwSkipDest},
        {"pnseclvl", KwSkipDest},
        {"leveltext", KwSkipDest},
        {"levelnumbers", KwSkipDest},
        {"listname", KwSkipDest},
        {"txe", KwSkipDest},
        {"rxe", KwSkipDest},
        {"author", KwSkipDest},
        {"title", KwSkipDest},
        {"subject", KwSkipDest},
        {"operator", KwSkipDest},
        {"comment", KwSkipDest},
        {"doccomm", KwSkipDest},
        {"keywords", KwSkipDest},
        {"company", KwSkipDest},
        {"template", KwSkipDest},
        {"ftnsep", KwSkipDest},
        {"ftnsepc", KwSkipDest},
        {"ftncn", KwSkipDest},
        {"aftnsep", KwSkipDest},
        {"aftnsepc", KwSkipDest},
        {"aftncn", KwSkipDest},
        {"private", KwSkipDest},
        {"falt", KwSkipDest},
        {"panose", KwSkipDest},
        {"fontemb", KwSkipDest},
        {"fontfile", KwSkipDest},
        {"pntxta", KwSkipDest},
        {"pntxtb", KwSkipDest},
        {"atnid", KwSkipDest},
        {"atnauthor", KwSkipDest},
        {"atntime", KwSkipDest},
        {"atnref", KwSkipDest},
        {"atndate", KwSkipDest},
        {"bkmkstart", KwSkipDest},
        {"bkmkend", KwSkipDest},
        {"sp", KwSkipDest},
        {"themedata", KwSkipDest},
        {"colorschememapping", KwSkipDest},
        {"datastore", KwSkipDest},
        {"latentstyles", KwSkipDest},
        {"generator", KwSkipDest},
        {"xmlnstbl", KwSkipDest},
        {"pgdsctbl", KwSkipDest},
        {"docvar", KwSkipDest},
        {"userprops", KwSkipDest},
        {"blipuid", KwSkipDest},
        {"picprop", KwSkipDest},
        {"lfolevel", KwSkipDest},
        // text
        {"par", KwPar},
        {"line", KwLine},
        {"tab", KwTab},
        {"page", KwPage},
        {"sect", KwSect},
        {"cell", KwCell},
        {"nestcell", KwCell},
        {"row", KwRow},
        {"nestrow", KwNestRow},
        {"lquote", KwLquote},
        {"rquote", KwRquote},
        {"ldblquote", KwLdblquote},
        {"rdblquote", KwRdblquote},
        {"emdash", KwEmdash},
        {"endash", KwEndash},
        {"bullet", KwBullet},
        {"emspace", KwEmspace},
        {"enspace", KwEnspace},
        {"qmspace", KwQmspace},
        {"zwj", KwZwj},
        {"zwnj", KwZwnj},
        {"ltrmark", KwLtrmark},
        {"rtlmark", KwRtlmark},
        {"u", KwU},
        {"uc", KwUc},
        {"bin", KwBin},
        // document
        {"ansi", KwAnsi},
        {"mac", KwMac},
        {"pc", KwPc},
        {"pca", KwPca},
        {"ansicpg", KwAnsiCpg},
        {"deff", KwDeff},
        {"rtldoc", KwRtlDoc},
        {"ltrdoc", KwLtrDoc},
        // fonts and colours
        {"f", KwF},
        {"fcharset", KwFcharset},
        {"cpg", KwCpg},
        {"fprq", KwFprq},
        {"red", KwRed},
        {"green", KwGreen},
        {"blue", KwBlue},
        // character
        {"plain", KwPlain},
        {"b", KwB},
        {"i", KwI},
        {"strike", KwStrike},
        {"striked", KwStriked},
        {"ul", KwUl},
        {"uld", KwUld},
        {"uldb", KwUldb},
        {"ulw", KwUlw},
        {"ulwave", KwUlwave},
        {"ulhwave", KwUlwave},
        {"ululdbwave", KwUlwave},
        {"ulth", KwUlth},
        {"ulthd", KwUlth},
        {"ulthdash", KwUlth},
        {"ulthdashd", KwUlth},
        {"ulthdashdd", KwUlth},
        {"ulthldash", KwUlth},
        {"uldash", KwUldash},
        {"ulldash", KwUldash},
        {"uldashd", KwUldashd},
        {"uldashdd", KwUldashdd},
        {"ulnone", KwUlnone},
        {"ulc", KwUlc},
        {"fs", KwFs},
        {"cf", KwCf},
        {"cb", KwCb},
        {"chcbpat", KwChcbpat},
        {"highlight", KwHighlight},
        {"up", KwUp},
        {"dn", KwDn},
        {"super", KwSuper},
        {"sub", KwSub},
        {"nosupersub", KwNoSuperSub},
        {"v", KwV},
        // paragraph
        {"pard", KwPard},
        {"ql", KwQl},
        {"qr", KwQr},
        {"qc", KwQc},
        {"qj", KwQj},
        {"qd", KwQj},
        {"li", KwLi},
        {"ri", KwRi},
        {"fi", KwFi},
        {"lin", KwLin},
        {"rin", KwRin},
        {"rtlpar", KwRtlPar},
        {"ltrpar", KwLtrPar},
        {"ls", KwLs},
        {"ilvl", KwIlvl},
        // lists
        {"listid", KwListId},
        {"levelnfc", KwLevelNfc},
        {"levelnfcn", KwLevelNfc},
        {"pnlvlblt", KwPnLvlBlt},
        {"pnlvlbody", KwPnLvlBody},
        {"pnlvlcont", KwPnLvlCont},
        {"pnlvl", KwPnLvl},
        {"pndec", KwPnDec},
        {"pnucltr", KwPnUcltr},
        {"pnlcltr", KwPnLcltr},
        {"pnucrm", KwPnUcrm},
        {"pnlcrm", KwPnLcrm},
        // pictures
        {"picw", KwPicw},
        {"pich", KwPich},
        {"picwgoal", KwPicwgoal},
        {"pichgoal", KwPichgoal},
        {"picscalex", KwPicscalex},
        {"picscaley", KwPicscaley},
        {"pngblip", KwPngBlip},
        {"jpegblip", KwJpegBlip},
        {"dibitmap", KwDibitmap},
        {"emfblip", KwPicFormat},
        {"wmetafile", KwPicFormat},
        {"macpict", KwPicFormat},
        {"pmmetafile", KwPicFormat},
        {"wbitmap", KwPicFormat},
        {"wbmbitspixel", KwPicFormat},
        {"wbmplanes", KwPicFormat},
        {"wbmwidthbytes", KwPicFormat},
    };
    return table;
}

// Words that open a destination; after \* only these are honoured.
bool isDestinationKeyword(int kw) {
    return kw >= KwFontTbl && kw <= KwSkipDest;
}

// Maps a \levelnfc value to a list style. Unlisted values fall back to decimal but still count as
// mapped; only 255 reports unmapped, so resolveList then treats the paragraph as outside any
// list-table list.
QTextListFormat::Style styleForLevelNumberFormat(int nfc, bool *mapped) {
    *mapped = true;
    switch (nfc) {
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        case 23:
            return QTextListFormat::ListDisc;
        case 255:
            *mapped = false;
            return QTextListFormat::ListDecimal;
        default:
            return QTextListFormat::ListDecimal;
    }
}

// Replaces each surrogate that is not part of a high-then-low pair with U+FFFD and steps over
// whole pairs. Mark text needs this because textChar appends it without pairing.
void replaceLoneSurrogates(QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar(0xFFFD);
    }
}

// Value of one hex digit in either case, -1 for any other byte.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A device-independent bitmap as RTF carries it lacks the file header that
// image readers look for; this adds one.
QByteArray bmpFromDib(const QByteArray &dib) {
    // Fewer than 16 bytes cannot hold the header size and bit count read below.
    if (dib.size() < 16)
        return {};
    auto le32 = [&](int at) {
        return quint32(uchar(dib[at])) | quint32(uchar(dib[at + 1])) << 8 |
               quint32(uchar(dib[at + 2])) << 16 | quint32(uchar(dib[at + 3])) << 24;
    };
    const quint32 headerSize = le32(0);
    // A header size below 12 or beyond the data leaves nothing a reader could use.
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    // Header of 40 bytes or more: bit count at 14, compression at 16, colours used at 32. With no
    // count given, up to 8 bits per pixel means 2^bits palette entries of 4 bytes each, for
    // instance 8 bits gives 256 × 4 = 1024 bytes; more than 256 entries are cut to 256.
    if (headerSize >= 40 && dib.size() >= 40) {
        const quint32 bits = uchar(dib[14]) | uchar(dib[15]) << 8;
        const quint32 compression = le32(16);
        quint32 used = le32(32);
        if (used == 0 && bits <= 8)
            used = 1u << bits;
        if (used > 256)
            used = 256;
        paletteBytes = used * 4;
        // With a plain 40-byte header, compression 3 or 6 puts colour masks after the header, 12
        // or 16 bytes of them.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    } else if (headerSize == 12) {
        const quint32 bits = uchar(dib[10]) | uchar(dib[11]) << 8;
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    // Pixels start after the 14-byte file header, the info header and the palette: a 40-byte
    // header at 8 bits with no count gives 14 + 40 + 1024 = 1078.
    const quint32 offset = 14 + headerSize + paletteBytes;
    const quint32 total = 14 + quint32(dib.size());
    QByteArray bmp;
    bmp.reserve(total);
    // File header: signature, total size, a zero word for the two reserved fields, then the pixel
    // offset, all little-endian.
    bmp.append("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    put32(total);
    put32(0);
    put32(offset);
    bmp.append(dib);
    return bmp;
}

// Decodes a picture unless its pixels would overrun what the document may
// still spend on pictures; budget is in bytes and shrinks with each picture.
QImage decodeImage(const QByteArray &data, const char *format, qint64 *budget) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kImageAllocationLimitMb);
    // size() reads only the header, so a picture too large or over budget is refused before any
    // pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 30000 || size.height() > 30000)
        return {};
    // Four bytes a pixel: a 1000 × 800 picture costs 3,200,000 bytes of the budget.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > *budget)
        return {};
    QImage image = reader.read();
    // The larger of estimate and actual size is charged; a failed read charges nothing.
    if (!image.isNull())
        *budget -= std::max<qint64>(bytes, image.sizeInBytes());
    return image;
}

// Reads one stream in one pass: run() splits the bytes into tokens and the handlers update the
// group stack and the tables and push content to the sink. tables() gives the parser's own tables,
// which a sink may read while they fill.
class Parser {
public:
    // Keeps references to the data and the sink, so both must outlive the parser.
    Parser(const QByteArray &data, Sink &sink) : data_(data), sink_(sink) {}
    const Tables &tables() const { return tables_; }
    void run();

private:
    // The innermost group's state, whether shared or not; changes go through own() or
    // changeGroup().
    const Group &top() const { return stack_.back().group; }
    Group *own();
    Group &changeGroup();
    // Flushing first ends the current run, so text read before the change goes out in its old
    // state.
    CharState &changeChar() {
        flushText();
        return changeGroup().ch;
    }
    void setDest(Dest dest);
    void pushGroup();
    void popGroup();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(unsigned char byte);
    void textChar(char16_t ch);
    void unicodeChar(int value);
    void hexByte(unsigned char byte);
    void flushText();
    void startContent();
    void endParagraph(bool always);
    void finishFontName();
    void selectFont(CharState &state, int id);
    void resetChar(CharState &state);
    void refreshCodePages();
    ListRef resolveList(const ParaState &para) const;
    // True when the paragraph is in a list-table list the editor numbers itself; its \listtext
    // mark is then dropped instead of shown.
    bool paragraphMapped() const { return resolveList(top().para).key != 0; }
    void emitPicture(Picture &picture);
    int docCodePageFor(const FontEntry *font) const;
    void decodeByte(unsigned char byte);

    const QByteArray &data_;
    Sink &sink_;
    Tables tables_;
    // Runs of groups, outermost first. The counts of all entries add up to depth_, so the
    // document's group stays at entry 0 until run() ends.
    std::vector<GroupRun> stack_;
    // Open groups, the document's own included.
    qint64 depth_ = 0;
    // Where a \* waits for the control word it marks: only that group's next
    // word takes it, as groups nested in between have their own words.
    qint64 ignorableDepth_ = -1;
    // Scratch state that changes past kMaxGroupStates are written into and lost.
    Group discarded_;
    // Code page for fonts that name none of their own, from \ansi, \mac, \pc, \pca or \ansicpg.
    int docCodePage_ = 1252;
    // The font \plain returns to, from \deff.
    int deff_ = 0;
    // Set when the document's group closes; run() reads no further.
    bool done_ = false;

    // Text of the current run, not yet handed to the sink.
    QString pending_;
    // The state pending_ was read in; text in another state starts a new run.
    CharState pendingState_;
    int ucSkip_ = 0;
    // A high surrogate waiting for its low half; anything else arriving first makes it U+FFFD.
    char16_t highSurrogate_ = 0;
    // First byte of a double-byte character awaiting its second, -1 when none.
    int leadByte_ = -1;

    // Text or a picture has gone into the paragraph; \sect, \nestrow and the final brace end a
    // paragraph only when this or a waiting mark says one has begun.
    bool paragraphStarted_ = false;
    // A \cell ended a cell; a tab goes in before whatever the row shows next.
    bool cellTab_ = false;
    // Text of the last \listtext or \pntext group, at most 256 characters, held until the
    // paragraph's content starts.
    QString markText_;
    CharState markState_;
    // A mark group closed with text and waits for startContent.
    bool markPending_ = false;

    // Table parsing.
    int fontId_ = 0;
    // Components of the colour table entry being read; -1 while not given, and all three still -1
    // at ';' gives an invalid entry.
    int red_ = -1;
    int green_ = -1;
    int blue_ = -1;
    // Level number formats of one list in level order, at most 9.
    struct ListDef {
        std::vector<int> levels;
    };
    // \listid to its levels, filled as \list groups close.
    QHash<int, ListDef> lists_;
    // \ls number to the \listid it points to, filled as \listoverride groups close.
    QHash<int, int> overrides_;
    ListDef currentList_;
    int currentListId_ = 0;
    int currentLevelNfc_ = 0;
    int overrideListId_ = 0;
    int overrideLs_ = 0;
    // Gathered inside a \pn group and copied to the enclosing group's paragraph when that group
    // closes.
    ParaState pnState_;
    Picture picture_;

    // Gives consecutive old-style paragraphs of one style a shared list key; lastWasPn_ and
    // lastPnStyle_ tell whether the previous paragraph continues the same list.
    int pnSerial_ = 0;
    bool lastWasPn_ = false;
    QTextListFormat::Style lastPnStyle_ = QTextListFormat::ListDecimal;
};

// The font's \cpg when the code page tables know it, else the page its \fcharset maps to when that
// is positive, else the document's page; a null font takes the document's page.
int Parser::docCodePageFor(const FontEntry *font) const {
    if (!font)
        return docCodePage_;
    if (font->cpg > 0 && (isDoubleByteCodePage(font->cpg) || !codePageName(font->cpg).isEmpty()))
        return font->cpg;
    if (font->charset >= 0) {
        const int page = codePageForCharset(font->charset);
        if (page > 0)
            return page;
    }
    return docCodePage_;
}

// The code page is fixed when the font is chosen; refreshCodePages corrects it if the font's entry
// or \ansicpg only arrives later.
void Parser::selectFont(CharState &state, int id) {
    state.font = id;
    state.codePage = docCodePageFor(tables_.font(id));
}

// \plain: every character property back to its default, in the \deff font.
void Parser::resetChar(CharState &state) {
    state = CharState();
    selectFont(state, deff_);
}

// Hands the buffered run to the sink. A high surrogate still waiting is not in pending_ and stays
// back.
void Parser::flushText() {
    if (pending_.isEmpty())
        return;
    sink_.text(pending_, pendingState_);
    pending_.clear();
}

// Marks the paragraph as begun and first puts out a waiting list mark in the state it was read in,
// unless the paragraph is in a list the editor numbers itself. The mark is cleared either way, so
// it goes out once at most.
void Parser::startContent() {
    paragraphStarted_ = true;
    if (markPending_) {
        flushText();
        markPending_ = false;
        if (!paragraphMapped() && !markText_.isEmpty()) {
            replaceLoneSurrogates(markText_);
            sink_.text(markText_, markState_);
        }
        markText_.clear();
    }
}

void Parser::textChar(char16_t ch) {
    // Characters that would split or frame the document's blocks: a line
    // break is what such text meant, frame marks are no text at all.
    if (ch == '\n' || ch == '\r' || ch == 0x2029)
        ch = 0x2028;
    else if (ch == 0xFDD0 || ch == 0xFDD1)
        ch = 0xFFFD;
    // Mark text is collected whatever the paragraph's state, up to 256 characters.
    const Group &group = top();
    if (group.dest == Dest::MarkText) {
        if (markText_.size() < 256)
            markText_.append(QChar(ch));
        return;
    }
    // Text in tables, containers, skipped groups and hidden \v runs is dropped.
    if (group.dest != Dest::Normal || group.ch.hidden)
        return;
    // First text of a paragraph, or text after a cell: any waiting mark goes first, then the
    // cell's tab in the current state, then the character.
    if (!paragraphStarted_ || cellTab_ || markPending_) {
        flushText();
        startContent();
        if (cellTab_) {
            cellTab_ = false;
            pending_.append(QChar('\t'));
            pendingState_ = group.ch;
        }
    }
    // Runs split only where CharState differs.
    if (!pending_.isEmpty() && !(pendingState_ == group.ch))
        flushText();
    if (pending_.isEmpty())
        pendingState_ = group.ch;
    // Surrogates are held until paired: a second high surrogate turns the first into U+FFFD, and a
    // low surrogate alone becomes U+FFFD.
    if (QChar::isHighSurrogate(ch)) {
        if (highSurrogate_)
            pending_.append(QChar(0xFFFD));
        highSurrogate_ = ch;
        return;
    }
    if (highSurrogate_) {
        if (QChar::isLowSurrogate(ch)) {
            pending_.append(QChar(highSurrogate_));
            pending_.append(QChar(ch));
            highSurrogate_ = 0;
            return;
        }
        pending_.append(QChar(0xFFFD));
        highSurrogate_ = 0;
    }
    if (QChar::isLowSurrogate(ch))
        ch = 0xFFFD;
    pending_.append(QChar(ch));
}

// Turns one byte into characters by the innermost group's code page. A double-byte page waits for
// the trail after a lead byte, the symbol page maps through symbolToUnicode only for a font named
// Symbol, and other pages use their single-byte table, or code page 1252's when theirs is unknown.
void Parser::decodeByte(unsigned char byte) {
    const int page = top().ch.codePage;
    if (leadByte_ >= 0) {
        const QString pair = decodeDoubleByte(page, uchar(leadByte_), byte);
        leadByte_ = -1;
        // A pair may decode to more than one character; each goes through textChar.
        for (const QChar ch : pair) textChar(ch.unicode());
        return;
    }
    if (isDoubleByteCodePage(page)) {
        if (isLeadByte(page, byte)) {
            leadByte_ = byte;
            return;
        }
        if (byte < 0x80) {
            textChar(byte);
            return;
        }
        // A high byte that leads nothing is decoded alone, with -1 given as the trail.
        const QString single = decodeDoubleByte(page, byte, -1);
        for (const QChar ch : single) textChar(ch.unicode());
        return;
    }
    if (page == kSymbolCodePage) {
        const FontEntry *font = tables_.font(top().ch.font);
        if (font && font->name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
            textChar(symbolToUnicode(byte));
        else
            textChar(byte);
        return;
    }
    if (byte < 0x80) {
        textChar(byte);
        return;
    }
    const SingleByteCodePage *table = SingleByteCodePage::get(page);
    if (!table)
        table = SingleByteCodePage::get(1252);
    textChar(table ? table->decode(byte) : char16_t(byte));
}

void Parser::textByte(unsigned char byte) {
    const Group &group = top();
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (group.dest) {
        case Dest::Normal:
        case Dest::MarkText:
            // Tab is the one control character kept as text.
            if (byte == '\t') {
                textChar('\t');
                return;
            }
            if (byte < 0x20)
                return;
            decodeByte(byte);
            return;
        case Dest::FontTable:
            // ';' ends a font's name; bytes for a number with no entry, or past 256, are dropped.
            if (byte == ';')
                finishFontName();
            else if (tables_.fonts.contains(fontId_) && tables_.fonts[fontId_].rawName.size() < 256)
                tables_.fonts[fontId_].rawName.append(char(byte));
            return;
        case Dest::ColorTable:
            // Each ';' adds one entry in order, so \cf1 names the second; at most 65536 entries,
            // with components held within 0..255.
            if (byte == ';') {
                if (tables_.colors.size() < 65536) {
                    if (red_ < 0 && green_ < 0 && blue_ < 0)
                        tables_.colors.emplace_back();
                    else
                        tables_.colors.emplace_back(qBound(0, red_, 255), qBound(0, green_, 255),
                                                    qBound(0, blue_, 255));
                }
                red_ = green_ = blue_ = -1;
            }
            return;
        case Dest::Picture: {
            // Bytes that are not hex digits, such as spaces, are passed over; two digits make one
            // byte, high first, so 'a' then '3' append 0xA3.
            const int value = hexValue(char(byte));
            if (value < 0)
                return;
            if (picture_.nibble < 0) {
                picture_.nibble = value;
            } else {
                picture_.data.append(char(picture_.nibble << 4 | value));
                picture_.nibble = -1;
            }
            return;
        }
        default:
            return;
    }
}

// Handles \'hh escapes. Unlike textByte, a ';' or brace byte given this way is text or part of a
// font name, never a separator.
void Parser::hexByte(unsigned char byte) {
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    // Control characters are no text, unless they complete a double-byte pair.
    if (byte < 0x20 && byte != '\t' && leadByte_ < 0)
        return;
    const Dest dest = top().dest;
    if (dest == Dest::Normal || dest == Dest::MarkText)
        decodeByte(byte);
    else if (dest == Dest::FontTable && tables_.fonts.contains(fontId_) &&
             tables_.fonts[fontId_].rawName.size() < 256)
        tables_.fonts[fontId_].rawName.append(char(byte));
}

void Parser::unicodeChar(int value) {
    const char16_t ch = char16_t(value & 0xFFFF);
    const Dest dest = top().dest;
    if (dest == Dest::Normal || dest == Dest::MarkText) {
        leadByte_ = -1;
        textChar(ch);
    } else if (dest == Dest::FontTable && tables_.fonts.contains(fontId_)) {
        // Font names given as \uN are rare; keep them as UTF-8 so the name
        // decoder sees them unchanged.
        FontEntry &font = tables_.fonts[fontId_];
        if (font.rawName.size() < 256)
            font.rawName.append(QString(QChar(ch)).toUtf8());
    }
    ucSkip_ = top().uc;
}

// Decodes the gathered name by the entry's code page: QStringDecoder for a double-byte page, the
// single-byte table when there is one, Latin-1 otherwise. Only the first non-empty name is kept,
// so later text for the same entry does not replace it.
void Parser::finishFontName() {
    if (!tables_.fonts.contains(fontId_))
        return;
    FontEntry &font = tables_.fonts[fontId_];
    QByteArray raw = font.rawName.trimmed();
    font.rawName.clear();
    const int page = docCodePageFor(&font);
    QString name;
    if (isDoubleByteCodePage(page)) {
        QStringDecoder decoder(codePageName(page).constData());
        name = decoder.decode(raw);
    } else if (const SingleByteCodePage *table = SingleByteCodePage::get(page)) {
        for (const char c : raw) name.append(QChar(table->decode(uchar(c))));
    } else {
        name = QString::fromLatin1(raw);
    }
    if (!name.isEmpty() && font.name.isEmpty())
        font.name = name;
}

// \ls is looked up as an override first, then as a list id itself. The level is held within the
// list's defined levels to choose the style, while key and level use \ilvl held within 0..8:
// \ls2\ilvl1, overridden to a list whose level 1 has \levelnfc4, gives lower alpha and key 2 × 16
// + 1 + 1 = 34.
ListRef Parser::resolveList(const ParaState &para) const {
    ListRef ref;
    if (para.ls > 0) {
        int listId = overrides_.value(para.ls, -1);
        if (listId < 0 && lists_.contains(para.ls))
            listId = para.ls;
        const auto it = lists_.constFind(listId);
        if (it != lists_.constEnd() && !it->levels.empty()) {
            const int level = qBound(0, para.level, static_cast<int>(it->levels.size()) - 1);
            bool mapped = false;
            ref.style = styleForLevelNumberFormat(it->levels[level], &mapped);
            if (mapped) {
                // Sixteen slots per \ls keep the keys of its levels apart, and the +1 keeps every
                // key above 0.
                ref.key = (para.ls & 0xFFFFFF) * 16 + qBound(0, para.level, 8) + 1;
                ref.level = qBound(0, para.level, 8);
                return ref;
            }
        }
    }
    // With no mapped list, an old-style \pn paragraph still gets one, with bullets drawn as discs.
    if (para.pn == PnKind::Bullet || para.pn == PnKind::Numbered) {
        ref.style = para.pn == PnKind::Bullet ? QTextListFormat::ListDisc : para.pnStyle;
        ref.key = -1;  // the caller gives old-style lists their serial
    }
    return ref;
}

// always is false for words that end a paragraph only if one has begun. A waiting mark and any
// unpaired surrogate go out before the sink sees the end.
void Parser::endParagraph(bool always) {
    if (!always && !paragraphStarted_ && !markPending_)
        return;
    flushText();
    if (markPending_) {
        startContent();
        flushText();
    }
    if (highSurrogate_) {
        pending_.append(QChar(0xFFFD));
        highSurrogate_ = 0;
        flushText();
    }
    leadByte_ = -1;
    const ParaState &para = top().para;
    ListRef list = resolveList(para);
    // Old-style keys count up from the smallest int. A new serial starts when the previous
    // paragraph was no old-style item or had another style, so the first item gets INT_MIN + 1 and
    // each following item in the same style shares it.
    if (list.key == -1) {
        if (!lastWasPn_ || lastPnStyle_ != list.style)
            ++pnSerial_;
        list.key = std::numeric_limits<int>::min() + pnSerial_;
        lastWasPn_ = true;
        lastPnStyle_ = list.style;
    } else {
        lastWasPn_ = false;
    }
    // The paragraph ends in the innermost group's state; empty means nothing was written into it.
    sink_.endParagraph(para, list, top().ch, !paragraphStarted_);
    paragraphStarted_ = false;
    cellTab_ = false;
    markText_.clear();
    markPending_ = false;
}

// Pictures follow the rules for text: dropped in hidden or non-text groups, and they begin the
// paragraph's content so a waiting mark goes first.
void Parser::emitPicture(Picture &picture) {
    if (top().dest != Dest::Normal || top().ch.hidden)
        return;
    flushText();
    startContent();
    sink_.picture(picture, top().ch);
}

void Parser::pushGroup() {
    ++stack_.back().count;
    ++depth_;
    ucSkip_ = 0;
}

// The innermost group's state, made its own first when it still shares it
// with the groups around it. Past kMaxGroupStates there is none to give:
// the caller then leaves the state as it is.
Group *Parser::own() {
    GroupRun &innermost = stack_.back();
    // An entry of its own already; past the limit even that is refused, which can only be so when
    // setDest has grown the stack beyond it.
    if (innermost.count == 1)
        return stack_.size() <= size_t(kMaxGroupStates) ? &innermost.group : nullptr;
    if (stack_.size() >= size_t(kMaxGroupStates))
        return nullptr;
    --innermost.count;
    // The enclosing groups keep the old entry with one fewer in count; the innermost group gets a
    // copy of it.
    stack_.push_back({innermost.group, 1});
    return &stack_.back().group;
}

// For changes of formatting: those past the limit go nowhere, so they
// neither reach the enclosing groups nor outlive their own.
Group &Parser::changeGroup() {
    if (Group *group = own())
        return *group;
    discarded_ = top();
    return discarded_;
}

void Parser::setDest(Dest dest) {
    const Dest current = top().dest;
    // An unchanged destination needs no entry, so a shared run stays shared.
    if (current == dest)
        return;
    if (Group *group = own()) {
        group->dest = dest;
        return;
    }
    // Past the limit a group still must not show what is no text, nor hide
    // the result of a container. Only these two changes get an entry beyond
    // the limit: a skipped group changes nothing more, and within a result
    // only skipping can follow, so the stack grows past the limit by two
    // entries at most.
    if (dest == Dest::Container)
        return;  // its text shows, as a reader without containers shows it
    // Normal is honoured only when leaving a container for its result; any other destination
    // becomes Skip.
    const Dest forced = dest == Dest::Normal && current == Dest::Container ? dest : Dest::Skip;
    if (forced == current || current == Dest::Skip)
        return;
    GroupRun &innermost = stack_.back();
    if (innermost.count == 1) {
        innermost.group.dest = forced;
        return;
    }
    --innermost.count;
    stack_.push_back({innermost.group, 1});
    stack_.back().group.dest = forced;
}

// Closes the innermost group. When it is the outermost group of its destination, what it built is
// finished: a picture goes to the sink, a mark becomes pending, a \pn state moves to the enclosing
// paragraph, levels, lists and overrides join their tables, and the font table's end refreshes
// every code page.
void Parser::popGroup() {
    ucSkip_ = 0;
    flushText();
    // A \* not yet followed by its word lapses with its group.
    if (ignorableDepth_ == depth_)
        ignorableDepth_ = -1;
    if (depth_ <= 1) {
        // The document's own group: its last paragraph ends here.
        endParagraph(false);
        done_ = true;
        return;
    }
    --depth_;
    // In a shared run the enclosing group holds the same state, so parentDest equals closing and
    // nothing is finished.
    const bool shared = stack_.back().count > 1;
    const Dest closing = top().dest;
    const Dest parentDest = shared ? closing : stack_[stack_.size() - 2].group.dest;
    auto leave = [&] {
        if (shared)
            --stack_.back().count;
        else
            stack_.pop_back();
    };
    switch (closing) {
        case Dest::Picture:
            if (parentDest != Dest::Picture) {
                // The picture is taken before leave(), so emitPicture sees the enclosing group's
                // destination and format.
                Picture picture = std::move(picture_);
                picture_ = Picture();
                leave();
                emitPicture(picture);
                return;
            }
            break;
        case Dest::MarkText:
            if (parentDest != Dest::MarkText && !markText_.isEmpty())
                markPending_ = true;
            break;
        case Dest::Pn:
            if (parentDest != Dest::Pn) {
                leave();
                // The \pn result goes into the enclosing group through changeGroup, so sharing and
                // the limit apply to it.
                ParaState &parent = changeGroup().para;
                parent.pn = pnState_.pn;
                parent.pnStyle = pnState_.pnStyle;
                return;
            }
            break;
        case Dest::ListLevel:
            // Levels are appended as their groups close, so the nth \listlevel is level n - 1; at
            // most 9 are kept.
            if (parentDest == Dest::List && currentList_.levels.size() < 9)
                currentList_.levels.push_back(currentLevelNfc_);
            break;
        case Dest::List:
            if (parentDest != Dest::List && lists_.size() < 100000)
                lists_.insert(currentListId_, currentList_);
            break;
        case Dest::ListOverride:
            if (parentDest != Dest::ListOverride && overrides_.size() < 100000)
                overrides_.insert(overrideLs_, overrideListId_);
            break;
        case Dest::FontTable:
            // A font entry's own group may close without ';'; its name is finished here.
            if (parentDest == Dest::FontTable) {
                if (!tables_.fonts.value(fontId_).rawName.isEmpty())
                    finishFontName();
            } else {
                // Leaving the table: states that chose a font before its entry was read get their
                // code page now.
                refreshCodePages();
            }
            break;
        default:
            break;
    }
    leave();
}

// Recomputes each stored state's code page from its font, for every entry on the stack and the
// pending run, after the font table or the document's page changes.
void Parser::refreshCodePages() {
    for (GroupRun &run : stack_)
        run.group.ch.codePage = docCodePageFor(tables_.font(run.group.ch.font));
    pendingState_.codePage = docCodePageFor(tables_.font(pendingState_.font));
}

void Parser::controlSymbol(char c) {
    switch (c) {
        case '\\':
        case '{':
        case '}':
            textByte(uchar(c));
            return;
        case '~':
            if (ucSkip_ > 0) {
                --ucSkip_;
                return;
            }
            textChar(0x00A0);
            return;
        case '_':
            if (ucSkip_ > 0) {
                --ucSkip_;
                return;
            }
            textChar(0x2011);
            return;
        case '-':
            if (ucSkip_ > 0) {
                --ucSkip_;
                return;
            }
            textChar(0x00AD);
            return;
        case '*':
            // Only the next word at exactly this depth is checked against it, in controlWord.
            ignorableDepth_ = depth_;
            return;
        case '\r':
        case '\n':
            if (top().dest == Dest::Normal)
                endParagraph(true);
            return;
        case '\t':
            textChar('\t');
            return;
        // Other symbols show nothing but still count as one fallback character.
        default:
            if (ucSkip_ > 0)
                --ucSkip_;
            return;
    }
}

// Works in three passes: destination words, then words whose meaning depends on the table being
// read, then text, document, character and paragraph words. value is the parameter or 1 without
// one, and on is false only for an explicit 0, so \b0 ends bold and \b starts it.
void Parser::controlWord(std::string_view word, bool hasParam, int param) {
    const auto &table = keywords();
    const auto found = table.find(word);
    const int kw = found == table.end() ? KwUnknown : found->second;
    const Group &group = top();

    if (ucSkip_ > 0 && kw != KwBin) {
        --ucSkip_;
        return;
    }

    // After \*, a destination the table knows opens as usual; any other word makes the group
    // skipped, so content the reader does not know never shows as text.
    if (ignorableDepth_ == depth_) {
        ignorableDepth_ = -1;
        if (!isDestinationKeyword(kw)) {
            flushText();
            setDest(Dest::Skip);
            return;
        }
    }
    // A skipped group ignores every further word, its inner groups included.
    if (group.dest == Dest::Skip && kw != KwBin)
        return;

    const int value = hasParam ? param : 1;
    const bool on = !hasParam || param != 0;

    switch (kw) {
        // Destinations.
        case KwFontTbl:
            flushText();
            setDest(Dest::FontTable);
            return;
        case KwColorTbl:
            flushText();
            setDest(Dest::ColorTable);
            red_ = green_ = blue_ = -1;
            return;
        case KwListTable:
            setDest(Dest::ListTable);
            return;
        case KwList:
            // \list counts only inside \listtable, \listlevel only inside \list and \listoverride
            // only inside \listoverridetable; out of place their groups are skipped.
            if (group.dest == Dest::ListTable) {
                setDest(Dest::List);
                currentList_ = ListDef();
                currentListId_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwListLevel:
            if (group.dest == Dest::List) {
                setDest(Dest::ListLevel);
                currentLevelNfc_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwListOverrideTable:
            setDest(Dest::ListOverrideTable);
            return;
        case KwListOverride:
            if (group.dest == Dest::ListOverrideTable) {
                setDest(Dest::ListOverride);
                overrideListId_ = 0;
                overrideLs_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwPict:
            flushText();
            // A picture opens only in text; inside a table or container it is skipped.
            if (group.dest == Dest::Normal) {
                setDest(Dest::Picture);
                picture_ = Picture();
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwShpPict:
        case KwShpRslt:
        case KwResult:
        case KwFldRslt:
        case KwUd:
            // The readable result of a container.
            if (group.dest == Dest::Container || group.dest == Dest::Normal)
                setDest(Dest::Normal);
            return;
        case KwShp:
        case KwObject:
        case KwField:
        case KwUpr:
            flushText();
            // A container drops its own text until a result word; outside text the group keeps its
            // destination.
            if (group.dest == Dest::Normal)
                setDest(Dest::Container);
            return;
        case KwListText:
        case KwPnText:
            flushText();
            // A fresh mark, with the state it is to be shown in.
            if (group.dest == Dest::Normal) {
                markText_.clear();
                markPending_ = false;
                markState_ = group.ch;
                setDest(Dest::MarkText);
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwPn:
            if (group.dest == Dest::Normal) {
                setDest(Dest::Pn);
                // A \pn group numbers unless \pnlvlblt or \pnlvlcont says otherwise.
                pnState_ = ParaState();
                pnState_.pn = PnKind::Numbered;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KwNestTableProps:
            // Meant for a nested row's properties, yet some generators put
            // the nested cells' text in here too; readers show it, so the
            // group reads as its surroundings do.
            return;
        case KwSkipDest:
            flushText();
            setDest(Dest::Skip);
            return;
        case KwBin: {
            // Binary data follows the delimiter; it is skipped here and taken
            // by run() through binRemaining_.
            return;
        }
        default:
            break;
    }

    // Words whose meaning depends on the table being read.
    switch (group.dest) {
        case Dest::FontTable:
            switch (kw) {
                case KwF:
                    // \f inside the table opens or reopens an entry; at most 65536 fonts.
                    if (!tables_.fonts.contains(value)) {
                        if (tables_.fonts.size() >= 65536)
                            return;
                        tables_.fonts.insert(value, FontEntry());
                    }
                    fontId_ = value;
                    return;
                case KwFcharset:
                    if (tables_.fonts.contains(fontId_))
                        tables_.fonts[fontId_].charset = value;
                    return;
                case KwCpg:
                    if (tables_.fonts.contains(fontId_))
                        tables_.fonts[fontId_].cpg = value;
                    return;
                case KwFprq:
                    if (tables_.fonts.contains(fontId_))
                        tables_.fonts[fontId_].pitch = qBound(0, value, 2);
                    return;
                default:
                    return;
            }
        case Dest::ColorTable:
            switch (kw) {
                case KwRed:
                    red_ = value;
                    return;
                case KwGreen:
                    green_ = value;
                    return;
                case KwBlue:
                    blue_ = value;
                    return;
                default:
                    return;
            }
        case Dest::List:
            if (kw == KwListId)
                currentListId_ = value;
            return;
        case Dest::ListLevel:
            if (kw == KwLevelNfc)
                currentLevelNfc_ = value;
            return;
        case Dest::ListOverride:
            if (kw == KwListId)
                overrideListId_ = value;
            else if (kw == KwLs)
                overrideLs_ = value;
            return;
        case Dest::Pn:
            switch (kw) {
                case KwPnLvlBlt:
                    pnState_.pn = PnKind::Bullet;
                    return;
                case KwPnLvlBody:
                case KwPnLvl:
                    pnState_.pn = PnKind::Numbered;
                    return;
                case KwPnLvlCont:
                    pnState_.pn = PnKind::Continue;
                    return;
                case KwPnDec:
                    pnState_.pnStyle = QTextListFormat::ListDecimal;
                    return;
                case KwPnUcltr:
                    pnState_.pnStyle = QTextListFormat::ListUpperAlpha;
                    return;
                case KwPnLcltr:
                    pnState_.pnStyle = QTextListFormat::ListLowerAlpha;
                    return;
                case KwPnUcrm:
                    pnState_.pnStyle = QTextListFormat::ListUpperRoman;
                    return;
                case KwPnLcrm:
                    pnState_.pnStyle = QTextListFormat::ListLowerRoman;
                    return;
                default:
                    return;
            }
        case Dest::Picture:
            switch (kw) {
                case KwPicw:
                    picture_.picw = qBound(0, value, kMaxNumber);
                    return;
                case KwPich:
                    picture_.pich = qBound(0, value, kMaxNumber);
                    return;
                case KwPicwgoal:
                    picture_.goalw = qBound(0, value, kMaxNumber);
                    return;
                case KwPichgoal:
                    picture_.goalh = qBound(0, value, kMaxNumber);
                    return;
                case KwPicscalex:
                    // Scales are percent, held within 1..1000.
                    picture_.scalex = qBound(1, value, 1000);
                    return;
                case KwPicscaley:
                    picture_.scaley = qBound(1, value, 1000);
                    return;
                case KwPngBlip:
                    picture_.png = true;
                    picture_.kind = QStringLiteral("pngblip");
                    return;
                case KwJpegBlip:
                    picture_.jpeg = true;
                    picture_.kind = QStringLiteral("jpegblip");
                    return;
                case KwDibitmap:
                    picture_.dib = true;
                    // The parameter stays in kind, so \dibitmap0 gives dibitmap0.
                    picture_.kind = QStringLiteral("dibitmap") + QString::number(value);
                    return;
                case KwPicFormat:
                    // Formats the editor cannot decode are kept in kind as their words with
                    // parameters, space-separated, until kind reaches 200 characters: \wmetafile8
                    // gives wmetafile8.
                    if (picture_.kind.size() < 200) {
                        if (!picture_.kind.isEmpty())
                            picture_.kind.append(QLatin1Char(' '));
                        picture_.kind.append(QLatin1String(word.data(), qsizetype(word.size())));
                        if (hasParam)
                            picture_.kind.append(QString::number(param));
                    }
                    return;
                default:
                    return;
            }
        default:
            break;
    }

    switch (kw) {
        // Text.
        case KwPar:
            if (group.dest == Dest::Normal)
                endParagraph(true);
            return;
        case KwPage:
            if (group.dest == Dest::Normal)
                endParagraph(true);
            return;
        // \sect and \nestrow end a paragraph only if one has begun; \par, \page and \row end one
        // even when it is empty.
        case KwSect:
            if (group.dest == Dest::Normal)
                endParagraph(false);
            return;
        case KwRow:
            if (group.dest == Dest::Normal) {
                cellTab_ = false;
                endParagraph(true);
            }
            return;
        case KwNestRow:
            // A nested row's properties, this word among them, may follow a
            // row already ended: a row without cells makes no paragraph.
            if (group.dest == Dest::Normal) {
                cellTab_ = false;
                endParagraph(false);
            }
            return;
        case KwCell:
            if (group.dest == Dest::Normal) {
                // The tab goes in only when more of the row follows, so a row
                // never ends in a tab.
                if (!paragraphStarted_ || markPending_)
                    startContent();
                if (cellTab_) {
                    flushText();
                    pending_.append(QChar('\t'));
                    pendingState_ = group.ch;
                }
                cellTab_ = true;
            }
            return;
        case KwLine:
            textChar(0x2028);
            return;
        case KwTab:
            textChar('\t');
            return;
        case KwLquote:
            textChar(0x2018);
            return;
        case KwRquote:
            textChar(0x2019);
            return;
        case KwLdblquote:
            textChar(0x201C);
            return;
        case KwRdblquote:
            textChar(0x201D);
            return;
        case KwEmdash:
            textChar(0x2014);
            return;
        case KwEndash:
            textChar(0x2013);
            return;
        case KwBullet:
            textChar(0x2022);
            return;
        case KwEmspace:
            textChar(0x2003);
            return;
        case KwEnspace:
            textChar(0x2002);
            return;
        case KwQmspace:
            textChar(0x2005);
            return;
        case KwZwj:
            textChar(0x200D);
            return;
        case KwZwnj:
            textChar(0x200C);
            return;
        case KwLtrmark:
            textChar(0x200E);
            return;
        case KwRtlmark:
            textChar(0x200F);
            return;
        case KwU:
            unicodeChar(value);
            return;
        case KwUc:
            changeGroup().uc = qBound(0, value, 10);
            return;
        // Document.
        case KwAnsi:
            docCodePage_ = 1252;
            return;
        case KwMac:
            docCodePage_ = 10000;
            return;
        case KwPc:
            docCodePage_ = 437;
            return;
        case KwPca:
            docCodePage_ = 850;
            return;
        case KwAnsiCpg:
            // Only a code page the tables know is taken; an unknown one keeps the current page.
            if (isDoubleByteCodePage(value) || !codePageName(value).isEmpty()) {
                docCodePage_ = value;
                refreshCodePages();
            }
            return;
        case KwDeff:
            deff_ = value;
            // Every open group takes the font, not only the innermost, so text before any \f is in
            // it.
            for (GroupRun &run : stack_) run.group.ch.font = value;
            refreshCodePages();
            return;
        case KwRtlDoc:
            tables_.rtlDocument = true;
            return;
        case KwLtrDoc:
            tables_.rtlDocument = false;
            return;
        // Character.
        case KwPlain:
            resetChar(changeChar());
            return;
        case KwF:
            selectFont(changeChar(), value);
            return;
        case KwB:
            changeChar().bold = on;
            return;
        case KwI:
            changeChar().italic = on;
            return;
        case KwStrike:
        case KwStriked:
            changeChar().strike = on;
            return;
        case KwUl:
            changeChar().underline = on ? UnderlineKind::Single : UnderlineKind::None;
            return;
        case KwUld:
            changeChar().underline = on ? UnderlineKind::Dotted : UnderlineKind::None;
            return;
        case KwUldb:
            changeChar().underline = on ? UnderlineKind::Double : UnderlineKind::None;
            return;
        case KwUlw:
            changeChar().underline = on ? UnderlineKind::Words : UnderlineKind::None;
            return;
        case KwUlwave:
            changeChar().underline = on ? UnderlineKind::Wave : UnderlineKind::None;
            return;
        case KwUlth:
            changeChar().underline = on ? UnderlineKind::Thick : UnderlineKind::None;
            return;
        case KwUldash:
            changeChar().underline = on ? UnderlineKind::Dash : UnderlineKind::None;
            return;
        case KwUldashd:
            changeChar().underline = on ? UnderlineKind::DashDot : UnderlineKind::None;
            return;
        case KwUldashdd:
            changeChar().underline = on ? UnderlineKind::DashDotDot : UnderlineKind::None;
            return;
        case KwUlnone:
            changeChar().underline = UnderlineKind::None;
            return;
        case KwUlc:
            changeChar().underlineColor = value;
            return;
        case KwFs:
            // Without a value \fs means 24 half-points, 12 points; kept within 2..3276.
            changeChar().halfPoints = qBound(2, hasParam ? param : 24, 3276);
            return;
        case KwCf:
            changeChar().color = value;
            return;
        case KwCb:
        case KwChcbpat:
        case KwHighlight:
            changeChar().highlight = value;
            return;
        case KwUp:
            // \dn is stored negated, so \dn4 gives -4.
            changeChar().offset = qBound(-3276, hasParam ? param : 6, 3276);
            return;
        case KwDn:
            changeChar().offset = -qBound(-3276, hasParam ? param : 6, 3276);
            return;
        case KwSuper:
            changeChar().script = on ? 1 : 0;
            return;
        case KwSub:
            changeChar().script = on ? -1 : 0;
            return;
        case KwNoSuperSub:
            changeChar().script = 0;
            return;
        case KwV:
            changeChar().hidden = on;
            return;
        // Paragraph.
        case KwPard:
            // Resets every paragraph property, list membership included.
            changeGroup().para = ParaState();
            return;
        case KwQl:
        // Justified text is read as left-aligned, as the editor keeps three alignments.
        case KwQj:
            changeGroup().para.align = 0;
            return;
        case KwQc:
            changeGroup().para.align = 1;
            return;
        case KwQr:
            changeGroup().para.align = 2;
            return;
        case KwLi:
        case KwLin:
            changeGroup().para.left = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KwRi:
        case KwRin:
            changeGroup().para.right = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KwFi:
            changeGroup().para.first = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KwRtlPar:
            changeGroup().para.rtl = true;
            return;
        case KwLtrPar:
            changeGroup().para.rtl = false;
            return;
        case KwLs:
            changeGroup().para.ls = qBound(0, value, kMaxNumber);
            return;
        case KwIlvl:
            changeGroup().para.level = qBound(0, value, 8);
            return;
        default:
            return;
    }
}

// The first '{' opens the document's group, already on the stack, and reading stops when it
// closes. A control word is its letters, an optional '-' and digits clamped to int, then one
// space, which is eaten.
void Parser::run() {
    stack_.reserve(64);
    stack_.push_back({Group(), 1});
    depth_ = 1;
    resetChar(stack_.back().group.ch);
    const char *const begin = data_.constData();
    const char *const end = begin + data_.size();
    const char *p = begin;
    // Skip to the opening brace checked by looksLikeRtf().
    while (p < end && *p != '{') ++p;
    if (p < end)
        ++p;
    while (p < end && !done_) {
        const char c = *p;
        if (c == '{') {
            pushGroup();
            ++p;
        } else if (c == '}') {
            popGroup();
            ++p;
        } else if (c == '\\') {
            ++p;
            if (p >= end)
                break;
            const char d = *p;
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                const char *wordStart = p;
                while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
                // Longer words are cut to 32 letters for lookup, which no table entry matches.
                std::string_view word(wordStart, std::min<size_t>(size_t(p - wordStart), 32));
                bool hasParam = false;
                bool negative = false;
                long long number = 0;
                // '-' belongs to the word only when a digit follows; otherwise it is text.
                if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
                    negative = true;
                    ++p;
                }
                while (p < end && *p >= '0' && *p <= '9') {
                    hasParam = true;
                    // Digits stop adding past eleven, so the number cannot overflow before the
                    // clamp.
                    if (number < 100000000000LL)
                        number = number * 10 + (*p - '0');
                    ++p;
                }
                if (p < end && *p == ' ')
                    ++p;
                if (negative)
                    number = -number;
                number = std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
                // \bin bytes are never tokenised: they go raw into a picture or are passed over,
                // and the count is limited to what remains.
                if (word == "bin") {
                    const long long available = end - p;
                    const long long count =
                        hasParam ? std::clamp<long long>(number, 0, available) : 0;
                    if (top().dest == Dest::Picture)
                        picture_.data.append(p, qsizetype(count));
                    p += count;
                    continue;
                }
                controlWord(word, hasParam, int(number));
            } else if (d == '\'') {
                ++p;
                int hi = p < end ? hexValue(*p) : -1;
                int lo = p + 1 < end ? hexValue(*(p + 1)) : -1;
                // \'hh needs two hex digits.
                if (hi >= 0 && lo >= 0) {
                    p += 2;
                    hexByte(uchar(hi << 4 | lo));
                } else if (hi >= 0) {
                    // One digit only: a broken escape, dropped.
                    ++p;
                }
            } else {
                ++p;
                controlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            ++p;
        } else {
            // A run of plain bytes: the common case, kept tight.
            const Group &group = top();
            // Plain bytes in a single-byte code page, with no mark, cell tab, fallback or half
            // character waiting, are decoded in a tight loop without going through textChar.
            if (group.dest == Dest::Normal && ucSkip_ == 0 && leadByte_ < 0 && !group.ch.hidden &&
                paragraphStarted_ && !cellTab_ && !markPending_ && !highSurrogate_ &&
                !isDoubleByteCodePage(group.ch.codePage) && group.ch.codePage != kSymbolCodePage) {
                if (!pending_.isEmpty() && !(pendingState_ == group.ch))
                    flushText();
                if (pending_.isEmpty())
                    pendingState_ = group.ch;
                const SingleByteCodePage *table = SingleByteCodePage::get(group.ch.codePage);
                while (p < end) {
                    const unsigned char b = uchar(*p);
                    if (b == '{' || b == '}' || b == '\\' || b == '\r' || b == '\n')
                        break;
                    // Control bytes other than tab are dropped.
                    if (b >= 0x80)
                        pending_.append(QChar(table ? table->decode(b) : char16_t(b)));
                    else if (b >= 0x20 || b == '\t')
                        pending_.append(QChar(b));
                    ++p;
                }
            } else {
                textByte(uchar(c));
                ++p;
            }
        }
    }
    // Whatever a truncated stream held is kept.
    if (!done_) {
        while (depth_ > 1) popGroup();
        // Closes the document group, which ends the last paragraph and sets done_.
        popGroup();
    }
    // finish comes once, after the last paragraph end.
    sink_.finish();
}

// Builds the document as the editor holds it.
class DocumentSink : public Sink {
public:
    // tables is the parser's own, read whenever a format is built.
    DocumentSink(QTextDocument &document, const QFont &baseFont, const QColor &baseColor,
                 const Tables &tables)
        : document_(document),
          cursor_(&document),
          baseFont_(baseFont),
          baseColor_(baseColor),
          tables_(tables) {}

    // Opens a block if none is open, then inserts the run with the format built from its state.
    void text(QStringView text, const CharState &state) override {
        openBlock();
        cursor_.insertText(text.toString(), formatFor(state));
    }

    void picture(Picture &picture, const CharState &state) override;

    // Gives the block the text went into its paragraph format, then places it in a list: the first
    // paragraph with a key creates the list and later ones with that key join it, so items
    // separated by other paragraphs still number on.
    void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                      bool empty) override {
        openBlock();
        QTextBlockFormat format;
        format.setAlignment(para.align == 1   ? Qt::AlignHCenter
                            : para.align == 2 ? Qt::AlignRight
                                              : Qt::AlignLeft);
        // Zero indents stay unset, so the block keeps the document's defaults.
        if (para.left)
            format.setLeftMargin(twipsToPixels(para.left));
        if (para.first)
            format.setTextIndent(twipsToPixels(para.first));
        if (para.right)
            format.setRightMargin(twipsToPixels(para.right));
        if (para.rtl)
            format.setLayoutDirection(Qt::RightToLeft);
        cursor_.setBlockFormat(format);
        // An empty paragraph takes its character format from the state at its end, so an empty
        // line keeps its font and size.
        if (empty)
            cursor_.setBlockCharFormat(formatFor(mark));
        if (list.key != 0) {
            const auto it = lists_.constFind(list.key);
            if (it != lists_.constEnd() && *it) {
                (*it)->add(cursor_.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(list.style);
                // Indent is level + 1, so \ilvl0 gives indent 1.
                listFormat.setIndent(list.level + 1);
                lists_.insert(list.key, cursor_.createList(listFormat));
            }
        }
        // The next text or picture opens a new block.
        blockOpen_ = false;
    }

    void finish() override {
        // \rtldoc makes right-to-left the document's default direction.
        if (tables_.rtlDocument) {
            QTextOption option = document_.defaultTextOption();
            option.setTextDirection(Qt::RightToLeft);
            document_.setDefaultTextOption(option);
        }
    }

private:
    // Blocks open lazily: the document starts with one, so only the second and later paragraphs
    // insert a block, in plain formats so nothing carries over from the previous one.
    void openBlock() {
        if (blockOpen_)
            return;
        if (!first_)
            cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first_ = false;
        blockOpen_ = true;
    }

    const QTextCharFormat &formatFor(const CharState &state);

    QTextDocument &document_;
    QTextCursor cursor_;
    QFont baseFont_;
    QColor baseColor_;
    const Tables &tables_;
    bool first_ = true;
    bool blockOpen_ = false;
    // List-table and old-style keys to the lists already created.
    QHash<int, QTextList *> lists_;
    // The last state and its format, reused while consecutive runs share a state.
    CharState cachedState_;
    QTextCharFormat cachedFormat_;
    bool cacheValid_ = false;
    int pictureSerial_ = 0;
    // Pictures beyond this many decoded bytes keep their place, size and
    // bytes but are shown as boxes, so no file can make the editor decode
    // without bound.
    qint64 pictureBudget_ = qint64(kImageAllocationLimitMb) * 1024 * 1024;
};

// Builds a character format holding only what differs from the base font and colour, so
// unformatted text follows the editor's defaults.
const QTextCharFormat &DocumentSink::formatFor(const CharState &state) {
    if (cacheValid_ && cachedState_ == state)
        return cachedFormat_;
    QTextCharFormat format;
    if (const FontEntry *font = tables_.font(state.font)) {
        if (!font->name.isEmpty() &&
            font->name.compare(baseFont_.family(), Qt::CaseInsensitive) != 0)
            format.setFontFamilies({font->name});
        // Charset 204 and an unknown charset of -1 are left unset.
        if (font->charset >= 0 && font->charset != 204)
            setFontCharset(format, font->charset);
        if (font->pitch != 0)
            setFontPitch(format, static_cast<FontPitch>(font->pitch));
    }
    const qreal points = state.halfPoints / 2.0;
    // \fs24 is 12 points; the size is set only if it differs from the base font's.
    if (!qFuzzyCompare(points, baseFont_.pointSizeF()))
        format.setFontPointSize(points);
    if (state.bold != baseFont_.bold())
        format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    if (state.italic != baseFont_.italic())
        format.setFontItalic(state.italic);
    if (state.strike != baseFont_.strikeOut())
        format.setFontStrikeOut(state.strike);
    const UnderlineKind baseUnderline =
        baseFont_.underline() ? UnderlineKind::Single : UnderlineKind::None;
    // None is set explicitly, so text turns off a base font's underline.
    if (state.underline != baseUnderline) {
        setUnderlineKind(format, state.underline);
        if (state.underline == UnderlineKind::None)
            format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    }
    const QColor underlineColor = tables_.color(state.underlineColor);
    if (underlineColor.isValid())
        format.setUnderlineColor(underlineColor);
    const QColor color = tables_.color(state.color);
    // A colour equal to the base colour stays unset, so such text follows the editor's colour.
    if (color.isValid() && color.rgb() != baseColor_.rgb())
        format.setForeground(color);
    const QColor highlight = tables_.color(state.highlight);
    if (highlight.isValid())
        format.setBackground(highlight);
    if (state.script > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.script < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // The offset is applied against the run's size in points.
    if (state.offset)
        setVerticalOffset(format, state.offset, points);
    cachedState_ = state;
    cachedFormat_ = format;
    cacheValid_ = true;
    return cachedFormat_;
}

// Decodes PNG, JPEG and device-independent bitmaps within the budget; other kinds, and data that
// fail to decode, are shown as a grey box. The picture's bytes, kind and source size go into the
// image format as properties whether or not it decoded.
void DocumentSink::picture(Picture &picture, const CharState &state) {
    QImage image;
    QString kind = picture.kind;
    // Bytes that do not even start as the format says are kept, not decoded.
    if (picture.png && picture.data.startsWith("\x89PNG\r\n\x1a\n"))
        image = decodeImage(picture.data, "PNG", &pictureBudget_);
    else if (picture.jpeg && picture.data.startsWith("\xff\xd8"))
        image = decodeImage(picture.data, "JPEG", &pictureBudget_);
    else if (picture.dib) {
        // The bitmap gets a file header so the BMP reader accepts it.
        image = decodeImage(bmpFromDib(picture.data), "BMP", &pictureBudget_);
        if (!image.isNull()) {
            // A device-independent bitmap is kept as PNG from here on.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // From here the picture's bytes and kind describe a PNG, not the bitmap.
            picture.data = png;
            kind = QStringLiteral("pngblip");
            picture.png = true;
        }
    }
    // A picture with no bytes leaves nothing in the document.
    if (picture.data.isEmpty())
        return;
    // Size as shown: the goal size in twips scaled, else the picture's own.
    qreal width = 0;
    qreal height = 0;
    // Goal sizes are twips and win over every other size.
    if (picture.goalw > 0 && picture.goalh > 0) {
        width = twipsToPixels(picture.goalw);
        height = twipsToPixels(picture.goalh);
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else if (picture.picw > 0 && picture.pich > 0) {
        // Metafiles count hundredths of a millimetre.
        width = picture.picw * 96.0 / 2540.0;
        height = picture.pich * 96.0 / 2540.0;
    } else {
        width = height = 32;
    }
    // \picscalex50 on a 400-pixel width gives 200; each side is then held within
    // 1..kMaxPictureSide.
    width = qBound<qreal>(1, width * picture.scalex / 100.0, kMaxPictureSide);
    height = qBound<qreal>(1, height * picture.scaley / 100.0, kMaxPictureSide);

    if (image.isNull()) {
        // A kind Qt cannot draw keeps its place and size as a framed box.
        image = QImage(32, 32, QImage::Format_RGB32);
        image.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter painter(&image);
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawRect(0, 0, 31, 31);
        painter.drawLine(0, 0, 31, 31);
        painter.drawLine(0, 31, 31, 0);
    }
    // A picture that names no format is recorded as wmetafile8.
    if (kind.isEmpty())
        kind = QStringLiteral("wmetafile8");
    // Each picture gets its own resource name from a serial starting at 1.
    const QString name = pictureResourceName(++pictureSerial_);
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    // The picture carries the surrounding character format, matching the text around it.
    format.merge(formatFor(state));
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    format.setProperty(PictureDataProperty, picture.data);
    format.setProperty(PictureKindProperty, kind);
    format.setProperty(PictureSourceWidthProperty, picture.picw);
    format.setProperty(PictureSourceHeightProperty, picture.pich);
    openBlock();
    // The picture sits in the text as one object replacement character.
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// Collects only the text, for conversions that need nothing else.
class TextSink : public Sink {
public:
    // Each paragraph ends in '\n'; finish drops the last, so a single paragraph gives its text
    // alone.
    void text(QStringView text, const CharState &) override { result_.append(text); }
    void picture(Picture &, const CharState &) override {}
    void endParagraph(const ParaState &, const ListRef &, const CharState &, bool) override {
        result_.append(QChar('\n'));
    }
    void finish() override {
        if (result_.endsWith(QChar('\n')))
            result_.chop(1);
    }
    QString result_;
};

}  // namespace

// True when, after leading spaces, tabs and line ends, the data begins with {\rtf; empty data
// gives false.
bool looksLikeRtf(const QByteArray &data) {
    qsizetype i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// For data that is not RTF, returns false and leaves the document as it was. Otherwise the
// document is cleared and filled with undo recording off, so loading leaves no undo steps, and it
// ends unmodified.
bool readRtf(const QByteArray &data, QTextDocument &document, const QFont &baseFont,
             const QColor &baseColor) {
    if (!looksLikeRtf(data))
        return false;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        // The sink needs the tables the parser fills; both live together.
        struct Holder : Sink {
            DocumentSink *inner = nullptr;
            void text(QStringView t, const CharState &s) override { inner->text(t, s); }
            void picture(Picture &p, const CharState &s) override { inner->picture(p, s); }
            void endParagraph(const ParaState &p, const ListRef &l, const CharState &m,
                              bool e) override {
                inner->endParagraph(p, l, m, e);
            }
            void finish() override { inner->finish(); }
        } holder;
        // The parser gets the forwarding holder first; the sink is built next with the parser's
        // tables and hooked in before run().
        Parser parser(data, holder);
        DocumentSink sink(document, baseFont, baseColor, parser.tables());
        holder.inner = &sink;
        parser.run();
    }
    // The caller's undo setting comes back once loading is done.
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return true;
}

// Reads without looksLikeRtf: bytes before the first '{' are passed over, and data with no text
// gives an empty string.
QString readRtfText(const QByteArray &data) {
    TextSink sink;
    Parser parser(data, sink);
    parser.run();
    return sink.result_;
}

}  // namespace velto::formats
