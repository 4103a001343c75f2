// Opens a generated 20 MB plain-text file through the open procedure of a
// real main window (offscreen) and reports how long it takes until a typed
// character has landed at the caret and been painted, with the peak memory.
#include "app/documents.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "sample_documents.h"
#include "settings/live_settings.h"
#include "shell/application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace velto;

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    app::Application application(argc, argv);

    const qint64 target =
        argc > 1 ? QByteArray(argv[1]).toLongLong() * 1024 * 1024 : qint64(20) * 1024 * 1024;
    const QString path = dir.filePath("large.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray line = "Строка текста для проверки скорости открытия большого файла, номер ";
        line = QString::fromUtf8(line).toLocal8Bit();
        qint64 written = 0;
        for (int n = 0; written < target; ++n) {
            const QByteArray l = QString::fromUtf8(
                                     "Строка текста номер %1: съешь же ещё этих "
                                     "мягких французских булок да выпей чаю.\r\n")
                                     .arg(n)
                                     .toUtf8();
            file.write(l);
            written += l.size();
        }
    }
    const double megabytes = double(QFile(path).size()) / (1024 * 1024);

    settings::LiveSettings live;
    program::EditorWindow built = program::buildEditorWindow(live);
    app::TForm1 &form = *built.window;
    form.resize(1000, 700);
    form.show();
    QCoreApplication::processEvents();
    const long memoryBefore = peakKilobytes();

    QElapsedTimer timer;
    timer.start();
    built.documents->openFile(path);
    const qint64 loaded = timer.elapsed();
    editing::SheetEditor *editor = form.sheetManager()->activeSheet()->editor();
    // The caret is where the user starts typing: at the beginning.
    editor->typeText(QStringLiteral("X"));
    editor->viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 usable = timer.elapsed();
    // Keep the event loop running a while: the rest of the layout must not
    // block it for long (the longest gap between two events is reported).
    qint64 longest = 0;
    QElapsedTimer idle;
    idle.start();
    qint64 last = 0;
    while (idle.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qint64 now = idle.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    std::printf("open %.1f MB plain text: loaded in %lld ms, typing at the caret after %lld ms\n",
                megabytes, static_cast<long long>(loaded), static_cast<long long>(usable));
    std::printf("longest pause of the event loop in the 3 s after: %lld ms\n",
                static_cast<long long>(longest));
    // A 10 MB formatted RTF into a second sheet.
    const QString rtfPath = dir.filePath("large.rtf");
    {
        QFile rtf(rtfPath);
        if (!rtf.open(QIODevice::WriteOnly))
            return 1;
        rtf.write(velto::bench::sampleRtf(qsizetype(10) * 1024 * 1024));
    }
    timer.restart();
    built.documents->openFile(rtfPath);
    const qint64 rtfLoaded = timer.elapsed();
    form.sheetManager()->activeSheet()->editor()->typeText(QStringLiteral("X"));
    QCoreApplication::processEvents();
    std::printf("open %.1f MB RTF: loaded in %lld ms, typing at the caret after %lld ms\n",
                double(QFile(rtfPath).size()) / (1024 * 1024), static_cast<long long>(rtfLoaded),
                static_cast<long long>(timer.elapsed()));
    std::printf("peak memory: %.1f MB before, %.1f MB after (%.1fx the file)\n",
                memoryBefore / 1024.0, peakKilobytes() / 1024.0,
                (peakKilobytes() - memoryBefore) / 1024.0 / megabytes);
    return 0;
}
