#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>

class QTextDocument;

namespace velto::formats {

// Writes a document as an RTF stream. Text that carries no font, size, style
// or colour of its own is written in the editor's base font and colour, so the
// file looks the same in any reader. Text goes out in Windows-1251 where that
// code page holds it and as \uN otherwise; paragraphs, lists (both list
// encodings), pictures and every property of document_properties.h are kept.
QByteArray writeRtf(const QTextDocument &document, const QFont &baseFont, const QColor &baseColor);

}  // namespace velto::formats
