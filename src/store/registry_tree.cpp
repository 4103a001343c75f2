/*
 * Keeps a registry as a tree of keys and reads and writes it in the registry editor's text format.
 * Each RegistryKey holds its children and values in lists, in the order they were added, with hash
 * indexes over the same entries keyed by case-folded names. RegistryTree walks backslash paths
 * through those keys from a nameless root. regfile::parse feeds the file through Lines one trimmed
 * line at a time and builds the tree with ensure, setValue and the removals. serialize walks the
 * tree back into text, one bracketed header per key.
 */
#include "store/registry_tree.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace velto::store {

// ---------------------------------------------------------------- RegistryKey

// Folds each code point on its own, as QString::compare(Qt::CaseInsensitive)
// does, so that the index and that comparison agree on which names are equal.
QString RegistryKey::foldedName(const QString &name) {
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A lone surrogate is taken as a code point of its own and folded as such.
        char32_t code = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        code = QChar::toCaseFolded(code);
        // Folding a code point above U+FFFF can give another one above it, so the result is split
        // back into a surrogate pair.
        if (QChar::requiresSurrogates(code)) {
            folded += QChar(QChar::highSurrogate(code));
            folded += QChar(QChar::lowSurrogate(code));
        } else {
            folded += QChar(static_cast<char16_t>(code));
        }
    }
    return folded;
}

namespace {

// The next code point of `text` at `i`, folded, and `i` moved past it. ASCII,
// the common case, skips the Unicode tables.
char32_t nextFolded(QStringView text, qsizetype &i) {
    const char16_t unit = text[i].unicode();
    ++i;
    // Example: 'Q' (0x51) gives 0x71, 'q'; other ASCII units come back unchanged.
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? char32_t(unit + ('a' - 'A')) : char32_t(unit);
    char32_t code = unit;
    // A high surrogate with no low one after it, as at the end of the text, is folded alone and
    // only `i` moves past it.
    if (QChar::isHighSurrogate(unit) && i < text.size() && text[i].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(unit, text[i].unicode());
        ++i;
    }
    return QChar::toCaseFolded(code);
}

}  // namespace

