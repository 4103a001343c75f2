#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// Writes a file for a test; the test fails when it cannot be written.
inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray fileContents(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}
