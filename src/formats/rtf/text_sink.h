#pragma once

#include "formats/rtf/sink.h"

namespace velto::formats::rtf {

// Collects only the text, for conversions that need nothing else.
class TextSink : public Sink {
public:
    void text(const QString &text, const CharState &) override;
    void picture(Picture &, const CharState &) override;
    void endParagraph(const ParaState &, const ListRef &, const CharState &, bool) override;
    void finish() override;
    QString result_;
};

}  // namespace velto::formats::rtf