// FNV-1a over the folded code points, then mixed so that the low bits, which
// pick the bucket, depend on every character.
RegistryKey::IndexName::IndexName(const QString &name) : name(name) {
    quint64 h = 14695981039346656037ull;
    const QStringView text = name;
    for (qsizetype i = 0; i < text.size();) {
        // Each folded code point is XORed in whole, up to 21 bits, rather than byte by byte.
        h ^= nextFolded(text, i);
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    hash = size_t(h);
}

bool RegistryKey::IndexName::operator==(const IndexName &other) const {
    // The hashes come from the same folding, so different hashes always mean different names.
    if (hash != other.hash)
        return false;
    const QStringView a = name, b = other.name;
    qsizetype i = 0, j = 0;
    // Compares one folded code point of each name per step, so "Setup" and "SETUP" are equal; the
    // check on both ends below keeps "ab" from equalling "abc".
    while (i < a.size() && j < b.size())
        if (nextFolded(a, i) != nextFolded(b, j))
            return false;
    return i == a.size() && j == b.size();
}

size_t qHash(const RegistryKey::IndexName &name, size_t seed) noexcept {
    // The hash was taken once, when the IndexName was built; only the seed is mixed in here.
    return name.hash ^ seed;
}

RegistryKey *RegistryKey::child(const QString &name) {
    // Each lookup builds an IndexName and so folds and hashes `name` once.
    const auto found = childIndex_.constFind(IndexName{name});
    return found == childIndex_.cend() ? nullptr : found.value()->get();
}

const RegistryKey *RegistryKey::child(const QString &name) const {
    // The non-const child only reads, so calling it through const_cast changes nothing.
    return const_cast<RegistryKey *>(this)->child(name);
}

RegistryKey &RegistryKey::ensureChild(const QString &name) {
    const auto found = childIndex_.constFind(IndexName{name});
    // An existing child is returned as it is, so its first spelling stays: ensureChild("Setup")
    // and then ensureChild("SETUP") both give the key named "Setup".
    if (found != childIndex_.cend())
        return **found.value();
    children_.push_back(std::make_unique<RegistryKey>(name));
    // The index key shares the name held by the new child, not the argument, and the list iterator
    // stays valid while other entries come and go.
    childIndex_.insert(IndexName{children_.back()->name_}, std::prev(children_.end()));
    return *children_.back();
}

bool RegistryKey::removeChild(const QString &name) {
    const auto found = childIndex_.find(IndexName{name});
    if (found == childIndex_.end())
        return false;
    // The iterator is taken before the index entry is erased; erasing the list element then
    // destroys the child and its whole subtree.
    const Children::iterator entry = found.value();
    childIndex_.erase(found);
    children_.erase(entry);
    return true;
}

const RegistryValue *RegistryKey::value(const QString &name) const {
    const auto found = valueIndex_.constFind(IndexName{name});
    // The pointer is into the list and holds while the value stays in it; a later setValue of the
    // same name overwrites it in place.
    return found == valueIndex_.cend() ? nullptr : &*found.value();
}

void RegistryKey::setValue(RegistryValue value) {
    const auto found = valueIndex_.constFind(IndexName{value.name});
    // An existing value is replaced where it stands, so file order holds: "Foo"=1 followed by
    // "FOO"=2 leaves one value, named "Foo", holding 2, at its first place.
    if (found != valueIndex_.cend()) {
        RegistryValue &existing = *found.value();
        value.name = existing.name;  // the first spelling stays
        existing = std::move(value);
        return;
    }
    values_.push_back(std::move(value));
    valueIndex_.insert(IndexName{values_.back().name}, std::prev(values_.end()));
}

bool RegistryKey::removeValue(const QString &name) {
    const auto found = valueIndex_.find(IndexName{name});
    if (found == valueIndex_.end())
        return false;
    const Values::iterator entry = found.value();
    valueIndex_.erase(found);
    values_.erase(entry);
    return true;
}

std::unique_ptr<RegistryKey> RegistryKey::clone() const {
    auto copy = std::make_unique<RegistryKey>(name_);
    // setValue rebuilds the copy's value index as it goes.
    for (const RegistryValue &v : values_) copy->setValue(v);
    for (const auto &c : children_) {
        // The source's child names are already distinct under folding, so each cloned child is
        // appended and indexed without a lookup. Recursion goes as deep as the tree.
        copy->children_.push_back(c->clone());
        copy->childIndex_.insert(IndexName{copy->children_.back()->name_},
                                 std::prev(copy->children_.end()));
    }
    return copy;
}

// --------------------------------------------------------------- RegistryTree

RegistryTree::RegistryTree() : root_(std::make_unique<RegistryKey>()) {}

// A deep copy: the keys share nothing with the other tree's.
RegistryTree::RegistryTree(const RegistryTree &other) : root_(other.root_->clone()) {}

RegistryTree &RegistryTree::operator=(const RegistryTree &other) {
    // Assigning a tree to itself skips the clone.
    if (this != &other)
        root_ = other.root_->clone();
    return *this;
}

QStringList RegistryTree::splitPath(const QString &path) {
    // Empty parts are dropped, so "\HKEY_CURRENT_USER\\Velto\" gives two parts and an empty path
    // gives none, which find and ensure take to mean the root.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

RegistryKey *RegistryTree::find(const QString &path) {
    RegistryKey *key = root_.get();
    // Each level is a case-insensitive child lookup; the first missing name ends the walk with
    // nullptr.
    for (const QString &part : splitPath(path)) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey *RegistryTree::find(const QString &path) const {
    return const_cast<RegistryTree *>(this)->find(path);
}

RegistryKey &RegistryTree::ensure(const QString &path) {
    RegistryKey *key = root_.get();
    // Keys missing along the path are created in order, each under the last.
    for (const QString &part : splitPath(path)) key = &key->ensureChild(part);
    return *key;
}

bool RegistryTree::remove(const QString &path) {
    QStringList parts = splitPath(path);
    // An empty path would name the root, which is never removed.
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    // The parent path is rebuilt from the normalised parts: "A\B\C" looks up "A\B" and removes "C"
    // from it.
    RegistryKey *parent = find(parts.join(QLatin1Char('\\')));
    return parent && parent->removeChild(last);
}

// -------------------------------------------------------------------- regfile

namespace regfile {
namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

// Only backslash and quote are escaped: a"b\c becomes a\"b\\c. Control characters never reach here
// in a quoted string, as needsHex sends such text to hex(1).
QString escape(const QString &text) {
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Reads a quoted string starting at `pos` (which holds the opening quote);
// leaves `pos` after the closing quote. False when the quote is not closed.
bool readQuoted(QStringView line, qsizetype &pos, QString &out) {
    ++pos;
    // Most strings hold no escape: one look for the closing quote and one
    // copy of exactly their length.
    qsizetype end = pos;
    // The scan stops at a backslash too, as an escape sends the string down the slower path.
    while (end < line.size() && line[end] != QLatin1Char('"') && line[end] != QLatin1Char('\\'))
        ++end;
    if (end < line.size() && line[end] == QLatin1Char('"')) {
        out = line.sliced(pos, end - pos).toString();
        pos = end + 1;
        return true;
    }
    // The slower path starts again at the string's first character, unescaping as it goes.
    out.clear();
    out.reserve(line.size() - pos);
    while (pos < line.size()) {
        const QChar c = line[pos];
        // A backslash makes the next character literal, whatever it is; a backslash ending the
        // line is copied as it is and the loop then runs out unclosed.
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            out += line[pos + 1];
            pos += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            ++pos;
            // Gives back the room reserved for the rest of the line.
            out.squeeze();
            return true;
        }
        out += c;
        ++pos;
    }
    return false;
}

// Values with line breaks or other control characters cannot stand between
// quotes on one line, and a half of a surrogate pair (from a UTF-16 import)
// has no UTF-8 form; the registry editor writes such values as hex(1), the
// string's UTF-16LE bytes with the terminating NUL, which keep them whole.
bool needsHex(const QString &text) {
    // isValidUtf16 is false when a surrogate half stands alone; the tab is the one control
    // character allowed between quotes.
    return !text.isValidUtf16() || std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t');
    });
}

QString hexLine(const QString &prefix, const QByteArray &bytes, const QString &eol) {
    QString out = prefix;
    qsizetype lineLength = prefix.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString byte =
            QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i > 0) {
            out += QLatin1Char(',');
            ++lineLength;
            // A line is broken when the next byte and the comma or backslash after it would take
            // it past 78 characters; continuation lines start with two spaces, counted as 2.
            if (lineLength + 3 > 78) {
                out += QLatin1Char('\\') + eol + QStringLiteral("  ");
                lineLength = 2;
            }
        }
        out += byte;
        lineLength += 2;
    }
    return out;
}

