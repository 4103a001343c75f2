#pragma once

#include "formats/rtf/sink.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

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

    void text(QStringView text, const CharState &state) override;
    void picture(Picture &picture, const CharState &state) override;
    void endParagraph(const ParaState &para, const ListRef &list, const CharState &mark,
                      bool empty) override;
    void finish() override;

private:
    void openBlock();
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
