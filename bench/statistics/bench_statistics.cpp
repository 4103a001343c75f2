// Measures the status bar's statistics on a 10 MB document in a sheet editor:
// the first count, one keystroke's update, a keystroke in a long paragraph,
// and what an idle editor costs. Prints the figures; asserts nothing.
//
// Run: QT_QPA_PLATFORM=offscreen bench_statistics [megabytes]

#include "editing/sheet_editor.h"
#include "text/text_statistics.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using velto::editing::SheetEditor;
using velto::text::DocumentStatistics;
using velto::text::TextCounts;

namespace {

QString sampleText(qint64 bytes) {
    static const QStringList words = {
        QStringLiteral("текст"),    QStringLiteral("редактор"), QStringLiteral("statistics"),
        QStringLiteral("слово,"),   QStringLiteral("строка."),  QStringLiteral("a-b"),
        QStringLiteral("don't"),    QStringLiteral("100,5"),    QStringLiteral("«кавычки»"),
        QStringLiteral("(скобки)"), QStringLiteral("и"),        QStringLiteral("paragraph"),
    };
    QRandomGenerator random(42);
    QString text;
    text.reserve(bytes + 256);
    int inParagraph = 0;
    int paragraphLength = 200;
    while (text.size() < bytes) {
        text += words[random.bounded(int(words.size()))];
        inParagraph += 1;
        if (text.size() % 257 == 0)
            text += u'\v';
        if (inParagraph * 8 >= paragraphLength) {
            text += QStringLiteral("\r\n");
            inParagraph = 0;
            paragraphLength = 40 + random.bounded(400);
        } else {
            text += u' ';
        }
    }
    return text;
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

double median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : ms(v[v.size() / 2]);
}

double percentile(std::vector<qint64> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : ms(v[std::min(v.size() - 1, size_t(double(v.size()) * p))]);
}

void waitForLayout(DocumentStatistics *stats) {
    while (!stats->linesSettled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Types single characters at random places; returns the statistics' time per
// keystroke (their own handlers plus reading the counts, as the status bar
// does) and Qt's whole keystroke time.
void keystrokes(SheetEditor &editor, DocumentStatistics *stats, int count, const char *label) {
    QRandomGenerator random(7);
    std::vector<qint64> own, whole;
    for (int i = 0; i < count; ++i) {
        editor.setSelStart(int(random.bounded(editor.textLength())));
        QElapsedTimer all;
        all.start();
        const qint64 before = stats->workNanoseconds();
        editor.typeText(i % 5 == 4 ? QStringLiteral(" ") : QStringLiteral("ж"));
        QCoreApplication::processEvents();
        QElapsedTimer reading;
        reading.start();
        const TextCounts counts = stats->counts();
        const qint64 readTime = reading.nsecsElapsed();
        Q_UNUSED(counts);
        own.push_back(stats->workNanoseconds() - before + readTime);
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && own.back() > 1000000)
            std::printf("  slow keystroke %d: %.3f ms, work calls %llu\n", i, ms(own.back()),
                        static_cast<unsigned long long>(stats->workCount()));
        whole.push_back(all.nsecsElapsed());
    }
    std::printf(
        "%s: statistics per keystroke median %.4f ms, 99th percentile %.4f ms, max %.4f ms"
        " (whole keystroke in Qt, median %.2f ms)\n",
        label, median(own), percentile(own, 0.99), percentile(own, 1.0), median(whole));
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10.0;

    SheetEditor editor;
    editor.resize(1000, 700);
    editor.show();
    DocumentStatistics *stats = DocumentStatistics::of(editor.document());

    const QString text = sampleText(qint64(megabytes * 1024 * 1024));
    QElapsedTimer timer;
    timer.start();
    editor.setLinesText(text);
    const qint64 loaded = timer.nsecsElapsed();
    std::printf("document: %.1f MB of text, %d paragraphs; load into the editor %.0f ms\n",
                double(editor.textLength()) / (1024 * 1024), editor.document()->blockCount(),
                ms(loaded));
    waitForLayout(stats);
    // Counted from the start of the load: a shown editor lays out part of the
    // document inside the load already, the rest in steps afterwards.
    std::printf(
        "load and Qt's layout to the end, lines counted as it went: %.0f ms (after the load"
        " %.0f ms; statistics' share %.0f ms)\n",
        ms(timer.nsecsElapsed()), ms(timer.nsecsElapsed() - loaded), ms(stats->workNanoseconds()));

    // The first count of a document that already holds the text: the cost of
    // showing a sheet whose statistics were never asked for.
    {
        SheetEditor other;
        other.resize(1000, 700);
        other.setLinesText(text);
        other.document()->documentLayout()->documentSize();
        timer.restart();
        DocumentStatistics *fresh = DocumentStatistics::of(other.document());
        const TextCounts counts = fresh->counts();
        std::printf("first count of a loaded document: %.1f ms (%lld words)\n",
                    ms(timer.nsecsElapsed()), static_cast<long long>(counts.words));
    }

    timer.restart();
    const TextCounts full = DocumentStatistics::recount(*editor.document());
    std::printf("a whole recount (what a 200 ms tick would redo): %.1f ms\n",
                ms(timer.nsecsElapsed()));
    const TextCounts kept = stats->counts();
    std::printf(
        "counts: %lld chars without breaks, %lld with, %lld lines, %lld words; kept %s a recount\n",
        static_cast<long long>(kept.charsWithoutBreaks),
        static_cast<long long>(kept.charsWithBreaks), static_cast<long long>(kept.lines),
        static_cast<long long>(kept.words), kept == full ? "equal" : "DIFFER FROM");

    keystrokes(editor, stats, 500, qPrintable(QStringLiteral("%1 MB document").arg(megabytes)));

    // Idle: the editor has the focus and its caret blinks; the statistics must
    // not run at all.
    editor.setFocus();
    QCoreApplication::processEvents();
    int wakeups = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [&wakeups] { ++wakeups; });
    const quint64 workBefore = stats->workCount();
    const qint64 timeBefore = stats->workNanoseconds();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    std::printf(
        "idle 3 s: statistics ran %llu times (%.3f ms); the event loop slept and woke %d times"
        " (Qt's caret blink)\n",
        static_cast<unsigned long long>(stats->workCount() - workBefore),
        ms(stats->workNanoseconds() - timeBefore), wakeups);

    // One paragraph of 100 000 characters: the edited paragraph is recounted
    // whole, as Qt lays it out whole.
    SheetEditor longOne;
    longOne.resize(1000, 700);
    longOne.show();
    QString paragraph = sampleText(100000);
    paragraph.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    longOne.setLinesText(paragraph);
    DocumentStatistics *longStats = DocumentStatistics::of(longOne.document());
    waitForLayout(longStats);
    keystrokes(longOne, longStats, 50, "one 100 000-character paragraph");
    return 0;
}
