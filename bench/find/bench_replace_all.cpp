// Replace-all through the replace window's command in a real main window
// (offscreen): a 5 MB document holding 100 000 occurrences. Prints how long the command takes, the
// longest the window then stays busy at a time while Qt lays the result out in steps, when the view
// is back on its text, the undo, and sed's time for the same replacement on the same text; checks
// that both give the same text. Asserts nothing about speed.
//
// Run: bench_replace_all [megabytes] [occurrences]

#include "app/find_commands.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/message_box.h"
#include "shell/sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace velto;

namespace {

// `occurrences` times the word "искомое" spread evenly through words and
// lines of about `bytes` characters in all.
QString sampleText(qint64 bytes, int occurrences) {
    static const QStringList words = {"текст", "редактор", "строка", "abc", "замена",
                                      "слово", "поиск",    "и",      "ещё", "пример"};
    const qint64 gap = bytes / occurrences;
    QString text;
    text.reserve(bytes + 1024);
    int placed = 0;
    int word = 0;
    int inLine = 0;
    while (placed < occurrences) {
        const qint64 until = qint64(placed + 1) * gap;
        while (text.size() < until - 8) {
            text += words[word++ % words.size()];
            if (++inLine == 12) {
                text += "\r\n";
                inLine = 0;
            } else {
                text += u' ';
            }
        }
        text += "искомое ";
        ++placed;
    }
    text += "\r\n";
    return text;
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// Runs the event loop with a 10 ms tick until `done` or 20 s; returns the
// longest time between two ticks, i.e. the longest the window was busy.
qint64 longestStall(const std::function<bool()> &done, qint64 *until) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done() || now > qint64(20) * 1000 * 1000 * 1000)
            loop.quit();
    });
    tick.start(10);
    loop.exec();
    *until = clock.nsecsElapsed();
    return longest;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    app::Application application(argc, argv);
    const double megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 5.0;
    const int occurrences = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const QString what = QStringLiteral("искомое");
    const QString with = QStringLiteral("найденное");

    settings::LiveSettings live;
    program::EditorWindow built = program::buildEditorWindow(live);
    app::TForm1 &form = *built.window;
    form.resize(1000, 700);
    form.show();
    app::setMessageHook([](const app::Message &) { return app::Answer::Ok; });
    editing::SheetEditor *editor = form.sheetManager()->activeSheet()->editor();
    QScrollBar *bar = editor->verticalScrollBar();

    const QString text = sampleText(qint64(megabytes * 1024 * 1024), occurrences);
    editor->setLinesText(text);
    std::printf("document: %.1f MB, %d paragraphs, %d occurrences of \"%s\"\n",
                double(editor->textLength()) / (1024 * 1024), editor->document()->blockCount(),
                int(text.count(what)), qPrintable(what));

    app::FindCommands *commands = app::FindCommands::of(form);
    QString replaced;
    // Twice: with the caret and the view in the middle of the text, and with
    // both at its start, as right after opening a file. The caret has to be
    // laid out to be drawn, so the first pays for laying out half the text
    // before the window answers again.
    for (const bool middle : {true, false}) {
        editor->setSelStart(middle ? editor->textLength() / 2 : 0);
        if (!middle)
            bar->setValue(0);
        editor->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        const int shownAt = bar->value();
        std::printf("%s: caret at %d, view at %d of %d px\n",
                    middle ? "caret and view in the middle" : "caret and view at the start",
                    editor->SelStart(), shownAt, bar->maximum());
        QElapsedTimer timer;
        timer.start();
        commands->replaceAll(what, with);
        const qint64 command = timer.nsecsElapsed();
        // Done when the view is back and the scroll range (the laid-out
        // height) has stopped growing for half a second.
        qint64 viewBack = -1;
        qint64 settled = 0;
        int lastMaximum = -1;
        QElapsedTimer since;
        since.start();
        QElapsedTimer clock;
        clock.start();
        const qint64 stall = longestStall(
            [&] {
                if (bar->maximum() != lastMaximum) {
                    lastMaximum = bar->maximum();
                    since.restart();
                }
                if (viewBack < 0 && std::abs(bar->value() - shownAt) < 2000 &&
                    bar->maximum() > shownAt)
                    viewBack = clock.nsecsElapsed();
                return viewBack >= 0 && since.elapsed() > 500;
            },
            &settled);
        std::printf(
            "  replace-all: command %.0f ms; then Qt lays the result out in steps: the "
            "view back on its text after %.0f ms, the scroll range settled after %.0f ms, the "
            "window "
            "busy at most %.0f ms at a time\n",
            ms(command), ms(viewBack), ms(settled) - 500, ms(stall));
        replaced = editor->Text();
        timer.restart();
        editor->Undo();
        editor->document()->documentLayout()->documentSize();
        std::printf("  undo of the replace-all (one step, the editor's own): %.0f ms, text %s\n",
                    ms(timer.nsecsElapsed()), editor->Text() == text ? "restored" : "DIFFERS");
    }

    // sed on the same text, as a file in UTF-8 with the same line breaks.
    const QString input = dir.filePath("input.txt");
    const QString output = dir.filePath("output.txt");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(text.toUtf8());
    }
    const QString sed = QStandardPaths::findExecutable("sed");
    if (sed.isEmpty()) {
        std::printf("sed: not found\n");
        return 0;
    }
    QProcess process;
    process.setStandardInputFile(input);
    process.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    process.start(sed, {QStringLiteral("s/%1/%2/g").arg(what, with)});
    process.waitForFinished(-1);
    const qint64 sedTime = timer.nsecsElapsed();
    QFile result(output);
    const bool same =
        result.open(QIODevice::ReadOnly) && QString::fromUtf8(result.readAll()) == replaced;
    std::printf("sed s/%s/%s/g on the same text: %.0f ms; results %s\n", qPrintable(what),
                qPrintable(with), ms(sedTime), same ? "identical" : "DIFFER");
    app::setMessageHook({});
    return 0;
}
