#pragma once

#include <QByteArray>
#include <QString>

namespace velto::files {

// One state of a file on disk: which file the name leads to and its size and
// modification time. Another program's save changes it, whether it writes in
// place or puts a new file there by rename. Two stamps of a missing file are
// equal.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file the name leads to, links followed; a name that leads
// to no file gives the stamp of a missing one.
FileStamp stampOf(const QByteArray &nativePath);
// The stamp of an open file.
FileStamp stampOfDescriptor(int fd);

// Whether a regular file (links followed) is at the name.
bool isRegularFile(const QByteArray &nativePath);

// A name the file system holds as bytes, for people to read: bytes that begin
// no UTF-8 character show as "\xFF", so that two names differing in such bytes
// read differently. Valid UTF-8 reads as itself.
QString readableName(const QByteArray &nativePath);

}  // namespace velto::files