std::optional<QByteArray> parseHexBytes(const QString &data) {
    QByteArray bytes;
    const QString trimmed = data.trimmed();
    // Empty data, as in "hex:", is a valid empty value.
    if (trimmed.isEmpty())
        return bytes;
    for (const QString &token : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const QString t = token.trimmed();
        const uint b = t.toUInt(&ok, 16);
        // Each token must be exactly two hex digits: "01, ff" gives bytes 0x01 and 0xff, while
        // "1,ff" or a trailing comma's empty token fails the whole value.
        if (!ok || t.size() != 2)
            return std::nullopt;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// The string's terminating NUL is dropped, and only that one: a NUL inside
// the text is part of the value and comes back with it.
QString decodeUtf16Le(const QByteArray &bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    // The low byte comes first; an odd last byte is ignored. Example: 41 00 00 00 gives "A" and
    // then a NUL, which is chopped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += QChar(unit);
    }
    if (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

// Names have no hex form: half of a surrogate pair in one (from a UTF-16
// file) could not be written back as it was read, so it reads as U+FFFD,
// the name the written file will give it.
QString wholeCharacters(QString name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A whole pair is stepped over; only an unpaired half is replaced.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (name[i].isSurrogate())
            name[i] = QChar::ReplacementCharacter;
    }
    return name;
}

// The file's lines one at a time, trimmed, without a copy of the whole text:
// UTF-8 (the program's own files) is decoded a line at a time into one
// buffer; UTF-16 and Windows-1251 files, rare and small, are decoded whole.
// CR LF, LF and CR each end a line.
class Lines {
public:
    // False when the bytes are no text of their encoding.
    bool open(const QByteArray &bytes, QString *error) {
        auto fail = [&](const QString &why) {
            if (error)
                *error = why;
            return false;
        };
        // A UTF-16LE file is recognised only by its byte order mark, which is skipped before
        // decoding.
        if (bytes.startsWith("\xFF\xFE")) {
            QStringDecoder d(QStringDecoder::Utf16LE);
            whole_ = d.decode(QByteArrayView(bytes).sliced(2));
            if (d.hasError())
                return fail(QStringLiteral("неверный текст UTF-16"));
            return true;
        }
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        body_ = QByteArrayView(bytes).sliced(bom ? 3 : 0);
        // Only a file starting with "REGEDIT4" and with no UTF-8 BOM is read as Windows-1251; with
        // a BOM it stays UTF-8.
        if (!bom && body_.startsWith(QByteArrayView("REGEDIT4"))) {
            QStringDecoder d("windows-1251");
            whole_ = d.decode(body_);
            // The decoded text now serves next(), so the byte view is emptied.
            body_ = {};
            return true;
        }
        // Anything else is taken as UTF-8, a file without a header too; parse then reports the
        // missing header.
        utf8_ = true;
        // The whole text is checked first, as one decoder would: a broken
        // byte anywhere makes the file no text at all.
        QStringDecoder check(QStringDecoder::Utf8);
        // The decoded output is thrown away and only the error state counts. 256 units leave room
        // for more than a 128-byte chunk can decode to, and the decoder keeps its state between
        // chunks, so a character cut at a chunk boundary still decodes.
        QChar scratch[256];
        for (qsizetype at = 0; at < body_.size() && !check.hasError(); at += 128)
            check.appendToBuffer(scratch,
                                 body_.sliced(at, std::min<qsizetype>(128, body_.size() - at)));
        if (check.hasError())
            return fail(QStringLiteral("неверный текст UTF-8"));
        return true;
    }

    // at_ passes the size only after the last line is given, so "A\n" yields "A" and then an empty
    // line, and empty text yields one empty line.
    bool atEnd() const { return utf8_ ? at_ > body_.size() : at_ > whole_.size(); }

    // The next line, trimmed; valid until the next call.
    QStringView next() {
        if (!utf8_) {
            const qsizetype end = lineEnd(QStringView(whole_));
            const QStringView line = QStringView(whole_).sliced(at_, end - at_);
            at_ = skipLineEnd(QStringView(whole_), end);
            return line.trimmed();
        }
        const qsizetype end = lineEnd(body_);
        const QByteArrayView line = body_.sliced(at_, end - at_);
        at_ = skipLineEnd(body_, end);
        // Each UTF-8 byte decodes to at most one UTF-16 unit, so a buffer as long as the line's
        // bytes holds it; the buffer only grows.
        if (buffer_.size() < line.size())
            buffer_.resize(line.size());
        // CR and LF are single ASCII bytes, so a line's bytes never end in the middle of a
        // character and the stateful decoder has nothing carried over.
        const QChar *stop = decoder_.appendToBuffer(buffer_.data(), line);
        return QStringView(buffer_.constData(), stop - buffer_.constData()).trimmed();
    }

private:
    template <typename View>
    qsizetype lineEnd(View text) const {
        qsizetype end = at_;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        return end;
    }
    // Past the end of the text once its last line is given.
    template <typename View>
    static qsizetype skipLineEnd(View text, qsizetype end) {
        if (end >= text.size())
            return text.size() + 1;
        // CR LF counts as one line end; a lone CR or LF counts as one of its own.
        if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            return end + 2;
        return end + 1;
    }

    bool utf8_ = false;
    QByteArrayView body_;
    QString whole_;
    QString buffer_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    qsizetype at_ = 0;
};

}  // namespace

std::optional<RegistryTree> parse(const QByteArray &bytes, QString *error,
                                  std::vector<Deletion> *deletions) {
    auto fail = [&](int lineNo, const QString &why) -> std::optional<RegistryTree> {
        if (error)
            *error = lineNo > 0 ? QStringLiteral("строка %1: %2").arg(lineNo).arg(why) : why;
        return std::nullopt;
    };
    Lines lines;
    if (!lines.open(bytes, error))
        return std::nullopt;

    RegistryTree tree;
    // No key is open until the first bracketed header, so a value before it fails.
    RegistryKey *current = nullptr;
    QString currentPath;
    bool sawHeader = false;
    QString joined;
    int linesRead = 0;
    while (!lines.atEnd()) {
        // A value's hex data over several lines is named by its first.
        const int lineNo = ++linesRead;
        const QStringView line = lines.next();
        // Blank lines and ';' comments are skipped anywhere, before the header too.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (!sawHeader) {
            // The first line that is neither blank nor a comment must be the header.
            if (line != kHeader5 && line != kHeader4)
                return fail(lineNo, QStringLiteral("нет заголовка файла реестра"));
            sawHeader = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("незакрытое имя раздела"));
            const QString path = wholeCharacters(line.sliced(1, line.size() - 2).toString());
            // "[-path]" removes the key from the tree built so far, a key that is not there too.
            // Values after it fail until the next header, as no key is open.
            if (path.startsWith(QLatin1Char('-'))) {
                tree.remove(path.mid(1));
                if (deletions)
                    deletions->push_back({path.mid(1), QString(), true});
                current = nullptr;
                continue;
            }
            // The depth counts the hive: "HKEY_CURRENT_USER\Velto" is 2. "[]" and "[\]" give 0.
            const qsizetype depth = RegistryTree::splitPath(path).size();
            if (depth == 0)
                return fail(lineNo, QStringLiteral("пустое имя раздела"));
            if (depth > kMaxKeyDepth)
                return fail(lineNo,
                            QStringLiteral("раздел вложен глубже %1 уровней").arg(kMaxKeyDepth));
            // A header met a second time opens the same key again, and its values join those
            // already read.
            current = &tree.ensure(path);
            currentPath = path;
            continue;
        }
        if (!current)
            return fail(lineNo, QStringLiteral("значение вне раздела"));

        qsizetype pos = 0;
        RegistryValue value;
        // '@' is the default value, whose name stays empty.
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            if (!readQuoted(line, pos, value.name))
                return fail(lineNo, QStringLiteral("незакрытая кавычка в имени"));
            value.name = wholeCharacters(std::move(value.name));
        } else {
            return fail(lineNo, QStringLiteral("непонятная строка"));
        }
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("нет знака '='"));
        ++pos;
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        QStringView data = line.sliced(pos);

        // "=-" removes the value; a value that is not there is no error.
        if (data == QLatin1String("-")) {
            current->removeValue(value.name);
            if (deletions)
                deletions->push_back({currentPath, value.name, false});
            continue;
        }
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 0;
            // Nothing but spaces may follow the closing quote.
            if (!readQuoted(data, p, value.text) || !data.sliced(p).trimmed().isEmpty())
                return fail(lineNo, QStringLiteral("неверная строка значения"));
            current->setValue(std::move(value));
            continue;
        }
        // Hex data may go on over several lines, each but the last ending in '\'.
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive) &&
            data.endsWith(QLatin1Char('\\')) && !lines.atEnd()) {
            joined = data.toString();
            // Lines come trimmed, so each continuation's indent is gone when it is joined in.
            // linesRead counts them, so later error messages name the right line.
            while (joined.endsWith(QLatin1Char('\\')) && !lines.atEnd()) {
                joined.chop(1);
                joined += lines.next();
                ++linesRead;
            }
            // The view into `joined` holds, as `joined` outlives the loop's turn.
            data = joined;
        }
        // The type is what stands before the first colon, lowercased, so "DWORD:" is read too.
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return fail(lineNo, QStringLiteral("неверные данные значения"));
        const QString type = data.left(colon).toString().toLower();
        const QString payload = data.sliced(colon + 1).toString();
        if (type == QLatin1String("dword")) {
            bool ok = false;
            payload.toUInt(&ok, 16);
            // Exactly eight hex digits: "dword:0000000a" is accepted, "dword:a" is not.
            if (!ok || payload.size() != 8)
                return fail(lineNo, QStringLiteral("неверное значение dword"));
            value.isText = false;
            value.rawData = QStringLiteral("dword:") + payload;
        } else if (type == QLatin1String("hex") ||
                   (type.startsWith(QLatin1String("hex(")) && type.endsWith(QLatin1Char(')')))) {
            const std::optional<QByteArray> raw = parseHexBytes(payload);
            if (!raw)
                return fail(lineNo, QStringLiteral("неверные шестнадцатеричные данные"));
            if (type == QLatin1String("hex(1)")) {
                // A hex(1) value is a string, so it stays a text value: "hex(1):41,00,00,00" reads
                // as "A" and is written back between quotes.
                value.text = decodeUtf16Le(*raw);
            } else {
                value.isText = false;
                // The data is kept with its whitespace gone, so a value that spanned several lines
                // is written back on one.
                value.rawData = type + QLatin1Char(':') + payload.simplified().remove(' ');
            }
        } else {
            return fail(lineNo, QStringLiteral("неизвестный тип значения"));
        }
        current->setValue(std::move(value));
    }
    // Reached when the file holds only blank or comment lines.
    if (!sawHeader)
        return fail(0, QStringLiteral("нет заголовка файла реестра"));
    return tree;
}

