// The headless converter as a user runs it: files written, lines printed,
// exit status, Russian messages and refusals.

#include "common/atomic_file.h"
#include "convert/converter.h"
#include "formats/rtf_reader.h"

#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Outcome of one converter run. exitCode stays -1 when the run timed out, could not start, or
// ended by a signal, so any test expecting 0, 1 or 2 fails in those cases.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the converter in folder with DISPLAY and WAYLAND_DISPLAY removed but QT_QPA_PLATFORM set
// to xcb, which needs a display. The run can only succeed if the converter never asks for a window
// system. A run that takes longer than 60 s yields a default Run with exitCode -1 and empty
// streams.
Run convert(const QStringList &args, const QString &folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all, and a platform that would need one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTO_CONVERT_PROGRAM), args);
    if (!process.waitForFinished(60000))
        return {};
    Run run;
    // A crash counts as -1 rather than whatever exitCode() reports, so a crashed run never passes
    // as success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The same run with arguments passed as bytes, as a shell passes a name
// that is no valid UTF-8 (QProcess would encode a QString).
Run convertBytes(const QList<QByteArray> &args, const QByteArray &folder) {
    // Standard output and standard error go to two files in this temporary folder and are read
    // back after the child ends. The folder must outlive the waitpid below.
    QTemporaryDir streams;
    const QByteArray out = QFile::encodeName(streams.filePath(QStringLiteral("out")));
    const QByteArray err = QFile::encodeName(streams.filePath(QStringLiteral("err")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes into folder by its raw bytes before exec, so a folder name that is no
    // valid UTF-8 is reached unchanged.
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // Descriptors 1 and 2 are opened on the capture files in the child only; the parent's streams
    // are untouched.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT, 0600);
    QByteArray program(VELTO_CONVERT_PROGRAM);
    // argv[0] is the program path, and the caller's arguments follow as the same bytes. The
    // pointers are taken only after argBytes is complete, so no later growth moves the buffers
    // they point into.
    std::vector<QByteArray> argBytes{program};
    argBytes.insert(argBytes.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (QByteArray &arg : argBytes) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Same environment as convert(): DISPLAY, WAYLAND_DISPLAY and any QT_QPA_PLATFORM are dropped,
    // then xcb is added once below.
    std::vector<QByteArray> envBytes;
    for (const QString &entry : QProcessEnvironment::systemEnvironment().toStringList())
        if (!entry.startsWith(QLatin1String("DISPLAY=")) &&
            !entry.startsWith(QLatin1String("WAYLAND_DISPLAY=")) &&
            !entry.startsWith(QLatin1String("QT_QPA_PLATFORM=")))
            envBytes.push_back(entry.toLocal8Bit());
    envBytes.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char *> envp;
    for (QByteArray &entry : envBytes) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    // The file actions are released whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    int status = 0;
    // waitpid is reached only when the spawn succeeded. Either failure returns a Run with exitCode
    // -1 and empty streams.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return run;
    // A child ended by a signal, as opposed to exit(), gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = QString::fromUtf8(fileContents(QFile::decodeName(out)));
    run.err = QString::fromUtf8(fileContents(QFile::decodeName(err)));
    return run;
}

// Files are made and listed by their bytes, whatever the names hold.
void writeBytes(const QByteArray &path, const QByteArray &bytes) {
    // O_EXCL makes an existing path a failure, so each fixture must be a new name. A short write
    // also counts as failure and throws.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write the fixture " + path.toStdString());
}

// Reads a file by its byte path. A file that cannot be opened yields the literal "<missing>",
// which the tests compare against to mean "absent". A read error part-way returns the bytes
// gathered so far.
QByteArray bytesAt(const QByteArray &path) {
    QByteArray data;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, got);
    ::close(fd);
    return data;
}

// Lists a folder by raw entry names, leaving out "." and "..". The list is sorted by bytes so it
// can be compared to a literal list, for example "victim" before "\xff.rtf". A folder that cannot
// be opened gives an empty list.
QList<QByteArray> entriesOf(const QByteArray &folder) {
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const QByteArray kRtf(
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
    "\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par \\u27721?\\par}");

}  // namespace

// Each slot runs the built converter as a separate process in a fresh temporary folder. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestConverter : public QObject {
    Q_OBJECT

private slots:
    // An empty expected value selects the RTF check instead of a byte comparison. The rtf-like
    // "bug" output cannot be compared byte for byte. The second row also covers the one-word
    // --convert-to=txt form.
    void convertsNextToInput_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("txt, windows-1251") << QStringList{"--convert-to", "txt"} << "doc.txt"
                                           << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n?\r\n");
        QTest::newRow("txt, utf-8") << QStringList{"--convert-to=txt", "--encoding", "utf-8"}
                                    << "doc.txt" << QByteArray("Привет\r\n汉\r\n");
        QTest::newRow("bug") << QStringList{"--convert-to", "bug"} << "doc.bug" << QByteArray();
    }

    // The output lands next to the input, under the input's base name with the new suffix.
    void convertsNextToInput() {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("doc.rtf"), kRtf);
        const Run run = convert(options + QStringList{"doc.rtf"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        // One converted file prints exactly one line to standard output.
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
        QVERIFY(run.out.contains(QStringLiteral("doc.rtf → ")));
        QVERIFY(run.out.contains(output));
        const QByteArray written = fileContents(dir.filePath(output));
        if (!expected.isEmpty()) {
            QCOMPARE(written, expected);
        } else {
            QVERIFY(velto::formats::looksLikeRtf(written));
            QCOMPARE(velto::formats::readRtfText(written), QStringLiteral("Привет\n汉"));
        }
        // The input must be left byte-identical after the run.
        QCOMPARE(fileContents(dir.filePath("doc.rtf")), kRtf);
    }

    // The default Windows-1251 output cannot hold 汉. The run still exits 0, but standard error
    // names the character and suggests --encoding utf-8.
    void lossWarns() {
        QTemporaryDir dir;
        writeFile(dir.filePath("doc.rtf"), kRtf);
        const Run run = convert({"--convert-to", "txt", "doc.rtf"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("汉")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("--encoding utf-8")));
    }

    // Plain-text input keeps its own layout. The UTF-8 BOM and the LF ending survive into
    // note.txt, whereas RTF input becomes Windows-1251 with CRLF in the first data row.
    void plainInputKeepsItsEncoding() {
        QTemporaryDir dir;
        writeFile(dir.filePath("note.log"), "\xEF\xBB\xBFЁж\n");
        QCOMPARE(convert({"--convert-to", "txt", "note.log"}, dir.path()).exitCode, 0);
        QCOMPARE(fileContents(dir.filePath("note.txt")), QByteArray("\xEF\xBB\xBFЁж\n"));
        QCOMPARE(convert({"--convert-to", "rtf", "note.log"}, dir.path()).exitCode, 0);
        QCOMPARE(velto::formats::readRtfText(fileContents(dir.filePath("note.rtf"))),
                 QStringLiteral("Ёж"));
    }

    // A conversion killed at any moment leaves the result as it was (absent
    // or the old one) or whole, and nothing else beside it. The child is
    // killed the instant anything new shows in the folder, where a named
    // temporary file would be caught half-written, and at moments spread
    // over the time a whole run takes.
    void killedConversionLeavesNothing_data() {
        // Both rows pass through every kill moment. With true, an old result must survive any kill
        // unchanged or be replaced whole.
        QTest::addColumn<bool>("oldResult");
        QTest::newRow("no result yet") << false;
        QTest::newRow("result replaced") << true;
    }

    // One folder gives an unkilled reference run, which supplies both the full run time and the
    // expected bytes. The other folder is used for the killed runs.
    void killedConversionLeavesNothing() {
        QFETCH(bool, oldResult);
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole"));
        const QString killed = dir.filePath(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(whole) && QDir().mkpath(killed));
        // About 40 MB of Windows-1251 text, written as UTF-8.
        const QByteArray line =
            "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0: " + QByteArray(50, 'x') + "\r\n";
        // Each line is 6+2+3+2+50+2 = 65 bytes, so 600000 lines make 39,000,000 bytes.
        const QByteArray input = line.repeated(600000);
        writeFile(whole + QStringLiteral("/big.log"), input);
        writeFile(killed + QStringLiteral("/big.log"), input);
        const QStringList args{"--convert-to", "txt", "--encoding", "utf-8", "big.log"};

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(convert(args, whole).exitCode, 0);
        // The reference duration scales the kill moments below. For example, with full = 2000 ms,
        // moment 0.3 kills at about 600 ms.
        const qint64 full = timer.elapsed();
        const QByteArray expected = fileContents(whole + QStringLiteral("/big.txt"));
        // Each of the nine bytes above 0x7F in a line takes more than one byte in UTF-8, so a
        // whole result must be larger than the input.
        QVERIFY(expected.size() > input.size());

        const QByteArray folder = QFile::encodeName(killed);
        const QByteArray output = folder + "/big.txt";
        const QByteArray old = "old result\r\n";
        // The name the atomic writer uses for this output, with the folder and its slash stripped
        // so it matches a bare entry name. It is the only extra entry allowed after a kill.
        const QByteArray temporary = velto::files::temporaryNameFor(output).mid(folder.size() + 1);
        // -1: the instant the folder changes; else a fraction of a whole run.
        for (const double moment : {-1.0, 0.3, 0.6, 0.8, 0.9, 0.95, 1.0, 1.2}) {
            ::unlink(output.constData());
            // The result was just unlinked, so O_EXCL in writeBytes succeeds and every pass starts
            // from the same old bytes.
            if (oldResult)
                writeBytes(output, old);
            // The snapshot against which moment -1 detects the first new entry.
            const QList<QByteArray> before = entriesOf(folder);
            QProcess process;
            process.setWorkingDirectory(killed);
            process.start(QStringLiteral(VELTO_CONVERT_PROGRAM), args);
            QVERIFY(process.waitForStarted());
            QElapsedTimer running;
            running.start();
            // Spins without sleeping so the kill follows the first change as closely as possible.
            // The wait ends when the child exits or after ten full run times.
            if (moment < 0) {
                while (entriesOf(folder) == before && process.state() == QProcess::Running &&
                       running.elapsed() < 10 * full) {
                }
            } else {
                // Polls in 0.5 ms steps until the chosen fraction of a full run has passed. At 1.0
                // and 1.2 the child may already have finished, and then nothing is killed.
                while (process.state() == QProcess::Running &&
                       running.elapsed() < qint64(moment * double(full)))
                    QThread::usleep(500);
            }
            // The kill is sent only to a child that is still running and has a known process id.
            if (process.state() == QProcess::Running && process.processId() > 0)
                ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished();

            // Between naming the whole file and renaming it over the old one
            // a kill can leave it under its fixed temporary name, which the
            // next run of this output removes; nothing else may be left.
            const QString at = QString::number(moment);
            // Besides the input and the result, only the fixed temporary name may remain.
            for (const QByteArray &name : entriesOf(folder))
                QVERIFY2(name == "big.log" || name == "big.txt" || name == temporary,
                         qPrintable(QStringLiteral("left behind (kill at %1): %2")
                                        .arg(at, QString::fromUtf8(name))));
            // The result is either the whole converted text or the state before the run: the old
            // bytes, or "<missing>" when none existed.
            const QByteArray now = bytesAt(output);
            QVERIFY2(now == expected || now == (oldResult ? old : QByteArray("<missing>")),
                     qPrintable(QStringLiteral("damaged result (kill at %1): %2 bytes")
                                    .arg(at)
                                    .arg(now.size())));
        }
        // A normal run afterwards must clear any leftover temporary file and produce the same
        // bytes as the reference.
        QCOMPARE(convert(args, killed).exitCode, 0);
        QCOMPARE(entriesOf(folder), (QList<QByteArray>{"big.log", "big.txt"}));
        QCOMPARE(bytesAt(output), expected);
    }

    // A result folder that does not exist yet is made, parents included.
    void outdir_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing") << "out" << true;
        QTest::newRow("missing") << "nowhere" << false;
        QTest::newRow("missing with its parents") << "new/deeper" << false;
    }

    void outdir() {
        QFETCH(QString, folder);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        if (exists)
            QVERIFY(QDir(dir.path()).mkdir(folder));
        writeFile(dir.filePath("a.b.rtf"), kRtf);
        // --outdir is taken relative to the working folder. A name with two dots keeps "a.b" as
        // its base, and converting rtf to rtf writes a same-named file in the other folder.
        const Run run = convert({"--outdir", folder, "--convert-to", "rtf", "a.b.rtf"}, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(folder + QStringLiteral("/a.b.rtf")));
        QCOMPARE(velto::formats::readRtfText(fileContents(dir.filePath(folder + "/a.b.rtf"))),
                 QStringLiteral("Привет\n汉"));
    }

    // Where no folder can be, the converter says so and writes nothing.
    void outdirRefused_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file") << "taken"
                                << "«taken» после --outdir — это файл, а не папка";
        QTest::newRow("below a file") << "taken/sub"
                                      << "не удалось создать папку «taken/sub» для --outdir: «";
    }

    void outdirRefused() {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("taken"), "keep me");
        writeFile(dir.filePath("a.rtf"), kRtf);
        const Run run = convert({"--outdir", folder, "--convert-to", "txt", "a.rtf"}, dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(fileContents(dir.filePath("taken")), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 (QStringList{"a.rtf", "taken"}));
    }

    // A link at an output's name, pointing at a file or at nothing, is
    // refused: the run never writes through it.
    void linkAtTheOutputIsRefused_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file") << false;
        QTest::newRow("dangling") << true;
    }

    // Exit status 1 marks a file that was not converted, as opposed to 2 for a refused command
    // line. The link stays a link, and its target keeps its content or stays absent.
    void linkAtTheOutputIsRefused() {
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        writeFile(dir.filePath("a.rtf"), kRtf);
        QDir(dir.path()).mkdir("out");
        const QString victim = dir.filePath("victim");
        if (!dangling)
            writeFile(victim, "the user's file");
        // QFile::link makes a symbolic link here. In the dangling case its target does not exist.
        QVERIFY(QFile::link(victim, dir.filePath("out/a.txt")));
        const Run run = convert({"--outdir", "out", "--convert-to", "txt", "a.rtf"}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("символическая ссылка"), qPrintable(run.err));
        QCOMPARE(fileContents(victim),
                 dangling ? QByteArray("<missing>") : QByteArray("the user's file"));
        QVERIFY(QFileInfo(dir.filePath("out/a.txt")).isSymLink());
    }

    // A name that is no valid UTF-8 (byte 0xFF, 0xFE) is converted by its
    // bytes: the result carries the same bytes, the lines show those bytes
    // escaped.
    void nameThatIsNoUtf8_data() {
        QTest::addColumn<QList<QByteArray>>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("line");
        QTest::newRow("next to the input")
            << QList<QByteArray>{"--convert-to", "txt", "--encoding", "utf-8"}
            << QByteArray("caf\xff.rtf") << QByteArray("caf\xff.txt")
            << QByteArray("Привет\r\n汉\r\n") << QStringLiteral("caf\\xFF.rtf → ");
        QTest::newRow("into a folder so named")
            << QList<QByteArray>{"--outdir", "out\xfe", "--convert-to=bug"}
            << QByteArray("\xff.rtf") << QByteArray("out\xfe/\xff.bug") << QByteArray()
            << QStringLiteral("out\\xFE/\\xFF.bug");
    }

    void nameThatIsNoUtf8() {
        QFETCH(QList<QByteArray>, options);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, expected);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        writeBytes(folder + '/' + input, kRtf);
        // convertBytes passes the names unchanged, which convert() with QString arguments could
        // not.
        const Run run = convertBytes(options + QList<QByteArray>{input}, folder);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(line), qPrintable(run.out));
        const QByteArray written = bytesAt(folder + '/' + output);
        if (!expected.isEmpty())
            QCOMPARE(written, expected);
        else
            QCOMPARE(velto::formats::readRtfText(written), QStringLiteral("Привет\n汉"));
        QCOMPARE(bytesAt(folder + '/' + input), kRtf);
        // Nothing else was made: no name was decoded and encoded again.
        QList<QByteArray> names{input,
                                output.contains('/') ? output.left(output.indexOf('/')) : output};
        std::sort(names.begin(), names.end());
        QCOMPARE(entriesOf(folder), names);
    }

    // The refusals hold for such names too: a link at the result is not
    // written through, a missing input is named.
    void nameThatIsNoUtf8Refused() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        writeBytes(folder + "/\xff.rtf", kRtf);
        writeBytes(folder + "/victim", "the user's file");
        QCOMPARE(::symlink("victim", (folder + "/\xff.txt").constData()), 0);
        const Run run = convertBytes({"--convert-to", "txt", "\xff.rtf", "\xfe.rtf"}, folder);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("/\\xFF.txt» — символическая ссылка")),
                 qPrintable(run.err));
        QVERIFY(
            run.err.contains(QStringLiteral("«\\xFE.rtf» не преобразован: не удалось "
                                            "прочитать исходный файл: файл не существует")));
        QCOMPARE(bytesAt(folder + "/victim"), QByteArray("the user's file"));
        QCOMPARE(entriesOf(folder), (QList<QByteArray>{"victim", "\xff.rtf", "\xff.txt"}));
    }

    // Four inputs: a missing one; a good one; same.txt, whose output would be itself; and
    // same.doc, whose output would be same.txt, another input. Three fail, so the exit status is 1
    // and the summary reports 3 of 4.
    void failuresAreNamed() {
        QTemporaryDir dir;
        writeFile(dir.filePath("good.rtf"), kRtf);
        writeFile(dir.filePath("same.txt"), "keep me");
        writeFile(dir.filePath("same.doc"), kRtf);
        const Run run = convert(
            {"--convert-to", "txt", "missing.rtf", "good.rtf", "same.txt", "same.doc"}, dir.path());
        QCOMPARE(run.exitCode, 1);
        // The good file is converted all the same.
        QCOMPARE(fileContents(dir.filePath("good.txt")).left(6),
                 QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));
        QVERIFY(run.out.contains(QStringLiteral("good.rtf")));
        // same.doc would land on same.txt, another input of the run.
        QVERIFY(!run.out.contains(QStringLiteral("same.doc")));
        QVERIFY(run.err.contains(QStringLiteral("«same.doc» не преобразован")));
        QVERIFY2(run.err.contains(QStringLiteral("«missing.rtf» не преобразован")),
                 qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("не существует")));
        QVERIFY(run.err.contains(QStringLiteral("«same.txt» не преобразован")));
        QVERIFY(run.err.contains(QStringLiteral("не перезаписывается")));
        QVERIFY(run.err.contains(QStringLiteral("Не преобразовано файлов: 3 из 4")));
        QCOMPARE(fileContents(dir.filePath("same.txt")), QByteArray("keep me"));
    }

    // x.rtf and x.doc map to the same x.txt. x.doc, listed second, is refused, and x.txt holds the
    // Windows-1251 conversion of x.rtf.
    void twoInputsOneOutput() {
        QTemporaryDir dir;
        writeFile(dir.filePath("x.rtf"), kRtf);
        writeFile(dir.filePath("x.doc"), "plain");
        const Run run = convert({"--convert-to", "txt", "x.rtf", "x.doc"}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QStringLiteral("«x.doc» не преобразован")));
        QCOMPARE(fileContents(dir.filePath("x.txt")).left(2), QByteArray("\xcf\xf0"));
    }

    // Each row is a command-line error: no file, an unknown format or encoding, an unknown option,
    // and --convert-to given last with no value.
    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no files") << QStringList{"--convert-to", "txt"} << "не заданы файлы";
        QTest::newRow("bad kind") << QStringList{"--convert-to", "doc", "a"}
                                  << "неизвестный формат";
        QTest::newRow("bad encoding")
            << QStringList{"--convert-to", "txt", "--encoding", "koi8-r", "a"}
            << "неизвестная кодировка";
        QTest::newRow("unknown option")
            << QStringList{"--convert-to", "txt", "--fast", "a"} << "неизвестный параметр «--fast»";
        QTest::newRow("missing value") << QStringList{"a", "--convert-to"} << "нужно значение";
    }

    // Every command-line error exits 2 and points to --help on standard error.
    void usage() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Run run = convert(args, dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("--help")));
    }

    // Help goes to standard output with exit status 0 and lists the three output formats.
    void help() {
        QTemporaryDir dir;
        const Run run = convert({"--help"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("[ФАЙЛ]")));
        QVERIFY(run.out.contains(QStringLiteral("--convert-to rtf|bug|txt")));
    }

    // Only --convert-to, in either form, turns a command line into a converter run. After "--" the
    // same word is a file name to open, and a bare program name opens nothing to convert.
    void commandLineRecognised_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("converter");
        QTest::newRow("open a file") << QStringList{"velto", "a.rtf"} << false;
        QTest::newRow("convert") << QStringList{"velto", "--convert-to", "txt", "a.rtf"} << true;
        QTest::newRow("convert, one word") << QStringList{"velto", "--convert-to=rtf", "a"} << true;
        QTest::newRow("a file so named") << QStringList{"velto", "--", "--convert-to"} << false;
        QTest::newRow("nothing") << QStringList{"velto"} << false;
    }

    void commandLineRecognised() {
        QFETCH(QStringList, args);
        QFETCH(bool, converter);
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        // The byte copies are all made before any pointer into them is taken. argc is passed
        // explicitly, and no trailing null entry is added.
        for (const QString &arg : args) bytes.push_back(arg.toLocal8Bit());
        for (QByteArray &b : bytes) argv.push_back(b.data());
        QCOMPARE(velto::convert::isConverterCommandLine(int(argv.size()), argv.data()), converter);
    }
};

// Generates main, which runs every private slot of TestConverter in declaration order.
QTEST_MAIN(TestConverter)
#include "test_converter.moc"
