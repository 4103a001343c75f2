#pragma once

#include <QString>
#include <QStringList>

namespace velto::settings {

// The ten most recent documents, newest first. An unused slot holds the
// placeholder "Недавний".
class RecentList {
public:
    static constexpr int kSize = 10;
    static const QString kPlaceholder;

    RecentList();

    const QStringList &entries() const { return entries_; }
    QString entry(int index) const { return entries_.value(index); }
    bool isUsed(int index) const { return entries_.value(index) != kPlaceholder; }

    // A path already in the list keeps its place; otherwise it goes first and
    // the oldest drops out. Paths compare exactly, letter case included.
    void add(const QString &path);

    // "menu.dat": ten lines, each ending in CR LF. Written as UTF-8, since paths
    // need not fit Windows-1251; read as Windows-1251 when not valid UTF-8. A
    // short file fills what it has; a missing or unreadable file, or one that
    // is no regular file or is over a megabyte, changes nothing.
    void load(const QString &file);
    void save(const QString &file) const;  // throws velto::Error

private:
    QStringList entries_;
};

}  // namespace velto::settings
