/*
 * Turns an RTF byte stream into calls on the sink: text runs with their character state, pictures
 * and paragraph ends. run() takes tokens from the Tokenizer and routes group braces, control words
 * and symbols, hex bytes, binary data and plain text to their handlers. Text bytes are decoded
 * through the current group's code page (a single-byte table, a double-byte pair or the Symbol
 * mapping) and gathered in pending_ until the character state changes, a paragraph ends or a group
 * closes. Group state sits on stack_, where nested groups share one GroupRun until one of them
 * changes something and own() gives it a copy. popGroup() finishes each destination as its group
 * closes: pictures, list marks, \pn numbering, and list and font tables.
 */
#include "formats/rtf/parser.h"

#include "formats/code_page.h"
#include "formats/rtf/tokenizer.h"

#include <QStringDecoder>

#include <limits>

namespace velto::formats::rtf {

namespace {

// Maps a \levelnfc number to a Qt list style. mapped reports whether the level counts as a list at
// all: 3 gives ListUpperAlpha with mapped true, 255 gives mapped false so that resolveList() falls
// through, and any number not named here gives decimal with mapped still true.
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

// One pass over the text: a high surrogate followed by a low one is stepped over as a pair, and
// every other surrogate unit becomes U+FFFD. For example D800 0041 becomes FFFD 0041.
void replaceLoneSurrogates(QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar(0xFFFD);
    }
}

}  // namespace

// Order of choice: the font's own \cpg when it is a known page, then the page its \fcharset maps
// to, then the document's page. With no font, or a font with neither, the document's page is used.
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

// The code page is stored in the state beside the font because decodeByte() reads only
// state.codePage, so every change of font has to come through here.
void Parser::selectFont(CharState &state, int id) {
    state.font = id;
    state.codePage = docCodePageFor(tables_.font(id));
}

// Used for \plain and for the document's first group. The defaults are restored and then the
// default font (\deffN) is selected, so the code page follows that font.
void Parser::resetChar(CharState &state) {
    state = CharState();
    selectFont(state, deff_);
}

// The whole run goes out with the one state it was gathered under; callers flush before anything
// that changes that state.
void Parser::flushText() {
    if (pending_.isEmpty())
        return;
    sink_.text(pending_, pendingState_);
    // Truncated, not cleared: the next run reuses the buffer.
    pending_.resize(0);
}

// Called as a paragraph gets its first content. A mark held back from \listtext or \pntext follows
// the text already pending. It is written as text only when the paragraph resolves to no list;
// otherwise it is dropped. Either way it is cleared.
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

// Every decoded UTF-16 unit passes through here. It goes to the mark text or to the pending run
// depending on the destination, and surrogate halves are paired across calls through
// highSurrogate_.
void Parser::textChar(char16_t ch) {
    // Characters that would split or frame the document's blocks: a line
    // break is what such text meant, frame marks are no text at all.
    if (ch == '\n' || ch == '\r' || ch == 0x2029)
        ch = 0x2028;
    else if (ch == 0xFDD0 || ch == 0xFDD1)
        ch = 0xFFFD;
    // The innermost group decides where the character goes and what it looks like.
    const Group &group = top();
    if (group.dest == Dest::MarkText) {
        // The mark's own look follows \listtext inside its group.
        if (markText_.isEmpty()) {
            // The first character of a mark fixes both the state its text is written with and the
            // look reported at the paragraph's end.
            markState_ = group.ch;
            markLook_ = group.ch;
            markLookSeen_ = true;
        }
        // A mark keeps at most 256 units; later characters are dropped.
        if (markText_.size() < 256)
            markText_.append(QChar(ch));
        return;
    }
    // Characters in tables, skipped groups, containers or hidden text (\v) are read past.
    if (group.dest != Dest::Normal || group.ch.hidden)
        return;
    // The first visible character of a paragraph, or one after a \cell or a mark, starts the
    // content. A cell that was waiting gets its tab here, so the tab lands before the next cell's
    // text and a row never ends in one.
    if (!paragraphStarted_ || cellTab_ || markPending_) {
        flushText();
        startContent();
        if (cellTab_) {
            cellTab_ = false;
            pending_.append(QChar('\t'));
            pendingState_ = group.ch;
        }
    }
    // A change of look ends the current run: each sink call carries a single state.
    if (!pending_.isEmpty() && !(pendingState_ == group.ch))
        flushText();
    if (pending_.isEmpty())
        pendingState_ = group.ch;
    // A high surrogate is held until the next unit arrives; two high surrogates in a row turn the
    // first one into U+FFFD.
    if (QChar::isHighSurrogate(ch)) {
        if (highSurrogate_)
            pending_.append(QChar(0xFFFD));
        highSurrogate_ = ch;
        return;
    }
    // The held half is written together with its low surrogate. If anything else follows, the held
    // half becomes U+FFFD and the current unit goes on through the checks below.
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
    // A low surrogate with no high surrogate before it is replaced.
    if (QChar::isLowSurrogate(ch))
        ch = 0xFFFD;
    pending_.append(QChar(ch));
}

