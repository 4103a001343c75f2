#include "app/file_watch.h"

#include "shell/sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>

namespace velto::app {

namespace {

// The watcher takes names as text: only a name that passes through text
// unchanged can be watched by it. Another one is still checked before every
// save.
std::optional<QString> watchable(const QByteArray &nativePath) {
    const QString text = QFile::decodeName(nativePath);
    if (text.isEmpty() || QFile::encodeName(text) != nativePath)
        return std::nullopt;
    return text;
}

QByteArray folderOf(const QByteArray &nativePath) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : nativePath.left(slash);
}

// Another program writes its file in steps (truncate, write, rename): the
// file is looked at a moment after the first report, not at each one.
constexpr int kSettleMs = 300;
// A change the user could not be asked about yet (a question of the program
// was open) is looked at again after this.
constexpr int kAskAgainMs = 1000;

}  // namespace

FileWatch::FileWatch(QObject *parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    const auto reported = [this] {
        if (!settle_->isActive())
            settle_->start(kSettleMs);
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, reported);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, reported);
    connect(settle_, &QTimer::timeout, this, &FileWatch::checkNow);
}

void FileWatch::remember(Sheet *sheet, const QByteArray &nativePath,
                         const files::FileStamp &stamp) {
    if (!entries_.contains(sheet))
        connect(sheet, &QObject::destroyed, this, [this, sheet] {
            entries_.remove(sheet);
            updateWatchedPaths();
        });
    entries_.insert(sheet, Entry{nativePath, stamp, stamp});
    updateWatchedPaths();
}

bool FileWatch::changedOnDisk(Sheet *sheet) const {
    const auto entry = entries_.constFind(sheet);
    if (entry == entries_.constEnd())
        return false;
    const files::FileStamp now = files::stampOf(entry->nativePath);
    return now.exists && now != entry->stamp;
}

void FileWatch::markReported(Sheet *sheet) {
    const auto entry = entries_.find(sheet);
    if (entry != entries_.end())
        entry->reported = files::stampOf(entry->nativePath);
}

void FileWatch::checkNow() {
    // The listeners may ask the user, and sheets may come and go while they
    // do: the changes are gathered first.
    QList<QPointer<Sheet>> changed;
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry) {
        const files::FileStamp now = files::stampOf(entry->nativePath);
        if (now.exists && now != entry->stamp && now != entry->reported)
            changed << entry.key();
    }
    for (const QPointer<Sheet> &sheet : changed) {
        if (sheet && entries_.contains(sheet))
            emit this->changed(sheet);
    }
    // A change nobody took up yet is offered again a little later.
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry) {
        const files::FileStamp now = files::stampOf(entry->nativePath);
        if (now.exists && now != entry->stamp && now != entry->reported) {
            settle_->start(kAskAgainMs);
            break;
        }
    }
    updateWatchedPaths();
}

void FileWatch::updateWatchedPaths() {
    // A file replaced by a rename is a new file the watcher has dropped; it is
    // watched again once it is there, and its folder tells when that is.
    QSet<QString> wanted;
    for (const Entry &entry : std::as_const(entries_)) {
        if (const std::optional<QString> folder = watchable(folderOf(entry.nativePath));
            folder && QFileInfo(*folder).isDir())
            wanted << *folder;
        if (const std::optional<QString> file = watchable(entry.nativePath);
            file && QFile::exists(*file))
            wanted << *file;
    }
    QStringList unwanted;
    const QStringList watched = watcher_->files() + watcher_->directories();
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            unwanted << path;
    }
    if (!unwanted.isEmpty())
        watcher_->removePaths(unwanted);
    QStringList added;
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            added << path;
    }
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

}  // namespace velto::app
