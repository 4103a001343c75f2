// Measures each colouring command (HTML, Pascal, C++, C#) on a 1 MB source
// file loaded into a shown sheet editor: the command itself, which is how long
// the window cannot answer, and the repaint after it; then a second run, which
// finds everything coloured already. The document carries the status bar's
// statistics, as a sheet's does. Prints the figures; asserts nothing.
//
// Run: QT_QPA_PLATFORM=offscreen bench_highlighting [megabytes]

#include "editing/keyword_highlighting.h"
#include "editing/sheet_editor.h"
#include "formats/document_file.h"
#include "text/text_statistics.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using velto::editing::SheetEditor;
using velto::text::KeywordLanguage;

namespace {

// Lines of a source in the language, repeated with varying names until the
// text has the size asked for.
QString sourceText(const QStringList &lines, qint64 bytes) {
    QRandomGenerator random(7);
    QString text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        QString line = lines[random.bounded(int(lines.size()))];
        line.replace(QStringLiteral("NAME"), QStringLiteral("name%1").arg(random.bounded(1000)));
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

const QStringList kHtml = {
    QStringLiteral(
        "<p class=\"NAME\">Текст абзаца с <a href=\"https://example.org/NAME\">ссылкой</a>.</p>"),
    QStringLiteral(
        "<div id=\"NAME\" style=\"color: red\"><span>NAME</span> и ещё немного текста</div>"),
    QStringLiteral("  <img src=\"NAME.png\" alt=\"картинка\" width=\"32\" height=\"32\">"),
    QStringLiteral("<table><tr><td>1</td><td>NAME</td></tr></table>"),
    QStringLiteral("Просто строка текста без разметки, NAME, и ещё слова."),
};

const QStringList kPascal = {
    QStringLiteral("procedure TForm1.NAMEClick(Sender: TObject);"),
    QStringLiteral("var i : integer;"),
    QStringLiteral("begin"),
    QStringLiteral("  if NAME > 0 then begin"),
    QStringLiteral("    for i := 0 to NAME do Memo1.Lines.Add(IntToStr(i));"),
    QStringLiteral("  end else NAME := nil;"),
    QStringLiteral("  while NAME < 10 do inc(NAME);"),
    QStringLiteral("end;"),
};

const QStringList kCpp = {
    QStringLiteral("#include <NAME.h>"),
    QStringLiteral("static const int NAME = 42;"),
    QStringLiteral("class NAME : public Base {"),
    QStringLiteral("public:"),
    QStringLiteral("    virtual void run ( int value ) const override ;"),
    QStringLiteral("    if ( NAME == nullptr ) return false ;"),
    QStringLiteral("    for ( auto & x : NAME ) { sum += x ; }"),
    QStringLiteral("};"),
};

const QStringList kCSharp = {
    QStringLiteral("using System.NAME;"),
    QStringLiteral("public sealed class NAME : IDisposable"),
    QStringLiteral("{"),
    QStringLiteral("    private readonly int NAME = 0;"),
    QStringLiteral("    public override string ToString ( ) { return NAME . ToString ( ) ; }"),
    QStringLiteral("    foreach ( var x in NAME ) yield return x ;"),
    QStringLiteral("}"),
};

struct Case {
    const char *name;
    std::optional<KeywordLanguage> language;  // none: HTML
    const QStringList *lines;
};

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The processor time of this thread: on a shared machine the wall clock also
// counts the time other programs had the processor.
qint64 cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    const qint64 bytes = qint64(megabytes * 1024 * 1024);
    QTemporaryDir dir;

    const Case cases[] = {
        {"HTML", std::nullopt, &kHtml},
        {"Pascal", KeywordLanguage::Pascal, &kPascal},
        {"C++", KeywordLanguage::Cpp, &kCpp},
        {"C#", KeywordLanguage::CSharp, &kCSharp},
    };
    std::printf("Colouring commands on a %.1f MB source file (%s):\n", megabytes,
                qPrintable(QSysInfo::prettyProductName()));
    std::printf("%-8s %10s %12s %12s %12s %12s %12s\n", "command", "chars", "command ms",
                "(cpu ms)", "repaint ms", "total ms", "again ms");
    for (const Case &c : cases) {
        // A source file as a user opens it.
        const QString path = dir.filePath(QStringLiteral("source.txt"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            // Cyrillic stays Cyrillic: the file is written in UTF-8.
            file.write(sourceText(*c.lines, bytes).toUtf8());
        }
        // The median of three fresh editors: the machine is shared.
        std::vector<qint64> commands, cpus, repaints, agains;
        int chars = 0;
        for (int round = 0; round < 3; ++round) {
            SheetEditor editor;
            editor.resize(900, 700);
            editor.show();
            velto::formats::loadDocument(path, *editor.document(),
                                         velto::formats::DocumentMode::Plain, editor.font(),
                                         Qt::black);
            editor.document()->documentLayout()->documentSize();  // loading laid out
            // The status bar's counts follow every sheet's document.
            velto::text::DocumentStatistics::of(editor.document());
            QApplication::processEvents();
            chars = editor.textLength();

            const auto run = [&] {
                if (c.language)
                    velto::editing::highlightKeywords(editor, *c.language);
                else
                    velto::editing::highlightHtml(editor);
            };
            QElapsedTimer timer;
            const qint64 cpuStart = cpuNow();
            timer.start();
            run();
            const qint64 command = timer.nsecsElapsed();
            cpus.push_back(cpuNow() - cpuStart);
            QApplication::processEvents();
            editor.viewport()->repaint();
            repaints.push_back(timer.nsecsElapsed() - command);
            commands.push_back(command);

            timer.restart();
            run();
            QApplication::processEvents();
            agains.push_back(timer.nsecsElapsed());
        }
        std::printf("%-8s %10d %12.1f %12.1f %12.1f %12.1f %12.1f\n", c.name, chars,
                    ms(median(commands)), ms(median(cpus)), ms(median(repaints)),
                    ms(median(commands) + median(repaints)), ms(median(agains)));
    }
    std::printf(
        "Goal: each command within 1000 ms (\"command\": the window does not answer "
        "meanwhile), the window answering again right after.\n");
    return 0;
}
