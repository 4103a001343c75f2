#pragma once

#include "formats/rtf/sink.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace velto::formats::rtf {

constexpr int kImageAllocationLimitMb = 256;

// Builds the document as the editor holds it.
class DocumentSink : public Sink {
public:
    DocumentSink(QTextDocument &document, const QFont &baseFont, const QColor &baseColor,
                 const Tables &tables)
        : document_(document),
          cursor_(&document),
          baseFont_(baseFont),
          baseColor_(baseColor),
          tables_(tables) {}

    void text(QStringView text, const CharState &state) override {
        openBlock();
        cursor_.insertText(text.toString(), formatFor(state));
    }

    void picture(Picture &picture, const CharState &state) override;

    void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                      bool empty) override {
        openBlock();
        QTextBlockFormat format;
        format.setAlignment(para.align == 1   ? Qt::AlignHCenter
                            : para.align == 2 ? Qt::AlignRight
                                              : Qt::AlignLeft);
        if (para.left)
            format.setLeftMargin(twipsToPixels(para.left));
        if (para.first)
            format.setTextIndent(twipsToPixels(para.first));
        if (para.right)
            format.setRightMargin(twipsToPixels(para.right));
        if (para.rtl)
            format.setLayoutDirection(Qt::RightToLeft);
        cursor_.setBlockFormat(format);
        if (empty)
            cursor_.setBlockCharFormat(formatFor(mark));
        if (list.key != 0) {
            const auto it = lists_.constFind(list.key);
            if (it != lists_.constEnd() && *it) {
                (*it)->add(cursor_.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(list.style);
                listFormat.setIndent(list.level + 1);
                lists_.insert(list.key, cursor_.createList(listFormat));
            }
        }
        blockOpen_ = false;
    }

    void finish() override {
        if (tables_.rtlDocument) {
            QTextOption option = document_.defaultTextOption();
            option.setTextDirection(Qt::RightToLeft);
            document_.setDefaultTextOption(option);
        }
    }

private:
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
    QHash<int, QTextList *> lists_;
    CharState cachedState_;
    QTextCharFormat cachedFormat_;
    bool cacheValid_ = false;
    int pictureSerial_ = 0;
    // Pictures beyond this many decoded bytes keep their place, size and
    // bytes but are shown as boxes, so no file can make the editor decode
    // without bound.
    qint64 pictureBudget_ = qint64(kImageAllocationLimitMb) * 1024 * 1024;
};

}  // namespace velto::formats::rtf
