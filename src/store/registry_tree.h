#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace velto::store {

// One named value of a key. The program itself only ever writes text values;
// values of other types (dword, binary, ...) are kept as the raw text that
// follows the '=' in the file, so they survive a rewrite unchanged.
struct RegistryValue {
    QString name;  // empty for the key's default value ("@")
    bool isText = true;
    QString text;     // the value for text values
    QString rawData;  // the literal data for values of other types, e.g. "dword:00000001"
};

// A key of the tree. Names of keys and values compare without regard to case
// and keep the spelling of their first write. Children and values keep the
// order they were added in, which is the order of the file; a key holding tens
// of thousands of them still finds, adds and removes each in constant time.
class RegistryKey {
public:
    using Children = std::list<std::unique_ptr<RegistryKey>>;
    using Values = std::list<RegistryValue>;

    explicit RegistryKey(QString name = {}) : name_(std::move(name)) {}

    const QString &name() const { return name_; }

    RegistryKey *child(const QString &name);
    const RegistryKey *child(const QString &name) const;
    RegistryKey &ensureChild(const QString &name);
    bool removeChild(const QString &name);
    const Children &children() const { return children_; }

    const RegistryValue *value(const QString &name) const;
    void setValue(RegistryValue value);
    bool removeValue(const QString &name);
    const Values &values() const { return values_; }

    std::unique_ptr<RegistryKey> clone() const;

    // The form of a name that two names equal but for case share.
    static QString foldedName(const QString &name);

    // A name as an index holds it: the entry's own name, shared, hashed and
    // compared as its folded form, so that no folded copy is kept.
    struct IndexName {
        explicit IndexName(const QString &name);
        QString name;
        size_t hash;  // of the folded form, taken once: a large key rehashes often
        bool operator==(const IndexName &other) const;
    };

private:
    QString name_;
    Children children_;
    Values values_;
    // The entries by name; list iterators stay valid while others come and go.
    QHash<IndexName, Children::iterator> childIndex_;
    QHash<IndexName, Values::iterator> valueIndex_;
};

size_t qHash(const RegistryKey::IndexName &name, size_t seed = 0) noexcept;

// A whole registry as a tree whose top-level keys are the hives
// ("HKEY_CURRENT_USER", ...). Paths are backslash-separated, e.g.
// "HKEY_CURRENT_USER\Velto\setup".
class RegistryTree {
public:
    RegistryTree();
    RegistryTree(const RegistryTree &other);
    RegistryTree &operator=(const RegistryTree &other);
    // A tree read from a large file changes hands without a copy.
    // The tree moved from is left for destruction or assignment only.
    RegistryTree(RegistryTree &&) noexcept = default;
    RegistryTree &operator=(RegistryTree &&) noexcept = default;

    RegistryKey *find(const QString &path);
    const RegistryKey *find(const QString &path) const;
    RegistryKey &ensure(const QString &path);
    bool remove(const QString &path);

    const RegistryKey &root() const { return *root_; }

    static QStringList splitPath(const QString &path);

private:
    std::unique_ptr<RegistryKey> root_;
};

// The registry editor's text export format, version 5.00 ("REGEDIT4" files are
// read too). Keys with no values are written, so that an empty key survives.
namespace regfile {

// The registry's own limit: a key lies at most this many levels deep, the
// hive counted. Deeper paths come only from damage or malice, and each level
// costs the writer a line holding the whole path.
constexpr int kMaxKeyDepth = 512;

enum class LineEnds { CrLf, Lf };

// A deletion the file asks for: a whole key ("[-path]") or one value
// ("\"name\"=-", `valueName` set).
struct Deletion {
    QString keyPath;
    QString valueName;
    bool wholeKey = false;
};

// Decodes the bytes of a file: UTF-16LE with a BOM, UTF-8 with or without a
// BOM, or (for "REGEDIT4" files) Windows-1251. Returns nullopt for text that
// is not a registry file; `error` then says why. The deletions are applied to
// the tree; `deletions`, when given, also lists them in file order.
std::optional<RegistryTree> parse(const QByteArray &bytes, QString *error = nullptr,
                                  std::vector<Deletion> *deletions = nullptr);

// The text form of the whole tree.
QString serialize(const RegistryTree &tree, LineEnds ends = LineEnds::CrLf);

}  // namespace regfile

}  // namespace velto::store
