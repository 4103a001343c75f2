/*
 * Tests the error path: ErrorHandler::report writes each message to the on-disk ErrorLog and emits
 * errorReported with the message and the log text as shown. velto::exceptionText and
 * reportException turn exceptions into the Russian text the user reads. velto::app::guarded wraps
 * command handlers so whatever they throw reaches the handler. The Application built in main
 * catches exceptions that leave event delivery. Before each test, init points XDG_DATA_HOME and
 * XDG_CONFIG_HOME at a new temporary folder, and the tests expect the log and settings paths to
 * follow it, so every test starts with no log file.
 */
#include "common/error.h"
#include "common/error_log.h"
#include "shell/application.h"
#include "shell/command_guard.h"
#include "shell/error_handler.h"
#include "store/settings_store.h"
#include "support/files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>
#include <exception>
#include <new>
#include <stdexcept>

// QTest data columns need a registered metatype, so this lets exceptionTexts_data carry a
// std::exception_ptr per row.
Q_DECLARE_METATYPE(std::exception_ptr)

using velto::app::ErrorHandler;
using velto::app::ErrorLog;

namespace {

QByteArray logBytes() {
    QFile f(ErrorLog::defaultPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Throws a velto::Error out of event() for QEvent::User only, so the exception escapes Qt's event
// delivery; every other event type passes through to QObject.
class Throwing : public QObject {
public:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            throw velto::Error(QStringLiteral("из события"));
        return QObject::event(e);
    }
};

}  // namespace

class TestErrors : public QObject {
    Q_OBJECT

private:
    // Replaced in each init; the old QTemporaryDir is destroyed then, which removes its folder and
    // whatever the previous test left in it.
    std::unique_ptr<QTemporaryDir> dir_;

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // Must run before the first report of the test, because the log's path is taken from these
        // variables.
        qputenv("XDG_DATA_HOME", dir_->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_->filePath("config").toUtf8());
    }

    // In the log, entries are stored newest first, separated by a blank line, with CRLF line ends.
    // "A" then "B" gives "B\r\n\r\nA\r\n".
    void logBytes_data() {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("first error") << QStringList{"M"} << QByteArray("M\r\n");
        QTest::newRow("two errors") << QStringList{"A", "B"} << QByteArray("B\r\n\r\nA\r\n");
        QTest::newRow("three errors")
            << QStringList{"A", "B", "C"} << QByteArray("C\r\n\r\nB\r\n\r\nA\r\n");
        // The Cyrillic message goes to disk as single-byte text, one byte per character (six
        // characters give six bytes), followed by CRLF.
        QTest::newRow("cyrillic in windows-1251")
            << QStringList{"Ошибка"} << QByteArray("\xce\xf8\xe8\xe1\xea\xe0\r\n");
        // A line break inside a message is also written as CRLF, so "x\ny" takes two lines of its
        // entry.
        QTest::newRow("message of two lines")
            << QStringList{"A", "x\ny"} << QByteArray("x\r\ny\r\n\r\nA\r\n");
    }

    void logBytes() {
        QFETCH(QStringList, messages);
        QFETCH(QByteArray, bytes);
        // Reports go in table order; the expected bytes list them in reverse.
        for (const QString &m : messages) ErrorHandler::instance().report(m);
        // The leading :: picks the free helper; inside this class the name logBytes means this
        // test slot.
        QCOMPARE(::logBytes(), bytes);
    }

