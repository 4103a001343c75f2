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
        char32_t code = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        code = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(code)) {
            folded += QChar(QChar::highSurrogate(code));
            folded += QChar(QChar::lowSurrogate(code));
        } else {
            folded += QChar(static_cast<char16_t>(code));
        }
    }
    return folded;
}

RegistryKey *RegistryKey::child(const QString &name) {
    const auto found = childIndex_.constFind(foldedName(name));
    return found == childIndex_.cend() ? nullptr : found.value()->get();
}

const RegistryKey *RegistryKey::child(const QString &name) const {
    return const_cast<RegistryKey *>(this)->child(name);
}

RegistryKey &RegistryKey::ensureChild(const QString &name) {
    QString folded = foldedName(name);
    const auto found = childIndex_.constFind(folded);
    if (found != childIndex_.cend())
        return **found.value();
    children_.push_back(std::make_unique<RegistryKey>(name));
    childIndex_.insert(std::move(folded), std::prev(children_.end()));
    return *children_.back();
}

bool RegistryKey::removeChild(const QString &name) {
    const auto found = childIndex_.find(foldedName(name));
    if (found == childIndex_.end())
        return false;
    children_.erase(found.value());
    childIndex_.erase(found);
    return true;
}

const RegistryValue *RegistryKey::value(const QString &name) const {
    const auto found = valueIndex_.constFind(foldedName(name));
    return found == valueIndex_.cend() ? nullptr : &*found.value();
}

void RegistryKey::setValue(RegistryValue value) {
    QString folded = foldedName(value.name);
    const auto found = valueIndex_.constFind(folded);
    if (found != valueIndex_.cend()) {
        RegistryValue &existing = *found.value();
        value.name = existing.name;  // the first spelling stays
        existing = std::move(value);
        return;
    }
    values_.push_back(std::move(value));
    valueIndex_.insert(std::move(folded), std::prev(values_.end()));
}

bool RegistryKey::removeValue(const QString &name) {
    const auto found = valueIndex_.find(foldedName(name));
    if (found == valueIndex_.end())
        return false;
    values_.erase(found.value());
    valueIndex_.erase(found);
    return true;
}

std::unique_ptr<RegistryKey> RegistryKey::clone() const {
    auto copy = std::make_unique<RegistryKey>(name_);
    for (const RegistryValue &v : values_) copy->setValue(v);
    for (const auto &c : children_) {
        copy->children_.push_back(c->clone());
        copy->childIndex_.insert(foldedName(c->name_), std::prev(copy->children_.end()));
    }
    return copy;
}

// --------------------------------------------------------------- RegistryTree

RegistryTree::RegistryTree() : root_(std::make_unique<RegistryKey>()) {}

RegistryTree::RegistryTree(const RegistryTree &other) : root_(other.root_->clone()) {}

RegistryTree &RegistryTree::operator=(const RegistryTree &other) {
    if (this != &other)
        root_ = other.root_->clone();
    return *this;
}

QStringList RegistryTree::splitPath(const QString &path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

RegistryKey *RegistryTree::find(const QString &path) {
    RegistryKey *key = root_.get();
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
    for (const QString &part : splitPath(path)) key = &key->ensureChild(part);
    return *key;
}

bool RegistryTree::remove(const QString &path) {
    QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    RegistryKey *parent = find(parts.join(QLatin1Char('\\')));
    return parent && parent->removeChild(last);
}

// -------------------------------------------------------------------- regfile

namespace regfile {
namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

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
bool readQuoted(const QString &line, qsizetype &pos, QString &out) {
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos];
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            out += line[pos + 1];
            pos += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            ++pos;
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
    if (trimmed.isEmpty())
        return bytes;
    for (const QString &token : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const QString t = token.trimmed();
        const uint b = t.toUInt(&ok, 16);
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
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (name[i].isSurrogate())
            name[i] = QChar::ReplacementCharacter;
    }
    return name;
}

std::optional<QString> decode(const QByteArray &bytes, QString *error) {
    auto fail = [&](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        QString text = d.decode(bytes.mid(2));
        if (d.hasError())
            return fail(QStringLiteral("неверный текст UTF-16"));
        return text;
    }
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (body.startsWith(kHeader4.toLatin1()) && !bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder d("windows-1251");
        return QString(d.decode(body));
    }
    QStringDecoder d(QStringDecoder::Utf8);
    QString text = d.decode(body);
    if (d.hasError())
        return fail(QStringLiteral("неверный текст UTF-8"));
    return text;
}

}  // namespace

