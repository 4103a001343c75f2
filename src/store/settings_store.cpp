#include "store/settings_store.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/folders.h"
#include "common/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QtDebug>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

namespace velto::store {

namespace {

const QString kHive = QStringLiteral("HKEY_CURRENT_USER");
const QString kRoot = QStringLiteral("Velto");

Store::Notice &noticeHandler() {
    static Store::Notice handler;
    return handler;
}

Store::FailureReporter &failureReporter() {
    static Store::FailureReporter reporter;
    return reporter;
}

QString fullPath(const QString &keyPath) {
    return kHive + QLatin1Char('\\') + keyPath;
}

QString sectionPath(const QString &section) {
    return kRoot + QLatin1Char('\\') + section;
}

// Why the lock file's place cannot hold a lock, or an empty string when it can:
// it is free or a regular file. A folder, a FIFO or a link there would never
// be a lock and reading it as one could wait forever.
QString unusableLockPath(const QString &lockPath) {
    struct stat info {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &info) != 0)
        return {};
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("на месте файла блокировки «%1» находится папка").arg(lockPath);
    return QStringLiteral("на месте файла блокировки «%1» находится не обычный файл").arg(lockPath);
}

// Holds the inter-process lock for one read or one read-modify-write of the file.
class FileLock {
public:
    explicit FileLock(const Store &store) : lock_(store.path() + QStringLiteral(".lock")) {
        const QString dir = QFileInfo(store.path()).absolutePath();
        if (!QDir().mkpath(dir))
            throw Error(QStringLiteral("Не удалось создать папку настроек «%1».").arg(dir));
        const QString lockPath = store.path() + QStringLiteral(".lock");
        QElapsedTimer waited;
        waited.start();
        bool ownerless = false;
        for (int attempt = 0;; ++attempt) {
            if (const QString why = unusableLockPath(lockPath); !why.isEmpty())
                throw unusable(store.path(), why);
            const qint64 left = store.lockTimeoutMs() - waited.elapsed();
            if (lock_.tryLock(attempt == 0 ? 0 : int(std::clamp<qint64>(left, 0, 100))))
                return;
            if (lock_.error() == QLockFile::PermissionError)
                throw unusable(store.path(),
                               QStringLiteral("нет прав на запись в папку «%1»").arg(dir));
            if (lock_.error() != QLockFile::LockFailedError)
                throw unusable(store.path(), QString());
            // A lock whose owner has ended is stale at once; QLockFile sees to
            // that when the file names its owner. A file naming no owner would
            // only go stale after QLockFile's half minute. Its owner cannot be
            // asked, so it is taken as stale when seen so twice a try apart:
            // a live QLockFile owner fills the file the moment it creates it,
            // and holds a lock on it that keeps its removal from succeeding.
            if (!lock_.getLockInfo(nullptr, nullptr, nullptr)) {
                if (ownerless && lock_.removeStaleLockFile()) {
                    ownerless = false;
                    continue;
                }
                ownerless = true;
            } else {
                ownerless = false;
            }
            if (waited.elapsed() >= store.lockTimeoutMs())
                throw Error(QStringLiteral("Файл настроек «%1» занят другой программой.")
                                .arg(store.path()));
        }
    }

private:
    static Error unusable(const QString &path, const QString &why) {
        if (why.isEmpty())
            return Error(QStringLiteral("Не удалось заблокировать файл настроек «%1».").arg(path));
        return Error(
            QStringLiteral("Не удалось заблокировать файл настроек «%1»: %2.").arg(path, why));
    }

