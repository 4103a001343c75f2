#pragma once

#include "common/file_stamp.h"

#include <QHash>
#include <QObject>

class QFileSystemWatcher;
class QTimer;

namespace velto::app {

class Sheet;

// Keeps an eye on the file of each sheet: it knows the file as the sheet last
// read or wrote it, and tells when another program changed it. A file that is
// deleted or replaced by a rename, as editors (and this one) save, stays
// watched: its folder is watched too.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject *parent = nullptr);

    // The sheet holds its file as `stamp` found it on disk, after a load or a
    // save of the sheet itself.
    void remember(Sheet *sheet, const QByteArray &nativePath, const files::FileStamp &stamp);
    // The sheet's file is on disk and is not what the sheet last read or
    // wrote: a save now would overwrite another program's work.
    bool changedOnDisk(Sheet *sheet) const;
    // The change now on disk has been put to the user; it is not reported
    // again, only a further one is.
    void markReported(Sheet *sheet);

    // Checks the files at once, as the watcher's next report would.
    void checkNow();

signals:
    // The file of `sheet` changed on disk; once for each change, after it
    // has settled.
    void changed(velto::app::Sheet *sheet);

private:
    struct Entry {
        QByteArray nativePath;
        files::FileStamp stamp;     // as the sheet read or wrote it
        files::FileStamp reported;  // the change last reported
    };

    void updateWatchedPaths();

    QHash<Sheet *, Entry> entries_;
    QFileSystemWatcher *watcher_;
    QTimer *settle_;
};

}  // namespace velto::app
