/*
 * Drives the editor's text-menu commands through their actions in a fully built editor window. It
 * checks captions and enabled state, code-page conversions with undo, highlighting, date and
 * picture insertion, the external character map and the clipboard viewer. Before each test, init
 * builds a fresh temporary profile, live settings and window, and installs a FakeDialogs that
 * answers file dialogs from a scripted list and records each request. Commands are looked up by
 * object name and fired through run, which fails the test instead of triggering a disabled action.
 * Messages collects the message boxes shown during a test so their text, caption and icon can be
 * compared.
 */
#include "app/clipboard_viewer.h"
#include "app/documents.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "app/text_commands.h"
#include "editing/code_page_conversion.h"
#include "editing/insertions.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/message_box.h"

#include "fake_dialogs.h"

#include "support/messages.h"
#include "support/profile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

#include "support/ansi_text.h"

using namespace velto;
using app::Answer;
using app::Message;

using velto::testing::ansiText;

namespace {

// Every pixel of this 6x4 image gets a distinct colour (red 40*x, green 60*y, blue fixed at 90),
// so a round trip that drops, scales or reorders pixels fails the comparison. For example, pixel
// (5,3) is rgb(200,180,90).
QImage testPicture() {
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(40 * x, 60 * y, 90));
    return image;
}

// Visits every fragment of every block and, for each image-formatted fragment, looks up the image
// resource named by that format. Each image is converted to RGB32 so it compares equal to
// testPicture whatever format the loader produced; a document without pictures gives an empty
// list.
QList<QImage> picturesOf(const QTextDocument &document) {
    QList<QImage> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found << document
                             .resource(QTextDocument::ImageResource,
                                       QUrl(it.fragment().charFormat().toImageFormat().name()))
                             .value<QImage>()
                             .convertToFormat(QImage::Format_RGB32);
    return found;
}

}  // namespace

class TestTextCommands : public QObject {
    Q_OBJECT

private:
    // Holds the temporary profile, which also stores the picture and RTF files the tests write; it
    // is replaced on every init.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<app::TForm1> form_;
    app::Documents *documents_ = nullptr;
    // FakeDialogs receives a pointer to this log, so scripted answers appended here before a
    // command are what that command's file dialog returns, and its requests are recorded here for
    // inspection.
    FakeDialogs::Log files_;

    app::TForm1 &form() { return *form_; }
    QAction *action(const QString &name) { return form_->commands()->actionNamed(name); }
    editing::SheetEditor *editor() { return form_->sheetManager()->activeSheet()->editor(); }
    // If the action is disabled, QVERIFY2 fails the test with the action's name and returns before
    // trigger, so a disabled command is never fired.
    void run(const QString &name) {
        QVERIFY2(action(name)->isEnabled(), qPrintable(name));
        action(name)->trigger();
    }

private slots:
    // Settings are created before the window that is built from them, and the fake dialogs are
    // installed before any command runs. Clearing files_ keeps unused answers from an earlier test
    // from leaking into this one.
    void init() {
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        program::EditorWindow built = program::buildEditorWindow(*live_);
        form_ = std::move(built.window);
        documents_ = built.documents;
        files_ = {};
        form_->setDialogs(std::make_unique<FakeDialogs>(&files_));
    }

    // Releases the window and then the settings, in reverse order of creation.
    void cleanup() {
        form_.reset();
        live_.reset();
    }