    QLockFile lock_;
};

struct Loaded {
    RegistryTree tree;
    QByteArray bytes;
};

// The largest settings file read. The program's own files stay far below it;
// anything larger is no settings file of ours and would only fill memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

void tell(const QString &message) {
    if (noticeHandler())
        noticeHandler()(message);
    else
        qWarning().noquote() << message;
}

// Moves the file out of the way under a new name beside it, with `kind` in
// that name. A rename moves the directory entry only: a FIFO is not opened, a
// link keeps pointing where it did, and no byte of the file is touched.
QString putAside(const QString &path, const QString &kind) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString base = path + QLatin1Char('.') + kind + QLatin1Char('-') + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

// A file that is not a registry file is put aside, never written over, and
// the user hears of it once; the store then starts afresh.
void putAsideDamaged(const QString &path, const QString &why) {
    const QString aside = putAside(path, QStringLiteral("damaged"));
    if (aside.isEmpty())
        throw Error(QStringLiteral("Файл настроек «%1» повреждён, и его не удалось сохранить "
                                   "под другим именем.")
                        .arg(path));
    tell(QStringLiteral("Файл настроек «%1» повреждён (%2). Он сохранён как «%3»; "
                        "настройки взяты по умолчанию.")
             .arg(path, why, aside));
}

// Neither read nor written over: a FIFO, a device or a folder in the file's
// place, or a file too large to be ours. Writing the settings beside it
// would replace it, so it goes aside unopened, as a damaged file does.
void putAsideRefused(const QString &path, const QString &why) {
    const QString aside = putAside(path, QStringLiteral("refused"));
    if (aside.isEmpty())
        throw Error(QStringLiteral("Файл настроек «%1» не прочитан (%2), и его не удалось "
                                   "убрать под другим именем; настройки не записываются.")
                        .arg(path, why));
    tell(QStringLiteral("Файл настроек «%1» не прочитан (%2). Он сохранён как «%3»; "
                        "настройки взяты по умолчанию.")
             .arg(path, why, aside));
}

Loaded load(const QString &path) {
    Loaded result;
    const std::optional<files::ReadFailure> failure =
        files::readRegularFile(path, kMaxFileSize, result.bytes);
    if (failure) {
        switch (failure->kind) {
            case files::ReadFailure::Kind::Missing:
                return result;
            case files::ReadFailure::Kind::NotRegular:
            case files::ReadFailure::Kind::TooLarge:
                putAsideRefused(path, files::describe(*failure, kMaxFileSize));
                return result;
            case files::ReadFailure::Kind::Open:
                // A file the user may not read is no reason not to start:
                // like a folder in its place it goes aside untouched.
                if (failure->error == EACCES || failure->error == EPERM) {
                    putAsideRefused(path, files::describe(*failure, kMaxFileSize));
                    return result;
                }
                break;
            case files::ReadFailure::Kind::Read:
                break;
        }
        throw Error(QStringLiteral("Не удалось прочитать файл настроек «%1»: %2")
                        .arg(path, files::describe(*failure, kMaxFileSize)));
    }
    if (result.bytes.isEmpty())
        return result;
    QString why;
    std::optional<RegistryTree> tree = regfile::parse(result.bytes, &why);
    if (!tree) {
        putAsideDamaged(path, why);
        result.bytes.clear();
        return result;
    }
    result.tree = std::move(*tree);
    return result;
}

void save(const QString &path, const QByteArray &bytes) {
    files::writeAtomicallyOrThrow(path, bytes,
                                  QStringLiteral("Не удалось записать файл настроек «%1»: %2"));
}

QByteArray encode(const RegistryTree &tree) {
    return regfile::serialize(tree).toUtf8();
}

}  // namespace

// ---------------------------------------------------------------------- Store

QString Store::defaultPath() {
    return folders::configFolder() + QStringLiteral("/registry.reg");
}

Store::Store(QString filePath) : path_(std::move(filePath)) {}

void Store::setNoticeHandler(Notice handler) {
    noticeHandler() = std::move(handler);
}

void Store::setFailureReporter(FailureReporter reporter) {
    failureReporter() = std::move(reporter);
}

// ---------------------------------------------------------------------- Group

Group::Group(const Store &store) : store_(store) {
    FileLock lock(store_);
    Loaded loaded = load(store_.path());
    tree_ = std::move(loaded.tree);
    if (!tree_.find(fullPath(kRoot))) {
        tree_.ensure(fullPath(kRoot));
        save(store_.path(), encode(tree_));
    }
}

Group::~Group() {
    // A destructor must not throw: whatever the write raised is reported.
    QString message;
    try {
        release();
        return;
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QStringLiteral("Не удалось записать файл настроек: %1").arg(exceptionText(e));
    } catch (...) {
        message = QStringLiteral("Не удалось записать файл настроек.");
    }
    if (failureReporter())
        failureReporter()(message);
    else
        qWarning().noquote() << message;
}

