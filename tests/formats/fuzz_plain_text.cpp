// libFuzzer target for the plain-text reader: every input must decode, and
// what encoding the text in the file's own layout gives must decode to the
// same text; the text put into the editor's document and taken back out must
// be the same text. An input it stops on becomes a row of test_plain_text's
// decode table once fixed.

#include "formats/plain_text.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace velto::formats;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PlainTextLayout layout;
    const QString text = decodePlainText(bytes, &layout);
    const QByteArray encoded = encodePlainText(text, layout);
    PlainTextLayout again;
    if (decodePlainText(encoded, &again) != text)
        std::abort();
    if (encodePlainText(text, again) != encoded)
        std::abort();

    QTextDocument document;
    setDocumentText(document, text);
    if (documentText(document) != text)
        std::abort();
    return 0;
}
