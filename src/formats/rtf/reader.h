#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

class QTextDocument;

namespace velto::formats {

// True when the bytes begin as an RTF stream ("{\rtf", after optional
// whitespace). Anything else is read as plain text by the callers.
bool looksLikeRtf(const QByteArray &data);

// Replaces the document's content with the RTF stream. Properties equal to
// the editor's base font and colour are left unset, so such text follows the
// base font as typed text does. Returns false, leaving the document alone,
// when the data is not RTF. Malformed or truncated streams yield what they
// hold; the reader never fails on content.
bool readRtf(const QByteArray &data, QTextDocument &document, const QFont &baseFont,
             const QColor &baseColor);

// The text the same stream gives, paragraphs joined by '\n', soft line breaks
// kept as U+2028 and pictures left out: what a document read by readRtf
// holds as text, without building the document.
QString readRtfText(const QByteArray &data);

}  // namespace velto::formats
