// Loading and saving files: the rich-to-plain fallback, refusals and
// messages, and saves that never damage the file on disk.

#include "common/error.h"
#include "formats/document_file.h"

#include "support/base_font.h"
#include "support/files.h"
#include "support/full_disk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto::formats;

namespace {

// Runs action and returns the message of the velto::Error it throws, or an empty string when it
// returns normally. Other exception types are not caught here and escape to the test framework.
// Callers check the result with contains(), so an action that succeeds when it should not fails
// those checks: an empty string contains neither the cause nor the path.
QString errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const velto::Error &error) {
        return error.message();
    }
    return QString();
}

}  // namespace

// Each slot works inside its own QTemporaryDir, which deletes the folder and everything in it when
// the slot returns, so no slot sees another slot's files.
class TestDocumentFile : public QObject {
    Q_OBJECT

private slots:
    // The columns are the file's bytes, whether Rich mode is requested, whether loaded.readAs must
    // come back as Rich, and the document's plain text afterwards.
    void modes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("readAsRich");
        QTest::addColumn<QString>("text");
        QTest::newRow("rtf in rich mode")
            << QByteArray("{\\rtf1 a\\par b}") << true << true << "a\nb";
        // These bytes do not start an RTF stream, so a Rich request reads them as plain text
        // instead and readAs reports Plain. The trailing CR LF is the file's final line end and
        // adds no empty line.
        QTest::newRow("text in rich mode falls back")
            << QByteArray("\xcf\xf0\xe8\r\n") << true << false << QStringLiteral("При");
        // Plain mode never parses RTF, so the control words reach the document as literal
        // characters.
        QTest::newRow("rtf in plain mode shows its bytes")
            << QByteArray("{\\rtf1 a}") << false << false << "{\\rtf1 a}";
    }

    void modes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rich);
        QFETCH(bool, readAsRich);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // Every row uses the same .rtf name, so only the requested mode and the bytes can decide
        // how the file is read. The Cyrillic name also checks that a non-ASCII path opens.
        const QString path = dir.filePath(QStringLiteral("файл.rtf"));
        writeFile(path, bytes);
        QTextDocument doc;
        const LoadedDocument loaded = loadDocument(
            path, doc, rich ? DocumentMode::Rich : DocumentMode::Plain, baseFont(), Qt::black);
        QCOMPARE(loaded.readAs == DocumentMode::Rich, readAsRich);
        QCOMPARE(doc.toPlainText(), text);
        // A freshly loaded document must not count as modified, or an untouched file would look as
        // if it needed a save.
        QVERIFY(!doc.isModified());
    }

    // The load records the byte order mark, the encoding and the LF line ends in loaded.layout.
    // Handing that layout back to saveDocument must rebuild the file byte for byte. With an empty
    // layout the text would instead get the new-file defaults, as the CR LF in
    // saveThroughLinkKeepsTheLink shows.
    void plainSaveKeepsLayout() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        const QByteArray original("\xEF\xBB\xBFone\ntwo\n");
        writeFile(path, original);
        QTextDocument doc;
        const LoadedDocument loaded =
            loadDocument(path, doc, DocumentMode::Plain, baseFont(), Qt::black);
        saveDocument(path, doc, DocumentMode::Plain, loaded.layout, baseFont(), Qt::black);
        QCOMPARE(fileContents(path), original);
    }

    // Characters that Qt's document turns into paragraph breaks or objects,
    // and a U+FEFF right after the byte order mark, come back byte for byte
    // through a sheet; the sheet shows one line for each line of the file.
    void charactersTheDocumentCannotHold_data() {
        QTest::addColumn<QByteArray>("bytes");
        // lines is the expected blockCount, which shows that none of the special characters split
        // a paragraph.
        QTest::addColumn<int>("lines");
        QTest::newRow("utf-8 mark then U+FEFF")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFтекст\r\n") << 1;
        // The second U+FEFF is the whole text. It must be kept as a character and not taken for
        // another mark.
        QTest::newRow("utf-8 mark then U+FEFF only") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << 1;
        // The explicit length of 10 keeps the UTF-16 NUL bytes, which would otherwise end the
        // literal at the first zero. The other UTF-16 rows pass their lengths (8 and 20) for the
        // same reason.
        QTest::newRow("utf-16le mark then U+FEFF") << QByteArray(
                                                          "\xFF\xFE\xFF\xFE"
                                                          "a\0\r\0\n\0",
                                                          10)
                                                   << 1;
        QTest::newRow("utf-16be mark then U+FEFF") << QByteArray("\xFE\xFF\xFE\xFF\0a\0\n", 8) << 1;
        QTest::newRow("U+FDD0 and U+FDD1") << QByteArray(
                                                  "\xD0\xB0\xEF\xB7\x90"
                                                  "b\xEF\xB7\x91\xEF\xB7\x91"
                                                  "c\n")
                                           << 1;
        QTest::newRow("U+2029 paragraph separator") << QByteArray(
                                                           "\xD0\xB0\xE2\x80\xA9"
                                                           "b\n")
                                                    << 1;
        QTest::newRow("U+2028 line separator") << QByteArray(
                                                      "\xD0\xB0\xE2\x80\xA8"
                                                      "b")
                                               << 1;
        // The object replacement character must stay text rather than become an embedded object,
        // and the two CR LFs give two lines.
        QTest::newRow("U+FFFC object replacement")
            << QByteArray("\xD0\xB0\xEF\xBF\xBC\r\nb\r\n") << 2;
        QTest::newRow("all of them over lines, utf-16le")
            << QByteArray("\xFF\xFE\xD0\xFD\r\0\n\0\xD1\xFD\x28\x20\x29\x20\xFC\xFF\r\0\n\0", 20)
            << 2;
        // With no final line end this is one line, and a U+FFFD that the file itself holds must be
        // written back as it was.
        QTest::newRow("U+FFFD of the file stays") << QByteArray("a\xEF\xBF\xBD\xEF\xB7\x90") << 1;
    }

    // Loads in Rich mode, so these non-RTF bytes go through the plain fallback. It then saves with
    // the readAs and layout that the load returned.
    void charactersTheDocumentCannotHold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        writeFile(path, bytes);
        QTextDocument doc;
        const LoadedDocument loaded =
            loadDocument(path, doc, DocumentMode::Rich, baseFont(), Qt::black);
        QCOMPARE(doc.blockCount(), lines);
        // Saving to a second name means an identical result can only come from the document and
        // the layout, not from the original file left in place.
        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        saveDocument(saved, doc, loaded.readAs, loaded.layout, baseFont(), Qt::black);
        QCOMPARE(fileContents(saved), bytes);
    }

    void refusals_data() {
        // kind selects how the slot prepares the path, and cause is a fragment the error message
        // must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing"
                                 << "не существует";
        QTest::newRow("folder") << "folder"
                                << "это папка";
        QTest::newRow("fifo") << "fifo"
                              << "не обычный файл";
        QTest::newRow("device") << "device"
                                << "не обычный файл";
        QTest::newRow("too large") << "large"
                                   << "слишком велик";
        QTest::newRow("unreadable") << "unreadable"
                                    << "нет прав доступа";
        QTest::newRow("read error") << "read error"
                                    << "Failed to Load Stream";
    }

    // The document is filled with "kept" before each load, and the last check shows that a refused
    // load leaves that content alone.
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        // For the device and read error kinds the path is replaced by a system file, so the
        // contains(path) check then looks for that name instead.
        QString path = dir.filePath(QStringLiteral("документ"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("fifo")) {
            // Creates a named pipe. Opening a pipe for reading blocks until a writer appears, so
            // the slot would hang if the loader opened it before checking its type.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // A character device whose reads never end. Like the pipe, it is expected to be
            // refused by its type.
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("large")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kMaxDocumentFileSize + 1));  // sparse: no real disk use
        } else if (kind == QLatin1String("read error")) {
            // A regular file by its type whose reading fails at once.
            path = QStringLiteral("/proc/self/mem");
        } else if (kind == QLatin1String("unreadable")) {
            // Permission checks do not apply to root, so the read could not be refused.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            writeFile(path, "x");
            // Leaving only the owner's write permission removes every read bit, so opening the
            // file for reading is denied.
            QFile::setPermissions(path, QFile::WriteOwner);
        }
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("kept"));
        const QString message =
            errorOf([&] { loadDocument(path, doc, DocumentMode::Rich, baseFont(), Qt::black); });
        QVERIFY2(message.contains(cause), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
    }

    // Makes two saves that must be refused, each with an empty layout: one into a folder that does
    // not exist and one onto a named pipe. Both must report their cause in the message.
    void failedSaveKeepsTheFile() {
        QTemporaryDir dir;
        const QString missingFolder = dir.filePath(QStringLiteral("нет/a.rtf"));
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("new"));
        QString message = errorOf([&] {
            saveDocument(missingFolder, doc, DocumentMode::Rich, {}, baseFont(), Qt::black);
        });
        QVERIFY2(message.contains(QStringLiteral("не существует")), qPrintable(message));
        QVERIFY(message.contains(missingFolder));

        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        // Opening a named pipe for writing with no reader blocks, so a save that opened it before
        // checking its type would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        message = errorOf(
            [&] { saveDocument(fifo, doc, DocumentMode::Plain, {}, baseFont(), Qt::black); });
        QVERIFY2(message.contains(QStringLiteral("не обычный файл")), qPrintable(message));
    }

    // A write that fails midway (here: the file size limit) is a failed save
    // that leaves the old file as it was.
    void failedWriteKeepsTheFile_data() {
        // size is the number of 'x' characters in the document, and replaceLink picks
        // Links::Replace instead of Links::Follow for the write.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("replaceLink");
        // Both sizes exceed the 4096 handed to FullDisk. As the row names say, the smaller one
        // fails only when the final flush reaches the file, and the larger one fails during
        // writing.
        QTest::newRow("fails in the final flush") << 10000 << false;
        QTest::newRow("fails while writing") << 100000 << false;
        QTest::newRow("replacing the name, as the converter writes") << 10000 << true;
    }

    void failedWriteKeepsTheFile() {
        QFETCH(int, size);
        QFETCH(bool, replaceLink);
        const velto::files::Links links =
            replaceLink ? velto::files::Links::Replace : velto::files::Links::Follow;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        writeFile(path, "old content");
        QTextDocument doc;
        QTextCursor(&doc).insertText(QString(size, QLatin1Char('x')));
        // The bytes are encoded before FullDisk takes effect, so only writeDocumentFile runs under
        // the limit.
        const QByteArray bytes = documentBytes(doc, DocumentMode::Plain, {}, baseFont(), Qt::black);
        QString message;
        {
            FullDisk full(4096);
            message = errorOf([&] { writeDocumentFile(path, bytes, links); });
        }
        // The message is built from a fixed first line, the path, and the system's cause at its
        // end, and the three checks take it apart in that order.
        QVERIFY2(message.startsWith(QStringLiteral("Failed to Save Stream\n")),
                 qPrintable(message));
        QVERIFY(message.contains(path));
        // The system's cause, in Russian.
        QVERIFY2(message.endsWith(QStringLiteral(": превышен допустимый размер файла.")),
                 qPrintable(message));
        // The old bytes must still be there. The folder listing that follows includes hidden
        // files, so a temporary file left beside a.txt would show up.
        QCOMPARE(fileContents(path), QByteArray("old content"));
        // No temporary file is left beside it either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("a.txt")});
    }

    // saveDocument follows a symbolic link: the link stays a link and its target receives the
    // text. The text ends with the CR LF that the empty layout's defaults add.
    void saveThroughLinkKeepsTheLink() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        writeFile(target, "old");
        QVERIFY(QFile::link(target, link));
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("new"));
        saveDocument(link, doc, DocumentMode::Plain, {}, baseFont(), Qt::black);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileContents(target), QByteArray("new\r\n"));
    }

    // Where the name is what counts (the converter's outputs), a link there
    // is replaced by the new file and what it points to stays untouched.
    void replacingALinkLeavesItsTarget() {
        // After a Replace write the name is a regular file holding the new bytes and the former
        // target is untouched. The folder then holds only these two files.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("victim.txt"));
        const QString link = dir.filePath(QStringLiteral("out.txt"));
        writeFile(target, "keep me");
        QVERIFY(QFile::link(target, link));
        writeDocumentFile(link, "new", velto::files::Links::Replace);
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(fileContents(link), QByteArray("new"));
        QCOMPARE(fileContents(target), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("out.txt"), QStringLiteral("victim.txt")}));
    }
};

// QTEST_MAIN supplies main(). It creates the application object and runs each private slot, and
// every xxx_data slot feeds its rows to xxx.
QTEST_MAIN(TestDocumentFile)
#include "test_document_file.moc"
