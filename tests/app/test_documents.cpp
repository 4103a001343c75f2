/*
 * Drives the editor window's file commands end to end. Each test builds a fresh window over a
 * temporary profile and scripts the file dialogs, messages and property hooks. It then triggers
 * menu actions or calls Documents directly and checks files on disk byte for byte, along with
 * sheets, status panels, stored sections and error reports. Native helpers read, write and list
 * files by their raw bytes, so names that are no UTF-8 and leftovers beside a saved file show.
 * saveElsewhere plays another program, writing in place or renaming a new file over the name, to
 * exercise the change watch.
 */
#include "app/documents.h"
#include "app/file_properties.h"
#include "app/file_watch.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "common/error.h"
#include "common/folders.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/message_box.h"
#include "shell/progress_form.h"
#include "store/settings_store.h"

#include "fake_dialogs.h"

#include "support/files.h"
#include "support/full_disk.h"
#include "support/low_memory.h"
#include "support/messages.h"
#include "support/profile.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using namespace velto;
using app::Answer;
using app::Documents;
using app::FileChoice;
using app::Message;
using app::Sheet;

namespace {

// An RTF file that reads as "Hello world": the space after \b0 only ends the control word, so one
// of the two blanks stays in the text. It is reused for .rtf, .RTF, .docm and command-line opens.
const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "\\b Hello\\b0  world\\par}";

// Files named by the file system's own bytes, which need not be UTF-8.
void writeNative(const QByteArray &path, const QByteArray &bytes) {
    // The path goes to fopen as raw bytes with no QString conversion, so names that are no UTF-8
    // reach the file system unchanged.
    std::FILE *file = std::fopen(path.constData(), "wb");
    // A short write counts as failure; when fopen failed, the && stops before fwrite is called
    // with a null file.
    const bool written = file && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) ==
                                     size_t(bytes.size());
    // fclose is checked too, as buffered bytes may fail to reach the file only on close; the
    // short-circuit skips fclose when the file never opened.
    if (!file || std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write the fixture " + path.toStdString());
}

QByteArray readNative(const QByteArray &path) {
    std::FILE *file = std::fopen(path.constData(), "rb");
    // An unreadable file yields a marker text, not empty bytes, so a vanished file never matches
    // an expected empty content and shows plainly in a failed comparison.
    if (!file)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    // Reads in 4096-byte pieces until fread returns zero, at end of file or on an error alike.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, qsizetype(got));
    std::fclose(file);
    return bytes;
}

// Every name in a folder, as the file system holds it: a save leaves nothing
// beside its file.
QList<QByteArray> namesIn(const QByteArray &folder) {
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list rather than an error.
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            // The folder's entries for itself and its parent are left out, so a folder holding one
            // saved file lists just that name.
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    // Sorted so that comparisons do not depend on the order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
}

// Another program saves the file: in place, or as most editors do, a new file
// renamed over the name.
void saveElsewhere(const QByteArray &path, const QByteArray &bytes, bool byRename) {
    if (!byRename) {
        writeNative(path, bytes);
        return;
    }
    // The new file lies in the same folder, so the rename replaces the name in one step; for
    // "/d/a.txt" it is "/d/other-program.tmp". A path without a slash gives -1 + 1 = 0 and a bare
    // name in the working folder.
    const QByteArray other = path.left(path.lastIndexOf('/') + 1) + "other-program.tmp";
    writeNative(other, bytes);
    // rename replaces an existing file at the target, so the name now points to the new content
    // and the temporary name is gone.
    if (::rename(other.constData(), path.constData()) != 0)
        throw std::runtime_error("cannot rename the fixture over " + path.toStdString());
}

// Names the window meets: a short one, the longest a file system allows, and
// Windows-1251 bytes from an old archive, which are no UTF-8.
const QByteArray kLongName = QByteArray(251, 'n') + ".txt";
// Written and compared as raw bytes, never through a QString, so tests see whether the name
// survived unchanged.
const QByteArray kWindowsName = "\xcf\xf0\xe8\xe2\xe5\xf2.txt";

// 16 bytes against the 10 of "original\r\n" the fixtures start with, so the file's size changes
// along with its content.
const QByteArray kTheirs = "theirs, longer\r\n";

}  // namespace

// Each test gets a window built anew by init() over a temporary profile and torn down by
// cleanup(), so no sheet, setting or scripted answer passes from one test to the next.
class TestDocuments : public QObject {
    Q_OBJECT

private:
    // Replaced by the next init(), which destroys the previous QTemporaryDir and with it that
    // folder; the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> dir_;
    // The settings the window is built over; cleanup() resets the window first.
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<app::TForm1> form_;
    // Owned by the window, not by the test; valid only while form_ lives.
    app::Documents *documents_ = nullptr;
    // Shared by address with the FakeDialogs the window uses, so scripting answers here and
    // reading requests here both act on the window's dialogs.
    FakeDialogs::Log files_;

