#include "app/documents.h"
#include "app/file_properties.h"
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

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using app::Answer;
using app::Documents;
using app::FileChoice;
using app::Message;
using app::Sheet;

namespace {

const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "\\b Hello\\b0  world\\par}";

}  // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<app::TForm1> form_;
    app::Documents *documents_ = nullptr;
    FakeDialogs::Log files_;

    Documents &docs() { return *documents_; }
    app::SheetManager &sheets() { return *form_->sheetManager(); }
    Sheet *active() { return sheets().activeSheet(); }
    QString file(const QString &name) { return dir_->filePath(name); }
    QAction *action(const QString &name) { return form_->commands()->actionNamed(name); }
    void choose(const QString &path, int type = 1) { files_.answers << FileChoice{path, type}; }

private slots:
    void init() {
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        program::EditorWindow built = program::buildEditorWindow(*live_);
        form_ = std::move(built.window);
        documents_ = built.documents;
        files_ = {};
        form_->setDialogs(std::make_unique<FakeDialogs>(&files_));
    }

    void cleanup() {
        form_.reset();
        live_.reset();
    }

    void dialogsOfferTheirTypes() {
        action("miOpen")->trigger();
        action("miSaveAs")->trigger();
        QCOMPARE(files_.requests.size(), 2);
        const app::FileDialogRequest &open = files_.requests[0];
        QCOMPARE(open.title, QString("Открыть файл"));
        QCOMPARE(open.types.size(), 7);
        QCOMPARE(open.typeIndex, 7);
        QCOMPARE(app::nameFilter(open.types[4]),
                 QString("Файлы интернет страниц (*.html *.htm *xml *.shtm *.shtml *.js *.jsp "
                         "*.stm *.xhtml *.xhtm *.php3 *.phtml)"));
        // Names without a dot (Makefile, README) are files too.
        QCOMPARE(app::nameFilter(open.types[6]), QString("Все остальные файлы(*.*) (*)"));
        const app::FileDialogRequest &save = files_.requests[1];
        QCOMPARE(save.title, QString("Сохранить файл"));
        QCOMPARE(save.types.size(), 9);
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

        QTest::newRow("a.txt") << "a.txt" << QByteArray("line one\r\nline two\r\n")
                               << "line one\r\nline two" << false;
        QTest::newRow("b.rtf") << "b.rtf" << kRtf << "Hello world" << true;
        // Read as RTF, so written back as RTF whatever the extension's case.
        QTest::newRow("A.RTF") << "A.RTF" << kRtf << "Hello world" << true;
        QTest::newRow("x.docm") << "x.docm" << kRtf << "Hello world" << true;
        QTest::newRow("plain .rtf stays plain text, saved as rtf")
            << "p.rtf" << QByteArray("just text\r\n") << "just text" << true;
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
        QVERIFY(!active()->editor()->document()->isUndoAvailable());

        // A loaded file leaves the caret at the start with nothing selected,
        // and typed keys all stay (not each overwriting the one before).
        editing::SheetEditor *editor = active()->editor();
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(editor->textCursor().position(), 0);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, "abc");
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(editor->Text(), text + "abc");
        action("miSave")->trigger();
        QVERIFY(!active()->isModified());
        const QByteArray saved = fileContents(file(name));
        QCOMPARE(saved.startsWith("{\\rtf"), savedAsRtf);
        if (!savedAsRtf)
            QCOMPARE(saved, content.chopped(2) + "abc\r\n");
        store::Group g;
        QCOMPARE(g.readValue("Velto\\Sections", "0"), file(name));
    }

    void secondOpenGoesToANewSheet() {
        writeFile(file("a.txt"), "aaa");
        writeFile(file("b.rtf"), kRtf);
        docs().openFile(file("a.txt"));
        docs().openFile(file("b.rtf"));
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

        QTest::newRow("documents") << "d.rtf" << 1 << "d.rtf" << true << "rtf";
        QTest::newRow("velto") << "v.bug" << 2 << "v.bug" << true << "bug";
        QTest::newRow("text, no extension typed") << "t" << 3 << "t.rtf" << false << "txt";
        QTest::newRow("system") << "s.ini" << 4 << "s.ini" << false << "log";
        QTest::newRow("c files") << "m.c" << 7 << "m.c" << false << "cpp";
        QTest::newRow("all files, any name") << "y.txt" << 9 << "y.txt" << true << "any";
    }

    void saveAsTypes() {
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(bool, rtf);
        QFETCH(QString, nextExtension);
        active()->editor()->typeText("Текст");
        choose(file(typed), type);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        const QByteArray bytes = fileContents(file(written));
        QCOMPARE(bytes.startsWith("{\\rtf"), rtf);
        if (!rtf)
            QCOMPARE(bytes, QByteArray("\xd2\xe5\xea\xf1\xf2\r\n"));
        QCOMPARE(active()->editor()->isPlainTextMode(), !rtf);
        QCOMPARE(docs().defaultSaveExtension(), nextExtension);
        QCOMPARE(active()->filePath(), file(written));
        // The dialog comes back on the type chosen last.
        docs().saveAs(active());
        QCOMPARE(files_.requests.last().typeIndex, type);
    }

    void progressValues() {
        QSignalSpy gauge(docs().progressForm()->gauge(), &QProgressBar::valueChanged);
        active()->editor()->typeText("abc");
        choose(file("p.txt"), 3);
        docs().saveAs(active());
        QCOMPARE(gauge.size(), 6);
        QList<int> values;
        for (const auto &args : gauge) values << args.first().toInt();
        QCOMPARE(values, (QList<int>{10, 30, 75, 81, 100, 0}));
        gauge.clear();
        choose(file("r.rtf"), 1);
        docs().saveAs(active());
        values.clear();
        for (const auto &args : gauge) values << args.first().toInt();
        QCOMPARE(values, (QList<int>{10, 30, 75, 100, 0}));
        gauge.clear();
        active()->editor()->typeText("d");
        action("ToolButton3")->trigger();
        values.clear();
        for (const auto &args : gauge) values << args.first().toInt();
        QCOMPARE(values, (QList<int>{10, 50, 85, 97, 100, 0}));
        QVERIFY(!docs().progressForm()->isVisible());
    }

    void saveAsOutcomes() {
        Messages m;
        active()->editor()->typeText("abc");
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Cancelled);
        writeFile(file("blocker"), "x");
        choose(file("blocker/doc.rtf"), 1);
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Failed);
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
        active()->editor()->typeText(QString(4000, QLatin1Char('n')));
        Documents::SaveResult result;
        {
            FullDisk full(1000);
            result = docs().save(active());
        }
        QCOMPARE(result, Documents::SaveResult::Failed);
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
        QTest::newRow("out of memory, into a new sheet")
            << QStringList{"first", "second"} << true << "недостаточно памяти";
        QTest::newRow("out of memory, into the empty main sheet")
            << QStringList{} << true << "недостаточно памяти";
        QTest::newRow("a folder, into a new sheet")
            << QStringList{"first"} << false << "это папка, а не файл";
    }

    void failedOpenKeepsTheOpenSheets() {
        QFETCH(QStringList, open);
        QFETCH(bool, outOfMemory);
        QFETCH(QString, reason);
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
            LowMemory low(rlim_t(64) * 1024 * 1024);
            action("miOpen")->trigger();
        } else {
            action("miOpen")->trigger();
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][0].toString(),
                 QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(file("big.rtf"), reason));
        QCOMPARE(form_->pageControl()->count(), std::max<qsizetype>(open.size(), 1));
        QCOMPARE(active(), before);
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
        QVERIFY(!docs().recentList().entries().contains(file("big.rtf")));
    }

    void unencodableTextAsks() {
        Messages m;
        active()->editor()->typeText("Привет 中文");
        m.answers << Answer::No;
        choose(file("u.txt"), 3);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Cancelled);
        QVERIFY(!QFile::exists(file("u.txt")));
        QVERIFY(m.shown.first().text.contains("中文"));
        m.answers << Answer::Yes;
        choose(file("u.txt"), 3);
        QCOMPARE(docs().saveAs(active()), Documents::SaveResult::Saved);
        QCOMPARE(fileContents(file("u.txt")), QString("Привет 中文\r\n").toUtf8());
    }

    void wordContainersAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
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
        QVERIFY(active()->editor()->isEmpty());
        QVERIFY(active()->filePath().isEmpty());
        QCOMPARE(form_->pageControl()->count(), 1);
    }

    void readOnlyFileAsks() {
        Messages m;
        QStringList shown;
        app::setFilePropertiesHook([&shown](const QString &p) { shown << p; });
        writeFile(file("ro.txt"), "text");
        QFile::setPermissions(file("ro.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        m.answers << Answer::Yes;
        docs().openFile(file("ro.txt"));
        app::setFilePropertiesHook({});
        QCOMPARE(m.texts(), QStringList{"Файл предназначен ТОЛЬКО для чтения\r\nCохранить "
                                        "результаты работы с текстом не получится\r\nСделать "
                                        "файл доступным для записи?"});
        QCOMPARE(m.shown.first().text.at(m.shown.first().text.indexOf("охранить") - 1), QChar('C'));
        QCOMPARE(shown, QStringList{file("ro.txt")});
        QCOMPARE(active()->editor()->Text(), QString("text"));
    }

    void moveToFolder() {
        Messages m;
        writeFile(file("a.txt"), "A");
        writeFile(file("taken.txt"), "T");
        docs().openFile(file("a.txt"));
        choose(file("taken"));
        action("miSendFolder")->trigger();
        QCOMPARE(m.texts(), QStringList{"Ошибка перемещения файла"});
        QCOMPARE(fileContents(file("taken.txt")), QByteArray("T"));
        QCOMPARE(fileContents(file("a.txt")), QByteArray("A"));
        choose(file("moved.txt"));
        action("miSendFolder")->trigger();
        QCOMPARE(m.texts().last(), QString("Файл успешно перемещен!"));
        QCOMPARE(fileContents(file("moved.txt.txt")), QByteArray("A"));
        QCOMPARE(active()->filePath(), file("a.txt"));
    }

    void copyPath() {
        Messages m;
        QGuiApplication::clipboard()->setText("before");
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
        for (int i = 0; i < 11; ++i) {
            paths << file(QString("f%1.txt").arg(i));
            writeFile(paths.last(), "x");
            docs().openFile(paths.last());
        }
        QCOMPARE(docs().recentList().entries().first(), paths[10]);
        QCOMPARE(docs().recentList().entries().last(), paths[1]);
        docs().openFile(paths[5]);  // already listed: keeps its place
        QCOMPARE(docs().recentList().entries().indexOf(paths[5]), 5);
        writeFile(file("F1.txt"), "x");
        docs().openFile(file("F1.txt"));  // another case, another entry
        QCOMPARE(docs().recentList().entries().first(), file("F1.txt"));

        writeFile(file("a&b.txt"), "amp");
        docs().openFile(file("a&b.txt"));
        QCOMPARE(action("acReopenAction1")->text(), QString(file("a&b.txt")).replace("&", "&&"));
        action("acReopenAction1")->trigger();
        QCOMPARE(active()->filePath(), file("a&b.txt"));

        docs().saveRecentList();
        const QByteArray menu = fileContents(Documents::recentListFile());
        QCOMPARE(menu.count("\r\n"), 10);
        QVERIFY(menu.startsWith(file("a&b.txt").toUtf8() + "\r\n"));
    }

    void shortRecentFile() {
        QDir().mkpath(folders::userFolder());
        writeFile(Documents::recentListFile(), "/x/one.txt\r\nНедавний\r\n");
        settings::LiveSettings live;
        program::EditorWindow built = program::buildEditorWindow(live);
        app::TForm1 &form = *built.window;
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
        if (kind == "fifo")
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        else if (kind == "endless")
            QVERIFY(::symlink("/dev/zero", native.constData()) == 0);
        else
            writeFile(path, "/x/one.txt\r\n" + QByteArray(1024 * 1024, ' '));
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

        QTest::newRow("off keeps the design interval") << false << "3" << true << 70000 << 0;
        QTest::newRow("default") << true << "7" << true << 70000 << 0;
        QTest::newRow("three minutes") << true << "3" << true << 30000 << 0;
        QTest::newRow("zero never fires") << true << "0" << false << 70000 << 0;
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
        form_->show();
        QCOMPARE(docs().autoSaveTimer()->isActive(), running);
        QCOMPARE(docs().autoSaveTimer()->interval(), ms);
        QCOMPARE(spy.size(), errors);
    }

    void autoSaveTick() {
        writeFile(file("auto.txt"), "old\r\n");
        docs().openFile(file("auto.txt"));
        active()->editor()->setSelStart(0);
        active()->editor()->typeText("new ");
        docs().autoSaveTick();
        QCOMPARE(fileContents(file("auto.txt")), QByteArray("old\r\n"));  // Check28 off
        live_->value(settings::setupCheck(28))->set(true);
        docs().autoSaveTick();
        QCOMPARE(fileContents(file("auto.txt")), QByteArray("new old\r\n"));
        // A never-saved sheet gets the Save As dialog at each tick.
        sheets().createFromDialog();
        active()->editor()->typeText("unsaved");
        const qsizetype asked = files_.requests.size();
        docs().autoSaveTick();
        QCOMPARE(files_.requests.size(), asked + 1);
    }

    void commandLineFile() {
        writeFile(file("cmd.rtf"), kRtf);
        docs().openCommandLineFile(file("cmd.rtf"));
        QCOMPARE(active()->editor()->Text(), QString("Hello world"));
        QVERIFY(!active()->editor()->textCursor().hasSelection());
        QTest::keyClicks(active()->editor(), "ab");
        QCOMPARE(active()->editor()->Text(), QString("abHello world"));
        active()->editor()->document()->setModified(false);
        QCOMPARE(active()->filePath(), file("cmd.rtf"));
        QVERIFY(!active()->isModified());
        QCOMPARE(form_->pageControl()->tabText(0), QString("Главный лист "));
        store::Group g;
        QCOMPARE(g.readValue("Velto\\Sections", "0"), file("cmd.rtf"));
        QVERIFY_THROWS_EXCEPTION(Error, docs().openCommandLineFile(file("missing.rtf")));
    }

    void closeWritesTheRecentList() {
        writeFile(file("z.txt"), "z");
        docs().openFile(file("z.txt"));
        form_->show();
        QVERIFY(form_->close());
        QVERIFY(
            fileContents(Documents::recentListFile()).startsWith(file("z.txt").toUtf8() + "\r\n"));
    }
};

int main(int argc, char **argv) {
    app::Application application(argc, argv);
    TestDocuments test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_documents.moc"
