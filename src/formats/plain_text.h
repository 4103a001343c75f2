#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace velto::formats {

enum class TextEncoding { Windows1251, Utf8, Utf16LE, Utf16BE };
enum class LineEnd { CrLf, Lf, Cr };

// How a plain-text file is laid out. A file read keeps its layout so that
// saving it again changes nothing but the edited text; new files are
// Windows-1251 with CR LF after every line.
struct PlainTextLayout {
    TextEncoding encoding = TextEncoding::Windows1251;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;
    bool finalLineEnd = true;

    bool operator==(const PlainTextLayout &) const = default;
};

// Decodes a plain-text file: a UTF-8 or UTF-16 byte order mark decides the
// encoding, else text that is valid UTF-8 with at least one non-ASCII
// character is UTF-8, else Windows-1251. CR LF, LF and CR all end lines; the
// result separates lines with '\n' and the layout tells what the file used.
QString decodePlainText(const QByteArray &data, PlainTextLayout *layout = nullptr);

// Encodes lines separated by '\n' in the layout; every other character,
// U+2028 too, is written as itself. Characters the encoding cannot hold
// become '?'.
QByteArray encodePlainText(const QString &text, const PlainTextLayout &layout);

// The distinct characters of the text that the encoding cannot hold, in order
// of first appearance; empty when all can be saved.
QString unencodableCharacters(const QString &text, TextEncoding encoding);

// The document's paragraphs joined by '\n': the text a plain-text save writes.
// Soft line breaks end lines too; pictures and other objects are left out.
// The characters setDocumentText() held for the text come back as they were.
QString documentText(const QTextDocument &document);

// Replaces the document's content with the lines, one paragraph each. The
// characters Qt's document cannot hold as text (U+2028, U+2029, U+FDD0,
// U+FDD1, U+FFFC) are shown as U+FFFD and kept for documentText().
void setDocumentText(QTextDocument &document, const QString &text);

// Names as the converter's --encoding option spells them.
QString encodingName(TextEncoding encoding);
bool encodingFromName(const QString &name, TextEncoding *encoding);

}  // namespace velto::formats
