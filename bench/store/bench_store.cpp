// Measures parsing and serialising settings files of 1, 2, 4 and 8 times a
// base count: once as values of one key, once as keys of one value each.
// Each row prints its time and its ratio to the row before; a ratio near 2
// is linear growth, near 4 quadratic. Asserts nothing.
//
// Then reads settings files near the store's size limit as the program does
// at start (a group opened on the file), each in a fresh process of its own,
// and prints the CPU time, the speed and the peak memory above what the
// process held before, beside the file's size. Goal: at least 50 MB/s of CPU
// time and a peak within 3 times the file.
//
// Run: bench_store [base count, 5000 when not given] [--large MB, 56 when not given]
//      bench_store --large-only [MB]

#include "store/registry_tree.h"
#include "store/settings_store.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>
#include <ctime>

#include <cstdio>
#include <functional>

namespace store = velto::store;

namespace {

QByteArray valuesInOneKey(int count) {
    QByteArray text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Velto\\Sections]\r\n";
    for (int i = 0; i < count; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=\"/home/user/documents/file" +
                QByteArray::number(i) + ".rtf\"\r\n";
    return text;
}

QByteArray manyKeys(int count) {
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n";
    for (int i = 0; i < count; ++i)
        text += "[HKEY_CURRENT_USER\\Velto\\Sections\\Key" + QByteArray::number(i) +
                "]\r\n\"Path\"=\"/home/user/documents/file" + QByteArray::number(i) +
                ".rtf\"\r\n\r\n";
    return text;
}

void table(const char *title, QByteArray (*make)(int), int base) {
    std::printf("\n%s\n%8s %10s %10s %12s %10s %8s\n", title, "count", "bytes", "parse ms",
                "serialize ms", "total ms", "ratio");
    double previous = 0;
    for (int factor : {1, 2, 4, 8}) {
        const int count = base * factor;
        const QByteArray bytes = make(count);
        QElapsedTimer timer;
        timer.start();
        const std::optional<store::RegistryTree> tree = store::regfile::parse(bytes);
        const double parsed = timer.nsecsElapsed() / 1e6;
        if (!tree) {
            std::printf("%8d: not parsed\n", count);
            return;
        }
        timer.restart();
        const QByteArray written = store::regfile::serialize(*tree).toUtf8();
        const double serialized = timer.nsecsElapsed() / 1e6;
        const double total = parsed + serialized;
        std::printf("%8d %10lld %10.1f %12.1f %10.1f ", count, static_cast<long long>(bytes.size()),
                    parsed, serialized, total);
        if (previous > 0)
            std::printf("%8.2f\n", total / previous);
        else
            std::printf("%8s\n", "-");
        std::fflush(stdout);
        previous = total;
        if (written.size() < bytes.size() / 2)
            std::printf("         written text is short: %lld bytes\n",
                        static_cast<long long>(written.size()));
    }
}

// ------------------------------------------------ files near the size limit

// The program's own kind of file: sections of a few dozen values with names
// and texts of everyday lengths, Cyrillic among them.
QByteArray programLike(qint64 target) {
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n";
    text.reserve(target + 4096);
    for (int section = 0; text.size() < target; ++section) {
        text += "[HKEY_CURRENT_USER\\Velto\\Раздел " + QByteArray::number(section) + "]\r\n";
        for (int i = 0; i < 40; ++i) {
            const QByteArray n = QByteArray::number(i);
            switch (i % 4) {
                case 0:
                    text += "\"Flag" + n + "\"=\"" + QByteArray::number(i % 2) + "\"\r\n";
                    break;
                case 1:
                    text +=
                        "\"Width" + n + "\"=\"" + QByteArray::number(section * 7 + i) + "\"\r\n";
                    break;
                case 2:
                    text += "\"Файл" + n + "\"=\"/home/пользователь/Документы/отчёт за " +
                            QByteArray::number(section) + " год.rtf\"\r\n";
                    break;
                default:
                    text += "\"Path\\\\" + n + "\"=\"C:\\\\Program Files\\\\Velto\\\\\\\"" + n +
                            "\\\"\"\r\n";
                    break;
            }
        }
        text += "\r\n";
    }
    return text;
}

// One key of many short values, as a recent list that was never trimmed.
QByteArray oneLongKey(qint64 target) {
    QByteArray text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Velto\\Recent]\r\n";
    text.reserve(target + 4096);
    for (int i = 0; text.size() < target; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=\"/home/user/documents/file" +
                QByteArray::number(i) + ".rtf\"\r\n";
    return text;
}

// A few values of a megabyte each.
QByteArray longValues(qint64 target) {
    QByteArray text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Velto\\Long]\r\n";
    text.reserve(target + 4096);
    QByteArray chunk;
    for (int i = 0; chunk.size() < 1024 * 1024; ++i)
        chunk += "/home/user/документ " + QByteArray::number(i) + ".rtf;";
    for (int i = 0; text.size() < target; ++i)
        text += "\"List" + QByteArray::number(i) + "\"=\"" + chunk + "\"\r\n";
    return text;
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentKilobytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// In the child: opens a group on the file as the program does and prints
// "cpu-seconds peak-kB-above-start values".
int readOnce(const QString &path) {
    const long before = currentKilobytes();
    const double start = cpuSeconds();
    qsizetype values = 0;
    {
        store::Group group{store::Store(path)};
        const std::function<void(const store::RegistryKey &)> count =
            [&](const store::RegistryKey &key) {
                values += qsizetype(key.values().size());
                for (const auto &child : key.children()) count(*child);
            };
        count(group.tree().root());
        const double cpu = cpuSeconds() - start;
        std::printf("%.4f %ld %lld\n", cpu, peakKilobytes() - before,
                    static_cast<long long>(values));
    }
    return 0;
}

void large(const QString &self, qint64 megabytes) {
    QTemporaryDir dir;
    std::printf(
        "\nReading a settings file near the size limit, as the program starts "
        "(each in a fresh process)\n%-14s %9s %8s %8s %9s %8s %7s\n",
        "file", "values", "MB", "CPU s", "MB/s CPU", "peak MB", "x file");
    const struct {
        const char *name;
        QByteArray (*make)(qint64);
    } kinds[] = {
        {"program-like", programLike}, {"one long key", oneLongKey}, {"long values", longValues}};
    for (const auto &kind : kinds) {
        const QString path = dir.filePath(QString::fromLatin1(kind.name) + ".reg");
        qint64 size = 0;
        {
            const QByteArray bytes = kind.make(megabytes * 1024 * 1024);
            size = bytes.size();
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                std::printf("%-14s cannot write %s\n", kind.name, qPrintable(path));
                continue;
            }
        }
        QProcess child;
        child.start(self, {QStringLiteral("--read"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 3) {
            std::printf("%-14s failed: %s\n", kind.name, child.readAllStandardError().constData());
            continue;
        }
        const double mb = double(size) / (1024 * 1024);
        const double cpu = fields[0].toDouble();
        const double peak = fields[1].toDouble() / 1024;
        std::printf("%-14s %9lld %8.1f %8.2f %9.1f %8.1f %7.2f\n", kind.name,
                    fields[2].toLongLong(), mb, cpu, mb / cpu, peak, peak / mb);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--read"))
        return readOnce(args[2]);
    const QString self = QCoreApplication::applicationFilePath();
    const bool largeOnly = args.contains(QStringLiteral("--large-only"));
    qint64 megabytes = 56;
    for (const QString &flag : {QStringLiteral("--large"), QStringLiteral("--large-only")}) {
        const qsizetype at = args.indexOf(flag);
        if (at >= 0) {
            if (at + 1 < args.size() && args[at + 1].toLongLong() > 0)
                megabytes = args.takeAt(at + 1).toLongLong();
            args.removeAt(at);
        }
    }
    const int base = args.size() > 1 ? args[1].toInt() : 5000;
    if (base <= 0) {
        std::fprintf(stderr, "usage: bench_store [base count] [--large MB] | --large-only [MB]\n");
        return 2;
    }
    if (!largeOnly) {
        table("Values in one key", valuesInOneKey, base);
        table("Keys of one value each", manyKeys, base);
    }
    large(self, megabytes);
    return 0;
}
