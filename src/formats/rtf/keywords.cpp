/*
 * Maps an RTF control word to its id and kind. The words sit in constant arrays, one array per
 * kind. The first call to findKeyword builds a Table that puts every array, tagged with its kind,
 * into 1024 slots of open addressing with linear probing. A lookup walks from the word's hash
 * until it meets the word or an empty slot. A word that is not listed gives a default Keyword.
 */
#include "formats/rtf/keywords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velto::formats::rtf {

namespace {

// The views point at string literals, which live as long as the program, so slots can keep the
// views rather than copies. The kind is not stored here; add() takes it from the array that holds
// the entry.
struct Entry {
    std::string_view word;
    KeywordId id;
};

// The words of each kind, listed under it, so that a word's kind is where it
// stands. Several words may share an id where the reader treats them alike.
constexpr Entry kDestinations[] = {
    {"fonttbl", KeywordId::FontTbl},
    {"colortbl", KeywordId::ColorTbl},
    {"listtable", KeywordId::ListTable},
    {"list", KeywordId::List},
    {"listlevel", KeywordId::ListLevel},
    {"listoverridetable", KeywordId::ListOverrideTable},
    {"listoverride", KeywordId::ListOverride},
    {"pict", KeywordId::Pict},
    {"shppict", KeywordId::ShpPict},
    {"shp", KeywordId::Shp},
    {"shprslt", KeywordId::ShpRslt},
    {"object", KeywordId::Object},
    {"result", KeywordId::Result},
    {"field", KeywordId::Field},
    {"fldrslt", KeywordId::FldRslt},
    {"upr", KeywordId::Upr},
    {"ud", KeywordId::Ud},
    {"listtext", KeywordId::ListText},
    {"pntext", KeywordId::PnText},
    {"pn", KeywordId::Pn},
    {"nesttableprops", KeywordId::NestTableProps},
    // Destinations whose text is not part of the document.
    {"stylesheet", KeywordId::SkipDest},
    {"info", KeywordId::SkipDest},
    {"header", KeywordId::SkipDest},
    {"headerl", KeywordId::SkipDest},
    {"headerr", KeywordId::SkipDest},
    {"headerf", KeywordId::SkipDest},
    {"footer", KeywordId::SkipDest},
    {"footerl", KeywordId::SkipDest},
    {"footerr", KeywordId::SkipDest},
    {"footerf", KeywordId::SkipDest},
    {"footnote", KeywordId::SkipDest},
    {"annotation", KeywordId::SkipDest},
    {"nonesttables", KeywordId::SkipDest},
    {"xe", KeywordId::SkipDest},
    {"tc", KeywordId::SkipDest},
    {"tcn", KeywordId::SkipDest},
    {"nonshppict", KeywordId::SkipDest},
    {"fldinst", KeywordId::SkipDest},
    {"shpinst", KeywordId::SkipDest},
    {"objdata", KeywordId::SkipDest},
    {"objclass", KeywordId::SkipDest},
    {"objname", KeywordId::SkipDest},
    {"objalias", KeywordId::SkipDest},
    {"objsect", KeywordId::SkipDest},
    {"objitem", KeywordId::SkipDest},
    {"objtopic", KeywordId::SkipDest},
    {"filetbl", KeywordId::SkipDest},
    {"revtbl", KeywordId::SkipDest},
    {"rsidtbl", KeywordId::SkipDest},
    {"pnseclvl", KeywordId::SkipDest},
    {"leveltext", KeywordId::SkipDest},
    {"levelnumbers", KeywordId::SkipDest},
    {"listname", KeywordId::SkipDest},
    {"txe", KeywordId::SkipDest},
    {"rxe", KeywordId::SkipDest},
    {"author", KeywordId::SkipDest},
    {"title", KeywordId::SkipDest},
    {"subject", KeywordId::SkipDest},
    {"operator", KeywordId::SkipDest},
    {"comment", KeywordId::SkipDest},
    {"doccomm", KeywordId::SkipDest},
    {"keywords", KeywordId::SkipDest},
    {"company", KeywordId::SkipDest},
    {"template", KeywordId::SkipDest},
    {"ftnsep", KeywordId::SkipDest},
    {"ftnsepc", KeywordId::SkipDest},
    {"ftncn", KeywordId::SkipDest},
    {"aftnsep", KeywordId::SkipDest},
    {"aftnsepc", KeywordId::SkipDest},
    {"aftncn", KeywordId::SkipDest},
    {"private", KeywordId::SkipDest},
    {"falt", KeywordId::SkipDest},
    {"panose", KeywordId::SkipDest},
    {"fontemb", KeywordId::SkipDest},
    {"fontfile", KeywordId::SkipDest},
    {"pntxta", KeywordId::SkipDest},
    {"pntxtb", KeywordId::SkipDest},
    {"atnid", KeywordId::SkipDest},
    {"atnauthor", KeywordId::SkipDest},
    {"atntime", KeywordId::SkipDest},
    {"atnref", KeywordId::SkipDest},
    {"atndate", KeywordId::SkipDest},
    {"bkmkstart", KeywordId::SkipDest},
    {"bkmkend", KeywordId::SkipDest},
    {"sp", KeywordId::SkipDest},
    {"themedata", KeywordId::SkipDest},
    {"colorschememapping", KeywordId::SkipDest},
    {"datastore", KeywordId::SkipDest},
    {"latentstyles", KeywordId::SkipDest},
    {"generator", KeywordId::SkipDest},
    {"xmlnstbl", KeywordId::SkipDest},
    {"pgdsctbl", KeywordId::SkipDest},
    {"docvar", KeywordId::SkipDest},
    {"userprops", KeywordId::SkipDest},
    {"blipuid", KeywordId::SkipDest},
    {"picprop", KeywordId::SkipDest},
    {"lfolevel", KeywordId::SkipDest},
};

// Paragraph, page and section ends are kept apart by id, though all three share the Break kind.
constexpr Entry kBreaks[] = {
    {"par", KeywordId::Par},
    {"page", KeywordId::Page},
    {"sect", KeywordId::Sect},
};

// A nested cell ends like any other cell and reads as Cell, but a nested row keeps its own NestRow
// id.
constexpr Entry kTables[] = {
    {"cell", KeywordId::Cell},
    {"nestcell", KeywordId::Cell},
    {"row", KeywordId::Row},
    {"nestrow", KeywordId::NestRow},
};

constexpr Entry kSpecialCharacters[] = {
    {"line", KeywordId::Line},
    {"tab", KeywordId::Tab},
    {"lquote", KeywordId::Lquote},
    {"rquote", KeywordId::Rquote},
    {"ldblquote", KeywordId::Ldblquote},
    {"rdblquote", KeywordId::Rdblquote},
    {"emdash", KeywordId::Emdash},
    {"endash", KeywordId::Endash},
    {"bullet", KeywordId::Bullet},
    {"emspace", KeywordId::Emspace},
    {"enspace", KeywordId::Enspace},
    {"qmspace", KeywordId::Qmspace},
    {"zwj", KeywordId::Zwj},
    {"zwnj", KeywordId::Zwnj},
    {"ltrmark", KeywordId::Ltrmark},
    {"rtlmark", KeywordId::Rtlmark},
};

constexpr Entry kUnicode[] = {
    {"u", KeywordId::U},
    {"uc", KeywordId::Uc},
};

constexpr Entry kDocument[] = {
    {"ansi", KeywordId::Ansi},     {"mac", KeywordId::Mac},         {"pc", KeywordId::Pc},
    {"pca", KeywordId::Pca},       {"ansicpg", KeywordId::AnsiCpg}, {"deff", KeywordId::Deff},
    {"rtldoc", KeywordId::RtlDoc}, {"ltrdoc", KeywordId::LtrDoc},
};

constexpr Entry kFontTable[] = {
    {"fcharset", KeywordId::Fcharset},
    {"cpg", KeywordId::Cpg},
    {"fprq", KeywordId::Fprq},
};

constexpr Entry kColorTable[] = {
    {"red", KeywordId::Red},
    {"green", KeywordId::Green},
    {"blue", KeywordId::Blue},
};

// The wave variants read as Ulwave, the thick ones as Ulth, and ulldash as Uldash, so the reader
// needs only one case for each group.
constexpr Entry kCharacterProperties[] = {
    {"f", KeywordId::F},
    {"plain", KeywordId::Plain},
    {"b", KeywordId::B},
    {"i", KeywordId::I},
    {"strike", KeywordId::Strike},
    {"striked", KeywordId::Striked},
    {"ul", KeywordId::Ul},
    {"uld", KeywordId::Uld},
    {"uldb", KeywordId::Uldb},
    {"ulw", KeywordId::Ulw},
    {"ulwave", KeywordId::Ulwave},
    {"ulhwave", KeywordId::Ulwave},
    {"ululdbwave", KeywordId::Ulwave},
    {"ulth", KeywordId::Ulth},
    {"ulthd", KeywordId::Ulth},
    {"ulthdash", KeywordId::Ulth},
    {"ulthdashd", KeywordId::Ulth},
    {"ulthdashdd", KeywordId::Ulth},
    {"ulthldash", KeywordId::Ulth},
    {"uldash", KeywordId::Uldash},
    {"ulldash", KeywordId::Uldash},
    {"uldashd", KeywordId::Uldashd},
    {"uldashdd", KeywordId::Uldashdd},
    {"ulnone", KeywordId::Ulnone},
    {"ulc", KeywordId::Ulc},
    {"fs", KeywordId::Fs},
    {"cf", KeywordId::Cf},
    {"cb", KeywordId::Cb},
    {"chcbpat", KeywordId::Chcbpat},
    {"highlight", KeywordId::Highlight},
    {"up", KeywordId::Up},
    {"dn", KeywordId::Dn},
    {"super", KeywordId::Super},
    {"sub", KeywordId::Sub},
    {"nosupersub", KeywordId::NoSuperSub},
    {"v", KeywordId::V},
};

// "qd" gives the same id as "qj", so both kinds of justification come out as Qj.
constexpr Entry kParagraphProperties[] = {
    {"pard", KeywordId::Pard},     {"ql", KeywordId::Ql},   {"qr", KeywordId::Qr},
    {"qc", KeywordId::Qc},         {"qj", KeywordId::Qj},   {"qd", KeywordId::Qj},
    {"li", KeywordId::Li},         {"ri", KeywordId::Ri},   {"fi", KeywordId::Fi},
    {"lin", KeywordId::Lin},       {"rin", KeywordId::Rin}, {"rtlpar", KeywordId::RtlPar},
    {"ltrpar", KeywordId::LtrPar}, {"ls", KeywordId::Ls},   {"ilvl", KeywordId::Ilvl},
};

// "levelnfcn" and "levelnfc" share LevelNfc, so both set a list level's number style the same way.
constexpr Entry kLists[] = {
    {"listid", KeywordId::ListId},       {"levelnfc", KeywordId::LevelNfc},
    {"levelnfcn", KeywordId::LevelNfc},  {"pnlvlblt", KeywordId::PnLvlBlt},
    {"pnlvlbody", KeywordId::PnLvlBody}, {"pnlvlcont", KeywordId::PnLvlCont},
    {"pnlvl", KeywordId::PnLvl},         {"pndec", KeywordId::PnDec},
    {"pnucltr", KeywordId::PnUcltr},     {"pnlcltr", KeywordId::PnLcltr},
    {"pnucrm", KeywordId::PnUcrm},       {"pnlcrm", KeywordId::PnLcrm},
};

// Only PNG, JPEG and DIB pictures get ids of their own. Every other picture type and bitmap detail
// collapses into PicFormat.
constexpr Entry kPictures[] = {
    {"picw", KeywordId::Picw},
    {"pich", KeywordId::Pich},
    {"picwgoal", KeywordId::Picwgoal},
    {"pichgoal", KeywordId::Pichgoal},
    {"picscalex", KeywordId::Picscalex},
    {"picscaley", KeywordId::Picscaley},
    {"pngblip", KeywordId::PngBlip},
    {"jpegblip", KeywordId::JpegBlip},
    {"dibitmap", KeywordId::Dibitmap},
    {"emfblip", KeywordId::PicFormat},
    {"wmetafile", KeywordId::PicFormat},
    {"macpict", KeywordId::PicFormat},
    {"pmmetafile", KeywordId::PicFormat},
    {"wbitmap", KeywordId::PicFormat},
    {"wbmbitspixel", KeywordId::PicFormat},
    {"wbmplanes", KeywordId::PicFormat},
    {"wbmwidthbytes", KeywordId::PicFormat},
};

// Every control word is looked up here, so the table is open addressing over
// a power of two: a short hash and a mask, where a standard map divides.
class Table {
public:
    // add() never replaces a word already in the table. If a word were ever listed in two arrays,
    // the array added first would decide its kind.
    Table() {
        add(KeywordKind::Destination, kDestinations);
        add(KeywordKind::Break, kBreaks);
        add(KeywordKind::Table, kTables);
        add(KeywordKind::SpecialCharacter, kSpecialCharacters);
        add(KeywordKind::Unicode, kUnicode);
        add(KeywordKind::Document, kDocument);
        add(KeywordKind::FontTable, kFontTable);
        add(KeywordKind::ColorTable, kColorTable);
        add(KeywordKind::CharacterProperty, kCharacterProperties);
        add(KeywordKind::ParagraphProperty, kParagraphProperties);
        add(KeywordKind::List, kLists);
        add(KeywordKind::Picture, kPictures);
    }

