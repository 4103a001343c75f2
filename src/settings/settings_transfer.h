#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace velto::store {
class Group;
}

namespace velto::settings::transfer {

// The key that export writes and import may change: the settings root.
inline const QString kRootKey = QStringLiteral("HKEY_CURRENT_USER\\Velto");

// The whole stored tree at and below the root, as the registry editor
// exports it: version 5 text, UTF-16LE with a BOM, CR LF line ends.
QByteArray exportBytes(const store::Group &group);

// Writes exportBytes of the store as it stands into `path`, atomically.
// Throws velto::Error when the file cannot be written.
void exportTo(const QString &path);

// One text value to merge; `keyPath` is below HKEY_CURRENT_USER ("Velto\setup").
struct ImportValue {
    QString keyPath;
    QString name;
    QString text;
};

// What a registry file would change: the text values at or below the root,
// and, for the report, everything the import leaves alone (keys elsewhere,
// values of other types, deletions).
struct ImportPlan {
    std::vector<ImportValue> values;
    QStringList skipped;
};

// True when `fullPath` (from the hive on) is the root key or below it; names
// compare without regard to case.
bool isBelowRoot(const QString &fullPath);

// Reads a version 5 (UTF-16LE with BOM, or UTF-8) or version 4
// (Windows-1251) registry file. Throws velto::Error when the file cannot be
// read or is no registry file.
ImportPlan readImportFile(const QString &path);
ImportPlan planImport(const QByteArray &bytes);

// Merges the plan's values into the store; values the file does not name
// stay as they are.
void merge(const ImportPlan &plan, store::Group &group);

}  // namespace velto::settings::transfer
