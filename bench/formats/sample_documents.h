#pragma once

#include <QByteArray>

namespace velto::bench {

// An RTF document of about the given size in the shapes an editor writes:
// Cyrillic text as \uN, runs of bold, italic, colour and size, bulleted and
// numbered lists in both encodings, and a few PNG pictures.
QByteArray sampleRtf(qsizetype bytes);

// Plain text of about the given size: Windows-1251 Cyrillic lines, CR LF.
QByteArray samplePlainText(qsizetype bytes);

}  // namespace velto::bench