    void listenersHearTheMessageAndTheLog() {
        ErrorHandler::instance().report("A");
        // The spy is attached after "A", so it records only the "B" report.
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        ErrorHandler::instance().report("B");
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), QString("B"));
        // The second signal argument is the whole log as the window shows it: LF line ends rather
        // than the CRLF on disk, newest entry first, the same text logText returns.
        QCOMPARE(spy.first().at(1).toString(), QString("B\n\nA\n"));
        QCOMPARE(ErrorHandler::instance().logText(), QString("B\n\nA\n"));
    }

    // A log that cannot be read or written never stops the report.
    void unwritableLog_data() {
        QTest::addColumn<bool>("logIsFolder");
        // false: a plain file named "Velto" sits in the data folder where the program's own folder
        // would have to be created. true: a folder sits at the log's own path.
        QTest::newRow("user folder is a file") << false;
        QTest::newRow("log is a folder") << true;
    }

    void unwritableLog() {
        QFETCH(bool, logIsFolder);
        if (logIsFolder) {
            // mkpath on the log path itself makes a folder where the log file should be, so
            // opening it as a file fails.
            QVERIFY(QDir().mkpath(ErrorLog::defaultPath()));
        } else {
            QFile blocker(dir_->filePath("Velto"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        ErrorHandler::instance().report("M");
        // The write fails, yet the signal still fires exactly once with the message.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), QString("M"));
    }

    // Whatever a command throws, the user reads Russian: the library's own
    // words appear only after it, as a detail for an error report.
    void exceptionTexts_data() {
        // bad_alloc, bad_array_new_length (which derives from bad_alloc) and length_error all map
        // to the out-of-memory text. velto::Error gives its own message. Any other std::exception
        // gives the generic text with what() in parentheses.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("out of memory")
            << std::make_exception_ptr(std::bad_alloc()) << QStringLiteral("недостаточно памяти");
        QTest::newRow("array too long") << std::make_exception_ptr(std::bad_array_new_length())
                                        << QStringLiteral("недостаточно памяти");
        QTest::newRow("container too long")
            << std::make_exception_ptr(std::length_error("vector::reserve"))
            << QStringLiteral("недостаточно памяти");
        QTest::newRow("the program's own")
            << std::make_exception_ptr(velto::Error(QStringLiteral("своё сообщение")))
            << QStringLiteral("своё сообщение");
        QTest::newRow("any other") << std::make_exception_ptr(std::out_of_range("map::at"))
                                   << QStringLiteral("внутренняя ошибка программы (map::at)");
    }

    void exceptionTexts() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        try {
            // Rethrowing gives a std::exception reference for exceptionText. reportException is
            // then given the same pointer, and both must produce the same text.
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            QCOMPARE(velto::exceptionText(e), text);
        }
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        ErrorHandler::instance().reportException(error);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), text);
    }

    // A log that is no file says why in Russian, not in Qt's words.
    void unreadableLogIsNamed_data() {
        // make names the kind of non-file to put at the log path; reason is the Russian ending
        // expected after the colon of the read error.
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "это папка, а не файл";
        QTest::newRow("fifo") << "fifo"
                              << "это не обычный файл (канал, устройство или сокет)";
        QTest::newRow("no rights") << "unreadable"
                                   << "нет прав доступа";
    }

    void unreadableLogIsNamed() {
        QFETCH(QString, make);
        QFETCH(QString, reason);
        const QString path = dir_->filePath("log");
        if (make == "folder" || make == "fifo") {
            makeNonFile(path, make);
        } else {
            // Permission bits do not stop root, so the no-rights case cannot be produced when
            // running as root.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Leaves only the owner's write bit, taking away read permission from everyone.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        }
        QString message;
        try {
            // ErrorLog constructed with an explicit path reads that file and signals failure by
            // throwing velto::Error; message stays empty if nothing is thrown, which fails the
            // comparison.
            ErrorLog(path).read();
        } catch (const velto::Error &e) {
            message = e.message();
        }
        QCOMPARE(message,
                 QStringLiteral("Не удалось прочитать журнал ошибок «%1»: %2").arg(path, reason));
    }

    // The log keeps its newest whole entries up to 1 MB, however large the
    // file an older program left; the error window gets the newest 200.
    void logKeepsItsNewestMegabyte_data() {
        // Rows run from a log well under the limit to one far above it, plus a single old entry
        // that alone exceeds the limit.
        QTest::addColumn<int>("entries");      // already in the file
        QTest::addColumn<int>("entryLength");  // characters of each
        QTest::newRow("small") << 3 << 10;
        QTest::newRow("many short ones") << 300 << 20;
        QTest::newRow("just over the megabyte") << 1100 << 1000;
        QTest::newRow("sixty megabytes") << 6000 << 10000;
        QTest::newRow("one entry larger than all") << 1 << 2 * 1024 * 1024;
    }
    void logKeepsItsNewestMegabyte() {
        QFETCH(int, entries);
        QFETCH(int, entryLength);
        QByteArray old;
        // Builds an old log in the same format reports produce: each entry is its number padded
        // with 'x' to entryLength characters plus CRLF, with an extra CRLF between entries. Entry
        // 0 comes first, so it is the newest. For "small", 3 entries of 10 characters take 3*12 +
        // 2*2 = 40 bytes.
        for (int i = 0; i < entries; ++i) {
            if (i > 0)
                old += "\r\n";
            const QByteArray number = QByteArray::number(i);
            old += number + QByteArray(entryLength - number.size(), 'x') + "\r\n";
        }
        QDir().mkpath(QFileInfo(ErrorLog::defaultPath()).absolutePath());
        {
            QFile f(ErrorLog::defaultPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The new report is put in front of the old file, and the result is cut to kKeptBytes.
        ErrorHandler::instance().report(QStringLiteral("новая"));
        const QByteArray kept = ::logBytes();
        QVERIFY(kept.size() <= ErrorLog::kKeptBytes);
        QVERIFY(kept.startsWith("\xed\xee\xe2\xe0\xff\r\n"));  // "новая" in Windows-1251
        // Whole entries, the newest of the old ones first, none cut.
        const QList<QByteArray> parts = kept.split('\n');
        int next = 0;
        for (int i = 2; i + 1 < parts.size(); i += 2) {
            // Each surviving entry is complete and they count up from 0, so trimming only drops
            // the oldest entries at the end.
            QCOMPARE(parts[i].size(), entryLength + 1);  // with its CR
            QVERIFY(parts[i].startsWith(QByteArray::number(next++)));
        }
        // 9 is the new entry's five bytes plus CRLF plus the separating CRLF. If everything fits,
        // nothing may be dropped; otherwise at least one old entry must be. With one 2 MB entry,
        // none is kept and next stays 0.
        if (old.size() + 9 <= ErrorLog::kKeptBytes)
            QCOMPARE(kept, "\xed\xee\xe2\xe0\xff\r\n\r\n" + old);
        else
            QVERIFY(next < entries);
        // The window shows the newest entries, at most 200.
        const QString shown = ErrorHandler::instance().logText();
        // The window shows next + 1 entries (the new one plus the kept old ones), capped at
        // kShownEntries, and there is one "\n\n" between each pair. So the separator count is
        // min(next, kShownEntries - 1).
        QCOMPARE(shown.count(QStringLiteral("\n\n")), std::min(next, ErrorLog::kShownEntries - 1));
        QVERIFY(shown.startsWith(QStringLiteral("новая\n")));
    }

    // An exception that leaves a command reaches the handler exactly once.
    void guardedCommands_data() {
        // kind: 0 velto::Error, 1 std::runtime_error, 2 velto::SilentAbort, 3 nothing thrown, 4
        // std::bad_alloc. SilentAbort and a clean run must neither report nor create a log.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("message");

        QTest::newRow("project error") << 0 << 1 << "Файл не найден";
        QTest::newRow("standard exception") << 1 << 1 << "внутренняя ошибка программы (bad things)";
        QTest::newRow("silent abort") << 2 << 0 << QString();
        QTest::newRow("no error") << 3 << 0 << QString();
        QTest::newRow("out of memory") << 4 << 1 << "недостаточно памяти";
    }

    void guardedCommands() {
        QFETCH(int, kind);
        QFETCH(int, reports);
        QFETCH(QString, message);
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        QAction action;
        bool ran = false;
        // guarded wraps the lambda so that an exception leaving it is handled inside the slot call
        // and does not propagate out of QAction::trigger.
        QObject::connect(&action, &QAction::triggered, &action, velto::app::guarded([&] {
            ran = true;
            if (kind == 0)
                throw velto::Error(message);
            if (kind == 1)
                throw std::runtime_error("bad things");
            if (kind == 2)
                throw velto::SilentAbort();
            if (kind == 4)
                throw std::bad_alloc();
        }));
        action.trigger();
        QVERIFY(ran);
        QCOMPARE(spy.size(), reports);
        if (reports) {
            QCOMPARE(spy.first().at(0).toString(), message);
            // Read back through ErrorLog, the single entry comes with LF endings, so a one-line
            // message reads as message + "\n".
            QCOMPARE(ErrorLog().read(), message + "\n");
        } else {
            // No report means the log file is never created at all.
            QVERIFY(!QFile::exists(ErrorLog::defaultPath()));
        }
    }

    // Tests the member-function form of guarded: the handler receives triggered's bool argument
    // and may still throw.
    void guardedHandlersTakeTheSignalsArguments() {
        struct Window : QObject {
            bool seen = false;
            void N88Click(bool checked) {
                seen = checked;
                throw velto::Error("N88");
            }
        } window;
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        QAction action;
        // A checkable action turns checked on trigger, so triggered(true) reaches N88Click and
        // seen records it.
        action.setCheckable(true);
        QObject::connect(&action, &QAction::triggered, &window,
                         velto::app::guarded(&window, &Window::N88Click));
        action.trigger();
        QVERIFY(window.seen);
        QCOMPARE(spy.size(), 1);
    }

    void applicationIsTheBackstop() {
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        Throwing target;
        QEvent event(QEvent::User);
        // sendEvent runs through the application's notify. The exception leaves Throwing::event
        // there, and the test expects the Application built in main to report it once.
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), QString("из события"));
    }

    // A listener that fails while being told must not start a loop.
    void failingListenerDoesNotLoop() {
        int calls = 0;
        auto c =
            QObject::connect(&ErrorHandler::instance(), &ErrorHandler::errorReported, [&calls] {
                ++calls;
                ErrorHandler::instance().report("from listener");
                throw velto::Error("listener failed");
            });
        ErrorHandler::instance().report("first");
        // Disconnects before the checks, so a failed check cannot leave this listener attached to
        // the shared handler for later tests.
        QObject::disconnect(c);
        QCOMPARE(calls, 1);
        // The nested report is the newest entry, so it comes first; "listener failed" is not
        // logged.
        QCOMPARE(::logBytes(), QByteArray("from listener\r\n\r\nfirst\r\n"));
    }

    // Writes a setting, then removes the store file and its folder and renames a plain file into
    // the folder's place, so the store cannot be saved again. By the end of the block, where g is
    // destroyed, exactly one report must mention the word "настроек".
    void storeFailuresReachTheHandler() {
        velto::app::installErrorCore();
        QSignalSpy spy(&ErrorHandler::instance(), &ErrorHandler::errorReported);
        QFile blocker(dir_->filePath("blocked"));
        // Creates an empty file to be renamed later into the place of the settings folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            velto::store::Group g;
            g.writeString("setup", "Check1", "1");
            QVERIFY(QFile::remove(velto::store::Store::defaultPath()));
            QVERIFY(QDir().rmdir(QFileInfo(velto::store::Store::defaultPath()).absolutePath()));
            QVERIFY(QFile::rename(dir_->filePath("blocked"),
                                  QFileInfo(velto::store::Store::defaultPath()).absolutePath()));
        }
        QCOMPARE(spy.size(), 1);
        QVERIFY(spy.first().at(0).toString().contains("настроек"));
    }
};

int main(int argc, char **argv) {
    // The Application must exist before qExec runs the tests, because applicationIsTheBackstop
    // depends on its handling of events.
    velto::app::Application app(argc, argv);
    TestErrors test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_errors.moc"
