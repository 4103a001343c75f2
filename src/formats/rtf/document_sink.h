#pragma once

#include "formats/rtf/sink.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace velto::formats::rtf {

// No picture decodes into more than this, nor all of a document's pictures
// together.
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

    void text(const QString &text, const CharState &state) override;
    void picture(Picture &picture, const CharState &state) override;
    void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                      bool empty) override;
    void finish() override;

private:
    void openBlock();
    struct KnownFormat {
        CharState state;
        QTextCharFormat format;
        int index = -1;  // in the document's format collection, once asked
    };
    KnownFormat &known(const CharState &state);
    const QTextCharFormat &formatFor(const CharState &state) { return known(state).format; }

    QTextDocument &document_;
    QTextCursor cursor_;
    QFont baseFont_;
    QColor baseColor_;
    const Tables &tables_;
    bool first_ = true;
    bool blockOpen_ = false;
    QHash<int, QTextList *> lists_;
    // A document switches among a few character states run after run; each
    // keeps its format, so Qt finds the same format again without building it.
    std::vector<KnownFormat> formats_;
    // What the open paragraph was given when it was opened: the previous
    // paragraph's format, which most paragraphs repeat.
    QTextBlockFormat openedBlockFormat_;
    int pictureSerial_ = 0;
    // Pictures beyond this many decoded bytes keep their place, size and
    // bytes but are shown as boxes, so no file can make the editor decode
    // without bound.
    qint64 pictureBudget_ = qint64(kImageAllocationLimitMb) * 1024 * 1024;
};

}  // namespace velto::formats::rtf
