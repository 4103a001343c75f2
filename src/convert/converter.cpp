/*
 * Converts files from the command line without a window: RTF, .bug or plain text in, one of rtf,
 * bug or txt out. runConverter installs a quiet message handler, creates an offscreen
 * QGuiApplication when none exists, parses the arguments into Options, prepares the --outdir
 * folder, then passes each input through convertOne and convertChecked. Those two work out the
 * output name, refuse to overwrite any input of the run, an output already written in this run, or
 * a symbolic link, then read, convert and replace the output atomically. The `written` set is
 * shared by all files of one run. The exit code is 0 when every file was converted, 1 when any
 * failed, and 2 for a usage or --outdir error.
 */
#include "convert/converter.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/file_stamp.h"
#include "common/regular_file.h"
#include "formats/document_file.h"
#include "formats/plain_text.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace velto::convert {

namespace {

using namespace velto::formats;

// Rtf and Bug both produce the bytes of writeRtf; they differ only in the extension of the output
// name.
enum class Target { Rtf, Bug, Txt };

namespace fs = std::filesystem;

// Paths stay the bytes the command line gave: a name that is no valid UTF-8
// would not survive a trip through QString.
struct Options {
    // parse requires --convert-to anyway, so this default never decides a run.
    Target target = Target::Rtf;
    // Unset means a txt output keeps the encoding and byte order mark found in a text source, or
    // the layout's defaults for an RTF source.
    std::optional<TextEncoding> encoding;
    fs::path outDir;
    std::vector<fs::path> files;
};

// The editor's base font and colour for a new sheet: what text without
// formatting of its own looks like.
QFont baseFont() {
    // The same font goes into the document and into readRtf and writeRtf, so unformatted text
    // reads and writes with one base.
    return QFont(QStringLiteral("Arial"), 10);
}

void printLine(FILE *stream, const QString &line) {
    // Lines are always written as UTF-8, and each is flushed so that the stdout and stderr lines
    // keep their order.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString oneLine(QString message) {
    // Keeps one line per file: "reason\ndetail" becomes "reason: detail".
    return message.replace(QLatin1Char('\n'), QLatin1String(": "));
}

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// For messages only: a byte that begins no UTF-8 character shows as "\xFF",
// so that two names differing in such bytes read differently.
QString shown(const fs::path &path) {
    return shown(files::readableName(QByteArray::fromStdString(path.native())));
}

// On POSIX, fs::path's native form is std::string, so the bytes pass through both ways unchanged.
fs::path pathOf(const QByteArray &bytes) {
    return fs::path(bytes.toStdString());
}

QByteArray bytesOf(const fs::path &path) {
    return QByteArray::fromStdString(path.native());
}

// The full path with "." and ".." resolved by name, as a key and for lines
// the user reads.
fs::path fullPath(const fs::path &path) {
    // When fs::absolute fails, the path as given is kept; lexically_normal resolves ".." by name
    // without following links: "/a/b/../c" becomes "/a/c".
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return (error ? path : full).lexically_normal();
}

// Separate from velto::Error, so that runConverter can answer it with exit code 2 and a pointer to
// --help.
class UsageError {
public:
    explicit UsageError(QString message) : message(std::move(message)) {}
    QString message;
};

// Options are ASCII; only their values for format and encoding are text.
Options parse(const QList<QByteArray> &args) {
    // The loop starts at 1, which skips argv[0].
    Options options;
    bool targetGiven = false;
    bool optionsEnd = false;
    // "--outdir=x" yields "x"; "--outdir x" consumes the next argument by moving i forward; a bare
    // option at the end is a usage error.
    auto value = [&](qsizetype &i, const QByteArray &arg, const QByteArray &name) {
        if (arg.startsWith(name + '='))
            return arg.mid(name.size() + 1);
        if (i + 1 >= args.size())
            throw UsageError(
                QStringLiteral("после %1 нужно значение").arg(QString::fromLatin1(name)));
        return args.at(++i);
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QByteArray arg = args.at(i);
        // A lone "-" and every argument after "--" count as file names.
        if (optionsEnd || !arg.startsWith('-') || arg == "-") {
            options.files.push_back(pathOf(arg));
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--convert-to" || arg.startsWith("--convert-to=")) {
            // A later --convert-to overrides an earlier one.
            const QByteArray kind = value(i, arg, "--convert-to");
            if (kind == "rtf")
                options.target = Target::Rtf;
            else if (kind == "bug")
                options.target = Target::Bug;
            else if (kind == "txt")
                options.target = Target::Txt;
            else
                throw UsageError(QStringLiteral("неизвестный формат «%1»: допустимы rtf, bug, txt")
                                     .arg(QString::fromLocal8Bit(kind)));
            targetGiven = true;
        } else if (arg == "--encoding" || arg.startsWith("--encoding=")) {
            const QString name = QString::fromLocal8Bit(value(i, arg, "--encoding"));
            TextEncoding encoding;
            if (!encodingFromName(name, &encoding))
                throw UsageError(
                    QStringLiteral("неизвестная кодировка «%1»: допустимы windows-1251, utf-8")
                        .arg(name));
            options.encoding = encoding;
        } else if (arg == "--outdir" || arg.startsWith("--outdir=")) {
            const QByteArray folder = value(i, arg, "--outdir");
            // "--outdir=" yields an empty value, which is refused here.
            if (folder.isEmpty())
                throw UsageError(QStringLiteral("после --outdir нужно имя папки"));
            options.outDir = pathOf(folder);
        } else {
            throw UsageError(
                QStringLiteral("неизвестный параметр «%1»").arg(QString::fromLocal8Bit(arg)));
        }
    }
    // The checks run only after every argument has been read, so the order of options on the line
    // does not matter.
    if (!targetGiven)
        throw UsageError(QStringLiteral("не задан формат: --convert-to rtf|bug|txt"));
    if (options.files.empty())
        throw UsageError(QStringLiteral("не заданы файлы для преобразования"));
    if (options.encoding && options.target != Target::Txt)
        throw UsageError(QStringLiteral("--encoding относится только к --convert-to txt"));
    return options;
}

QString extensionOf(Target target) {
    switch (target) {
        case Target::Rtf:
            return QStringLiteral("rtf");
        case Target::Bug:
            return QStringLiteral("bug");
        case Target::Txt:
            return QStringLiteral("txt");
    }
    return QString();
}

bool sameFile(const fs::path &a, const fs::path &b) {
    std::error_code error;
    // A missing file makes equivalent report an error, which counts as not the same; that is why
    // convertOne also compares full paths.
    return fs::equivalent(a, b, error) && !error;
}

// A missing result folder is made, with its parents; returns why it cannot be
// used, or nothing.
QString prepareOutDir(const fs::path &path) {
    std::error_code error;
    // An existing folder is used as it is.
    if (fs::is_directory(path, error))
        return {};
    if (fs::exists(path, error))
        return QStringLiteral("«%1» после --outdir — это файл, а не папка").arg(shown(path));
    std::error_code made;
    fs::create_directories(path, made);
    // Success counts only when the folder really exists afterwards.
    if (!made && fs::is_directory(path, error))
        return {};
    // The nearest part of the path that exists says why.
    fs::path existing = fullPath(path);
    // Walks up to the nearest existing part: for "/home/u/notes.txt/out", where notes.txt is a
    // file, the loop stops at "/home/u/notes.txt" and the cause names that file.
    while (!fs::exists(existing, error) && existing != existing.root_path())
        existing = existing.parent_path();
    QString cause;
    if (fs::exists(existing, error) && !fs::is_directory(existing, error))
        cause = QStringLiteral(": «%1» — файл, а не папка").arg(shown(existing));
    else if (made == std::errc::permission_denied || made == std::errc::operation_not_permitted)
        cause = QStringLiteral(": нет прав на запись в «%1»").arg(shown(existing));
    else if (made)
        cause = QStringLiteral(": %1").arg(systemErrorText(made.value()));
    return QStringLiteral("не удалось создать папку «%1» для --outdir%2").arg(shown(path), cause);
}

QByteArray readInput(const fs::path &input) {
    QByteArray data;
    // Inputs over kMaxDocumentFileSize fail as TooLarge, and FIFOs or devices fail as not regular.
    if (const std::optional<files::ReadFailure> failure =
            files::readRegularFile(bytesOf(input), kMaxDocumentFileSize, data))
        throw Error(QStringLiteral("не удалось прочитать исходный файл: %1")
                        .arg(files::describe(*failure, kMaxDocumentFileSize)));
    return data;
}

// A link planted between the check before reading and this write is
// replaced by the rename, never followed.
void writeOutput(const fs::path &output, const QByteArray &bytes) {
    std::error_code error;
    // symlink_status judges a link as itself; a link passes here because replaceAtomically
    // replaces it rather than writing through it.
    const fs::file_status status = fs::symlink_status(output, error);
    if (fs::is_directory(status))
        throw Error(
            QStringLiteral("«%1» — папка, а не файл; результат не записан").arg(shown(output)));
    // FIFOs, devices and sockets at the output's name are refused.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))
        throw Error(
            QStringLiteral("«%1» — не обычный файл; результат не записан").arg(shown(output)));
    if (const std::optional<files::WriteFailure> failure =
            files::replaceAtomically(bytesOf(output), bytes))
        throw Error(
            QStringLiteral("не удалось записать «%1»: %2").arg(shown(output), failure->reason));
}

fs::path convertChecked(const fs::path &input, const fs::path &output, const Options &options,
                        std::set<fs::path> &written, QString *warning);

// Converts one file; throws velto::Error with the reason it could not.
fs::path convertOne(const fs::path &input, const Options &options, std::set<fs::path> &written,
                    QString *warning) {
    // The output goes into the input's own folder or the --outdir folder, both taken as full
    // paths.
    const fs::path folder =
        options.outDir.empty() ? fullPath(input).parent_path() : fullPath(options.outDir);
    // The name up to its last dot, as the rest of the program cuts names.
    const QByteArray name = bytesOf(input.filename());
    // "report.v2.txt" becomes "report.v2" and then "report.v2.rtf"; a name without a dot gets the
    // extension appended.
    const qsizetype dot = name.lastIndexOf('.');
    const fs::path output = folder / pathOf((dot < 0 ? name : name.left(dot)) + '.' +
                                            extensionOf(options.target).toLatin1());
    // No input of this run is ever overwritten, its own or another's.
    for (const fs::path &other : options.files) {
        // sameFile catches hard links and names that lead to the same file; the full-path
        // comparison covers an input that does not exist, where sameFile is false.
        if (sameFile(other, output) || output == fullPath(other)) {
            // The message names the input itself when the clash is with its own file.
            if (other == input)
                throw Error(QStringLiteral("результат «%1» совпадает с исходным файлом, "
                                           "исходный файл не перезаписывается")
                                .arg(shown(output)));
            throw Error(QStringLiteral("результат «%1» совпадает с исходным файлом «%2» "
                                       "этого запуска, он не перезаписывается")
                            .arg(shown(output), shown(other)));
        }
    }
    return convertChecked(input, output, options, written, warning);
}

fs::path convertChecked(const fs::path &input, const fs::path &output, const Options &options,
                        std::set<fs::path> &written, QString *warning) {
    // Two inputs that map to one output, such as x/a.txt and y/a.bug with --outdir out and rtf,
    // leave the first result in place and fail the second.
    if (written.count(output))
        throw Error(QStringLiteral("файл «%1» уже записан из другого исходного файла "
                                   "в этом запуске")
                        .arg(shown(output)));

    // A link at the output's name may have been planted to make the run
    // overwrite some other file of the user's: it is not followed.
    std::error_code error;
    // The link is refused before anything is read, so no conversion work is spent on a file that
    // cannot be written.
    if (fs::is_symlink(fs::symlink_status(output, error)))
        throw Error(QStringLiteral("«%1» — символическая ссылка; результат через ссылку "
                                   "не записывается, удалите её или выберите --outdir")
                        .arg(shown(output)));

    // A run killed while it wrote this output on a file system without
    // unnamed files left its temporary file; this run is the next one.
    ::unlink(files::temporaryNameFor(bytesOf(output)).constData());

    const QByteArray data = readInput(input);
    // Whether the input is RTF is decided by its content, not its extension.
    const bool rich = looksLikeRtf(data);
    QByteArray bytes;
    if (options.target == Target::Txt) {
        // decodePlainText fills the layout from a text source; an RTF source leaves the layout's
        // defaults in place.
        PlainTextLayout layout;
        QString text;
        if (rich)
            // A soft line break ends a line in a text file.
            text = readRtfText(data).replace(QChar::LineSeparator, QLatin1Char('\n'));
        else
            text = decodePlainText(data, &layout);
        // An explicit encoding overrides the detected one and drops any byte order mark.
        if (options.encoding) {
            layout.encoding = *options.encoding;
            layout.byteOrderMark = false;
        }
        // Characters that the encoding cannot hold are only a warning; the file is still written
        // with "?" in their place, and the message lists at most 20 of them.
        const QString lost = unencodableCharacters(text, layout.encoding);
        if (!lost.isEmpty()) {
            *warning = QStringLiteral(
                           "в «%1» знаки %2 не представимы в %3 и заменены на «?»; "
                           "сохраните с --encoding utf-8, чтобы их сохранить")
                           .arg(shown(output), lost.left(20), encodingName(layout.encoding));
        }
        bytes = encodePlainText(text, layout);
    } else {
        QTextDocument document;
        document.setDefaultFont(baseFont());
        // When the input is not RTF, or readRtf fails on it, the same bytes are decoded as plain
        // text.
        if (!rich || !readRtf(data, document, baseFont(), Qt::black))
            setDocumentText(document, decodePlainText(data));
        bytes = writeRtf(document, baseFont(), Qt::black);
    }
    writeOutput(output, bytes);
    // A path is recorded only after a successful write, so a failed output does not block a later
    // input with the same name.
    written.insert(output);
    return output;
}

}  // namespace

