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
// The same for a name given as the file system's own bytes (a name from the
// command line need not be UTF-8); messages show it readably.
QByteArray readDocumentFile(const QByteArray &nativePath);

// Replaces the file atomically: a failed write leaves the old file intact.
// A symbolic link is followed, so the link stays and its target changes (the
// editor saves the file the user opened through it); with Links::Replace a
// link at the path is replaced and its target never written. Throws
// velto::Error.
void writeDocumentFile(const QString &path, const QByteArray &bytes,
                       files::Links links = files::Links::Follow);
// The same for a name given as the file system's own bytes. `written`, when
// given, receives the stamp of the file the save put in place.
void writeDocumentFile(const QByteArray &nativePath, const QByteArray &bytes, files::Links links,
                       files::FileStamp *written = nullptr);

// Loads a file into the document. In rich mode a file that is not RTF is read
// as plain text without a message; in plain mode every file is plain text.
LoadedDocument loadDocument(const QString &path, QTextDocument &document, DocumentMode mode,
                            const QFont &baseFont, const QColor &baseColor);
LoadedDocument loadDocument(const QByteArray &nativePath, QTextDocument &document,
                            DocumentMode mode, const QFont &baseFont, const QColor &baseColor);

// The bytes a save writes: RTF in rich mode, the paragraphs in the layout's
// encoding and line ends in plain mode.
QByteArray documentBytes(const QTextDocument &document, DocumentMode mode,
                         const PlainTextLayout &layout, const QFont &baseFont,
                         const QColor &baseColor);

void saveDocument(const QString &path, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor);
// The same for a name given as the file system's own bytes; `written`
// receives the stamp of the saved file.
void saveDocument(const QByteArray &nativePath, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor,
                  files::FileStamp *written);

}  // namespace velto::formats
