/*
 * Binds command names on the shell's command surface to text actions on the active editor.
 * Code-page conversions and keyword highlighting come from two tables, each row bound to a lambda
 * holding its own copy of the enum; the insertion commands are bound one by one. An unreadable
 * picture file becomes a thrown Error carrying the reader's reason, and a failed conversion shows
 * the invalid-UTF-8 warning. The clipboard viewer is looked up by object name among the window's
 * direct children, so repeated calls reuse one window.
 */
#include "app/text_commands.h"

#include "app/clipboard_viewer.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "common/error.h"
#include "editing/code_page_conversion.h"
#include "editing/insertions.h"
#include "editing/keyword_highlighting.h"
#include "editing/sheet_editor.h"
#include "shell/command_surface.h"
#include "shell/dialogs.h"
#include "shell/message_box.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

namespace velto::app {

namespace {

using text::CodePageConversion;
using text::KeywordLanguage;

void convert(Shell &shell, CodePageConversion conversion) {
    // Any false result from convertEditor shows the invalid-UTF-8 warning, whatever the
    // conversion.
    if (!editing::convertEditor(shell.activeEditor(), conversion))
        serviceMessage(&shell.window(), kInvalidUtf8Message, MessageIcon::Warning);
}

// Why a picture file could not be read, in the user's words.
QString readFailure(const QImageReader &reader) {
    // Error codes not listed fall back to a general phrase.
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            return QStringLiteral("файл не найден");
        case QImageReader::DeviceError:
            return QStringLiteral("ошибка чтения файла");
        case QImageReader::UnsupportedFormatError:
            return QStringLiteral("неизвестный формат изображения");
        case QImageReader::InvalidDataError:
            return QStringLiteral("данные изображения повреждены");
        default:
            return QStringLiteral("изображение не читается");
    }
}

void insertPictureFile(Shell &shell) {
    FileDialogRequest request;
    request.title = QStringLiteral("Открыть");
    // Each entry pairs the caption shown with its pattern list.
    request.types = {{QStringLiteral("Изображения (*.bmp *.png)"), QStringLiteral("*.bmp;*.png")},
                     {QStringLiteral("Все файлы(*.*)"), QStringLiteral("*.*")}};
    const std::optional<FileChoice> choice =
        shell.standardDialogs().openFile(&shell.window(), request);
    // A cancelled dialog inserts nothing.
    if (!choice)
        return;
    QImageReader reader(choice->path);
    const QImage image = reader.read();
    // The reader's error is read only after read has returned a null image; the path is shown with
    // native separators.
    if (image.isNull())
        throw Error(QStringLiteral("Не удалось прочитать изображение из файла \"%1\": %2")
                        .arg(QDir::toNativeSeparators(choice->path), readFailure(reader)));
    editing::insertPicture(shell.activeEditor(), image);
}

}  // namespace

QString characterMapProgram() {
    // gucharmap is tried before kcharselect, and the first found on the search path is used.
    for (const QString &name : {QStringLiteral("gucharmap"), QStringLiteral("kcharselect")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

ClipboardViewer *showClipboardViewer(Shell &shell) {
    auto *viewer = shell.window().findChild<ClipboardViewer *>(QStringLiteral("ClipboardViewer"),
                                                               Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new ClipboardViewer(&shell.window());
    viewer->refresh();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void installTextCommands(Shell &shell) {
    CommandSurface &commands = shell.commandSurface();
    // Lambdas capture this pointer, so the shell must outlive the surface's bindings.
    Shell *f = &shell;

    const struct {
        CommandId name;
        CodePageConversion conversion;
    } conversions[] = {
        {"OEMAnsi1", CodePageConversion::OemToAnsi},
        {"AnsiOEM1", CodePageConversion::AnsiToOem},
        {"DosWin1", CodePageConversion::OemToAnsi},
        {"WinDos1", CodePageConversion::AnsiToOem},
        {"Utf8Unicode1", CodePageConversion::Utf8Decode},
        {"UnicodeUtf81", CodePageConversion::Utf8Encode},
        // The captions of this pair name the opposite directions; the
        // commands have always worked this way.
        {"UTF8Ansi1", CodePageConversion::Utf8Encode},
        {"UTF8Ansi2", CodePageConversion::Utf8Decode},
    };
    for (const auto &c : conversions) {
        // The enum is copied out of the row, so the lambda does not refer into the table, which
        // ends with this function.
        const CodePageConversion conversion = c.conversion;
        commands.bind(c.name, [f, conversion] { convert(*f, conversion); });
    }

    commands.bind("HTML1", [f] { editing::highlightHtml(f->activeEditor()); });
    const struct {
        CommandId name;
        KeywordLanguage language;
    } languages[] = {
        {"Other1", KeywordLanguage::Pascal},
        {"C1", KeywordLanguage::Cpp},
        {"C2", KeywordLanguage::CSharp},
    };
    for (const auto &l : languages) {
        const KeywordLanguage language = l.language;
        commands.bind(l.name,
                      [f, language] { editing::highlightKeywords(f->activeEditor(), language); });
    }

    commands.bind("N61", [f] {
        // The current date and time, formatted by dateTimeText, go to the editor through typeText.
        f->activeEditor().typeText(editing::dateTimeText(QDateTime::currentDateTime()));
    });
    commands.bind("N71", [f] { insertPictureFile(*f); });
    commands.bind("N72", [] {
        // No character map installed: nothing to show, and nothing to say.
        const QString program = characterMapProgram();
        if (!program.isEmpty())
            QProcess::startDetached(program, {});
    });
    commands.bind("XP1", [f] { showClipboardViewer(*f); });
    // Clears only the main clipboard, not the selection clipboard.
    commands.bind("N74", [] { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); });
}

}  // namespace velto::app
