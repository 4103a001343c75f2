// libFuzzer target for the RTF reader: every input must read, write and read
// again without crashing, hanging or running out of memory. Inputs it finds
// go to data/fuzz/, which test_rtf_reader replays.

#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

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
    static const QFont font(QStringLiteral("Arial"), 10);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    velto::formats::readRtf(bytes, document, font, Qt::black);
    velto::formats::readRtfText(bytes);
    const QByteArray written = velto::formats::writeRtf(document, font, Qt::black);
    QTextDocument again;
    // What the writer produced must itself be RTF the reader accepts, with
    // the same text.
    if (!velto::formats::readRtf(written, again, font, Qt::black))
        std::abort();
    if (again.toRawText() != document.toRawText())
        std::abort();
    return 0;
}
