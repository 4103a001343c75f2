// Measures parsing and serialising settings files of 1, 2, 4 and 8 times a
// base count: once as values of one key, once as keys of one value each.
// Each row prints its time and its ratio to the row before; a ratio near 2
// is linear growth, near 4 quadratic. Asserts nothing.
//
// Run: bench_store [base count, 5000 when not given]

#include "store/registry_tree.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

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

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int base = args.size() > 1 ? args[1].toInt() : 5000;
    if (base <= 0) {
        std::fprintf(stderr, "usage: bench_store [base count]\n");
        return 2;
    }
    table("Values in one key", valuesInOneKey, base);
    table("Keys of one value each", manyKeys, base);
    return 0;
}
