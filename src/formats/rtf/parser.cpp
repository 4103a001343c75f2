#include "formats/rtf/parser.h"

#include "formats/code_page.h"
#include "formats/rtf/keywords.h"
#include "formats/rtf/tokenizer.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace velto::formats::rtf {

namespace {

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

void Parser::selectFont(CharState &state, int id) {
    state.font = id;
    state.codePage = docCodePageFor(tables_.font(id));
}

void Parser::resetChar(CharState &state) {
    state = CharState();
    selectFont(state, deff_);
}

void Parser::flushText() {
    if (pending_.isEmpty())
        return;
    sink_.text(pending_, pendingState_);
    pending_.clear();
}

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
    const Group &group = top();
    if (group.dest == Dest::MarkText) {
        if (markText_.size() < 256)
            markText_.append(QChar(ch));
        return;
    }
    if (group.dest != Dest::Normal || group.ch.hidden)
        return;
    if (!paragraphStarted_ || cellTab_ || markPending_) {
        flushText();
        startContent();
        if (cellTab_) {
            cellTab_ = false;
            pending_.append(QChar('\t'));
            pendingState_ = group.ch;
        }
    }
    if (!pending_.isEmpty() && !(pendingState_ == group.ch))
        flushText();
    if (pending_.isEmpty())
        pendingState_ = group.ch;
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

void Parser::decodeByte(unsigned char byte) {
    const int page = top().ch.codePage;
    if (leadByte_ >= 0) {
        const QString pair = decodeDoubleByte(page, uchar(leadByte_), byte);
        leadByte_ = -1;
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
            if (byte == '\t') {
                textChar('\t');
                return;
            }
            if (byte < 0x20)
                return;
            decodeByte(byte);
            return;
        case Dest::FontTable:
            if (byte == ';')
                finishFontName();
            else if (tables_.fonts.contains(fontId_) && tables_.fonts[fontId_].rawName.size() < 256)
                tables_.fonts[fontId_].rawName.append(char(byte));
            return;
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
    if (list.key == -1) {
        if (!lastWasPn_ || lastPnStyle_ != list.style)
            ++pnSerial_;
        list.key = std::numeric_limits<int>::min() + pnSerial_;
        lastWasPn_ = true;
        lastPnStyle_ = list.style;
    } else {
        lastWasPn_ = false;
    }
    sink_.endParagraph(para, list, top().ch, !paragraphStarted_);
    paragraphStarted_ = false;
    cellTab_ = false;
    markText_.clear();
    markPending_ = false;
}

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
    if (innermost.count == 1)
        return stack_.size() <= size_t(kMaxGroupStates) ? &innermost.group : nullptr;
    if (stack_.size() >= size_t(kMaxGroupStates))
        return nullptr;
    --innermost.count;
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
                ParaState &parent = changeGroup().para;
                parent.pn = pnState_.pn;
                parent.pnStyle = pnState_.pnStyle;
                return;
            }
            break;
        case Dest::ListLevel:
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
        default:
            if (ucSkip_ > 0)
                --ucSkip_;
            return;
    }
}

void Parser::controlWord(std::string_view word, bool hasParam, int param) {
    const auto &table = keywords();
    const auto found = table.find(word);
    const int kw = found == table.end() ? KwUnknown : found->second;
    const Group &group = top();

    if (ucSkip_ > 0 && kw != KwBin) {
        --ucSkip_;
        return;
    }

    if (ignorableDepth_ == depth_) {
        ignorableDepth_ = -1;
        if (!isDestinationKeyword(kw)) {
            flushText();
            setDest(Dest::Skip);
            return;
        }
    }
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
            if (group.dest == Dest::Normal)
                setDest(Dest::Container);
            return;
        case KwListText:
        case KwPnText:
            flushText();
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
                    picture_.kind = QStringLiteral("dibitmap") + QString::number(value);
                    return;
                case KwPicFormat:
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
            if (isDoubleByteCodePage(value) || !codePageName(value).isEmpty()) {
                docCodePage_ = value;
                refreshCodePages();
            }
            return;
        case KwDeff:
            deff_ = value;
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
            changeGroup().para = ParaState();
            return;
        case KwQl:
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

void Parser::run() {
    stack_.reserve(64);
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
    while (!done_ && tokenizer.next(token)) {
        switch (token.kind) {
            case TokenKind::GroupOpen:
                pushGroup();
                break;
            case TokenKind::GroupClose:
                popGroup();
                break;
            case TokenKind::ControlWord:
                controlWord(token.text, token.hasParam, token.param);
                break;
            case TokenKind::ControlSymbol:
                controlSymbol(char(token.byte));
                break;
            case TokenKind::HexByte:
                hexByte(token.byte);
                break;
            case TokenKind::Binary:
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

void Parser::textRun(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // The common case, kept tight: the rest of the run is text of the
        // current paragraph in a single-byte code page.
        const Group &group = top();
        if (group.dest == Dest::Normal && ucSkip_ == 0 && leadByte_ < 0 && !group.ch.hidden &&
            paragraphStarted_ && !cellTab_ && !markPending_ && !highSurrogate_ &&
            !isDoubleByteCodePage(group.ch.codePage) && group.ch.codePage != kSymbolCodePage) {
            if (!pending_.isEmpty() && !(pendingState_ == group.ch))
                flushText();
            if (pending_.isEmpty())
                pendingState_ = group.ch;
            const SingleByteCodePage *table = SingleByteCodePage::get(group.ch.codePage);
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
