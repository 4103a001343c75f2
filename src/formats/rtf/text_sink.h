#pragma once

#include "formats/rtf/sink.h"

namespace velto::formats::rtf {

// Collects only the text, for conversions that need nothing else.
class TextSink : public Sink {
public:
    void text(QStringView text, const CharState &) override { result_.append(text); }
    void picture(Picture &, const CharState &) override {}
    void endParagraph(const ParaState &, const ListRef &, const CharState &, bool) override {
        result_.append(QChar('\n'));
    }
    void finish() override {
        if (result_.endsWith(QChar('\n')))
            result_.chop(1);
    }
    QString result_;
};

}  // namespace velto::formats::rtf