    // Each row gives an action's object name, the caption expected after shownCaption, and whether
    // the action starts enabled. Only the two UCS-4 commands are expected to be disabled, and the
    // Win -> Dos caption is expected with two spaces exactly as written.
    void commandsAreBound_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("OEM -> Ansi") << "OEMAnsi1"
                                     << "OEM -> Ansi" << true;
        QTest::newRow("Ansi -> OEM") << "AnsiOEM1"
                                     << "Ansi -> OEM" << true;
        QTest::newRow("Dos -> Win") << "DosWin1"
                                    << "Dos -> Win" << true;
        QTest::newRow("Win -> Dos") << "WinDos1"
                                    << "Win ->  Dos" << true;
        QTest::newRow("UTF-8 -> Unicode") << "Utf8Unicode1"
                                          << "UTF-8 -> Unicode" << true;
        QTest::newRow("Unicode -> UTF-8") << "UnicodeUtf81"
                                          << "Unicode -> UTF-8" << true;
        QTest::newRow("UTF-8 -> Ansi") << "UTF8Ansi1"
                                       << "UTF-8 -> Ansi" << true;
        QTest::newRow("Ansi -> UTF-8") << "UTF8Ansi2"
                                       << "Ansi -> UTF-8" << true;
        QTest::newRow("UCS4 -> Unicode") << "UCS41"
                                         << "UCS4 -> Unicode" << false;
        QTest::newRow("Unicode -> UCS-4") << "UnicodeUCS41"
                                          << "Unicode -> UCS-4" << false;
        QTest::newRow("HTML") << "HTML1"
                              << "HTML" << true;
        QTest::newRow("Pascal") << "Other1"
                                << "Pascal" << true;
        QTest::newRow("C++") << "C1"
                             << "C++" << true;
        QTest::newRow("C#") << "C2"
                            << "C#" << true;
        QTest::newRow("date") << "N61"
                              << "Дата и время" << true;
        QTest::newRow("picture") << "N71"
                                 << "Изображение" << true;
        QTest::newRow("symbol") << "N72"
                                << "Символ" << true;
        QTest::newRow("clipboard viewer") << "XP1"
                                          << "Посмотреть содержимое буфера(XP)" << true;
        QTest::newRow("clear clipboard") << "N74"
                                         << "Очистить буфер обмена" << true;
    }

    void commandsAreBound() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QCOMPARE(app::shownCaption(action(name)->text()), caption);
        QCOMPARE(action(name)->isEnabled(), enabled);
    }

    // Each expected result has a trailing "\r\n" that its input lacks. Dos -> Win and OEM -> Ansi
    // share one input/output pair, and Win -> Dos and Ansi -> OEM share the reverse pair.
    void conversions_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        const QString da = QString::fromUtf8("Да");
        const QString daUtf8 = ansiText("\xD0\x94\xD0\xB0");
        QTest::newRow("Unicode -> UTF-8") << "UnicodeUtf81" << da << daUtf8 + "\r\n";
        QTest::newRow("UTF-8 -> Ansi encodes") << "UTF8Ansi1" << da << daUtf8 + "\r\n";
        QTest::newRow("UTF-8 -> Unicode") << "Utf8Unicode1" << daUtf8 << da + "\r\n";
        QTest::newRow("Ansi -> UTF-8 decodes") << "UTF8Ansi2" << daUtf8 << da + "\r\n";
        QTest::newRow("Dos -> Win") << "DosWin1" << ansiText("\x84\xA0") << da + "\r\n";
        QTest::newRow("Win -> Dos") << "WinDos1" << da << ansiText("\x84\xA0") + "\r\n";
        QTest::newRow("OEM -> Ansi") << "OEMAnsi1" << ansiText("\x84\xA0") << da + "\r\n";
        QTest::newRow("Ansi -> OEM") << "AnsiOEM1" << da << ansiText("\x84\xA0") + "\r\n";
    }

    // The conversion must show no message. A single undo must bring back the exact input,
    // including removing the added "\r\n", which shows the conversion is one undo step.
    void conversions() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QString, result);
        Messages m;
        editor()->typeText(text);
        run(command);
        QCOMPARE(editor()->Text(), result);
        QVERIFY(m.shown.isEmpty());
        run("N75");  // "Отменить"
        QCOMPARE(editor()->Text(), text);
    }

    // The modified flag is cleared first, so a replace that wrote the same text would still show
    // up as a modification. The input must survive unchanged and exactly one warning must be
    // shown.
    void invalidUtf8IsReportedAndKept() {
        Messages m;
        const QString text = ansiText("\xCF\xF0\xE8\xE2\xE5\xF2");  // Привет in Windows-1251
        editor()->typeText(text);
        editor()->document()->setModified(false);
        run("Utf8Unicode1");
        QCOMPARE(editor()->Text(), text);
        QVERIFY(!editor()->document()->isModified());
        QCOMPARE(m.shown.size(), 1);
        QCOMPARE(m.shown[0].text, QString("Текст не является корректным UTF-8 и не был изменён."));
        QCOMPARE(m.shown[0].caption, QString("Velto Message Service"));
        QCOMPARE(m.shown[0].icon, app::MessageIcon::Warning);
    }

    // Clearing the sheet's modified flag first proves the highlighting command itself sets it. A
    // cursor's charFormat is the format of the character before its position, so position 1 reads
    // the "i" of "if" and position 4 reads the "x" in "if x then begin end;".
    void highlightingModifiesTheSheet() {
        editor()->typeText("if x then begin end;");
        form().sheetManager()->activeSheet()->setModified(false);
        run("Other1");
        QVERIFY(form().sheetManager()->activeSheet()->isModified());
        QTextCursor c(editor()->document());
        c.setPosition(1);
        QCOMPARE(c.charFormat().foreground().color(), QColor(0, 0, 255));
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c.setPosition(4);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Normal));
        // Running the HTML highlighter over the same text recolours the "x" that the Pascal pass
        // left in normal weight.
        run("HTML1");
        c.setPosition(4);
        QCOMPARE(c.charFormat().foreground().color(), QColor(0, 0, 255));
    }

    // Characters 4 to 6 ("two") are selected so the date replaces them.
    void dateReplacesTheSelectionAndUndoes() {
        editor()->typeText("one two three");
        editor()->setSelStart(4);
        editor()->setSelLength(3);
        // The time is sampled before and after the command, and either formatting is accepted, so
        // the test still passes if the clock moves to the next value during the command.
        const QDateTime before = QDateTime::currentDateTime();
        run("N61");
        const QDateTime after = QDateTime::currentDateTime();
        const QString text = editor()->Text();
        QVERIFY2(text == "one " + editing::dateTimeText(before) + " three" ||
                     text == "one " + editing::dateTimeText(after) + " three",
                 qPrintable(text));
        run("N75");
        QCOMPARE(editor()->Text(), QString("one two three"));
    }

    // The same picture is inserted once from a PNG file and once from a BMP file.
    void pictureSurvivesSaveAndReopen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << "p.png" << QByteArray("PNG");
        QTest::newRow("BMP") << "b.bmp" << QByteArray("BMP");
    }

    // The first scripted answer feeds the picture dialog, and the second feeds the Save As dialog
    // later on. The picture replaces the selected "XX" at positions 5 and 6 with one object
    // replacement character.
    void pictureSurvivesSaveAndReopen() {
        Messages m;
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        const QString picture = dir_->filePath(file);
        QVERIFY(testPicture().save(picture, format.constData()));
        editor()->typeText("left XX right");
        editor()->setSelStart(5);
        editor()->setSelLength(2);
        files_.answers << app::FileChoice{picture, 1};
        run("N71");
        QCOMPARE(files_.requests.size(), 1);
        // The dialog request must offer exactly two filters: images first, then all files.
        const auto &types = files_.requests[0].types;
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0].description, QString("Изображения (*.bmp *.png)"));
        QCOMPARE(types[0].patterns, QString("*.bmp;*.png"));
        QCOMPARE(types[1].description, QString("Все файлы(*.*)"));
        const QString object(QChar::ObjectReplacementCharacter);
        QCOMPARE(editor()->Text(), "left " + object + " right");
        QCOMPARE(picturesOf(*editor()->document()), QList<QImage>{testPicture()});

        const QString saved = dir_->filePath("with picture.rtf");
        files_.answers << app::FileChoice{saved, 1};
        auto *sheet = form().sheetManager()->activeSheet();
        // Reopening the saved RTF must bring back both the text with its object character and the
        // identical pixels, for both source formats.
        QCOMPARE(documents_->saveAs(sheet), app::Documents::SaveResult::Saved);
        // The sheet holds text, so the file opens in a sheet of its own.
        documents_->openFile(saved);
        QVERIFY(form().sheetManager()->activeSheet() != sheet);
        QCOMPARE(editor()->Text(), "left " + object + " right");
        QCOMPARE(picturesOf(*editor()->document()), QList<QImage>{testPicture()});
    }

    // With no answer scripted, the fake dialog acts as cancelled and the text stays as it was.
    void pictureDialogCancelledOrUnreadable() {
        editor()->typeText("text");
        editor()->document()->setModified(false);
        run("N71");  // nothing scripted: cancelled
        QCOMPARE(editor()->Text(), QString("text"));

        // A file with a picture extension but no picture data must produce one report through
        // ErrorHandler carrying the native path and the reason. The text and the cleared modified
        // flag must both stay unchanged.
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        const QString junk = dir_->filePath("junk.png");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
        f.close();
        files_.answers << app::FileChoice{junk, 2};
        run("N71");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][0].toString(),
                 QString("Не удалось прочитать изображение из файла \"%1\": "
                         "неизвестный формат изображения")
                     .arg(QDir::toNativeSeparators(junk)));
        QCOMPARE(editor()->Text(), QString("text"));
        QVERIFY(!editor()->document()->isModified());
    }

    // PATH is narrowed to an empty directory, so no character map program can be found and running
    // the command shows nothing.
    void characterMapStartsWhenInstalled() {
        const QByteArray path = qgetenv("PATH");
        const QString bin = dir_->filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        qputenv("PATH", bin.toUtf8());
        Messages m;
        run("N72");  // none installed: nothing happens
        QVERIFY(m.shown.isEmpty());

        const QString marker = dir_->filePath("started");
        // A shell script that writes a marker file is placed on PATH and made executable by its
        // owner; characterMapProgram must resolve to it.
        QFile program(bin + "/kcharselect");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(QString("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(app::characterMapProgram(), bin + "/kcharselect");
        run("N72");
        qputenv("PATH", path);
        // The program is started without waiting, so the marker is polled until it appears.
        QTRY_VERIFY(QFile::exists(marker));
        QVERIFY(m.shown.isEmpty());
    }

    // The viewer must appear as a top-level window found under the form by its object name.
    void clipboardViewerFollowsTheClipboard() {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText("copied text");
        run("XP1");
        auto *viewer = form().findChild<app::ClipboardViewer *>("ClipboardViewer");
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        QCOMPARE(viewer->shownKind(), QString("text"));
        QCOMPARE(viewer->shownText(), QString("copied text"));

        clipboard->setImage(testPicture());
        // QTRY polls because the viewer picks up clipboard changes through the event loop, not at
        // the moment setImage returns.
        QTRY_COMPARE(viewer->shownKind(), QString("picture"));
        QCOMPARE(viewer->shownPicture().convertToFormat(QImage::Format_RGB32), testPicture());

        // Clearing must leave the clipboard with neither text nor image, and the viewer must
        // switch to its empty state.
        run("N74");
        QTRY_COMPARE(viewer->shownKind(), QString("empty"));
        QVERIFY(clipboard->text().isEmpty());
        QVERIFY(clipboard->image().isNull());

        viewer->close();
        // Reopening after close must reuse the existing window, leaving exactly one viewer under
        // the form.
        run("XP1");  // the same window again
        QCOMPARE(form().findChildren<app::ClipboardViewer *>().size(), 1);
        QVERIFY(viewer->isVisible());
    }
};

// The application object is created before the test object, since the window and the clipboard
// need it. qExec then runs init and cleanup around every test function and data row.
int main(int argc, char **argv) {
    app::Application application(argc, argv);
    TestTextCommands test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_text_commands.moc"
