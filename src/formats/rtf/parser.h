#pragma once

#include "formats/code_page.h"
#include "formats/rtf/keywords.h"
#include "formats/rtf/sink.h"
#include "formats/rtf/tokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <string_view>
#include <vector>

namespace velto::formats::rtf {

// Hostile input is bounded here: groups nest as deep as a file likes, but
// no more than this many distinct group states are kept (see Parser::own()),
// and numbers are clamped to what any property can use.
constexpr int kMaxGroupStates = 1 << 16;
constexpr int kMaxNumber = 1 << 30;

// Where a group's text and words go.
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

// The state each group keeps and its inner groups start from.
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

// Reads an RTF stream token by token: keeps each group's state, reads the
// font, colour and list tables, and hands the sink text with its look,
// pictures and paragraph ends.
class Parser {
public:
    Parser(const QByteArray &data, Sink &sink) : data_(data), sink_(sink) {}
    const Tables &tables() const { return tables_; }
    void run();

private:
    const Group &top() const { return stack_.back().group; }
    Group *own();
    Group &changeGroup();
    CharState &changeChar() {
        flushText();
        return changeGroup().ch;
    }
    void setDest(Dest dest);
    void pushGroup();
    void popGroup();

    // A control word as its handler sees it.
    struct Word {
        KeywordId id;
        std::string_view name;
        bool hasParam;
        int param;

        // The number, 1 when the word has none: \b is \b1.
        int value() const { return hasParam ? param : 1; }
        // Whether a toggle is on: \b and \b1 are, \b0 is not.
        bool on() const { return !hasParam || param != 0; }
    };
    void controlWord(const Token &token);
    // One handler per kind of word, and one per destination that reads a table.
    void destinationWord(const Word &word);
    void fontTableWord(const Word &word);
    void colorTableWord(const Word &word);
    void listTableWord(const Word &word);
    void pnWord(const Word &word);
    void pictureWord(const Word &word);
    void breakWord(const Word &word);
    void tableWord(const Word &word);
    static char16_t specialCharacter(KeywordId id);
    void unicodeWord(const Word &word);
    void documentWord(const Word &word);
    void characterWord(const Word &word);
    void paragraphWord(const Word &word);

    void controlSymbol(char c);
    void textRun(std::string_view bytes);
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
    bool paragraphMapped() const { return resolveList(top().para).key != 0; }
    void emitPicture(Picture &picture);
    int docCodePageFor(const FontEntry *font) const;
    void decodeByte(unsigned char byte);
    // Text read here goes straight into the current run: body text of a
    // started paragraph in a single-byte code page, nothing pending between.
    bool plainTextAt(const Group &group) const;
    // Appends a character of plain text, handing the run so far to the sink
    // first when the character state changed.
    void appendPlain(const Group &group, char16_t ch);
    const SingleByteCodePage *singleByteTable(int page);

    const QByteArray &data_;
    Sink &sink_;
    Tables tables_;
    std::vector<GroupRun> stack_;
    qint64 depth_ = 0;
    // Where a \* waits for the control word it marks: only that group's next
    // word takes it, as groups nested in between have their own words.
    qint64 ignorableDepth_ = -1;
    Group discarded_;
    int docCodePage_ = 1252;
    int deff_ = 0;
    bool done_ = false;

    // Text of the current run, not yet handed to the sink.
    QString pending_;
    CharState pendingState_;
    int ucSkip_ = 0;
    char16_t highSurrogate_ = 0;
    int leadByte_ = -1;
    // The table of the code page the last byte was read in: runs of text
    // keep one code page, and finding its table costs more than the byte.
    int tablePage_ = 0;
    const SingleByteCodePage *table_ = nullptr;

    bool paragraphStarted_ = false;
    bool cellTab_ = false;
    QString markText_;
    CharState markState_;
    bool markPending_ = false;
    // The look of the current paragraph's mark, from its first character.
    bool markLookSeen_ = false;
    CharState markLook_;

    // Table parsing.
    int fontId_ = 0;
    int red_ = -1;
    int green_ = -1;
    int blue_ = -1;
    struct ListDef {
        std::vector<int> levels;
    };
    QHash<int, ListDef> lists_;
    QHash<int, int> overrides_;
    ListDef currentList_;
    int currentListId_ = 0;
    int currentLevelNfc_ = 0;
    int overrideListId_ = 0;
    int overrideLs_ = 0;
    ParaState pnState_;
    Picture picture_;

    int pnSerial_ = 0;
    bool lastWasPn_ = false;
    QTextListFormat::Style lastPnStyle_ = QTextListFormat::ListDecimal;
};

}  // namespace velto::formats::rtf