    // An empty word finds nothing: the empty-slot test comes before the comparison, and probing
    // goes on until an empty slot is reached.
    Keyword find(std::string_view word) const {
        // The loop has no bound of its own. It ends only because the table holds far fewer words
        // than slots, so an empty slot always lies ahead.
        for (std::size_t i = hash(word);; ++i) {
            const Slot &slot = slots_[i & kMask];
            if (slot.word.empty())
                return {};
            if (slot.word == word)
                return slot.keyword;
        }
    }

private:
    // Four times as many slots as words keeps the probes short.
    static constexpr std::size_t kSize = 1024;
    // With kSize a power of two, i & kMask equals i % kSize. For example, a hash of 0x12345 lands
    // in slot 0x345, which is 837.
    static constexpr std::size_t kMask = kSize - 1;

    // A slot whose word is empty is free; its keyword stays default-constructed.
    struct Slot {
        std::string_view word;
        Keyword keyword;
    };

    // The offset basis and prime are those of 32-bit FNV-1a: each byte is XORed in, then the value
    // is multiplied, wrapping modulo 2^32. Bytes are cast to unsigned char first, so bytes above
    // 0x7F hash alike whether char is signed or not.
    static std::size_t hash(std::string_view word) {
        std::uint32_t value = 2166136261u;
        for (const char c : word) value = (value ^ static_cast<unsigned char>(c)) * 16777619u;
        return value;
    }

    // The probe here follows the same path find() will later take for the word. A word is
    // therefore always found at or before the first empty slot after its hash.
    void add(KeywordKind kind, std::span<const Entry> entries) {
        for (const Entry &entry : entries) {
            std::size_t i = hash(entry.word);
            while (!slots_[i & kMask].word.empty() && slots_[i & kMask].word != entry.word) ++i;
            // A duplicate stops the probe at its existing slot and is skipped, so the earlier
            // entry stays.
            if (slots_[i & kMask].word.empty())
                slots_[i & kMask] = {entry.word, {entry.id, kind}};
        }
    }

    // The value-initialized array starts with every word as an empty view, which means every slot
    // begins free.
    std::array<Slot, kSize> slots_{};
};

}  // namespace

// The function-local static is built on the first call, and C++ makes that construction happen
// once even when threads race. After that, calls only read the table.
Keyword findKeyword(std::string_view word) {
    static const Table table;
    // Returns a default Keyword for words missing from every array. The caller has to treat that
    // value as an unknown word.
    return table.find(word);
}

}  // namespace velto::formats::rtf
