/*
 * Gathers a parsed stream's plain text: runs are appended, each paragraph end adds '\n', pictures
 * are ignored, and finish chops the last trailing newline.
 */
#include "formats/rtf/text_sink.h"

namespace velto::formats::rtf {

void TextSink::text(const QString &text, const CharState &) {
    result_.append(text);
}

void TextSink::picture(Picture &, const CharState &) {}

void TextSink::endParagraph(const ParaState &, const ListRef &, const CharState &, bool) {
    result_.append(QChar('\n'));
}

void TextSink::finish() {
    if (result_.endsWith(QChar('\n')))
        result_.chop(1);
}

}  // namespace velto::formats::rtf