    Documents &docs() { return *documents_; }
    app::SheetManager &sheets() { return *form_->sheetManager(); }
    Sheet *active() { return sheets().activeSheet(); }
    QString file(const QString &name) { return dir_->filePath(name); }
    // Finds a command of the window by its object name, such as miOpen or acReopenAction1; the
    // tests trigger commands as the menus would.
    QAction *action(const QString &name) { return form_->commands()->actionNamed(name); }
    // Queues one answer for the next file dialog. type is the 1-based index of the file type
    // picked, 1 being the documents type that writes RTF.
    void choose(const QString &path, int type = 1) { files_.answers << FileChoice{path, type}; }
    // A folder of its own for the documents, so that a save's leftovers show.
    QByteArray documentsFolder() {
        // mkpath succeeds when the folder already exists, so calling this several times in one
        // test returns the same folder.
        QDir().mkpath(file("docs"));
        // encodeName gives the bytes the file system uses for the path, ready to be joined with
        // raw names such as kWindowsName.
        return QFile::encodeName(file("docs"));
    }
    // The question a save asks when the file on disk changed since the sheet read or wrote it; the
    // path is filled in as the sheet shows it.
    static QString overwriteQuestion(const QString &path) {
        return QStringLiteral("Файл «%1» изменён другой программой. Перезаписать?").arg(path);
    }
    // The offer shown when a sheet without unsaved text sees its file changed by another program.
    static QString reloadQuestion(const QString &path) {
        return QStringLiteral("Файл «%1» изменён другой программой. Загрузить его заново?")
            .arg(path);
    }

private slots:
    void init() {
        // A fresh profile folder for each test, so stored sections and the recent list come from
        // this test alone.
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        // The window and the Documents it holds are built over live_; documents_ points into the
        // window.
        program::EditorWindow built = program::buildEditorWindow(*live_);
        form_ = std::move(built.window);
        documents_ = built.documents;
        // Clears answers and requests left by the previous test before the fake is given the log's
        // address.
        files_ = {};
        // From here on every file, font and colour dialog of the window is answered from files_,
        // and an unscripted one is cancelled.
        form_->setDialogs(std::make_unique<FakeDialogs>(&files_));
    }

    void cleanup() {
        // The window goes before the settings it was built over.
        form_.reset();
        live_.reset();
        // The temporary folder cannot remove names that are no UTF-8 itself.
        const QByteArray folder = QFile::encodeName(file("docs"));
        // Each name in docs is removed by its raw bytes, and the QTemporaryDir removes the rest
        // when init() replaces it. A test that never made docs gives no names.
        for (const QByteArray &name : namesIn(folder)) ::unlink((folder + '/' + name).constData());
    }

    void dialogsOfferTheirTypes() {
        // Both dialogs are cancelled, as nothing is scripted, so only their requests are checked.
        action("miOpen")->trigger();
        action("miSaveAs")->trigger();
        QCOMPARE(files_.requests.size(), 2);
        const app::FileDialogRequest &open = files_.requests[0];
        QCOMPARE(open.title, QString("Открыть файл"));
        QCOMPARE(open.types.size(), 7);
        // The open dialog starts on the last of its seven types, so typeIndex counts from 1.
        QCOMPARE(open.typeIndex, 7);
        QCOMPARE(app::nameFilter(open.types[4]),
                 QString("Файлы интернет страниц (*.html *.htm *xml *.shtm *.shtml *.js *.jsp "
                         "*.stm *.xhtml *.xhtm *.php3 *.phtml)"));
        // Names without a dot (Makefile, README) are files too.
        QCOMPARE(app::nameFilter(open.types[6]), QString("Все остальные файлы(*.*) (*)"));
        const app::FileDialogRequest &save = files_.requests[1];
        QCOMPARE(save.title, QString("Сохранить файл"));
        QCOMPARE(save.types.size(), 9);
        // The save dialog likewise starts on its ninth and last type, with Noname offered as the
        // name of a sheet never saved.
        QCOMPARE(save.typeIndex, 9);
        QCOMPARE(save.fileName, QString("Noname"));
        QCOMPARE(save.types[0].description, QString("Файлы документов(*.rtf,*.doc,*docx)"));
        QCOMPARE(app::nameFilter(save.types[8]), QString("Все файлы(*.*) (*)"));
    }

    // Opening by extension, then "Сохранить" to the same path.
    void openThenSave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("savedAsRtf");