// The code page comes from the current group's character state, so a \f change in the middle of a
// run affects the very next byte.
void Parser::decodeByte(unsigned char byte) {
    const int page = top().ch.codePage;
    // A lead byte was held back: this byte is its trail, and the pair can decode to several units.
    if (leadByte_ >= 0) {
        const QString pair = decodeDoubleByte(page, uchar(leadByte_), byte);
        leadByte_ = -1;
        for (const QChar ch : pair) textChar(ch.unicode());
        return;
    }
    // In a double-byte page a lead byte waits for its trail and ASCII passes through. Any other
    // byte is decoded alone, with -1 standing for no trail byte.
    if (isDoubleByteCodePage(page)) {
        if (isLeadByte(page, byte)) {
            leadByte_ = byte;
            return;
        }
        if (byte < 0x80) {
            textChar(byte);
            return;
        }
        const QString single = decodeDoubleByte(page, byte, -1);
        for (const QChar ch : single) textChar(ch.unicode());
        return;
    }
    // Only a font actually named Symbol (case aside) is mapped through symbolToUnicode(); other
    // fonts in that page take the byte as its Latin-1 code point.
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
    // Without a table, a byte from 0x80 upward is taken as the Latin-1 code point of the same
    // value.
    const SingleByteCodePage *table = singleByteTable(page);
    textChar(table ? table->decode(byte) : char16_t(byte));
}

// Caches one table keyed by the page that was asked for. An unknown page gets the 1252 table, and
// that choice is cached under the unknown page so it is not looked up again.
const SingleByteCodePage *Parser::singleByteTable(int page) {
    if (page != tablePage_ || !table_) {
        table_ = SingleByteCodePage::get(page);
        if (!table_)
            table_ = SingleByteCodePage::get(1252);
        tablePage_ = page;
    }
    return table_;
}

bool Parser::plainTextAt(const Group &group) const {
    return group.dest == Dest::Normal && ucSkip_ == 0 && leadByte_ < 0 && !group.ch.hidden &&
           paragraphStarted_ && !cellTab_ && !markPending_ && !highSurrogate_ &&
           !isDoubleByteCodePage(group.ch.codePage) && group.ch.codePage != kSymbolCodePage;
}

// Same run-splitting rule as textChar(): a new state flushes the run and the next run takes that
// state.
void Parser::appendPlain(const Group &group, char16_t ch) {
    if (!pending_.isEmpty() && !(pendingState_ == group.ch))
        flushText();
    if (pending_.isEmpty())
        pendingState_ = group.ch;
    pending_.append(QChar(ch));
}

