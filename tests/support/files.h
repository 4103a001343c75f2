#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <stdexcept>

// Writes a file for a test. A fixture that cannot be written stops the test
// function there (Qt Test reports the exception as a failure): going on would
// test something else than intended.
inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write the fixture " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray fileContents(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Puts something that is no regular file at `path`: a "folder" or a "fifo".
// Like writeFile, a fixture that cannot be made stops the test.
inline void makeNonFile(const QString &path, const QString &kind) {
    const bool made = kind == QLatin1String("folder")
                          ? QDir().mkpath(path)
                          : ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (!made)
        throw std::runtime_error("cannot make the " + kind.toStdString() + " " +
                                 path.toStdString());
}
