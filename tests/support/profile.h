#pragma once

#include <QTemporaryDir>

#include <memory>

// A fresh user profile: the home folder and the program's settings and data
// folders point into a new temporary folder, removed with it, so that nothing
// a test does reaches the real user's files.
inline std::unique_ptr<QTemporaryDir> temporaryProfile() {
    auto dir = std::make_unique<QTemporaryDir>();
    qputenv("HOME", dir->filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir->filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir->filePath("data").toUtf8());
    return dir;
}