// One raw byte of text. What it means depends on the group's destination.
void Parser::textByte(unsigned char byte) {
    const Group &group = top();
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (group.dest) {
        case Dest::Normal:
        case Dest::MarkText:
            // Tab is the only control byte that is kept; CR, LF and the rest in raw text are not
            // content.
            if (byte == '\t') {
                textChar('\t');
                return;
            }
            if (byte < 0x20)
                return;
            decodeByte(byte);
            return;
        // A font name gathers raw bytes until ';' and is decoded only then, with the font's own
        // code page, capped at 256 bytes.
        case Dest::FontTable:
            if (byte == ';')
                finishFontName();
            else if (tables_.fonts.contains(fontId_) && tables_.fonts[fontId_].rawName.size() < 256)
                tables_.fonts[fontId_].rawName.append(char(byte));
            return;
        // ';' closes a colour entry. An entry with no components is stored default-constructed;
        // otherwise each component is clamped, so \red300 stores 255. Past 65536 entries new ones
        // are dropped, but the components are still reset.
        case Dest::ColorTable:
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
        // Picture data is hex text: digits pair up with the high nibble first, and anything that
        // is not a hex digit, such as line breaks, is passed over. So 4 followed by f appends
        // 0x4F.
        case Dest::Picture: {
            const int value = hexDigitValue(char(byte));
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

// The byte of a \'hh escape. Unlike raw text, its control values may be a double-byte trail.
void Parser::hexByte(unsigned char byte) {
    // Text in a code page above ASCII is mostly escaped byte by byte; the
    // common case goes straight into the run.
    if (byte >= 0x80) {
        const Group &group = top();
        if (plainTextAt(group)) {
            const SingleByteCodePage *table = singleByteTable(group.ch.codePage);
            const char16_t ch = table ? table->decode(byte) : char16_t(byte);
            // Characters that textChar() would rewrite (the paragraph separator, surrogates,
            // U+FDD0 and U+FDD1) leave the fast path and are handled below.
            if (ch != 0x2029 && !QChar::isSurrogate(ch) && ch != 0xFDD0 && ch != 0xFDD1) {
                appendPlain(group, ch);
                return;
            }
        }
    }
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    // Control characters are no text, unless they complete a double-byte pair.
    if (byte < 0x20 && byte != '\t' && leadByte_ < 0)
        return;
    // Other destinations ignore escaped bytes; picture data written as \'hh is not read. In a font
    // table an escaped ';' is part of the name and does not end it.
    const Dest dest = top().dest;
    if (dest == Dest::Normal || dest == Dest::MarkText)
        decodeByte(byte);
    else if (dest == Dest::FontTable && tables_.fonts.contains(fontId_) &&
             tables_.fonts[fontId_].rawName.size() < 256)
        tables_.fonts[fontId_].rawName.append(char(byte));
}

void Parser::unicodeChar(int value) {
    // \uN is a signed 16-bit number (negative for units above 32767); a
    // value outside that range names no UTF-16 unit, and cutting it to 16
    // bits would turn damage into U+0000 or U+FFFF. Lone surrogate halves are
    // replaced where the text is assembled, once the next unit is known.
    const char16_t ch =
        value < -32768 || value > 65535 ? char16_t(0xFFFD) : char16_t(value & 0xFFFF);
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

// Runs at ';' or when a font's group closes. The name is decoded with the page chosen for the
// font, through a named decoder for double-byte pages, a single-byte table, or Latin-1. Only the
// first non-empty name is kept.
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

// \lsN is looked up in the override table; without an override it is taken as a list id, if such a
// list exists. A list level of mapped style gives a positive key; key 0 means no list, and -1 asks
// the caller for old-style numbering.
ListRef Parser::resolveList(const ParaState &para) const {
    ListRef ref;
    if (para.ls > 0) {
        int listId = overrides_.value(para.ls, -1);
        if (listId < 0 && lists_.contains(para.ls))
            listId = para.ls;
        const auto it = lists_.constFind(listId);
        if (it != lists_.constEnd() && !it->levels.empty()) {
            // The level is clamped to the levels the list defines, so \ilvl8 on a list with three
            // levels uses the third.
            const int level = qBound(0, para.level, static_cast<int>(it->levels.size()) - 1);
            bool mapped = false;
            ref.style = styleForLevelNumberFormat(it->levels[level], &mapped);
            if (mapped) {
                // Sixteen slots per \ls leave room for levels 0 to 8: ls 2 at level 1 gives 2*16 +
                // 1 + 1 = 34.
                ref.key = (para.ls & 0xFFFFFF) * 16 + qBound(0, para.level, 8) + 1;
                ref.level = qBound(0, para.level, 8);
                return ref;
            }
        }
    }
    if (para.pn == PnKind::Bullet || para.pn == PnKind::Numbered) {
        ref.style = para.pn == PnKind::Bullet ? QTextListFormat::ListDisc : para.pnStyle;
        ref.key = -1;  // the caller gives old-style lists their serial
    }
    return ref;
}

// always is true for \par, \page and rows, which end a paragraph even when it is empty; section
// breaks, \nestrow and the document's end pass false and end only a begun paragraph or one with a
// waiting mark.
void Parser::endParagraph(bool always) {
    if (!always && !paragraphStarted_ && !markPending_)
        return;
    flushText();
    // The steps run in this order so the sink gets any waiting text first, then the held mark,
    // then a dangling high surrogate as U+FFFD, all before the paragraph end.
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
    // Old-style numbering: consecutive paragraphs with the same style share one serial. INT_MIN +
    // serial keeps these keys negative and apart from the positive keys of real lists; the first
    // such paragraph gets INT_MIN + 1.
    if (list.key == -1) {
        if (!lastWasPn_ || lastPnStyle_ != list.style)
            ++pnSerial_;
        list.key = std::numeric_limits<int>::min() + pnSerial_;
        lastWasPn_ = true;
        lastPnStyle_ = list.style;
    } else {
        lastWasPn_ = false;
    }
    // The mark's look is passed on only for paragraphs that are in a list, and it is forgotten
    // after every paragraph.
    if (markLookSeen_ && list.key != 0) {
        list.hasMarkLook = true;
        list.markLook = markLook_;
    }
    markLookSeen_ = false;
    // The last argument tells the sink that no content began, which happens when always forced the
    // paragraph end.
    sink_.endParagraph(para, list, top().ch, !paragraphStarted_);
    paragraphStarted_ = false;
    cellTab_ = false;
    markText_.clear();
    markPending_ = false;
}

// Pictures show only in visible body text. The run before the picture is flushed so the order is
// kept, and the picture starts the paragraph, which also writes out a waiting mark.
void Parser::emitPicture(Picture &picture) {
    if (top().dest != Dest::Normal || top().ch.hidden)
        return;
    flushText();
    startContent();
    sink_.picture(picture, top().ch);
}

// An opened group copies nothing: it joins its parent's entry by count. A brace ends any skip of
// fallback bytes.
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
    // Here the entry already belongs to the innermost group alone. It is refused when setDest()
    // has already pushed the stack past the limit.
    if (innermost.count == 1)
        return stack_.size() <= size_t(kMaxGroupStates) ? &innermost.group : nullptr;
    if (stack_.size() >= size_t(kMaxGroupStates))
        return nullptr;
    // The shared entry loses one holder and the innermost group gets a copy of its own with count
    // 1.
    --innermost.count;
    stack_.push_back({innermost.group, 1});
    return &stack_.back().group;
}

// For changes of formatting: those past the limit go nowhere, so they
// neither reach the enclosing groups nor outlive their own.
Group &Parser::changeGroup() {
    // Past the limit the change goes into a scratch copy of the top state, which the next such
    // change overwrites.
    if (Group *group = own())
        return *group;
    discarded_ = top();
    return discarded_;
}

void Parser::setDest(Dest dest) {
    const Dest current = top().dest;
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
    // For example, past the limit inside a Container, \fldrslt still switches to Normal, while a
    // font table, a picture or a list turns into Skip.
    const Dest forced = dest == Dest::Normal && current == Dest::Container ? dest : Dest::Skip;
    if (forced == current || current == Dest::Skip)
        return;
    GroupRun &innermost = stack_.back();
    // The entry already belongs to this group, so no copy is needed.
    if (innermost.count == 1) {
        innermost.group.dest = forced;
        return;
    }
    --innermost.count;
    stack_.push_back({innermost.group, 1});
    stack_.back().group.dest = forced;
}

// Text is flushed while the closing group's state is still on top. A \* that found no word does
// not outlive its group.
void Parser::popGroup() {
    ucSkip_ = 0;
    flushText();
    if (ignorableDepth_ == depth_)
        ignorableDepth_ = -1;
    if (depth_ <= 1) {
        // The document's own group: its last paragraph ends here.
        endParagraph(false);
        done_ = true;
        return;
    }
    --depth_;
    // A closing group that still shares its entry changed nothing of its own, so its parent has
    // the same destination and none of the finishing below runs. Each destination is finished
    // once, when the group that set it closes.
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
        // The group is left before the picture goes out, so emitPicture() checks the parent's
        // destination and look. picture_ is reset for the next \pict.
        case Dest::Picture:
            if (parentDest != Dest::Picture) {
                Picture picture = std::move(picture_);
                picture_ = Picture();
                leave();
                emitPicture(picture);
                return;
            }
            break;
        case Dest::MarkText:
            if (parentDest != Dest::MarkText) {
                // A label in a double-byte font may end on a lead byte, as a
                // dash written as one byte does: its character ends with the
                // label and must not take the item's first letter along.
                leadByte_ = -1;
                if (!markText_.isEmpty())
                    markPending_ = true;
            }
            break;
        // The group is left first, so the \pn properties land in the enclosing group's paragraph
        // state, in a copy of its own when that state was shared.
        case Dest::Pn:
            if (parentDest != Dest::Pn) {
                leave();
                ParaState &parent = changeGroup().para;
                parent.pn = pnState_.pn;
                parent.pnStyle = pnState_.pnStyle;
                return;
            }
            break;
        case Dest::ListLevel:
            // A level counts only inside a list, and at most nine are kept.
            if (parentDest == Dest::List && currentList_.levels.size() < 9)
                currentList_.levels.push_back(currentLevelNfc_);
            break;
        case Dest::List:
            // Lists are stored by id; a later list with the same id replaces the earlier one.
            if (parentDest != Dest::List && lists_.size() < 100000)
                lists_.insert(currentListId_, currentList_);
            break;
        case Dest::ListOverride:
            if (parentDest != Dest::ListOverride && overrides_.size() < 100000)
                overrides_.insert(overrideLs_, overrideListId_);
            break;
        case Dest::FontTable:
            // Each font normally has its own inner group: a name still raw because no ';' closed
            // it is finished here. Closing the table itself recomputes every open group's code
            // page, now that the fonts are known.
            if (parentDest == Dest::FontTable) {
                if (!tables_.fonts.value(fontId_).rawName.isEmpty())
                    finishFontName();
            } else {
                refreshCodePages();
            }
            break;
        default:
            break;
    }
    leave();
}

// Also updates the pending run's state, so it still compares equal to the groups whose states
// changed in the same way.
void Parser::refreshCodePages() {
    for (GroupRun &run : stack_)
        run.group.ch.codePage = docCodePageFor(tables_.font(run.group.ch.font));
    pendingState_.codePage = docCodePageFor(tables_.font(pendingState_.font));
}

// Escaped \\, \{ and \} are text bytes and go through the current destination like any other.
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
            // The next control word at this depth decides: controlWord() skips the group unless
            // that word is a destination.
            ignorableDepth_ = depth_;
            return;
        // A backslash followed by a line break ends the paragraph, as \par does.
        case '\r':
        case '\n':
            if (top().dest == Dest::Normal)
                endParagraph(true);
            return;
        case '\t':
            textChar('\t');
            return;
        default:
            // Any other symbol counts as one skipped unit and is otherwise read past.
            if (ucSkip_ > 0)
                --ucSkip_;
            return;
    }
}

