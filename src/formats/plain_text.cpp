/*
 * Converts between a plain-text file's bytes and the document's text, recording what it found in a
 * PlainTextLayout so a save can write the file back the same way: encoding, byte order mark,
 * line-end kind and whether the last line ended. decodePlainText detects the encoding by byte
 * order mark, then by strict UTF-8 validity, and falls back to Windows-1251; it turns every line
 * end into '\n'. setDocumentText fills a QTextDocument, swapping characters the document cannot
 * hold for U+FFFD tagged with KeptCharacterProperty. documentText undoes that swap, and
 * encodePlainText writes '\n' back as the layout's line end.
 */
#include "formats/plain_text.h"

#include "formats/code_page.h"
#include "formats/document_properties.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace velto::formats {

namespace {

// Strict check that rejects overlong forms, surrogates, values above U+10FFFF and sequences cut
// short by the end; `nonAscii` tells whether any byte at or above 0x80 was seen.
bool isValidUtf8(const QByteArray &data, qsizetype from, bool *nonAscii) {
    *nonAscii = false;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + from;
    const auto *end = reinterpret_cast<const unsigned char *>(data.constData()) + data.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        *nonAscii = true;
        int extra;
        char32_t cp;
        // C0 and C1 could only start overlong two-byte forms, and F5 and above would exceed
        // U+10FFFF, so those lead bytes fail in the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // `end - p` includes the lead byte, so a sequence needs extra + 1 bytes: a three-byte lead
        // with only two bytes left gives 2 <= 2 and fails.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong; ED A0 80 decodes to
        // U+D800 and is rejected as a surrogate.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// Characters that Qt's document cannot hold as text: it ends a paragraph at
// U+2029 and at U+FDD0 and U+FDD1 (its own frame marks) and lays U+FFFC out
// as an object; U+2028 is the editor's soft break, which a save writes as a
// line end. A file's own such characters are held as U+FFFD carrying the
// character in KeptCharacterProperty, shown as what cannot be shown, and
// written back as they were.
bool mustBeKept(char16_t c) {
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

constexpr char16_t kKeptShownAs = 0xFFFD;

QStringConverter::Encoding qtEncoding(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LE:
            return QStringConverter::Utf16LE;
        case TextEncoding::Utf16BE:
            return QStringConverter::Utf16BE;
        // Windows1251 also maps to UTF-8 here, but encodePlainText handles that encoding before it
        // reaches the encoder.
        default:
            return QStringConverter::Utf8;
    }
}

}  // namespace

QString decodePlainText(const QByteArray &data, PlainTextLayout *layout) {
    PlainTextLayout found;
    QString text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        found.encoding = TextEncoding::Utf8;
        found.byteOrderMark = true;
        // A U+FEFF after the mark is the text's own character.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(data).sliced(3));
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        found.encoding =
            data.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        found.byteOrderMark = true;
        QStringDecoder decoder(qtEncoding(found.encoding),
                               QStringConverter::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(data).sliced(2));
    } else {
        bool nonAscii = false;
        // Pure ASCII and invalid UTF-8 both go to Windows-1251; for ASCII the layout keeps its
        // default encoding.
        if (isValidUtf8(data, 0, &nonAscii) && nonAscii) {
            found.encoding = TextEncoding::Utf8;
            text = QString::fromUtf8(data);
        } else {
            const SingleByteCodePage &page = SingleByteCodePage::windows1251();
            // One character per byte, so the string is sized once and filled by table lookup.
            text.resize(data.size());
            QChar *out = text.data();
            for (qsizetype i = 0; i < data.size(); ++i) out[i] = QChar(page.decode(uchar(data[i])));
        }
    }

    // Line ends: the first one found names the file's kind; every kind is
    // accepted and becomes '\n'. Done in place: a large file is held once.
    bool kindFound = false;
    const bool wasEmpty = text.isEmpty();
    QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    bool endedWithLineEnd = false;
    // Writes into the same buffer behind the reader: "a\r\nb\n" becomes "a\nb\n" with w = 4, is
    // cut to "a\nb", and records CrLf from the first end.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR followed by LF is one line end; a lone CR or a lone LF each count as one.
            const bool pair = c == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n');
            if (!kindFound) {
                found.lineEnd = pair                     ? LineEnd::CrLf
                                : c == QLatin1Char('\r') ? LineEnd::Cr
                                                         : LineEnd::Lf;
                kindFound = true;
            }
            if (pair)
                ++i;
            p[w++] = QLatin1Char('\n');
            endedWithLineEnd = true;
        } else {
            p[w++] = c;
            endedWithLineEnd = false;
        }
    }
    // The line end after the last line belongs to that line, not to a new
    // empty one.
    text.truncate(endedWithLineEnd ? w - 1 : w);
    // An empty file counts as ending with a line end.
    found.finalLineEnd = wasEmpty || endedWithLineEnd;
    if (layout)
        *layout = found;
    return text;
}