void Group::release() {
    if (changes_.empty())
        return;
    std::vector<Change> changes;
    changes.swap(changes_);
    FileLock lock(store_);
    Loaded current = load(store_.path());
    current.tree.ensure(fullPath(kRoot));
    for (const Change &change : changes) apply(current.tree, change);
    const QByteArray bytes = encode(current.tree);
    if (bytes != current.bytes)
        save(store_.path(), bytes);
}

void Group::apply(RegistryTree &tree, const Change &change) {
    if (const auto *set = std::get_if<SetValue>(&change)) {
        tree.ensure(fullPath(set->keyPath)).setValue({set->name, true, set->text, {}});
    } else if (const auto *key = std::get_if<RemoveKey>(&change)) {
        tree.remove(fullPath(key->keyPath));
    } else if (const auto *value = std::get_if<RemoveValue>(&change)) {
        if (RegistryKey *k = tree.find(fullPath(value->keyPath)))
            k->removeValue(value->name);
    }
}

void Group::record(Change change) {
    apply(tree_, change);
    changes_.push_back(std::move(change));
}

const RegistryValue *Group::find(const QString &section, const QString &name) const {
    const RegistryKey *key = tree_.find(fullPath(sectionPath(section)));
    const RegistryValue *value = key ? key->value(name) : nullptr;
    if (value && !value->isText)
        throw Error(QStringLiteral("Значение «%1» раздела «%2» имеет недопустимый тип данных.")
                        .arg(name, section));
    return value;
}

bool Group::readBool(const QString &section, const QString &name, bool defaultValue) const {
    return readInteger(section, name, defaultValue ? 1 : 0) != 0;
}

int Group::readInteger(const QString &section, const QString &name, int defaultValue) const {
    const RegistryValue *value = find(section, name);
    if (!value)
        return defaultValue;
    bool ok = false;
    const int parsed = value->text.toInt(&ok, 10);
    return ok ? parsed : defaultValue;
}

QString Group::readString(const QString &section, const QString &name,
                          const QString &defaultValue) const {
    const RegistryValue *value = find(section, name);
    return value ? value->text : defaultValue;
}

bool Group::valueExists(const QString &section, const QString &name) const {
    const RegistryKey *key = tree_.find(fullPath(sectionPath(section)));
    return key && key->value(name);
}

void Group::writeBool(const QString &section, const QString &name, bool value) {
    writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Group::writeInteger(const QString &section, const QString &name, int value) {
    writeString(section, name, QString::number(value));
}

void Group::writeString(const QString &section, const QString &name, const QString &value) {
    writeValue(sectionPath(section), name, value);
}

void Group::writeValue(const QString &keyPath, const QString &name, const QString &text) {
    record(SetValue{keyPath, name, text});
}

QString Group::readValue(const QString &keyPath, const QString &name) const {
    const RegistryKey *key = tree_.find(fullPath(keyPath));
    const RegistryValue *value = key ? key->value(name) : nullptr;
    if (value && !value->isText)
        throw Error(QStringLiteral("Значение «%1» раздела «%2» имеет недопустимый тип данных.")
                        .arg(name, keyPath));
    return value ? value->text : QString();
}

bool Group::keyExists(const QString &keyPath) const {
    return tree_.find(fullPath(keyPath)) != nullptr;
}

QStringList Group::valueNames(const QString &keyPath) const {
    QStringList names;
    if (const RegistryKey *key = tree_.find(fullPath(keyPath)))
        for (const RegistryValue &v : key->values()) names << v.name;
    return names;
}

QStringList Group::subKeyNames(const QString &keyPath) const {
    QStringList names;
    if (const RegistryKey *key = tree_.find(fullPath(keyPath)))
        for (const auto &child : key->children()) names << child->name();
    return names;
}

bool Group::deleteKey(const QString &keyPath) {
    if (!keyExists(keyPath))
        return false;
    record(RemoveKey{keyPath});
    return true;
}

bool Group::deleteValue(const QString &keyPath, const QString &name) {
    const RegistryKey *key = tree_.find(fullPath(keyPath));
    if (!key || !key->value(name))
        return false;
    record(RemoveValue{keyPath, name});
    return true;
}

}  // namespace velto::store