// Scanning stops at "--", so a file named "--convert-to" after it does not switch the program to
// converting.
bool isConverterCommandLine(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "--convert-to" || arg.startsWith("--convert-to="))
            return true;
    }
    return false;
}

QString helpText(const QString &program) {
    return QStringLiteral(
               "Использование:\n"
               "  %1 [ФАЙЛ]\n"
               "      открыть редактор, загрузив ФАЙЛ (RTF, .bug или простой текст)\n"
               "  %1 --convert-to rtf|bug|txt [--encoding windows-1251|utf-8] [--outdir ПАПКА] "
               "ФАЙЛ...\n"
               "      преобразовать файлы без окна и без дисплея; результат ИМЯ.РАСШИРЕНИЕ\n"
               "      пишется рядом с исходным файлом или в ПАПКУ, которая создаётся,\n"
               "      если её нет; исходный файл не перезаписывается. --encoding задаёт\n"
               "      кодировку для txt (по умолчанию windows-1251 или кодировка\n"
               "      исходного текстового файла).\n"
               "  %1 --help\n"
               "      показать эту справку")
        .arg(program);
}

int runConverter(int argc, char **argv) {
    // The converter speaks for itself, one line a file; Qt's notes about the
    // environment (no runtime folder, fonts) would only bury those lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            printLine(stderr, text);
    });
    std::unique_ptr<QGuiApplication> app;
    // When called inside a running application, that application is used, and the platform
    // variable is left alone.
    if (!QCoreApplication::instance()) {
        // No window and no display: the platform must be chosen before the
        // application object exists.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QList<QByteArray> args;
    for (int i = 0; i < argc; ++i) args.append(QByteArray(argv[i]));
    // The program name for messages is the file name of argv[0], with "velto" when there is no
    // argv[0].
    const QString program = args.isEmpty()
                                ? QStringLiteral("velto")
                                : QFileInfo(QString::fromLocal8Bit(args.first())).fileName();
    // --help or -h anywhere on the line, even after "--", prints the help and exits with 0 before
    // anything else is parsed.
    if (args.contains("--help") || args.contains("-h")) {
        printLine(stdout, helpText(program));
        return 0;
    }

    Options options;
    try {
        options = parse(args);
    } catch (const UsageError &error) {
        printLine(stderr, QStringLiteral("%1: %2\nСправка: %1 --help").arg(program, error.message));
        // Exit code 2 marks a usage error; no file has been touched yet.
        return 2;
    }
    // The folder is prepared once, before any file; a refusal stops the whole run with code 2.
    if (!options.outDir.empty()) {
        const QString refusal = prepareOutDir(options.outDir);
        if (!refusal.isEmpty()) {
            printLine(stderr, QStringLiteral("%1: %2").arg(program, refusal));
            return 2;
        }
    }

    std::set<fs::path> written;
    std::vector<fs::path> failed;
    // Each file is converted on its own, so a failure is reported and the loop goes on to the next
    // file.
    for (const fs::path &input : options.files) {
        try {
            QString warning;
            const fs::path output = convertOne(input, options, written, &warning);
            printLine(stdout, QStringLiteral("%1 → %2").arg(shown(input), shown(output)));
            if (!warning.isEmpty())
                printLine(stderr, QStringLiteral("Предупреждение: %1").arg(warning));
        } catch (const Error &error) {
            failed.push_back(input);
            printLine(stderr, QStringLiteral("Ошибка: «%1» не преобразован: %2")
                                  .arg(shown(input), oneLine(error.message())));
        } catch (const std::exception &error) {
            failed.push_back(input);
            printLine(stderr, QStringLiteral("Ошибка: «%1» не преобразован: %2")
                                  .arg(shown(input), exceptionText(error)));
        }
    }
    // The summary names every failed input, and exit code 1 tells the caller that some files were
    // not converted.
    if (!failed.empty()) {
        QStringList names;
        for (const fs::path &name : failed) names.append(QStringLiteral("«%1»").arg(shown(name)));
        printLine(stderr, QStringLiteral("Не преобразовано файлов: %1 из %2: %3")
                              .arg(failed.size())
                              .arg(options.files.size())
                              .arg(names.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}

}  // namespace velto::convert
