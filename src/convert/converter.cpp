#include "convert/converter.h"

#include "common/error.h"
#include "formats/document_file.h"
#include "formats/plain_text.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTextDocument>

#include <sys/stat.h>
#include <cstdio>
#include <memory>
#include <optional>

namespace velto::convert {

namespace {

using namespace velto::formats;

enum class Target { Rtf, Bug, Txt };

struct Options {
    Target target = Target::Rtf;
    std::optional<TextEncoding> encoding;
    QString outDir;
    QStringList files;
};

// The editor's base font and colour for a new sheet: what text without
// formatting of its own looks like.
QFont baseFont() {
    return QFont(QStringLiteral("Arial"), 10);
}

void printLine(FILE *stream, const QString &line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString oneLine(QString message) {
    return message.replace(QLatin1Char('\n'), QLatin1String(": "));
}

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

class UsageError {
public:
    explicit UsageError(QString message) : message(std::move(message)) {}
    QString message;
};

Options parse(const QStringList &args) {
    Options options;
    bool targetGiven = false;
    bool optionsEnd = false;
    auto value = [&](qsizetype &i, const QString &arg, const QString &name) {
        if (arg.startsWith(name + QLatin1Char('=')))
            return arg.mid(name.size() + 1);
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("после %1 нужно значение").arg(name));
        return args.at(++i);
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (optionsEnd || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            options.files.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (arg == QLatin1String("--convert-to") ||
                   arg.startsWith(QLatin1String("--convert-to="))) {
            const QString kind = value(i, arg, QStringLiteral("--convert-to"));
            if (kind == QLatin1String("rtf"))
                options.target = Target::Rtf;
            else if (kind == QLatin1String("bug"))
                options.target = Target::Bug;
            else if (kind == QLatin1String("txt"))
                options.target = Target::Txt;
            else
                throw UsageError(
                    QStringLiteral("неизвестный формат «%1»: допустимы rtf, bug, txt").arg(kind));
            targetGiven = true;
        } else if (arg == QLatin1String("--encoding") ||
                   arg.startsWith(QLatin1String("--encoding="))) {
            const QString name = value(i, arg, QStringLiteral("--encoding"));
            TextEncoding encoding;
            if (!encodingFromName(name, &encoding))
                throw UsageError(
                    QStringLiteral("неизвестная кодировка «%1»: допустимы windows-1251, utf-8")
                        .arg(name));
            options.encoding = encoding;
        } else if (arg == QLatin1String("--outdir") || arg.startsWith(QLatin1String("--outdir="))) {
            options.outDir = value(i, arg, QStringLiteral("--outdir"));
            if (options.outDir.isEmpty())
                throw UsageError(QStringLiteral("после --outdir нужно имя папки"));
        } else {
            throw UsageError(QStringLiteral("неизвестный параметр «%1»").arg(arg));
        }
    }
    if (!targetGiven)
        throw UsageError(QStringLiteral("не задан формат: --convert-to rtf|bug|txt"));
    if (options.files.isEmpty())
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

bool sameFile(const QString &a, const QString &b) {
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A missing result folder is made, with its parents; returns why it cannot be
// used, or nothing.
QString prepareOutDir(const QString &path) {
    const QFileInfo info(path);
    if (info.isDir())
        return {};
    if (info.exists())
        return QStringLiteral("«%1» после --outdir — это файл, а не папка").arg(shown(path));
    if (QDir().mkpath(path))
        return {};
    // The nearest part of the path that exists says why.
    QFileInfo existing(info.absoluteFilePath());
    while (!existing.exists() && !existing.isRoot()) existing = QFileInfo(existing.absolutePath());
    QString cause;
    if (existing.exists() && !existing.isDir())
        cause = QStringLiteral(": «%1» — файл, а не папка").arg(shown(existing.filePath()));
    else if (existing.exists() && !existing.isWritable())
        cause = QStringLiteral(": нет прав на запись в «%1»").arg(shown(existing.filePath()));
    return QStringLiteral("не удалось создать папку «%1» для --outdir%2").arg(shown(path), cause);
}

QString convertChecked(const QString &input, const QString &output, const Options &options,
                       QSet<QString> &written, QString *warning);

// Converts one file; throws velto::Error with the reason it could not.
QString convertOne(const QString &input, const Options &options, QSet<QString> &written,
                   QString *warning) {
    const QFileInfo inputInfo(input);
    const QString folder =
        options.outDir.isEmpty() ? inputInfo.absolutePath() : QDir(options.outDir).absolutePath();
    const QString output = QDir(folder).filePath(inputInfo.completeBaseName() + QLatin1Char('.') +
                                                 extensionOf(options.target));
    // No input of this run is ever overwritten, its own or another's.
    for (const QString &other : options.files) {
        if (sameFile(other, output) ||
            QFileInfo(output).absoluteFilePath() == QFileInfo(other).absoluteFilePath()) {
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

QString convertChecked(const QString &input, const QString &output, const Options &options,
                       QSet<QString> &written, QString *warning) {
    const QString key = QFileInfo(output).absoluteFilePath();
    if (written.contains(key))
        throw Error(QStringLiteral("файл «%1» уже записан из другого исходного файла "
                                   "в этом запуске")
                        .arg(shown(output)));

    // A link at the output's name may have been planted to make the run
    // overwrite some other file of the user's: it is not followed.
    if (QFileInfo(output).isSymLink())
        throw Error(QStringLiteral("«%1» — символическая ссылка; результат через ссылку "
                                   "не записывается, удалите её или выберите --outdir")
                        .arg(shown(output)));

    const QByteArray data = readDocumentFile(input);
    const bool rich = looksLikeRtf(data);
    QByteArray bytes;
    if (options.target == Target::Txt) {
        PlainTextLayout layout;
        QString text;
        if (rich)
            text = readRtfText(data);
        else
            text = decodePlainText(data, &layout);
        if (options.encoding) {
            layout.encoding = *options.encoding;
            layout.byteOrderMark = false;
        }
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
        if (!rich || !readRtf(data, document, baseFont(), Qt::black))
            setDocumentText(document, decodePlainText(data));
        bytes = writeRtf(document, baseFont(), Qt::black);
    }
    // A link planted between the check above and this write is replaced, not
    // followed.
    writeDocumentFile(output, bytes, files::Links::Replace);
    written.insert(key);
    return output;
}

}  // namespace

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
    if (!QCoreApplication::instance()) {
        // No window and no display: the platform must be chosen before the
        // application object exists.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    const QString program =
        args.isEmpty() ? QStringLiteral("velto") : QFileInfo(args.first()).fileName();
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        printLine(stdout, helpText(program));
        return 0;
    }

    Options options;
    try {
        options = parse(args);
    } catch (const UsageError &error) {
        printLine(stderr, QStringLiteral("%1: %2\nСправка: %1 --help").arg(program, error.message));
        return 2;
    }
    if (!options.outDir.isEmpty()) {
        const QString refusal = prepareOutDir(options.outDir);
        if (!refusal.isEmpty()) {
            printLine(stderr, QStringLiteral("%1: %2").arg(program, refusal));
            return 2;
        }
    }

    QSet<QString> written;
    QStringList failed;
    for (const QString &input : std::as_const(options.files)) {
        try {
            QString warning;
            const QString output = convertOne(input, options, written, &warning);
            printLine(stdout, QStringLiteral("%1 → %2").arg(shown(input), shown(output)));
            if (!warning.isEmpty())
                printLine(stderr, QStringLiteral("Предупреждение: %1").arg(warning));
        } catch (const Error &error) {
            failed.append(input);
            printLine(stderr, QStringLiteral("Ошибка: «%1» не преобразован: %2")
                                  .arg(shown(input), oneLine(error.message())));
        } catch (const std::exception &error) {
            failed.append(input);
            printLine(stderr, QStringLiteral("Ошибка: «%1» не преобразован: %2")
                                  .arg(shown(input), exceptionText(error)));
        }
    }
    if (!failed.isEmpty()) {
        QStringList names;
        for (const QString &name : std::as_const(failed))
            names.append(QStringLiteral("«%1»").arg(shown(name)));
        printLine(stderr, QStringLiteral("Не преобразовано файлов: %1 из %2: %3")
                              .arg(failed.size())
                              .arg(options.files.size())
                              .arg(names.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}

}  // namespace velto::convert
