#include "formats/rtf/reader.h"

#include "formats/document_properties.h"
#include "formats/rtf/document_sink.h"
#include "formats/rtf/parser.h"
#include "formats/rtf/text_sink.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velto::formats {

using namespace rtf;

bool looksLikeRtf(const QByteArray &data) {
    qsizetype i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray &data, QTextDocument &document, const QFont &baseFont,
             const QColor &baseColor) {
    if (!looksLikeRtf(data))
        return false;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    prepareDocument(document);
    {
        // One edit for the whole read: outside an edit, every insertion
        // also works out the caret's x in its paragraph, which lays the
        // paragraph out again, so a paragraph of many runs took time
        // quadratic in their number. A layout attached to the document sees
        // one change at the end instead of one per run.
        struct EditBlock {
            QTextCursor cursor;
            explicit EditBlock(QTextDocument &d) : cursor(&d) { cursor.beginEditBlock(); }
            ~EditBlock() { cursor.endEditBlock(); }
        } edit(document);
        // The sink needs the tables the parser fills; both live together.
        struct Holder : Sink {
            DocumentSink *inner = nullptr;
            void text(const QString &t, const CharState &s) override { inner->text(t, s); }
            void picture(Picture &p, const CharState &s) override { inner->picture(p, s); }
            void endParagraph(const ParaState &p, const ListRef &l, const CharState &m,
                              bool e) override {
                inner->endParagraph(p, l, m, e);
            }
            void finish() override { inner->finish(); }
        } holder;
        Parser parser(data, holder);
        DocumentSink sink(document, baseFont, baseColor, parser.tables());
        holder.inner = &sink;
        parser.run();
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return true;
}

QString readRtfText(const QByteArray &data) {
    TextSink sink;
    Parser parser(data, sink);
    parser.run();
    return sink.result_;
}

}  // namespace velto::formats