std::optional<RegistryTree> parse(const QByteArray &bytes, QString *error,
                                  std::vector<Deletion> *deletions) {
    auto fail = [&](int lineNo, const QString &why) -> std::optional<RegistryTree> {
        if (error)
            *error = lineNo > 0 ? QStringLiteral("строка %1: %2").arg(lineNo).arg(why) : why;
        return std::nullopt;
    };
    std::optional<QString> text = decode(bytes, error);
    if (!text)
        return std::nullopt;

    QString normalized = *text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalized.split(QLatin1Char('\n'));

    RegistryTree tree;
    RegistryKey *current = nullptr;
    QString currentPath;
    bool sawHeader = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i + 1);
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (!sawHeader) {
            if (line != kHeader5 && line != kHeader4)
                return fail(lineNo, QStringLiteral("нет заголовка файла реестра"));
            sawHeader = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("незакрытое имя раздела"));
            const QString path = wholeCharacters(line.mid(1, line.size() - 2));
            if (path.startsWith(QLatin1Char('-'))) {
                tree.remove(path.mid(1));
                if (deletions)
                    deletions->push_back({path.mid(1), QString(), true});
                current = nullptr;
                continue;
            }
            const qsizetype depth = RegistryTree::splitPath(path).size();
            if (depth == 0)
                return fail(lineNo, QStringLiteral("пустое имя раздела"));
            if (depth > kMaxKeyDepth)
                return fail(lineNo,
                            QStringLiteral("раздел вложен глубже %1 уровней").arg(kMaxKeyDepth));
            current = &tree.ensure(path);
            currentPath = path;
            continue;
        }
        if (!current)
            return fail(lineNo, QStringLiteral("значение вне раздела"));

        qsizetype pos = 0;
        RegistryValue value;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            if (!readQuoted(line, pos, value.name))
                return fail(lineNo, QStringLiteral("незакрытая кавычка в имени"));
            value.name = wholeCharacters(value.name);
        } else {
            return fail(lineNo, QStringLiteral("непонятная строка"));
        }
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("нет знака '='"));
        ++pos;
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        QString data = line.mid(pos);

        if (data == QLatin1String("-")) {
            current->removeValue(value.name);
            if (deletions)
                deletions->push_back({currentPath, value.name, false});
            continue;
        }
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 0;
            if (!readQuoted(data, p, value.text) || !data.mid(p).trimmed().isEmpty())
                return fail(lineNo, QStringLiteral("неверная строка значения"));
            current->setValue(std::move(value));
            continue;
        }
        // Hex data may go on over several lines, each but the last ending in '\'.
        while (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive) &&
               data.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            data.chop(1);
            data += lines[++i].trimmed();
        }
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        const QString type = data.left(colon).toLower();
        const QString payload = data.mid(colon + 1);
        if (colon < 0)
            return fail(lineNo, QStringLiteral("неверные данные значения"));
        if (type == QLatin1String("dword")) {
            bool ok = false;
            payload.toUInt(&ok, 16);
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
                value.text = decodeUtf16Le(*raw);
            } else {
                value.isText = false;
                value.rawData = type + QLatin1Char(':') + payload.simplified().remove(' ');
            }
        } else {
            return fail(lineNo, QStringLiteral("неизвестный тип значения"));
        }
        current->setValue(std::move(value));
    }
    if (!sawHeader)
        return fail(0, QStringLiteral("нет заголовка файла реестра"));
    return tree;
}

QString serialize(const RegistryTree &tree, LineEnds ends) {
    const QString eol = ends == LineEnds::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out = kHeader5 + eol + eol;

    auto writeKey = [&](auto &self, const RegistryKey &key, const QString &path) -> void {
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