void Parser::run() {
    stack_.reserve(64);
    // The document's group starts from default state and the default font; depth_ 1 is that group.
    stack_.push_back({Group(), 1});
    depth_ = 1;
    resetChar(stack_.back().group.ch);
    // The document's own group opens at the first brace, as looksLikeRtf()
    // checked; what comes before it is no part of the stream.
    const qsizetype open = data_.indexOf('{');
    const std::string_view stream =
        open < 0 ? std::string_view()
                 : std::string_view(data_.constData() + open + 1, size_t(data_.size() - open - 1));
    Tokenizer tokenizer(stream);
    Token token;
    // done_ is set once the document's group closes; anything after it is ignored.
    while (!done_ && tokenizer.next(token)) {
        switch (token.kind) {
            case TokenKind::GroupOpen:
                pushGroup();
                break;
            case TokenKind::GroupClose:
                popGroup();
                break;
            case TokenKind::ControlWord:
                controlWord(token);
                break;
            case TokenKind::ControlSymbol:
                controlSymbol(char(token.byte));
                break;
            case TokenKind::HexByte:
                hexByte(token.byte);
                break;
            case TokenKind::Binary:
                // Binary data counts only as picture data.
                if (top().dest == Dest::Picture)
                    picture_.data.append(token.text.data(), qsizetype(token.text.size()));
                break;
            case TokenKind::Text:
                textRun(token.text);
                break;
        }
    }
    // Whatever a truncated stream held is kept.
    if (!done_) {
        while (depth_ > 1) popGroup();
        popGroup();
    }
    sink_.finish();
}

// A run of raw text bytes between control words. Most of it goes through the fast path; otherwise
// it goes byte by byte, because any byte can change whether the fast path applies, as a trail byte
// does when it clears leadByte_.
void Parser::textRun(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // The common case, kept tight: the rest of the run is text of the
        // current paragraph in a single-byte code page.
        const Group &group = top();
        if (plainTextAt(group)) {
            if (!pending_.isEmpty() && !(pendingState_ == group.ch))
                flushText();
            if (pending_.isEmpty())
                pendingState_ = group.ch;
            const SingleByteCodePage *table = singleByteTable(group.ch.codePage);
            // The fast path takes the rest of the run in one loop. Control bytes other than tab
            // are dropped, as in textByte().
            for (; i < bytes.size(); ++i) {
                const unsigned char b = uchar(bytes[i]);
                if (b >= 0x80)
                    pending_.append(QChar(table ? table->decode(b) : char16_t(b)));
                else if (b >= 0x20 || b == '\t')
                    pending_.append(QChar(b));
            }
            return;
        }
        textByte(uchar(bytes[i++]));
    }
}

}  // namespace velto::formats::rtf