QByteArray encodePlainText(const QString &text, const PlainTextLayout &layout) {
    // Any layout other than CrLf and Lf writes a bare CR.
    const char *lineEnd = layout.lineEnd == LineEnd::CrLf ? "\r\n"
                          : layout.lineEnd == LineEnd::Lf ? "\n"
                                                          : "\r";
    // Empty text gets no final line end, so an empty file stays empty.
    const bool finalEnd = layout.finalLineEnd && !text.isEmpty();
    if (layout.encoding == TextEncoding::Windows1251) {
        // Straight to bytes: a large document is not copied once more.
        const SingleByteCodePage &page = SingleByteCodePage::windows1251();
        QByteArray out;
        // The extra sixteenth leaves room for two-byte line ends without a reallocation.
        out.reserve(text.size() + text.size() / 16 + 2);
        const QChar *p = text.constData();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = p[i].unicode();
            if (c == '\n') {
                out.append(lineEnd);
                continue;
            }
            // ASCII passes through unchanged; other characters are looked up, and -1 means
            // Windows-1251 has no byte for them.
            const int byte = c < 0x80 ? int(c) : page.encode(c);
            if (byte >= 0) {
                out.append(char(byte));
                continue;
            }
            out.append('?');
            // A surrogate pair is one character and becomes one '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate())
                ++i;
        }
        if (finalEnd)
            out.append(lineEnd);
        return out;
    }

    QString withEnds;
    withEnds.reserve(text.size() + text.size() / 16 + 2);
    const QString end = QString::fromLatin1(lineEnd);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            withEnds.append(end);
        else
            withEnds.append(c);
    }
    if (finalEnd)
        withEnds.append(end);
    // A mark is written only when the file was read with one.
    QStringEncoder encoder(qtEncoding(layout.encoding), layout.byteOrderMark
                                                            ? QStringConverter::Flag::WriteBom
                                                            : QStringConverter::Flag::Default);
    QByteArray out = encoder.encode(withEnds);
    if (layout.byteOrderMark && withEnds.isEmpty()) {
        // An empty file read with a mark keeps it.
        out = layout.encoding == TextEncoding::Utf8      ? QByteArray("\xEF\xBB\xBF")
              : layout.encoding == TextEncoding::Utf16LE ? QByteArray("\xFF\xFE")
                                                         : QByteArray("\xFE\xFF");
    }
    return out;
}

// Lists each character Windows-1251 cannot hold once, in first-seen order, with a surrogate pair
// counted as one character; other encodings can hold everything, so the result is empty.
QString unencodableCharacters(const QString &text, TextEncoding encoding) {
    QString result;
    if (encoding != TextEncoding::Windows1251)
        return result;
    const SingleByteCodePage &page = SingleByteCodePage::windows1251();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || page.encode(c) >= 0)
            continue;
        // A high surrogate followed by a low one is taken whole, and the index skips past the low
        // half.
        QString character(text.at(i));
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            character.append(text.at(++i));
        if (!result.contains(character))
            result.append(character);
    }
    return result;
}

QString documentText(const QTextDocument &document) {
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Paragraphs are joined by '\n' with none after the last; the layout's finalLineEnd adds
        // that one on save.
        if (block != document.begin())
            text.append(QLatin1Char('\n'));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Pictures have no text; every other character is kept.
            if (format.isImageFormat())
                continue;
            QString part = fragment.text();
            // The editor's soft breaks become ordinary line ends in the file.
            part.replace(QChar::LineSeparator, QLatin1Char('\n'));
            if (format.hasProperty(KeptCharacterProperty)) {
                const int kept = format.intProperty(KeptCharacterProperty);
                // Only values that mustBeKept accepts are restored; any other stored value leaves
                // the U+FFFD as it is.
                if (kept > 0 && kept <= 0xFFFF && mustBeKept(char16_t(kept)))
                    part.replace(QChar(kKeptShownAs), QChar(char16_t(kept)));
            }
            text.append(part);
        }
    }
    return text;
}

void setDocumentText(QTextDocument &document, const QString &text) {
    // Undo is switched off so that loading does not become an undoable step; afterwards it is
    // restored and the document marked unmodified.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    struct Run {
        qsizetype start, length;
        char16_t kept;
    };
    std::vector<Run> runs;
    QString shown = text;
    const QChar *p = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = p[i].unicode();
        if (!mustBeKept(c))
            continue;
        // Adjacent identical characters share one run: U+2028 at positions 5 and 6 gives a single
        // run {5, 2} and a single format merge.
        if (!runs.empty() && runs.back().kept == c && runs.back().start + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1, c});
        shown[i] = QChar(kKeptShownAs);
    }
    // Each character, each '\n' included, is one document position, so string indexes serve
    // directly as cursor positions below.
    document.setPlainText(shown);
    // Each character of the text is one position of the document, a line
    // end too.
    QTextCursor cursor(&document);
    for (const Run &run : runs) {
        cursor.setPosition(int(run.start));
        cursor.setPosition(int(run.start + run.length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(KeptCharacterProperty, int(run.kept));
        // The merge adds the property and keeps the rest of the run's character format.
        cursor.mergeCharFormat(format);
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
}

QString encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1251:
            return QStringLiteral("windows-1251");
        case TextEncoding::Utf8:
            return QStringLiteral("utf-8");
        case TextEncoding::Utf16LE:
            return QStringLiteral("utf-16le");
        case TextEncoding::Utf16BE:
            return QStringLiteral("utf-16be");
    }
    // Reached only for a value outside the enum's four members.
    return QString();
}

bool encodingFromName(const QString &name, TextEncoding *encoding) {
    // Matching is case-insensitive; only the Windows-1251 and UTF-8 names are accepted, and
    // `encoding` is left untouched when false is returned.
    const QString lower = name.toLower();
    if (lower == QLatin1String("windows-1251") || lower == QLatin1String("cp1251")) {
        *encoding = TextEncoding::Windows1251;
        return true;
    }
    if (lower == QLatin1String("utf-8") || lower == QLatin1String("utf8")) {
        *encoding = TextEncoding::Utf8;
        return true;
    }
    return false;
}

}  // namespace velto::formats
