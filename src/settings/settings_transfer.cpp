/*
 * Converts between the stored settings tree and registry-file text. Export copies the subtree at
 * kRootKey out of the store's tree into a fresh RegistryTree, serializes it, and encodes the text
 * as UTF-16LE behind a byte-order mark. Import parses a file and walks every hive with collect,
 * which keeps text values at or below the root. Everything else, and each deletion the parser
 * reports, is listed as skipped. merge then writes the kept values into a store group.
 */
#include "settings/settings_transfer.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/regular_file.h"
#include "store/registry_tree.h"
#include "store/settings_store.h"

namespace velto::settings::transfer {

namespace {

using store::RegistryKey;
using store::RegistryTree;
using store::RegistryValue;

const QString kHive = QStringLiteral("HKEY_CURRENT_USER");

// Recreates the key at path in to, then recurses into each child under path plus the child's name,
// so nested keys keep their full paths.
void copyKey(const RegistryKey &from, RegistryTree &to, const QString &path) {
    RegistryKey &key = to.ensure(path);
    for (const RegistryValue &v : from.values()) key.setValue(v);
    for (const auto &child : from.children())
        copyKey(*child, to, path + QLatin1Char('\\') + child->name());
}

QString valueLabel(const QString &keyPath, const QString &name) {
    // The unnamed default value is shown as @, as registry files write it.
    return keyPath + QLatin1Char('\\') + (name.isEmpty() ? QStringLiteral("@") : name);
}

void collect(const RegistryKey &key, const QString &path, ImportPlan &plan) {
    if (isBelowRoot(path)) {
        // Drops the hive and its backslash: HKEY_CURRENT_USER\Velto\setup becomes Velto\setup, the
        // form merge writes.
        const QString relative = path.mid(kHive.size() + 1);
        for (const RegistryValue &v : key.values()) {
            if (v.isText)
                plan.values.push_back({relative, v.name, v.text});
            else
                plan.skipped << QStringLiteral("%1 (%2)").arg(
                    valueLabel(path, v.name), v.rawData.section(QLatin1Char(':'), 0, 0));
        }
    } else if (!key.values().empty() || key.children().empty()) {
        // Keys that only lead to others are not named on their own.
        plan.skipped << path;
    }
    for (const auto &child : key.children())
        collect(*child, path + QLatin1Char('\\') + child->name(), plan);
}

}  // namespace

bool isBelowRoot(const QString &fullPath) {
    // Both the hive and the first key must match. HKEY_CURRENT_USER\Veltox fails on its second
    // part, and the hive alone fails for lack of one.
    const QStringList parts = RegistryTree::splitPath(fullPath);
    return parts.size() >= 2 && parts[0].compare(kHive, Qt::CaseInsensitive) == 0 &&
           parts[1].compare(QStringLiteral("Velto"), Qt::CaseInsensitive) == 0;
}

QByteArray exportBytes(const store::Group &group) {
    RegistryTree tree;
    if (const RegistryKey *root = group.tree().find(kRootKey))
        copyKey(*root, tree, kRootKey);
    else
        tree.ensure(kRootKey);
    const QString text = store::regfile::serialize(tree, store::regfile::LineEnds::CrLf);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        // Each UTF-16 unit goes out low byte first.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

void exportTo(const QString &path) {
    QByteArray bytes;
    {
        // The group is scoped so that it ends before the file is written.
        store::Group group;
        bytes = exportBytes(group);
    }
    // Through the one atomic writer: a full disk is reported and the previous
    // export stays whole.
    files::writeAtomicallyOrThrow(path, bytes,
                                  QStringLiteral("Не удалось записать файл \"%1\": %2"));
}

ImportPlan planImport(const QByteArray &bytes) {
    QString why;
    std::vector<store::regfile::Deletion> deletions;
    const std::optional<RegistryTree> tree = store::regfile::parse(bytes, &why, &deletions);
    if (!tree)
        throw Error(QStringLiteral("Это не файл реестра (%1).").arg(why));
    ImportPlan plan;
    for (const auto &hive : tree->root().children()) collect(*hive, hive->name(), plan);
    for (const store::regfile::Deletion &d : deletions)
        plan.skipped << (d.wholeKey ? QStringLiteral("[-%1]").arg(d.keyPath)
                                    : valueLabel(d.keyPath, d.valueName) + QStringLiteral("=-"));
    return plan;
}

ImportPlan readImportFile(const QString &path) {
    // An import file is a settings file: the store's own bound applies.
    constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    QByteArray bytes;
    if (const std::optional<files::ReadFailure> failure =
            files::readRegularFile(path, kMaxFileSize, bytes))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2")
                        .arg(path, files::describe(*failure, kMaxFileSize)));
    return planImport(bytes);
}

void merge(const ImportPlan &plan, store::Group &group) {
    for (const ImportValue &v : plan.values) group.writeValue(v.keyPath, v.name, v.text);
}

}  // namespace velto::settings::transfer
