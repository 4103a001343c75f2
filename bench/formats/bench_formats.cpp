// Load and save speed of the document formats in MB/s, with the peak memory
// each case reached on its own. Run: bench_formats [--benchmark_filter=...]
// bench_formats --write-sample-rtf FILE writes the 10 MB sample for the
// converter comparison (compare_converters.sh).

#include "formats/plain_text.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"
#include "sample_documents.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace velto::formats;

namespace {

// Times loading and saving of RTF and plain text with Google Benchmark. Each case repeats one load
// or save over a sample that is generated once and kept in a function-local static, so generation
// never happens inside a timed loop. Each case resets the peak resident size before its work and,
// after the loop, reports that peak next to the file size. The bytes each case records let the
// library print throughput. main either writes the RTF sample to a file or hands its arguments to
// the benchmark library.
constexpr qsizetype kRtfSize = 10 * 1024 * 1024;
constexpr qsizetype kTextSize = 20 * 1024 * 1024;

const QByteArray &rtf() {
    static const QByteArray data = velto::bench::sampleRtf(kRtfSize);
    return data;
}

const QByteArray &text() {
    static const QByteArray data = velto::bench::samplePlainText(kTextSize);
    return data;
}

const QFont &font() {
    static const QFont f(QStringLiteral("Arial"), 10);
    return f;
}

// The process's peak resident size is reset at the start of each case, so
// that a case does not report the peak of an earlier, hungrier one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Reads lines until readLine returns an empty array at the end of the file. For a line such as
    // "VmHWM:   20480 kB", the text after the tag is trimmed to "20480 kB" and split at the space,
    // and 20480 / 1024 gives 20.0 MB. Returns 0 where the file or the line is absent.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void reportMemory(benchmark::State &state, qsizetype fileSize) {
    const double peakMb = peakMegabytes();
    state.counters["peak_rss_MB"] = peakMb;
    // Peak bytes over file bytes: a 40 MB peak for a 10 MB file gives 4. The peak is that of the
    // whole process, so it includes the cached samples and the application.
    state.counters["peak_per_file_size"] = peakMb * 1024 * 1024 / double(fileSize);
    state.counters["file_MB"] = double(fileSize) / (1024 * 1024);
}

void rtfLoad(benchmark::State &state) {
    const QByteArray &data = rtf();
    resetPeak();
    for (auto _ : state) {
        QTextDocument document;
        readRtf(data, document, font(), Qt::black);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // Iterations times input size lets the library report bytes per second of input read.
    state.SetBytesProcessed(state.iterations() * data.size());
    reportMemory(state, data.size());
}

void rtfText(benchmark::State &state) {
    const QByteArray &data = rtf();
    resetPeak();
    // Times only the text extraction, with no QTextDocument built.
    for (auto _ : state) benchmark::DoNotOptimize(readRtfText(data).size());
    state.SetBytesProcessed(state.iterations() * data.size());
    reportMemory(state, data.size());
}

void rtfSave(benchmark::State &state) {
    resetPeak();
    QTextDocument document;
    // The document is read once before the loop, so only writing is timed.
    readRtf(rtf(), document, font(), Qt::black);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = writeRtf(document, font(), Qt::black);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    // Throughput and the memory ratio are measured against the RTF this case writes, not the
    // sample it read.
    state.SetBytesProcessed(state.iterations() * written);
    reportMemory(state, written);
}

void plainLoad(benchmark::State &state) {
    const QByteArray &data = text();
    resetPeak();
    for (auto _ : state) {
        QTextDocument document;
        PlainTextLayout layout;
        setDocumentText(document, decodePlainText(data, &layout));
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    reportMemory(state, data.size());
}

void plainSave(benchmark::State &state) {
    resetPeak();
    QTextDocument document;
    PlainTextLayout layout;
    // The layout that decodePlainText fills in here is handed back to encodePlainText on every
    // save in the loop.
    setDocumentText(document, decodePlainText(text(), &layout));
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = encodePlainText(documentText(document), layout);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * written);
    reportMemory(state, written);
}

}  // namespace

// Each case runs for at least 2 s of measured time and reports its times in milliseconds.
BENCHMARK(rtfLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(rtfText)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(rtfSave)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(plainLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(plainSave)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv) {
    // Set before QGuiApplication is constructed, so fonts, images and documents work with no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exactly two arguments select the dump mode, which returns before benchmark::Initialize runs.
    // The exit status is 1 if the file cannot be opened or the write comes up short.
    if (argc == 3 && std::strcmp(argv[1], "--write-sample-rtf") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf()) != rtf().size())
            return 1;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