        // Rows give the file, its bytes, the text the editor must hold and whether a save writes
        // RTF. Plain reading drops the last CR LF, so "line one\r\nline two\r\n" reads with no
        // break after the second line.
        QTest::newRow("a.txt") << "a.txt" << QByteArray("line one\r\nline two\r\n")
                               << "line one\r\nline two" << false;
        QTest::newRow("b.rtf") << "b.rtf" << kRtf << "Hello world" << true;
        // Read as RTF, so written back as RTF whatever the extension's case.
        QTest::newRow("A.RTF") << "A.RTF" << kRtf << "Hello world" << true;
        QTest::newRow("x.docm") << "x.docm" << kRtf << "Hello world" << true;
        // Not RTF inside, so the editor holds its text as it is, yet the .rtf name makes the save
        // write RTF.
        QTest::newRow("plain .rtf stays plain text, saved as rtf")
            << "p.rtf" << QByteArray("just text\r\n") << "just text" << true;
        // An extension with no type of its own reads and saves as plain text.
        QTest::newRow("notes.dat") << "notes.dat" << QByteArray("k=v\r\n") << "k=v" << false;
    }

    void openThenSave() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, savedAsRtf);
        writeFile(file(name), content);
        choose(file(name));
        action("miOpen")->trigger();
        QCOMPARE(form_->pageControl()->count(), 1);
        QCOMPARE(form_->pageControl()->tabText(0), name);
        QCOMPARE(active()->editor()->Text(), text);
        QCOMPARE(active()->filePath(), file(name));
        QCOMPARE(form_->statusPanel(4)->text(), file(name));
        QVERIFY(!active()->isModified());
        // The load is no undoable edit: right after opening there is nothing to undo.
        QVERIFY(!active()->editor()->document()->isUndoAvailable());

        // A loaded file leaves the caret at the start with nothing selected,
        // and typed keys all stay (not each overwriting the one before).
        editing::SheetEditor *editor = active()->editor();
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(editor->textCursor().position(), 0);
        // Ctrl+End puts the caret at the end, so the typed text is appended to what was read.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, "abc");
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(editor->Text(), text + "abc");
        action("miSave")->trigger();
        QVERIFY(!active()->isModified());
        const QByteArray saved = fileContents(file(name));
        QCOMPARE(saved.startsWith("{\\rtf"), savedAsRtf);
        // A plain save adds back the one CR LF the read dropped: "k=v\r\n" with "abc" typed
        // becomes "k=vabc\r\n".
        if (!savedAsRtf)
            QCOMPARE(saved, content.chopped(2) + "abc\r\n");
        store::Group g;
        // The settings store records the path opened into sheet 0 under Velto\Sections, keyed by
        // sheet number.
        QCOMPARE(g.readValue("Velto\\Sections", "0"), file(name));
    }

    void secondOpenGoesToANewSheet() {
        writeFile(file("a.txt"), "aaa");
        writeFile(file("b.rtf"), kRtf);
        docs().openFile(file("a.txt"));
        docs().openFile(file("b.rtf"));
        // The first file fills the main sheet and the second gets sheet 1, whose path is stored
        // under key "1" and shown in status panel 4.
        QCOMPARE(form_->pageControl()->count(), 2);
        QCOMPARE(form_->pageControl()->tabText(1), QString("b.rtf"));
        QCOMPARE(sheets().sheetAt(0)->editor()->Text(), QString("aaa"));
        QCOMPARE(form_->statusPanel(4)->text(), file("b.rtf"));
        store::Group g;
        QCOMPARE(g.readValue("Velto\\Sections", "1"), file("b.rtf"));
    }

    // Save As: the chosen type decides the format and the next default extension.
    void saveAsTypes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<QString>("nextExtension");

        // Rows give the name typed, the type picked, the file written, whether it is RTF and the
        // extension the next Save As offers.
        QTest::newRow("documents") << "d.rtf" << 1 << "d.rtf" << true << "rtf";
        QTest::newRow("velto") << "v.bug" << 2 << "v.bug" << true << "bug";
        // With type 3 and no extension typed, "t" is written as "t.rtf", yet in plain text.
        QTest::newRow("text, no extension typed") << "t" << 3 << "t.rtf" << false << "txt";
        QTest::newRow("system") << "s.ini" << 4 << "s.ini" << false << "log";
        QTest::newRow("c files") << "m.c" << 7 << "m.c" << false << "cpp";
        // Type 9 keeps the typed name as it is and writes RTF even under .txt.
        QTest::newRow("all files, any name") << "y.txt" << 9 << "y.txt" << true << "any";
    }

    void saveAsTypes() {
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(bool, rtf);
        QFETCH(QString, nextExtension);
        // Text typed into the untitled main sheet, so Save As has something to write.
        active()->editor()->typeText("Текст");
        choose(file(typed), type);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        const QByteArray bytes = fileContents(file(written));
        QCOMPARE(bytes.startsWith("{\\rtf"), rtf);
        if (!rtf)
            QCOMPARE(bytes, QByteArray("\xd2\xe5\xea\xf1\xf2\r\n"));
        // The chosen format also switches the editor: plain-text mode after a plain save, rich
        // text after RTF.
        QCOMPARE(active()->editor()->isPlainTextMode(), !rtf);
        QCOMPARE(docs().defaultSaveExtension(), nextExtension);
        QCOMPARE(active()->filePath(), file(written));
        // The dialog comes back on the type chosen last.
        docs().saveAs(active());
        QCOMPARE(files_.requests.last().typeIndex, type);
    }

    void progressValues() {
        // Every value the progress form's gauge takes during a save is recorded through its
        // valueChanged signal.
        QSignalSpy gauge(docs().progressForm()->gauge(), &QProgressBar::valueChanged);
        active()->editor()->typeText("abc");
        choose(file("p.txt"), 3);
        docs().saveAs(active());
        QCOMPARE(gauge.size(), 6);
        QList<int> values;
        for (const auto &args : gauge) values << args.first().toInt();
        // A plain-text save passes 10, 30, 75, 81 and 100, then returns to 0.
        QCOMPARE(values, (QList<int>{10, 30, 75, 81, 100, 0}));
        gauge.clear();
        choose(file("r.rtf"), 1);
        docs().saveAs(active());
        values.clear();
        for (const auto &args : gauge) values << args.first().toInt();
        // An RTF save has no 81 step.
        QCOMPARE(values, (QList<int>{10, 30, 75, 100, 0}));
        gauge.clear();
        active()->editor()->typeText("d");
        // ToolButton3 saves to the sheet's file, r.rtf by now, and passes through its own steps of
        // 10, 50, 85 and 97.
        action("ToolButton3")->trigger();
        values.clear();
        for (const auto &args : gauge) values << args.first().toInt();
        QCOMPARE(values, (QList<int>{10, 50, 85, 97, 100, 0}));
        // After the final 0 the form is hidden again.
        QVERIFY(!docs().progressForm()->isVisible());
    }

    void saveAsOutcomes() {
        Messages m;
        active()->editor()->typeText("abc");
        // No answer is scripted, so the dialog is cancelled and so is the save.
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Cancelled);
        writeFile(file("blocker"), "x");
        // blocker is a regular file, so no file can be created inside it and the save fails.
        choose(file("blocker/doc.rtf"), 1);
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Failed);
        // Exactly one error is reported. The sheet keeps no path and stays modified, so a later
        // Save As to a good path still succeeds.
        QCOMPARE(errors.size(), 1);
        QVERIFY(!docs().progressForm()->isVisible());
        QVERIFY(active()->filePath().isEmpty());
        QVERIFY(active()->isModified());
        choose(file("doc.rtf"), 1);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
    }

    // A write that fails half-way leaves the old file as it was.
    void failingWriteKeepsTheOldFile() {
        writeFile(file("keep.txt"), "old content\r\n");
        docs().openFile(file("keep.txt"));
        // 4000 typed characters, four times the 1000 given to FullDisk, so the write cannot
        // complete.
        active()->editor()->typeText(QString(4000, QLatin1Char('n')));
        Documents::SaveResult result;
        {
            // The guard lives only for the save, so the checks after it read the file with no
            // limit in force.
            FullDisk full(1000);
            result = docs().save(active());
        }
        QCOMPARE(result, Documents::SaveResult::Failed);
        // The old bytes survive the failed write, and the sheet keeps its unsaved text.
        QCOMPARE(fileContents(file("keep.txt")), QByteArray("old content\r\n"));
        QVERIFY(active()->isModified());
        QVERIFY(!docs().progressForm()->isVisible());
    }

    // A file that cannot be loaded, for lack of memory above all, fails that
    // open alone: the user reads why in Russian, every open sheet stays as it
    // was, and no sheet is left behind for the file.
    void failedOpenKeepsTheOpenSheets_data() {
        QTest::addColumn<QStringList>("open");  // files opened before
        QTest::addColumn<bool>("outOfMemory");  // else the file is a folder
        QTest::addColumn<QString>("reason");
        // With two files open, the big file was to go into a new third sheet.
        QTest::newRow("out of memory, into a new sheet")
            << QStringList{"first", "second"} << true << "недостаточно памяти";
        // No file open: the empty main sheet was the one to receive the file.
        QTest::newRow("out of memory, into the empty main sheet")
            << QStringList{} << true << "недостаточно памяти";
        // A folder named big.rtf fails the open without any memory limit.
        QTest::newRow("a folder, into a new sheet")
            << QStringList{"first"} << false << "это папка, а не файл";
    }

    void failedOpenKeepsTheOpenSheets() {
        QFETCH(QStringList, open);
        QFETCH(bool, outOfMemory);
        QFETCH(QString, reason);
        // The out-of-memory rows are skipped where LowMemory says a limit cannot be set.
        if (outOfMemory && !LowMemory::possible())
            QSKIP("the address space cannot be limited here");
        for (const QString &name : open) {
            writeFile(file(name + ".txt"), name.toUtf8());
            docs().openFile(file(name + ".txt"));
        }
        Sheet *const before = active();
        // A plain-text sheet that was to take the file stays plain.
        if (open.isEmpty())
            before->editor()->setPlainTextMode(true);
        const bool plain = before->editor()->isPlainTextMode();
        if (outOfMemory) {
            // Larger than the memory left, and sparse: it takes no disk.
            QFile big(file("big.rtf"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(256) * 1024 * 1024));
        } else {
            QVERIFY(QDir().mkpath(file("big.rtf")));
        }
        // The keyboard stays with the text: in the font list, arrow keys
        // would change the whole sheet's font.
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        before->editor()->setFocus();
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        choose(file("big.rtf"));
        if (outOfMemory) {
            // The 64 MiB limit lasts only while the open runs, so the checks afterwards run with
            // memory as before; the file is four times that size.
            LowMemory low(rlim_t(64) * 1024 * 1024);
            action("miOpen")->trigger();
        } else {
            action("miOpen")->trigger();
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][0].toString(),
                 QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(file("big.rtf"), reason));
        // The main sheet always stays, so the count is the number of files opened before, or 1
        // when none were: {"first","second"} gives 2, {} gives 1.
        QCOMPARE(form_->pageControl()->count(), std::max<qsizetype>(open.size(), 1));
        QCOMPARE(active(), before);
        // QTRY_COMPARE waits, as focus may come back through the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), before->editor());
        QCOMPARE(active()->editor()->isPlainTextMode(), plain);
        for (qsizetype i = 0; i < open.size(); ++i) {
            const Sheet *sheet = sheets().sheetAt(int(i));
            QCOMPARE(sheet->editor()->Text(), open[i]);
            QCOMPARE(sheet->filePath(), file(open[i] + ".txt"));
            QVERIFY(!sheet->isModified());
        }
        if (open.isEmpty()) {
            QVERIFY(active()->editor()->isEmpty());
            QVERIFY(active()->filePath().isEmpty());
        }
        QVERIFY(!docs().progressForm()->isVisible());
        // A failed open adds nothing to the recent list.
        QVERIFY(!docs().recentList().entries().contains(file("big.rtf")));
    }

    void unencodableTextAsks() {
        Messages m;
        active()->editor()->typeText("Привет 中文");
        // The first question is answered Нет: the save is cancelled and no file is created.
        m.answers << Answer::No;
        choose(file("u.txt"), 3);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Cancelled);
        QVERIFY(!QFile::exists(file("u.txt")));
        // The question names the characters that cannot be written.
        QVERIFY(m.shown.first().text.contains("中文"));
        m.answers << Answer::Yes;
        choose(file("u.txt"), 3);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        // After Да the file holds the text as UTF-8 with CR LF at its end.
        QCOMPARE(fileContents(file("u.txt")), QString("Привет 中文\r\n").toUtf8());
    }

    void wordContainersAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        // Only the head of each container is written; the open must refuse it whatever follows.
        QTest::newRow("docx") << "w.docx" << QByteArray("PK\x03\x04rest-of-zip");
        QTest::newRow("doc") << "w.doc" << QByteArray::fromHex("d0cf11e0a1b11ae100000000");
    }

    void wordContainersAreRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        writeFile(file(name), head);
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        choose(file(name));
        action("miOpen")->trigger();
        QCOMPARE(errors.size(), 1);
        // The refused file leaves the main sheet empty, with no path and no new sheet.
        QVERIFY(active()->editor()->isEmpty());
        QVERIFY(active()->filePath().isEmpty());
        QCOMPARE(form_->pageControl()->count(), 1);
    }

    void readOnlyFileAsks() {
        Messages m;
        QStringList shown;
        // The hook takes the place of the file properties window and records the path it would
        // have shown.
        app::setFilePropertiesHook([&shown](const QString &p) { shown << p; });
        writeFile(file("ro.txt"), "text");
        // Read permission only, so the open finds the file read-only and asks.
        QFile::setPermissions(file("ro.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        // Да to making the file writable leads to the properties of that file.
        m.answers << Answer::Yes;
        docs().openFile(file("ro.txt"));
        // The hook is removed at once, so no later test reaches it.
        app::setFilePropertiesHook({});
        QCOMPARE(m.texts(), QStringList{"Файл предназначен ТОЛЬКО для чтения\r\nCохранить "
                                        "результаты работы с текстом не получится\r\nСделать "
                                        "файл доступным для записи?"});
        // The letter before "охранить" is checked on its own: it is the Latin C the message holds,
        // which looks the same as the Cyrillic one.
        QCOMPARE(m.shown.first().text.at(m.shown.first().text.indexOf("охранить") - 1), QChar('C'));
        QCOMPARE(shown, QStringList{file("ro.txt")});
        QCOMPARE(active()->editor()->Text(), QString("text"));
    }

    void moveToFolder() {
        Messages m;
        writeFile(file("a.txt"), "A");
        writeFile(file("taken.txt"), "T");
        docs().openFile(file("a.txt"));
        // The chosen name gets .txt appended, so "taken" meets the existing taken.txt, and the
        // move fails with both files unchanged.
        choose(file("taken"));
        action("miSendFolder")->trigger();
        QCOMPARE(m.texts(), QStringList{"Ошибка перемещения файла"});
        QCOMPARE(fileContents(file("taken.txt")), QByteArray("T"));
        QCOMPARE(fileContents(file("a.txt")), QByteArray("A"));
        // moved.txt becomes moved.txt.txt; the sheet still names a.txt afterwards.
        choose(file("moved.txt"));
        action("miSendFolder")->trigger();
        QCOMPARE(m.texts().last(), QString("Файл успешно перемещен!"));
        QCOMPARE(fileContents(file("moved.txt.txt")), QByteArray("A"));
        QCOMPARE(active()->filePath(), file("a.txt"));
    }

    void copyPath() {
        Messages m;
        QGuiApplication::clipboard()->setText("before");
        // With no file behind the sheet, copying the path reports an error and leaves the
        // clipboard as it was.
        action("miCopyPath")->trigger();
        QCOMPARE(m.texts(), QStringList{"Ошибка!Вы не открыли или неправильно открыли файл\r\n"
                                        "Невозможно скопировать путь!"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        writeFile(file("c.txt"), "c");
        docs().openFile(file("c.txt"));
        action("miCopyPath")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), file("c.txt"));
    }

    void recentList() {
        // First run: ten placeholders, all shown.
        for (int i = 1; i <= 10; ++i) {
            QVERIFY(action(QString("acReopenAction%1").arg(i))->isVisible());
            QCOMPARE(action(QString("acReopenAction%1").arg(i))->text(), QString("Недавний"));
        }
        QStringList paths;
        // Eleven files: the list keeps ten, newest first, so f10 leads and f0 has dropped off,
        // leaving f1 last.
        for (int i = 0; i < 11; ++i) {
            paths << file(QString("f%1.txt").arg(i));
            writeFile(paths.last(), "x");
            docs().openFile(paths.last());
        }
        QCOMPARE(docs().recentList().entries().first(), paths[10]);
        QCOMPARE(docs().recentList().entries().last(), paths[1]);
        // Entries run f10 down to f1 with f5 at index 5; opening it again leaves it there.
        docs().openFile(paths[5]);  // already listed: keeps its place
        QCOMPARE(docs().recentList().entries().indexOf(paths[5]), 5);
        writeFile(file("F1.txt"), "x");
        // Paths compare case-sensitively, so F1.txt becomes a new first entry beside f1.txt.
        docs().openFile(file("F1.txt"));  // another case, another entry
        QCOMPARE(docs().recentList().entries().first(), file("F1.txt"));

        writeFile(file("a&b.txt"), "amp");
        docs().openFile(file("a&b.txt"));
        // Qt reads & in an action's text as a mnemonic mark, so the path shows its ampersand
        // doubled; triggering the slot still opens the real path.
        QCOMPARE(action("acReopenAction1")->text(), QString(file("a&b.txt")).replace("&", "&&"));
        action("acReopenAction1")->trigger();
        QCOMPARE(active()->filePath(), file("a&b.txt"));

        docs().saveRecentList();
        const QByteArray menu = fileContents(Documents::recentListFile());
        // The saved list holds ten lines, each ended by CR LF, newest first.
        QCOMPARE(menu.count("\r\n"), 10);
        QVERIFY(menu.startsWith(file("a&b.txt").toUtf8() + "\r\n"));
    }

    void shortRecentFile() {
        QDir().mkpath(folders::userFolder());
        // A list of two lines, a path and the placeholder text, read into the ten slots when the
        // window is built.
        writeFile(Documents::recentListFile(), "/x/one.txt\r\nНедавний\r\n");
        settings::LiveSettings live;
        program::EditorWindow built = program::buildEditorWindow(live);
        app::TForm1 &form = *built.window;
        // Slot 1 shows the path. Slot 2, read as the placeholder, and slot 10, beyond the file,
        // are both hidden.
        QCOMPARE(form.commands()->actionNamed("acReopenAction1")->text(), QString("/x/one.txt"));
        QVERIFY(form.commands()->actionNamed("acReopenAction1")->isVisible());
        QVERIFY(!form.commands()->actionNamed("acReopenAction2")->isVisible());
        QVERIFY(!form.commands()->actionNamed("acReopenAction10")->isVisible());  // beyond the file
    }

    // A recent list that is no regular file, or is far too large to be one,
    // is passed over: the start neither waits on a FIFO nor reads a device
    // without end, and the slots keep their placeholder.
    void recentFileThatIsNoList_data() {
        QTest::addColumn<QString>("kind");

        QTest::newRow("FIFO") << QString("fifo");
        QTest::newRow("link to /dev/zero") << QString("endless");
        QTest::newRow("over a megabyte") << QString("large");
    }

    void recentFileThatIsNoList() {
        QFETCH(QString, kind);
        QDir().mkpath(folders::userFolder());
        const QString path = Documents::recentListFile();
        const QByteArray native = QFile::encodeName(path);
        // A FIFO would block a reader until some writer came, and the link to /dev/zero never
        // ends. The large kind is one path followed by a megabyte of blanks.
        if (kind == "fifo")
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        else if (kind == "endless")
            QVERIFY(::symlink("/dev/zero", native.constData()) == 0);
        else
            writeFile(path, "/x/one.txt\r\n" + QByteArray(1024 * 1024, ' '));
        // Building the window must return at all, and then every slot still shows the placeholder.
        settings::LiveSettings live;
        program::EditorWindow built = program::buildEditorWindow(live);
        app::TForm1 &form = *built.window;
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(form.commands()->actionNamed(QString("acReopenAction%1").arg(i))->text(),
                     QString("Недавний"));
    }

    void autoSaveInterval_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("errors");

        // Rows give the auto-save switch (setup check 28), the interval text, whether the timer
        // runs, its interval in milliseconds and how many errors are reported. In these rows each
        // unit counts 10000 ms: "3" gives 30000 and "7" gives 70000.
        QTest::newRow("off keeps the design interval") << false << "3" << true << 70000 << 0;
        QTest::newRow("default") << true << "7" << true << 70000 << 0;
        QTest::newRow("three minutes") << true << "3" << true << 30000 << 0;
        // Zero stops the timer, which keeps the 70000 it had.
        QTest::newRow("zero never fires") << true << "0" << false << 70000 << 0;
        // Text that is no number, or a number too large, is reported once and leaves 70000.
        QTest::newRow("not a number") << true << "x1" << true << 70000 << 1;
        QTest::newRow("too large") << true << "999999" << true << 70000 << 1;
    }

    void autoSaveInterval() {
        QFETCH(bool, on);
        QFETCH(QString, interval);
        QFETCH(bool, running);
        QFETCH(int, ms);
        QFETCH(int, errors);
        live_->value(settings::setupCheck(28))->set(on);
        live_->value(settings::Setting::AutoSaveInterval)->set(interval);
        QSignalSpy spy(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        // The timer is checked once the window is shown.
        form_->show();
        QCOMPARE(docs().autoSaveTimer()->isActive(), running);
        QCOMPARE(docs().autoSaveTimer()->interval(), ms);
        QCOMPARE(spy.size(), errors);
    }

    void autoSaveTick() {
        writeFile(file("auto.txt"), "old\r\n");
        docs().openFile(file("auto.txt"));
        // The caret goes to the start, so the typed "new " lands before "old".
        active()->editor()->setSelStart(0);
        active()->editor()->typeText("new ");
        docs().autoSaveTick();
        QCOMPARE(fileContents(file("auto.txt")), QByteArray("old\r\n"));  // Check28 off
        live_->value(settings::setupCheck(28))->set(true);
        // With setup check 28 on, a tick saves the open sheet to its file.
        docs().autoSaveTick();
        QCOMPARE(fileContents(file("auto.txt")), QByteArray("new old\r\n"));
        // A never-saved sheet gets the Save As dialog at each tick.
        sheets().createFromDialog();
        active()->editor()->typeText("unsaved");
        // The request count before the tick; the dialog it opens is cancelled, as nothing is
        // scripted.
        const qsizetype asked = files_.requests.size();
        docs().autoSaveTick();
        QCOMPARE(files_.requests.size(), asked + 1);
    }

    void commandLineFile() {
        writeFile(file("cmd.rtf"), kRtf);
        // A file from the command line goes into the main sheet, whose tab keeps its own title
        // with a trailing blank instead of the file's name.
        docs().openCommandLineFile(file("cmd.rtf"));
        QCOMPARE(active()->editor()->Text(), QString("Hello world"));
        QVERIFY(!active()->editor()->textCursor().hasSelection());
        QTest::keyClicks(active()->editor(), "ab");
        QCOMPARE(active()->editor()->Text(), QString("abHello world"));
        // The typed keys made the sheet modified; clearing the document's flag shows that
        // isModified() follows it.
        active()->editor()->document()->setModified(false);
        QCOMPARE(active()->filePath(), file("cmd.rtf"));
        QVERIFY(!active()->isModified());
        QCOMPARE(form_->pageControl()->tabText(0), QString("Главный лист "));
        store::Group g;
        QCOMPARE(g.readValue("Velto\\Sections", "0"), file("cmd.rtf"));
        // A missing file throws Error to the caller.
        QVERIFY_THROWS_EXCEPTION(Error, docs().openCommandLineFile(file("missing.rtf")));
    }

    // Another program saved the file since the sheet read it: the save asks
    // before overwriting. "Нет" leaves the file and the sheet's unsaved text
    // as they are, and closing then keeps the text too.
    void changedOnDiskAsksBeforeSaving_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("byRename");
        QTest::addColumn<bool>("overwrite");

        // Rows give the file name, whether the other program renames a new file over it and the
        // answer to the overwrite question. The long and non-UTF-8 names check the watch and the
        // save on raw bytes.
        QTest::newRow("in place, Да") << QByteArray("a.txt") << false << true;
        QTest::newRow("in place, Нет") << QByteArray("a.txt") << false << false;
        QTest::newRow("by rename, Нет") << QByteArray("a.txt") << true << false;
        QTest::newRow("255 bytes, by rename, Да") << kLongName << true << true;
        QTest::newRow("not UTF-8, in place, Нет") << kWindowsName << false << false;
        QTest::newRow("not UTF-8, by rename, Да") << kWindowsName << true << true;
    }

    void changedOnDiskAsksBeforeSaving() {
        QFETCH(QByteArray, name);
        QFETCH(bool, byRename);
        QFETCH(bool, overwrite);
        const QByteArray path = documentsFolder() + '/' + name;
        writeNative(path, "original\r\n");
        // The path goes in as raw bytes, as a command line gives it.
        docs().openCommandLineFile(path);
        active()->editor()->setSelStart(0);
        active()->editor()->typeText("mine ");
        // The sheet now has unsaved text, and the file has changed under it.
        saveElsewhere(path, kTheirs, byRename);

        Messages m;
        // Text not saved yet is never offered for reloading.
        docs().fileWatch().checkNow();
        QCOMPARE(m.texts(), QStringList());
        m.answers << (overwrite ? Answer::Yes : Answer::No);
        // Да overwrites and saves; Нет cancels the save.
        QCOMPARE(docs().saveCommand(active()),
                 overwrite ? Documents::SaveResult::Saved : Documents::SaveResult::Cancelled);
        QCOMPARE(m.texts(), QStringList{overwriteQuestion(active()->filePath())});
        QCOMPARE(m.shown[0].caption, app::kServiceCaption);
        QCOMPARE(m.shown[0].icon, app::MessageIcon::Warning);
        QCOMPARE(m.shown[0].buttons, app::MessageButtons::YesNo);
        // The sheet's text put "mine " before the original line. After Нет the other program's
        // content stays.
        QCOMPARE(readNative(path), overwrite ? QByteArray("mine original\r\n") : kTheirs);
        QCOMPARE(active()->isModified(), !overwrite);
        // Only the file's name is in the folder: the save left no temporary file, and the other
        // program's temporary name went with its rename.
        QCOMPARE(namesIn(documentsFolder()), QList<QByteArray>{name});
        if (overwrite) {
            // What the sheet wrote itself is no change: the next save asks nothing.
            docs().fileWatch().checkNow();
            active()->editor()->typeText("more ");
            QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
            // Still the one message from before: the sheet's own write raised no question.
            QCOMPARE(m.shown.size(), 1);
            QCOMPARE(readNative(path), QByteArray("mine more original\r\n"));
        } else {
            // "Сохранить документ?" Да, then "Перезаписать?" Нет: the sheet stays.
            m.answers << Answer::Yes << Answer::No;
            // mayClose answers false, so the sheet is kept with its text.
            QVERIFY(!sheets().mayClose(active()));
            QCOMPARE(m.texts().last(), overwriteQuestion(active()->filePath()));
            QCOMPARE(readNative(path), kTheirs);
            QVERIFY(active()->isModified());
            QCOMPARE(active()->editor()->Text(), QString("mine original"));
        }
    }

    // A file the sheet read or wrote itself and nobody changed since saves
    // without a question, again and again, whatever its folder's watcher saw.
    void ownSavesAskNothing() {
        Messages m;
        const QByteArray folder = documentsFolder();
        writeNative(folder + "/own.txt", "one\r\n");
        docs().openFile(QFile::decodeName(folder + "/own.txt"));
        // The caret stays at the start after loading, so "a" then "b" give "abone\r\n". After each
        // save the watch looks at the file, and the next save still asks nothing.
        for (const char *typed : {"a", "b"}) {
            active()->editor()->typeText(typed);
            QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
            docs().fileWatch().checkNow();
        }
        QCOMPARE(readNative(folder + "/own.txt"), QByteArray("abone\r\n"));
        // A file written by Save As is the sheet's own just the same.
        choose(QFile::decodeName(folder + "/copy.txt"), 3);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        docs().fileWatch().checkNow();
        active()->editor()->typeText("c");
        QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
        QCOMPARE(readNative(folder + "/copy.txt"), QByteArray("abcone\r\n"));
        QCOMPARE(m.texts(), QStringList());
        // Until another program writes it.
        saveElsewhere(folder + "/copy.txt", kTheirs, false);
        active()->editor()->typeText("d");
        m.answers << Answer::No;
        QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Cancelled);
        QCOMPARE(m.texts(), QStringList{overwriteQuestion(active()->filePath())});
    }

    // A sheet without unsaved text is offered its file again when another
    // program changed it, once for each change; the file stays watched after
    // it was replaced by a rename.
    void reloadIsOffered_data() {
        QTest::addColumn<bool>("byRename");
        QTest::addColumn<bool>("reload");

        QTest::newRow("in place, Да") << false << true;
        QTest::newRow("in place, Нет") << false << false;
        QTest::newRow("by rename, Да") << true << true;
        QTest::newRow("by rename, Нет") << true << false;
    }

    void reloadIsOffered() {
        QFETCH(bool, byRename);
        QFETCH(bool, reload);
        const QByteArray path = documentsFolder() + "/watched.txt";
        writeNative(path, "original\r\n");
        // Opened with no edits, so a change on disk is offered for reloading rather than left to
        // the next save.
        docs().openFile(QFile::decodeName(path));
        Messages m;
        m.answers << (reload ? Answer::Yes : Answer::No);
        saveElsewhere(path, kTheirs, byRename);
        // The watch reports the change through the event loop; QTRY_COMPARE waits for the
        // question.
        QTRY_COMPARE(m.shown.size(), 1);
        QCOMPARE(m.texts(), QStringList{reloadQuestion(active()->filePath())});
        QCOMPARE(m.shown[0].caption, app::kServiceCaption);
        QCOMPARE(m.shown[0].buttons, app::MessageButtons::YesNo);
        // Да replaces the text with the file's new content without marking the sheet modified; Нет
        // keeps the text read at first.
        QCOMPARE(active()->editor()->Text(), reload ? QString("theirs, longer") : "original");
        QVERIFY(!active()->isModified());
        // One question for one change.
        docs().fileWatch().checkNow();
        QCOMPARE(m.shown.size(), 1);

        // A further change is a new question.
        m.answers << (reload ? Answer::Yes : Answer::No);
        // The second change is made the same way, by rename where the row says so, so the watch
        // must still follow a name whose file was replaced.
        saveElsewhere(path, "third version\r\n", byRename);
        QTRY_COMPARE(m.shown.size(), 2);
        QCOMPARE(m.texts()[1], reloadQuestion(active()->filePath()));
        QCOMPARE(active()->editor()->Text(), reload ? QString("third version") : "original");

        active()->editor()->typeText("x");
        if (!reload)
            m.answers << Answer::Yes;  // the file on disk is not what the sheet read
        // After a reload the file matches what the sheet read, so the save asks nothing. After Нет
        // it asks to overwrite, and the scripted Да lets it save.
        QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
        QCOMPARE(readNative(path),
                 reload ? QByteArray("xthird version\r\n") : QByteArray("xoriginal\r\n"));
        QCOMPARE(m.shown.size(), reload ? 2 : 3);
        if (!reload)
            QCOMPARE(m.texts()[2], overwriteQuestion(active()->filePath()));
    }

    // Auto-save never overwrites another program's save; the user's next save asks.
    void autoSaveSkipsAChangedFile() {
        Messages m;
        const QByteArray path = documentsFolder() + "/auto.txt";
        writeNative(path, "old\r\n");
        docs().openFile(QFile::decodeName(path));
        active()->editor()->typeText("new ");
        live_->value(settings::setupCheck(28))->set(true);
        saveElsewhere(path, kTheirs, false);
        // The tick neither writes nor asks: the other program's content stays, and the sheet stays
        // modified.
        docs().autoSaveTick();
        QCOMPARE(readNative(path), kTheirs);
        QVERIFY(active()->isModified());
        QCOMPARE(m.texts(), QStringList());
        m.answers << Answer::Yes;
        // The save button then asks, and Да writes the sheet's text over theirs.
        action("ToolButton3")->trigger();
        QCOMPARE(m.texts(), QStringList{overwriteQuestion(active()->filePath())});
        QCOMPARE(readNative(path), QByteArray("new old\r\n"));
    }

    // Any name the file system allows can be saved: the temporary name does
    // not grow with the file's, and nothing is left beside the file.
    void longNamesSave_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("exists");

        // 246 + 4 = 250 bytes.
        QTest::newRow("250 bytes") << QByteArray(246, 'n') + ".txt" << true;
        // kLongName is 251 + 4 = 255 bytes, the longest name many file systems take.
        QTest::newRow("255 bytes") << kLongName << true;
        // Each of the 125 letters takes two bytes in UTF-8: 250 + 4 = 254 bytes.
        QTest::newRow("254 bytes of Cyrillic")
            << QString(125, QChar(0x0436)).toUtf8() + ".txt" << true;
        // The same 255-byte name, created by Save As instead of saved in place.
        QTest::newRow("255 bytes, new by Save As") << kLongName << false;
    }

    void longNamesSave() {
        QFETCH(QByteArray, name);
        QFETCH(bool, exists);
        const QByteArray path = documentsFolder() + '/' + name;
        // The name as Qt shows it, used for opening, choosing and comparing the sheet's path.
        const QString shown = QFile::decodeName(path);
        if (exists) {
            writeNative(path, "text\r\n");
            docs().openFile(shown);
            QCOMPARE(form_->pageControl()->tabText(0), QFile::decodeName(name));
            // Both branches end with "saved text\r\n": here "saved " is typed before "text", and
            // there the whole text goes into a new sheet.
            active()->editor()->typeText("saved ");
            QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
        } else {
            active()->editor()->typeText("saved text");
            choose(shown, 3);
            QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        }
        QCOMPARE(readNative(path), QByteArray("saved text\r\n"));
        // No temporary file is left beside the saved one.
        QCOMPARE(namesIn(documentsFolder()), QList<QByteArray>{name});
        QCOMPARE(active()->filePath(), shown);
        QVERIFY(!active()->isModified());
    }

    // A name from the command line that is no UTF-8 opens, shows readably and
    // saves back to the very same bytes.
    void nonUtf8NameOpensAndSaves() {
        const QByteArray path = documentsFolder() + '/' + kWindowsName;
        writeNative(path, "\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
        docs().openCommandLineFile(path);
        QCOMPARE(active()->editor()->Text(), QString("Привет"));
        // Bytes that do not decode are shown as \x escapes with two hex digits each, while
        // nativeFilePath keeps the raw bytes for writing.
        const QString shown = file("docs") + "/\\xCF\\xF0\\xE8\\xE2\\xE5\\xF2.txt";
        QCOMPARE(active()->filePath(), shown);
        QCOMPARE(active()->nativeFilePath(), path);
        QCOMPARE(form_->statusPanel(4)->text(), shown);
        // The caret goes after the sixth character, the end of the text read, so "!" is appended.
        active()->editor()->setSelStart(6);
        active()->editor()->typeText("!");
        QCOMPARE(docs().saveCommand(active()), Documents::SaveResult::Saved);
        // The six bytes come back unchanged with "!" and CR LF after them.
        QCOMPARE(readNative(path), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2!\r\n"));
        QCOMPARE(namesIn(documentsFolder()), QList<QByteArray>{kWindowsName});
        QCOMPARE(files_.requests.size(), 0);  // saved in place, no Save As dialog
    }

    void closeWritesTheRecentList() {
        writeFile(file("z.txt"), "z");
        docs().openFile(file("z.txt"));
        form_->show();
        // Closing the window saves the recent list with the last opened file first; close()
        // succeeds, as the sheet has no unsaved text.
        QVERIFY(form_->close());
        QVERIFY(
            fileContents(Documents::recentListFile()).startsWith(file("z.txt").toUtf8() + "\r\n"));
    }
};

int main(int argc, char **argv) {
    // The application object is created before the test object and receives argc and argv, as does
    // qExec.
    app::Application application(argc, argv);
    TestDocuments test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_documents.moc"