QString serialize(const RegistryTree &tree, LineEnds ends) {
    const QString eol = ends == LineEnds::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // A blank line follows the header, as one follows each key's values.
    QString out = kHeader5 + eol + eol;

    // The lambda takes itself as `self` so that it can recurse into children.
    auto writeKey = [&](auto &self, const RegistryKey &key, const QString &path) -> void {
        // The header is written even for a key with no values, so that an empty key survives.
        out += QLatin1Char('[') + path + QLatin1Char(']') + eol;
        for (const RegistryValue &v : key.values()) {
            const QString name = v.name.isEmpty()
                                     ? QStringLiteral("@")
                                     : QLatin1Char('"') + escape(v.name) + QLatin1Char('"');
            if (!v.isText) {
                out += name + QLatin1Char('=') + v.rawData + eol;
            } else if (needsHex(v.text)) {
                QByteArray bytes;
                for (QChar c : v.text) {
                    // UTF-16LE, low byte first, then a NUL unit: "a\n" gives 61,00,0a,00,00,00.
                    bytes.append(static_cast<char>(c.unicode() & 0xFF));
                    bytes.append(static_cast<char>(c.unicode() >> 8));
                }
                bytes.append('\0').append('\0');
                out += hexLine(name + QStringLiteral("=hex(1):"), bytes, eol) + eol;
            } else {
                out += name + QStringLiteral("=\"") + escape(v.text) + QLatin1Char('"') + eol;
            }
        }
        out += eol;
        for (const auto &child : key.children())
            self(self, *child, path + QLatin1Char('\\') + child->name());
    };
    for (const auto &hive : tree.root().children()) {
        // A hive with values is written with its whole subtree; one without gets no header of its
        // own, only its children are written, so "[HKEY_CURRENT_USER]" itself does not appear.
        if (!hive->values().empty()) {
            writeKey(writeKey, *hive, hive->name());
            continue;
        }
        for (const auto &child : hive->children())
            writeKey(writeKey, *child, hive->name() + QLatin1Char('\\') + child->name());
    }
    return out;
}

}  // namespace regfile

}  // namespace velto::store
