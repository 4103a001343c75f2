#pragma once

#include "common/atomic_file.h"
#include "formats/plain_text.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

class QTextDocument;

namespace velto::formats {

// Files above this size are refused: editing them would not be sensible.
constexpr qint64 kMaxDocumentFileSize = qint64(512) * 1024 * 1024;

enum class DocumentMode { Rich, Plain };

struct LoadedDocument {
    DocumentMode readAs = DocumentMode::Rich;
    PlainTextLayout layout;  // meaningful when read as plain text
};

// The whole file, after checking that it is a regular file of sensible size.
// Throws velto::Error with a Russian message naming the file and the cause.
QByteArray readDocumentFile(const QString &path);

// Replaces the file atomically: a failed write leaves the old file intact.
// A symbolic link is followed, so the link stays and its target changes (the
// editor saves the file the user opened through it); with Links::Replace a
// link at the path is replaced and its target never written. Throws
// velto::Error.
void writeDocumentFile(const QString &path, const QByteArray &bytes,
                       files::Links links = files::Links::Follow);

// Loads a file into the document. In rich mode a file that is not RTF is read
// as plain text without a message; in plain mode every file is plain text.
LoadedDocument loadDocument(const QString &path, QTextDocument &document, DocumentMode mode,
                            const QFont &baseFont, const QColor &baseColor);

// The bytes a save writes: RTF in rich mode, the paragraphs in the layout's
// encoding and line ends in plain mode.
QByteArray documentBytes(const QTextDocument &document, DocumentMode mode,
                         const PlainTextLayout &layout, const QFont &baseFont,
                         const QColor &baseColor);

void saveDocument(const QString &path, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor);

}  // namespace velto::formats
