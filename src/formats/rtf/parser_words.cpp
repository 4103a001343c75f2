// What each control word does: the dispatch through the keyword table and
// one small handler per kind of word.

#include "formats/rtf/parser.h"

#include "formats/code_page.h"

namespace velto::formats::rtf {

namespace {

// The underline each underline word turns on.
UnderlineKind underlineOf(KeywordId id) {
    switch (id) {
        case KeywordId::Ul:
            return UnderlineKind::Single;
        case KeywordId::Uld:
            return UnderlineKind::Dotted;
        case KeywordId::Uldb:
            return UnderlineKind::Double;
        case KeywordId::Ulw:
            return UnderlineKind::Words;
        case KeywordId::Ulwave:
            return UnderlineKind::Wave;
        case KeywordId::Ulth:
            return UnderlineKind::Thick;
        case KeywordId::Uldash:
            return UnderlineKind::Dash;
        case KeywordId::Uldashd:
            return UnderlineKind::DashDot;
        case KeywordId::Uldashdd:
            return UnderlineKind::DashDotDot;
        default:
            return UnderlineKind::None;
    }
}

}  // namespace

// The one dispatch of control words: the keyword table gives each word its
// kind, and the kind, or the destination being read, picks the handler.
void Parser::controlWord(const Token &token) {
    const Keyword keyword = findKeyword(token.text);
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    // After \*, a destination word is handled as usual. Any other word, known or not, makes the
    // whole group skipped, after the text before it has been flushed.
    if (ignorableDepth_ == depth_) {
        ignorableDepth_ = -1;
        if (keyword.kind != KeywordKind::Destination) {
            flushText();
            setDest(Dest::Skip);
            return;
        }
    }
    // A skipped group ignores every word, destinations included, so nothing nested in it can show.
    const Dest dest = top().dest;
    if (dest == Dest::Skip)
        return;
    const Word word{keyword.id, token.text, token.hasParam, token.param};
    // Destination words come before the table handlers, so a table destination can open nested
    // ones, such as \list inside \listtable.
    if (keyword.kind == KeywordKind::Destination) {
        destinationWord(word);
        return;
    }
    // Words whose meaning depends on the table being read.
    switch (dest) {
        // Inside a table, every word that is not a destination goes to that table's handler,
        // whatever its kind.
        case Dest::FontTable:
            fontTableWord(word);
            return;
        case Dest::ColorTable:
            colorTableWord(word);
            return;
        case Dest::List:
        case Dest::ListLevel:
        case Dest::ListOverride:
            listTableWord(word);
            return;
        case Dest::Pn:
            pnWord(word);
            return;
        case Dest::Picture:
            pictureWord(word);
            return;
        default:
            break;
    }
    switch (keyword.kind) {
        case KeywordKind::Break:
            breakWord(word);
            return;
        case KeywordKind::Table:
            tableWord(word);
            return;
        case KeywordKind::SpecialCharacter:
            textChar(specialCharacter(word.id));
            return;
        case KeywordKind::Unicode:
            unicodeWord(word);
            return;
        case KeywordKind::Document:
            documentWord(word);
            return;
        case KeywordKind::CharacterProperty:
            characterWord(word);
            return;
        case KeywordKind::ParagraphProperty:
            paragraphWord(word);
            return;
        // Unknown words, and the words of a table outside it, change nothing.
        case KeywordKind::Unknown:
        case KeywordKind::Destination:
        case KeywordKind::FontTable:
        case KeywordKind::ColorTable:
        case KeywordKind::List:
        case KeywordKind::Picture:
            return;
    }
}

void Parser::destinationWord(const Word &word) {
    const Dest dest = top().dest;
    switch (word.id) {
        // The run before the table is flushed so it keeps the look it was read with.
        case KeywordId::FontTbl:
            flushText();
            setDest(Dest::FontTable);
            return;
        case KeywordId::ColorTbl:
            flushText();
            setDest(Dest::ColorTable);
            // Components start unset, so a ';' seen before any \red, \green or \blue gives a
            // default entry.
            red_ = green_ = blue_ = -1;
            return;
        case KeywordId::ListTable:
            setDest(Dest::ListTable);
            return;
        case KeywordId::List:
            // A list counts only inside the list table, and a level only inside a list; anywhere
            // else their groups are skipped.
            if (dest == Dest::ListTable) {
                setDest(Dest::List);
                currentList_ = ListDef();
                currentListId_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::ListLevel:
            if (dest == Dest::List) {
                setDest(Dest::ListLevel);
                currentLevelNfc_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::ListOverrideTable:
            setDest(Dest::ListOverrideTable);
            return;
        case KeywordId::ListOverride:
            // An override counts only inside the override table; both its list id and its number
            // start at 0.
            if (dest == Dest::ListOverrideTable) {
                setDest(Dest::ListOverride);
                overrideListId_ = 0;
                overrideLs_ = 0;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::Pict:
            flushText();
            // Pictures are read only from body text, including a \shppict that switched its group
            // back to Normal.
            if (dest == Dest::Normal) {
                setDest(Dest::Picture);
                picture_ = Picture();
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::ShpPict:
        case KeywordId::ShpRslt:
        case KeywordId::Result:
        case KeywordId::FldRslt:
        case KeywordId::Ud:
            // The readable result of a container.
            if (dest == Dest::Container || dest == Dest::Normal)
                setDest(Dest::Normal);
            return;
        case KeywordId::Shp:
        case KeywordId::Object:
        case KeywordId::Field:
        case KeywordId::Upr:
            flushText();
            // Only body text opens a container, whose text is hidden until a result word switches
            // back. Nested containers keep the destination they already have.
            if (dest == Dest::Normal)
                setDest(Dest::Container);
            return;
        case KeywordId::ListText:
        case KeywordId::PnText:
            flushText();
            // A new mark replaces any earlier one that was never written. Marks inside anything
            // but body text are skipped.
            if (dest == Dest::Normal) {
                markText_.clear();
                markPending_ = false;
                markState_ = top().ch;
                setDest(Dest::MarkText);
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::Pn:
            // \pn starts as numbered; its words refine the state, and popGroup() copies it to the
            // enclosing paragraph.
            if (dest == Dest::Normal) {
                setDest(Dest::Pn);
                pnState_ = ParaState();
                pnState_.pn = PnKind::Numbered;
            } else {
                setDest(Dest::Skip);
            }
            return;
        case KeywordId::NestTableProps:
            // Meant for a nested row's properties, yet some generators put
            // the nested cells' text in here too; readers show it, so the
            // group reads as its surroundings do.
            return;
        case KeywordId::SkipDest:
            flushText();
            setDest(Dest::Skip);
            return;
        default:
            return;
    }
}

// \fN selects the entry that later words fill in, creating it unless 65536 fonts already exist.
// Other words apply only when the current id has an entry.
void Parser::fontTableWord(const Word &word) {
    const int value = word.value();
    if (word.id == KeywordId::F) {
        if (!tables_.fonts.contains(value)) {
            if (tables_.fonts.size() >= 65536)
                return;
            tables_.fonts.insert(value, FontEntry());
        }
        fontId_ = value;
        return;
    }
    if (!tables_.fonts.contains(fontId_))
        return;
    FontEntry &font = tables_.fonts[fontId_];
    switch (word.id) {
        case KeywordId::Fcharset:
            font.charset = value;
            return;
        case KeywordId::Cpg:
            font.cpg = value;
            return;
        case KeywordId::Fprq:
            // Pitch is clamped to 0 through 2.
            font.pitch = qBound(0, value, 2);
            return;
        default:
            return;
    }
}

// Components are stored unclamped and clamped when ';' closes the entry. A word with no number
// stores 1.
void Parser::colorTableWord(const Word &word) {
    switch (word.id) {
        case KeywordId::Red:
            red_ = word.value();
            return;
        case KeywordId::Green:
            green_ = word.value();
            return;
        case KeywordId::Blue:
            blue_ = word.value();
            return;
        default:
            return;
    }
}

// A list's id, a level's number format, an override's list and number.
void Parser::listTableWord(const Word &word) {
    // Which word counts depends on the destination: \listid names the list in a list and the
    // target list in an override, and \ls gives the override's number.
    switch (top().dest) {
        case Dest::List:
            if (word.id == KeywordId::ListId)
                currentListId_ = word.value();
            return;
        case Dest::ListLevel:
            if (word.id == KeywordId::LevelNfc)
                currentLevelNfc_ = word.value();
            return;
        case Dest::ListOverride:
            if (word.id == KeywordId::ListId)
                overrideListId_ = word.value();
            else if (word.id == KeywordId::Ls)
                overrideLs_ = word.value();
            return;
        default:
            return;
    }
}

// Level words set the kind of numbering, style words set the number style. Both go into pnState_,
// which reaches the paragraph only when the \pn group closes.
void Parser::pnWord(const Word &word) {
    switch (word.id) {
        case KeywordId::PnLvlBlt:
            pnState_.pn = PnKind::Bullet;
            return;
        case KeywordId::PnLvlBody:
        case KeywordId::PnLvl:
            pnState_.pn = PnKind::Numbered;
            return;
        case KeywordId::PnLvlCont:
            pnState_.pn = PnKind::Continue;
            return;
        case KeywordId::PnDec:
            pnState_.pnStyle = QTextListFormat::ListDecimal;
            return;
        case KeywordId::PnUcltr:
            pnState_.pnStyle = QTextListFormat::ListUpperAlpha;
            return;
        case KeywordId::PnLcltr:
            pnState_.pnStyle = QTextListFormat::ListLowerAlpha;
            return;
        case KeywordId::PnUcrm:
            pnState_.pnStyle = QTextListFormat::ListUpperRoman;
            return;
        case KeywordId::PnLcrm:
            pnState_.pnStyle = QTextListFormat::ListLowerRoman;
            return;
        default:
            return;
    }
}

void Parser::pictureWord(const Word &word) {
    const int value = word.value();
    switch (word.id) {
        case KeywordId::Picw:
            // Sizes are clamped to 0 through kMaxNumber and scales to 1 through 1000, so
            // \picscalex0 stores 1.
            picture_.picw = qBound(0, value, kMaxNumber);
            return;
        case KeywordId::Pich:
            picture_.pich = qBound(0, value, kMaxNumber);
            return;
        case KeywordId::Picwgoal:
            picture_.goalw = qBound(0, value, kMaxNumber);
            return;
        case KeywordId::Pichgoal:
            picture_.goalh = qBound(0, value, kMaxNumber);
            return;
        case KeywordId::Picscalex:
            picture_.scalex = qBound(1, value, 1000);
            return;
        case KeywordId::Picscaley:
            picture_.scaley = qBound(1, value, 1000);
            return;
        case KeywordId::PngBlip:
            picture_.png = true;
            picture_.kind = QStringLiteral("pngblip");
            return;
        case KeywordId::JpegBlip:
            picture_.jpeg = true;
            picture_.kind = QStringLiteral("jpegblip");
            return;
        case KeywordId::Dibitmap:
            picture_.dib = true;
            // The kind carries the word's number, so \dibitmap0 gives dibitmap0.
            picture_.kind = QStringLiteral("dibitmap") + QString::number(value);
            return;
        case KeywordId::PicFormat:
            // Other format words are appended to the kind as their name and number, separated by
            // spaces, until the kind reaches 200 characters; a word abc with 8 after pngblip gives
            // pngblip abc8.
            if (picture_.kind.size() < 200) {
                if (!picture_.kind.isEmpty())
                    picture_.kind.append(QLatin1Char(' '));
                picture_.kind.append(QLatin1String(word.name.data(), qsizetype(word.name.size())));
                if (word.hasParam)
                    picture_.kind.append(QString::number(word.param));
            }
            return;
        default:
            return;
    }
}

// Paragraph ends count only in body text.
void Parser::breakWord(const Word &word) {
    if (top().dest != Dest::Normal)
        return;
    // A section break ends a paragraph only when one was begun.
    endParagraph(word.id != KeywordId::Sect);
}

void Parser::tableWord(const Word &word) {
    if (top().dest != Dest::Normal)
        return;
    switch (word.id) {
        // Row ends the paragraph even when it is empty, and a tab still waiting from the last
        // \cell is dropped.
        case KeywordId::Row:
            cellTab_ = false;
            endParagraph(true);
            return;
        case KeywordId::NestRow:
            // A nested row's properties, this word among them, may follow a
            // row already ended: a row without cells makes no paragraph.
            cellTab_ = false;
            endParagraph(false);
            return;
        // Example: a\cell b\cell\row gives a, tab, b. The first \cell sets cellTab_, b writes the
        // tab and clears it, the second \cell sets it again, and \row drops it. Two \cell words in
        // a row write a tab directly.
        case KeywordId::Cell:
            // The tab goes in only when more of the row follows, so a row
            // never ends in a tab.
            if (!paragraphStarted_ || markPending_)
                startContent();
            if (cellTab_) {
                flushText();
                pending_.append(QChar('\t'));
                pendingState_ = top().ch;
            }
            cellTab_ = true;
            return;
        default:
            return;
    }
}

char16_t Parser::specialCharacter(KeywordId id) {
    switch (id) {
        case KeywordId::Line:
            return 0x2028;
        case KeywordId::Tab:
            return '\t';
        case KeywordId::Lquote:
            return 0x2018;
        case KeywordId::Rquote:
            return 0x2019;
        case KeywordId::Ldblquote:
            return 0x201C;
        case KeywordId::Rdblquote:
            return 0x201D;
        case KeywordId::Emdash:
            return 0x2014;
        case KeywordId::Endash:
            return 0x2013;
        case KeywordId::Bullet:
            return 0x2022;
        case KeywordId::Emspace:
            return 0x2003;
        case KeywordId::Enspace:
            return 0x2002;
        case KeywordId::Qmspace:
            return 0x2005;
        case KeywordId::Zwj:
            return 0x200D;
        case KeywordId::Zwnj:
            return 0x200C;
        case KeywordId::Ltrmark:
            return 0x200E;
        case KeywordId::Rtlmark:
            return 0x200F;
        default:
            return 0xFFFD;
    }
}

void Parser::unicodeWord(const Word &word) {
    if (word.id == KeywordId::U)
        unicodeChar(word.value());
    else
        changeGroup().uc = qBound(0, word.value(), 10);
}

void Parser::documentWord(const Word &word) {
    const int value = word.value();
    switch (word.id) {
        case KeywordId::Ansi:
            docCodePage_ = 1252;
            return;
        case KeywordId::Mac:
            docCodePage_ = 10000;
            return;
        case KeywordId::Pc:
            docCodePage_ = 437;
            return;
        case KeywordId::Pca:
            docCodePage_ = 850;
            return;
        // An unknown \ansicpg is ignored and the current page stays.
        case KeywordId::AnsiCpg:
            if (isDoubleByteCodePage(value) || !codePageName(value).isEmpty()) {
                docCodePage_ = value;
                refreshCodePages();
            }
            return;
        case KeywordId::Deff:
            // Every open group switches to the new default font, along with the code page it
            // implies.
            deff_ = value;
            for (GroupRun &run : stack_) run.group.ch.font = value;
            refreshCodePages();
            return;
        case KeywordId::RtlDoc:
            tables_.rtlDocument = true;
            return;
        case KeywordId::LtrDoc:
            tables_.rtlDocument = false;
            return;
        default:
            return;
    }
}

// changeChar() flushes first, so text before the word keeps its old look.
void Parser::characterWord(const Word &word) {
    const int value = word.value();
    const bool on = word.on();
    switch (word.id) {
        case KeywordId::Plain:
            resetChar(changeChar());
            return;
        case KeywordId::F:
            selectFont(changeChar(), value);
            return;
        case KeywordId::B:
            changeChar().bold = on;
            return;
        case KeywordId::I:
            changeChar().italic = on;
            return;
        case KeywordId::Strike:
        case KeywordId::Striked:
            changeChar().strike = on;
            return;
        case KeywordId::Ul:
        case KeywordId::Uld:
        case KeywordId::Uldb:
        case KeywordId::Ulw:
        case KeywordId::Ulwave:
        case KeywordId::Ulth:
        case KeywordId::Uldash:
        case KeywordId::Uldashd:
        case KeywordId::Uldashdd:
        case KeywordId::Ulnone:
            // \ulnone gives no underline whatever its number.
            changeChar().underline = on ? underlineOf(word.id) : UnderlineKind::None;
            return;
        case KeywordId::Ulc:
            changeChar().underlineColor = value;
            return;
        case KeywordId::Fs:
            // \fs with no number gives 24 half-points; values are clamped to 2 through 3276.
            changeChar().halfPoints = qBound(2, word.hasParam ? word.param : 24, 3276);
            return;
        case KeywordId::Cf:
            changeChar().color = value;
            return;
        case KeywordId::Cb:
        case KeywordId::Chcbpat:
        case KeywordId::Highlight:
            changeChar().highlight = value;
            return;
        case KeywordId::Up:
            changeChar().offset = qBound(-3276, word.hasParam ? word.param : 6, 3276);
            return;
        case KeywordId::Dn:
            changeChar().offset = -qBound(-3276, word.hasParam ? word.param : 6, 3276);
            return;
        case KeywordId::Super:
            changeChar().script = on ? 1 : 0;
            return;
        case KeywordId::Sub:
            changeChar().script = on ? -1 : 0;
            return;
        case KeywordId::NoSuperSub:
            changeChar().script = 0;
            return;
        case KeywordId::V:
            changeChar().hidden = on;
            return;
        default:
            return;
    }
}

// Paragraph properties are not flushed: endParagraph() reads the group's state when the paragraph
// ends, so the last values before the break apply to the whole paragraph.
void Parser::paragraphWord(const Word &word) {
    const int value = word.value();
    switch (word.id) {
        case KeywordId::Pard:
            changeGroup().para = ParaState();
            return;
        case KeywordId::Ql:
        // Justified text is stored as left-aligned.
        case KeywordId::Qj:
            changeGroup().para.align = 0;
            return;
        case KeywordId::Qc:
            changeGroup().para.align = 1;
            return;
        case KeywordId::Qr:
            changeGroup().para.align = 2;
            return;
        case KeywordId::Li:
        case KeywordId::Lin:
            changeGroup().para.left = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KeywordId::Ri:
        case KeywordId::Rin:
            changeGroup().para.right = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KeywordId::Fi:
            changeGroup().para.first = qBound(-kMaxNumber, value, kMaxNumber);
            return;
        case KeywordId::RtlPar:
            changeGroup().para.rtl = true;
            return;
        case KeywordId::LtrPar:
            changeGroup().para.rtl = false;
            return;
        case KeywordId::Ls:
            // \ls is kept non-negative; \ilvl is clamped to 0 through 8, the levels resolveList()
            // can key.
            changeGroup().para.ls = qBound(0, value, kMaxNumber);
            return;
        case KeywordId::Ilvl:
            changeGroup().para.level = qBound(0, value, 8);
            return;
        default:
            return;
    }
}

}  // namespace velto::formats::rtf
