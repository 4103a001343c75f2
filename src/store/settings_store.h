#pragma once

#include "store/registry_tree.h"

#include <QString>

#include <functional>
#include <variant>
#include <vector>

namespace velto::store {

// Where the store lives and how its file is guarded. Cheap to copy: it holds
// no open file; every Group opens the file afresh.
class Store {
public:
    // $XDG_CONFIG_HOME/Velto/registry.reg
    static QString defaultPath();

    explicit Store(QString filePath = defaultPath());

    const QString &path() const { return path_; }

    // How long a group waits for another process holding the file.
    int lockTimeoutMs() const { return lockTimeoutMs_; }
    void setLockTimeoutMs(int ms) { lockTimeoutMs_ = ms; }

    // Called once each time a damaged file is found and put aside, with the
    // message for the user. The program shows it; without a handler the
    // message goes to the log output.
    using Notice = std::function<void(const QString &message)>;
    static void setNoticeHandler(Notice handler);

    // Groups release their changes in their destructors, where nothing may be
    // thrown; a failure there is handed to this reporter (the program's error
    // handler). Call Group::release() to get the error as an exception instead.
    using FailureReporter = std::function<void(const QString &message)>;
    static void setFailureReporter(FailureReporter reporter);

private:
    QString path_;
    int lockTimeoutMs_ = 5000;
};

// The unit of access. Opening reads the file once, under the inter-process
// lock; reads and writes work on that copy; releasing writes the file once,
// atomically, if anything changed. The changes are replayed onto the file as it
// stands at release, so two programs writing different values lose neither.
//
// Sectioned access is relative to the root key "Velto" below
// HKEY_CURRENT_USER; direct access takes a key path below HKEY_CURRENT_USER
// ("Velto\Sections").
class Group {
public:
    explicit Group(const Store &store = Store());
    ~Group();

    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    // Flags and integers parse as signed decimal; text that does not parse,
    // and a missing section or value, give the default. A value of another
    // type than text throws velto::Error.
    bool readBool(const QString &section, const QString &name, bool defaultValue) const;
    int readInteger(const QString &section, const QString &name, int defaultValue) const;
    QString readString(const QString &section, const QString &name,
                       const QString &defaultValue) const;
    bool valueExists(const QString &section, const QString &name) const;

    void writeBool(const QString &section, const QString &name, bool value);
    void writeInteger(const QString &section, const QString &name, int value);
    void writeString(const QString &section, const QString &name, const QString &value);

    // Direct access on a key path.
    void writeValue(const QString &keyPath, const QString &name, const QString &text);
    QString readValue(const QString &keyPath, const QString &name) const;  // "" when missing
    bool keyExists(const QString &keyPath) const;
    QStringList valueNames(const QString &keyPath) const;
    QStringList subKeyNames(const QString &keyPath) const;
    bool deleteKey(const QString &keyPath);  // with everything below it
    bool deleteValue(const QString &keyPath, const QString &name);

    // The tree as this group sees it (its own changes included).
    const RegistryTree &tree() const { return tree_; }

    // Writes the changes now; throws velto::Error when the file cannot be
    // written. After it the group holds nothing to write.
    void release();

private:
    struct SetValue {
        QString keyPath, name, text;
    };
    struct RemoveKey {
        QString keyPath;
    };
    struct RemoveValue {
        QString keyPath, name;
    };
    using Change = std::variant<SetValue, RemoveKey, RemoveValue>;

    static void apply(RegistryTree &tree, const Change &change);
    void record(Change change);
    const RegistryValue *find(const QString &section, const QString &name) const;

    Store store_;
    RegistryTree tree_;
    std::vector<Change> changes_;
};

}  // namespace velto::store
