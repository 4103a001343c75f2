// Writes COUNT values PREFIX0..PREFIX{COUNT-1} into section "setup" of the
// store at PATH, one group per value, as a second running program would.
#include "common/error.h"
#include "store/settings_store.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    velto::store::Store store(args[1]);
    store.setLockTimeoutMs(20000);
    const int count = args[3].toInt();
    try {
        for (int i = 0; i < count; ++i) {
            velto::store::Group group(store);
            group.writeString(QStringLiteral("setup"), args[2] + QString::number(i),
                              QString::number(i));
            group.release();
        }
    } catch (const velto::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
