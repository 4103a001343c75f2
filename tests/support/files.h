#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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
