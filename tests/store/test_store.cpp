/*
 * Qt Test cases for the settings store, each run against a fresh file path under one temporary
 * folder. The cases open Groups on a Store, check what the reads return, and check which bytes
 * land in the file. A Group's changes reach the file only on release() or destruction, so the
 * cases close each Group in braces before the next one reads. Two static Store handlers collect
 * notices and failure reports into lists that are cleared before each case. Some cases call the
 * regfile parser directly, and one starts two writer processes against the same file.
 */
#include "common/error.h"
#include "store/registry_tree.h"
#include "store/settings_store.h"

#include "support/files.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

using velto::store::Group;
using velto::store::Store;

namespace {

// The header line, then a blank line, that begins every file; hand-made files prepend it so that
// only the part under test is odd.
const QByteArray kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// What a test puts where a file should be: a FIFO, a folder, a link to an
// endless device, a regular file of `size` bytes (sparse, so cheap), or a
// settings file its owner may not read.
enum class Occupant { Fifo, Folder, EndlessLink, LargeFile, Unreadable };

// Puts the occupant at path and throws std::runtime_error when the system call fails. The parent
// folder must already exist, and size is used only by LargeFile.
void occupy(const QString &path, Occupant occupant, qint64 size = 0) {
    const QByteArray native = QFile::encodeName(path);
    switch (occupant) {
        case Occupant::Fifo:
            // A FIFO's open or read blocks until a writer appears, so the store must judge it by
            // type without opening it.
            if (::mkfifo(native.constData(), 0600) != 0)
                throw std::runtime_error("cannot make the FIFO " + native.toStdString());
            return;
        case Occupant::Folder:
            if (!QDir().mkpath(path))
                throw std::runtime_error("cannot make the folder " + native.toStdString());
            return;
        case Occupant::EndlessLink:
            // Reading through this link never reaches an end of file, so only a type check on the
            // link itself can refuse it.
            if (::symlink("/dev/zero", native.constData()) != 0)
                throw std::runtime_error("cannot make the link " + native.toStdString());
            return;
        // The header stays at the start, so the file looks like one of ours except for its length.
        case Occupant::LargeFile: {
            writeFile(path, kHeader);
            QFile file(path);
            // Growing past the end leaves a hole rather than written data, so even a size above 64
            // MB costs little disk.
            if (!file.resize(size))
                throw std::runtime_error("cannot grow " + native.toStdString());
            return;
        }
        case Occupant::Unreadable:
            // Real settings content, so only the missing rights stop the store from reading it.
            writeFile(path, kHeader + "[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"Name\"=\"mine\"\r\n");
            // Mode 0 clears every permission bit; the test skips this row under root, which reads
            // such files anyway.
            if (::chmod(native.constData(), 0) != 0)
                throw std::runtime_error("cannot take the rights of " + native.toStdString());
            return;
    }
}

// The type of what stands at `path`, links not followed.
mode_t typeAt(const QString &path) {
    // lstat rather than stat, so a symbolic link reports itself and not its target; the result is
    // 0 when nothing stands there.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & S_IFMT;
}

}  // namespace

// Lets Occupant serve as a QTest data column.
Q_DECLARE_METATYPE(Occupant)

class TestStore : public QObject {
    Q_OBJECT

private:
    // Holds every case's folder and is removed with the test object.
    QTemporaryDir dir_;
    QString path_;
    QStringList notices_;
    QStringList failures_;

    // A fresh Store each call, with a 200 ms lock wait so cases that hold the lock fail quickly
    // rather than hang.
    Store store() const {
        Store s(path_);
        s.setLockTimeoutMs(200);
        return s;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The handlers are static and set once for the whole run; they append to lists that init()
        // clears before every case and data row.
        Store::setNoticeHandler([this](const QString &m) { notices_ << m; });
        Store::setFailureReporter([this](const QString &m) { failures_ << m; });
    }

    void init() {
        // The counter gives every case and data row its own caseN folder. The folder is not
        // created here: either the store makes it, or the case makes it first with mkpath.
        static int n = 0;
        path_ = dir_.filePath(QStringLiteral("case%1/registry.reg").arg(++n));
        notices_.clear();
        failures_.clear();
    }

    void defaultPathFollowsXdgConfigHome() {
        // Changes the environment for the rest of the process; the default path is XDG_CONFIG_HOME
        // plus /Velto/registry.reg.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QCOMPARE(Store::defaultPath(), dir_.path() + QStringLiteral("/Velto/registry.reg"));
    }

    void firstOpenCreatesOnlyTheRoot() {
        {
            Group g(store());
            // With no file yet, every typed read returns its default, including for a section that
            // was never written.
            QCOMPARE(g.readString("setup", "PathRes", "def"), QString("def"));
            QCOMPARE(g.readBool("nosuch", "Check1", true), true);
            QCOMPARE(g.readInteger("setup", "track1", -7), -7);
            QVERIFY(!g.keyExists("Velto\\setup"));
        }
        // Merely opening and closing a Group writes the file: the header, then only the root key
        // followed by a blank line.
        QCOMPARE(fileContents(path_), kHeader + "[HKEY_CURRENT_USER\\Velto]\r\n\r\n");
    }

    // A missing root also reads as defaults: the file may hold other keys.
    void missingRootGivesDefaults() {
        // init() only picks the path, so the folder is made before writing by hand.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        writeFile(path_, kHeader + "[HKEY_CURRENT_USER\\Other]\r\n\"Check1\"=\"1\"\r\n");
        Group g(store());
        QCOMPARE(g.readBool("setup", "Check1", false), false);
        // The file lacks the root key, yet it exists once opened.
        QVERIFY(g.keyExists("Velto"));
        // readValue takes a full key path, while the typed reads take a section under the root.
        QCOMPARE(g.readValue("Other", "Check1"), QString("1"));
    }

    // Worked cases. "2", "-1" and "-40" read as true, so any integer other than zero is true.
    // "yes" and "" are not numbers, so readBool gives its default: true in one "yes" row, false in
    // the other. "1.5", "0x10" and "99999999999" (beyond int) give the integer default 42.
    void decoding_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("boolDefault");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<int>("asInteger");  // read with default 42

        QTest::newRow("one") << "1" << false << true << 1;
        QTest::newRow("zero") << "0" << true << false << 0;
        QTest::newRow("two") << "2" << false << true << 2;
        QTest::newRow("minus one") << "-1" << false << true << -1;
        QTest::newRow("negative") << "-40" << false << true << -40;
        QTest::newRow("yes") << "yes" << true << true << 42;
        QTest::newRow("yes, default off") << "yes" << false << false << 42;
        QTest::newRow("empty") << "" << true << true << 42;
        QTest::newRow("fraction") << "1.5" << false << false << 42;
        QTest::newRow("hex") << "0x10" << false << false << 42;
        QTest::newRow("too large") << "99999999999" << true << true << 42;
    }

    void decoding() {
        QFETCH(QString, stored);
        QFETCH(bool, boolDefault);
        QFETCH(bool, asBool);
        QFETCH(int, asInteger);
        {
            Group g(store());
            g.writeString("setup", "Value", stored);
        }
        Group g(store());
        QCOMPARE(g.readBool("setup", "Value", boolDefault), asBool);
        QCOMPARE(g.readInteger("setup", "Value", 42), asInteger);
        // The text itself comes back unchanged whatever the typed reads made of it.
        QCOMPARE(g.readString("setup", "Value", "x"), stored);
    }

    void encoding() {
        {
            Group g(store());
            // Booleans are stored as the text "1" or "0" and integers as decimal text, in write
            // order within the section, with CRLF line ends.
            g.writeBool("setup", "On", true);
            g.writeBool("setup", "Off", false);
            g.writeInteger("setup", "Int", -40);
        }
        const QByteArray bytes = fileContents(path_);
        QVERIFY(
            bytes.contains("[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"On\"=\"1\"\r\n"
                           "\"Off\"=\"0\"\r\n\"Int\"=\"-40\"\r\n"));
    }

    void namesIgnoreCase_data() {
        QTest::addColumn<QString>("writeSection");
        QTest::addColumn<QString>("writeName");
        QTest::addColumn<QString>("readSection");
        QTest::addColumn<QString>("readName");

        // Names compare without regard to case. The Cyrillic row shows this is not limited to
        // ASCII letters.
        QTest::newRow("direction value") << "setup"
                                         << "ComboBoxBidiMod"
                                         << "setup"
                                         << "ComboBoxbidiMod";
        QTest::newRow("section as the add-ons read it") << "setup"
                                                        << "track2"
                                                        << "Setup"
                                                        << "TRACK2";
        QTest::newRow("cyrillic") << "раздел"
                                  << "Имя"
                                  << "РАЗДЕЛ"
                                  << "имя";
    }

    void namesIgnoreCase() {
        QFETCH(QString, writeSection);
        QFETCH(QString, writeName);
        QFETCH(QString, readSection);
        QFETCH(QString, readName);
        {
            Group g(store());
            g.writeInteger(writeSection, writeName, 1);
        }
        {
            Group g(store());
            QCOMPARE(g.readInteger(readSection, readName, -1), 1);
            // Writing under the other spelling updates the existing value rather than adding a
            // second one.
            g.writeInteger(readSection, readName, 0);  // same value, other spelling
        }
        Group g(store());
        QCOMPARE(g.readInteger(writeSection, writeName, -1), 0);
        // The first spelling stays, and there is still only one value.
        QCOMPARE(g.valueNames("Velto\\" + writeSection), QStringList{writeName});
        // The section likewise keeps the spelling it was first written with.
        QCOMPARE(g.subKeyNames("Velto"), QStringList{writeSection});
    }

    void textsRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("inFile");

        // Plain texts stay quoted, with each backslash and quote escaped by a backslash.
        QTest::newRow("plain") << "RUNDLL.EXE" << QByteArray("\"Name\"=\"RUNDLL.EXE\"\r\n");
        QTest::newRow("quotes and backslashes")
            << "C:\\Program Files\\\"Velto\"\\"
            << QByteArray("\"Name\"=\"C:\\\\Program Files\\\\\\\"Velto\\\"\\\\\"\r\n");
        QTest::newRow("cyrillic") << "Привет, мир"
                                  << QString("\"Name\"=\"Привет, мир\"\r\n").toUtf8();
        QTest::newRow("empty") << "" << QByteArray("\"Name\"=\"\"\r\n");
        // A text with a line break, a NUL or a lone surrogate is stored as hex(1): its UTF-16LE
        // units, two bytes each, then two zero bytes. Rows without a trailing CRLF match only the
        // start of a hex line that goes on.
        QTest::newRow("line breaks")
            << "one\r\ntwo\nthree" << QByteArray("\"Name\"=hex(1):6f,00,6e,00,65,00,0d,00,0a,00");
        // Each ж is U+0436, written as the bytes 36,04; only the first two are matched.
        QTest::newRow("long with a line break") << QString(60, QChar(u'ж')) + "\n"
                                                << QByteArray("\"Name\"=hex(1):36,04,36,04");
        QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b", 3)
                                    << QByteArray("\"Name\"=hex(1):61,00,00,00,62,00,00,00\r\n");
        // "a\0" gives 61,00 then 00,00 for the NUL, then 00,00 for the terminator, so a trailing
        // NUL survives the round trip.
        QTest::newRow("NUL at the end")
            << QString::fromUtf16(u"a\0", 2) << QByteArray("\"Name\"=hex(1):61,00,00,00,00,00\r\n");
        QTest::newRow("only NULs") << QString::fromUtf16(u"\0\0", 2)
                                   << QByteArray("\"Name\"=hex(1):00,00,00,00,00,00\r\n");
        // The lone low surrogate 0xDE50 is written as 50,de, then "x" as 78,00 and the terminator.
        QTest::newRow("half a surrogate pair")
            << QString(QChar(0xDE50)) + "x" << QByteArray("\"Name\"=hex(1):50,de,78,00,00,00\r\n");
    }

    void textsRoundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, inFile);
        {
            Group g(store());
            g.writeString("setup", "Name", text);
        }
        // On failure the whole file is printed.
        QVERIFY2(fileContents(path_).contains(inFile), fileContents(path_).constData());
        Group g(store());
        QCOMPARE(g.readString("setup", "Name", "default"), text);
    }

    void registryFileForms() {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // Hand-written forms: LF line ends, @ for the unnamed value, a hex line continued by a
        // backslash and an indented next line, a dword, a comment, and "=-" deleting a value
        // written just above.
        writeFile(path_, kHeader +
                             "[HKEY_CURRENT_USER\\Velto\\setup]\n"
                             "@=\"default\"\n"
                             "\"Multi\"=hex(1):6f,00,6e,00,65,00,0a,00,\\\n"
                             "  74,00,77,00,6f,00,00,00\n"
                             "\"Number\"=dword:0000000a\n"
                             "; a comment\n"
                             "\"Gone\"=\"x\"\n"
                             "\"Gone\"=-\n");
        {
            Group g(store());
            QCOMPARE(g.readValue("Velto\\setup", ""), QString("default"));
            // The trailing 00,00 of the hex data ends the text, so it reads as "one\ntwo" with no
            // NUL.
            QCOMPARE(g.readString("setup", "Multi", ""), QString("one\ntwo"));
            QVERIFY(!g.valueExists("setup", "Gone"));
            // Typed reads accept only string values; a dword value throws velto::Error instead of
            // being converted.
            QVERIFY_THROWS_EXCEPTION(velto::Error, g.readInteger("setup", "Number", 0));
            g.writeString("setup", "New", "1");
        }
        // Values of other types survive a rewrite unchanged.
        QVERIFY(fileContents(path_).contains("\"Number\"=dword:0000000a\r\n"));
        // None of these forms counts as damage, so no notice is raised.
        QVERIFY(notices_.isEmpty());
    }

    void groupWritesOnRelease() {
        Group g(store());
        // Forty-four writes go into one Group before any release.
        for (int i = 0; i < 44; ++i) g.writeInteger("setup", QString("V%1").arg(i), i);
        QCOMPARE(g.readInteger("setup", "V43", -1), 43);  // its own copy sees them
        // Nothing reaches the file before release(), yet the Group's own reads already see the
        // writes.
        QVERIFY(!fileContents(path_).contains("V0"));
        g.release();
        const QByteArray bytes = fileContents(path_);
        QVERIFY(bytes.contains("\"V0\"=\"0\"") && bytes.contains("\"V43\"=\"43\""));
    }

    void deleteKeyAndValue() {
        {
            Group g(store());
            g.writeValue("Velto\\Sections", "0", "/tmp/a.rtf");
            g.writeValue("Velto\\Sections\\Deep", "x", "1");
            g.writeValue("Velto\\setup", "Check1", "1");
            g.writeValue("Velto\\setup", "Check2", "1");
        }
        {
            Group g(store());
            QCOMPARE(g.readValue("Velto\\Sections", "0"), QString("/tmp/a.rtf"));
            // The key's name matches case-insensitively; the subkey Deep goes with its parent.
            QVERIFY(g.deleteKey("Velto\\sections"));
            QVERIFY(g.deleteValue("Velto\\setup", "check1"));
            // A second delete finds nothing and returns false.
            QVERIFY(!g.deleteKey("Velto\\Sections"));
            QVERIFY(!g.deleteValue("Velto\\setup", "Check1"));
        }
        Group g(store());
        QVERIFY(!g.keyExists("Velto\\Sections"));
        QVERIFY(!g.keyExists("Velto\\Sections\\Deep"));
        QCOMPARE(g.readValue("Velto\\Sections", "0"), QString());
        QCOMPARE(g.valueNames("Velto\\setup"), QStringList{"Check2"});
        // No header line for the deleted key or its subkey is left in the file.
        QVERIFY(!fileContents(path_).contains("Sections"));
    }

    void twoProgramsLoseNothing() {
        // The writer program's path, given as the STORE_WRITER macro.
        const QString writer = QStringLiteral(STORE_WRITER);
        { Group g(store()); }
        QProcess a, b;
        a.start(writer, {path_, "A", "60"});
        b.start(writer, {path_, "B", "60"});
        // Each writer opens and releases sixty Groups, waiting up to 20 s for the lock each time.
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        Group g(store());
        // All 120 values must be present, so neither writer's release dropped a value the other
        // had written.
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(g.readInteger("setup", QString("A%1").arg(i), -1), i);
            QCOMPARE(g.readInteger("setup", QString("B%1").arg(i), -1), i);
        }
    }

    void damagedFileIsKeptAside() {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        const QByteArray garbage = "this is not a registry file\n\"Check1\"=\"1\"\n";
        // The file lacks the header, so it cannot parse.
        writeFile(path_, garbage);
        {
            Group g(store());
            // An unparsable file reads as empty; its "Check1" line is not salvaged.
            QCOMPARE(g.readBool("setup", "Check1", false), false);
            g.writeBool("setup", "Check2", true);
        }
        QCOMPARE(notices_.size(), 1);
        const QStringList aside = QDir(QFileInfo(path_).absolutePath())
                                      .entryList({"registry.reg.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(notices_.first().contains(aside.first()));
        // The kept-aside file holds the original bytes unchanged.
        QCOMPARE(fileContents(QFileInfo(path_).absolutePath() + "/" + aside.first()), garbage);
        Group g(store());
        QCOMPARE(g.readBool("setup", "Check2", false), true);
        // The rewritten file opens cleanly, so no second notice.
        QCOMPARE(notices_.size(), 1);
    }

    // Files no program of ours writes, as the fuzzer found them: each is read
    // to a tree whose file reads back to the same text, or refused, and
    // none costs a stack or memory out of proportion to its size.
    void hostileFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("keyPath");  // a key the tree holds
        QTest::addColumn<QString>("refusal");  // the parser's reason, when refused
        const QChar high(0xD800);
        const QChar low(0xDC00);
        // Encodes text as UTF-16LE after the FF FE byte order mark, low byte first.
        auto utf16 = [](const QString &text) {
            QByteArray bytes("\xFF\xFE");
            for (const QChar c : text) {
                bytes.append(char(c.unicode() & 0xFF));
                bytes.append(char(c.unicode() >> 8));
            }
            return bytes;
        };
        // A lone surrogate in a key name becomes U+FFFD, so the key is found under the replaced
        // name.
        QTest::newRow("halves of surrogate pairs in names")
            << utf16(QString::fromLatin1(kHeader) + "[HKEY_CURRENT_USER\\Velto\\x" + high +
                     "y]\r\n\"n" + low + "\"=\"v" + low + "\"\r\n")
            << "HKEY_CURRENT_USER\\Velto\\x\uFFFDy" << QString();
        // HKEY_CURRENT_USER counts as one level, so depth d adds d−1 "\k" parts: nested(512) gives
        // the root plus 511.
        auto nested = [](int depth) {
            QByteArray path("HKEY_CURRENT_USER");
            for (int i = 1; i < depth; ++i) path += "\\k";
            return kHeader + "[" + path + "]\r\n\"v\"=\"1\"\r\n";
        };
        QTest::newRow("512 levels")
            << nested(512) << "HKEY_CURRENT_USER" + QString("\\k").repeated(511) << QString();
        QTest::newRow("513 levels")
            << nested(513) << QString() << "строка 3: раздел вложен глубже 512 уровней";
        // Far deeper nesting gets the same refusal at the same line; the test would fail if
        // nesting were parsed by unbounded recursion.
        QTest::newRow("50000 levels")
            << nested(50000) << QString() << "строка 3: раздел вложен глубже 512 уровней";
    }

    void hostileFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, keyPath);
        QFETCH(QString, refusal);
        namespace regfile = velto::store::regfile;
        QString why;
        // why is filled only on refusal; on success it stays empty, which the next line checks.
        const std::optional<velto::store::RegistryTree> tree = regfile::parse(bytes, &why);
        QCOMPARE(why, refusal);
        QCOMPARE(tree.has_value(), refusal.isEmpty());
        if (!tree)
            return;
        QVERIFY(tree->find(keyPath));
        const QString written = regfile::serialize(*tree);
        // The written text, re-encoded as UTF-8, must parse and serialize to the same text, the
        // same check the fuzz target makes.
        const std::optional<velto::store::RegistryTree> again = regfile::parse(written.toUtf8());
        QVERIFY(again);
        QCOMPARE(regfile::serialize(*again), written);
    }

    // A value's text keeps even half of a surrogate pair, which its name
    // cannot.
    void surrogateHalvesInAValueStay() {
        QByteArray bytes("\xFF\xFE");
        const QString text = QString::fromLatin1(kHeader) + "[HKEY_CURRENT_USER\\Velto]\r\n\"n" +
                             QChar(0xDC00) + "\"=\"v" + QChar(0xDC00) + "\"\r\n";
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        namespace regfile = velto::store::regfile;
        const std::optional<velto::store::RegistryTree> tree = regfile::parse(bytes);
        QVERIFY(tree);
        const velto::store::RegistryKey *key = tree->find("HKEY_CURRENT_USER\\Velto");
        QVERIFY(key);
        // A name cannot keep a lone surrogate: the name as written is not found.
        QVERIFY(!key->value(QStringLiteral("n") + QChar(0xDC00)));
        const velto::store::RegistryValue *value = key->value(QStringLiteral("n\uFFFD"));
        QVERIFY(value);
        // The value's text still holds the lone surrogate unchanged.
        QCOMPARE(value->text, QStringLiteral("v") + QChar(0xDC00));
    }

    void invalidUtf8IsDamage() {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // The quoted value holds bytes that are not valid UTF-8.
        writeFile(path_, kHeader + "[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"A\"=\"\xff\xfe\"\r\n");
        Group g(store());
        QCOMPARE(g.readString("setup", "A", "def"), QString("def"));
        // The whole file counts as damaged: reads give defaults and one notice is raised.
        QCOMPARE(notices_.size(), 1);
    }

    void failedWriteIsReported() {
        {
            Group g(store());
            g.writeString("setup", "Earlier", "kept");
        }
        {
            Group g(store());
            // The same lock file the store uses, taken after the Group was made. So an open Group
            // does not hold the lock; it must take it again to write.
            QLockFile other(path_ + ".lock");  // another program holds the file
            QVERIFY(other.tryLock(0));
            g.writeString("setup", "Later", "lost");
            // When release() throws, the caller has been told, so the failure reporter stays
            // silent.
            QVERIFY_THROWS_EXCEPTION(velto::Error, g.release());
            QVERIFY(failures_.isEmpty());
        }
        {
            // Declared before the Group, so the lock is still held when the Group's destructor
            // writes.
            QLockFile other(path_ + ".lock");
            {
                Group g(store());
                QVERIFY(other.tryLock(0));
                g.writeString("setup", "Later", "lost");
            }  // the destructor cannot throw: the reporter hears of it
            QCOMPARE(failures_.size(), 1);
            // The report uses the wording for a lock held by another program.
            QVERIFY(failures_.first().contains("занят"));
        }
        Group g(store());
        QCOMPARE(g.readString("setup", "Earlier", ""), QString("kept"));
        // Both failed writes left the file as it was.
        QVERIFY(!g.valueExists("setup", "Later"));
    }

    // A write cut short (here by a file size limit) is an error, and the old
    // file stays whole.
    void shortWriteKeepsTheOldFile() {
        {
            Group g(store());
            g.writeString("setup", "Kept", "yes");
        }
        const QByteArray before = fileContents(path_);
        bool failed = false;
        {
            // Caps file size at ten bytes more than the current file, so a 500-character value
            // cannot fit.
            FullDisk full(static_cast<rlim_t>(before.size() + 10));
            Group g(store());
            g.writeString("setup", "Long", QString(500, QLatin1Char('x')));
            try {
                g.release();
            } catch (const velto::Error &) {
                failed = true;
            }
        }
        QVERIFY(failed);
        // The file is byte for byte what it was before the failed write.
        QCOMPARE(fileContents(path_), before);
    }

    // Whatever stands in the settings file's place that is no regular file,
    // or is too large to be one of ours, is neither read nor written over: it
    // goes aside unopened, the user hears of it once, and the settings start
    // afresh and are kept.
    void unreadableOccupantIsPutAside_data() {
        QTest::addColumn<Occupant>("occupant");
        QTest::addColumn<qint64>("size");

        QTest::newRow("FIFO") << Occupant::Fifo << qint64(0);
        QTest::newRow("folder") << Occupant::Folder << qint64(0);
        QTest::newRow("link to /dev/zero") << Occupant::EndlessLink << qint64(0);
        // One byte past the 64 MB limit.
        QTest::newRow("over 64 MB") << Occupant::LargeFile << qint64(64 * 1024 * 1024 + 1);
        QTest::newRow("no right to read") << Occupant::Unreadable << qint64(0);
    }

    void unreadableOccupantIsPutAside() {
        QFETCH(Occupant, occupant);
        QFETCH(qint64, size);
        // Root reads every file, so this row cannot be tested as root.
        if (occupant == Occupant::Unreadable && ::geteuid() == 0)
            QSKIP("root reads every file");
        const QString folder = QFileInfo(path_).absolutePath();
        QDir().mkpath(folder);
        occupy(path_, occupant, size);
        // The occupant's type is taken before opening, to check that the thing put aside is the
        // same one, not a copy.
        const mode_t type = typeAt(path_);
        {
            Group g(store());
            QCOMPARE(g.readString("setup", "Name", "default"), QString("default"));
            g.writeString("setup", "Name", "kept");
        }
        // The write after putting the occupant aside succeeds, so nothing is reported as a
        // failure.
        QVERIFY(failures_.isEmpty());
        QCOMPARE(notices_.size(), 1);
        const QStringList aside =
            QDir(folder).entryList({"registry.reg.refused-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(notices_.first().contains(aside.first()), qPrintable(notices_.first()));
        const QString asidePath = folder + "/" + aside.first();
        QCOMPARE(typeAt(asidePath), type);
        if (occupant == Occupant::EndlessLink)
            QCOMPARE(QFile::symLinkTarget(asidePath), QString("/dev/zero"));
        if (occupant == Occupant::LargeFile)
            QCOMPARE(QFileInfo(asidePath).size(), size);
        Group g(store());
        QCOMPARE(g.readString("setup", "Name", "default"), QString("kept"));
        QCOMPARE(notices_.size(), 1);
    }

    // A lock file naming no live owner holds nobody up: left behind empty or
    // garbled, or naming a process of this host that has ended.
    void staleLockIsTakenOver_data() {
        QTest::addColumn<QByteArray>("lockContents");

        QProcess ended;
        // Runs a process that ends at once, so its id names no live process on this host.
        ended.start("true", QStringList());
        ended.waitForStarted();
        const qint64 gone = ended.processId();
        ended.waitForFinished();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a lock\n\n");
        // The layout QLockFile writes: process id, program name and host name, one per line.
        QTest::newRow("owner ended") << QByteArray::number(gone) + "\nstore_writer\n" +
                                            QSysInfo::machineHostName().toUtf8() + "\n";
    }

    void staleLockIsTakenOver() {
        QFETCH(QByteArray, lockContents);
        QDir().mkpath(QFileInfo(path_).absolutePath());
        writeFile(path_ + ".lock", lockContents);
        Store s(path_);
        // Longer than never, shorter than QLockFile's own half minute for a
        // lock file it cannot read.
        s.setLockTimeoutMs(20000);
        try {
            Group g(s);
            g.writeString("setup", "Name", "written");
            g.release();
        } catch (const velto::Error &e) {
            // Any store error fails the case with its own message.
            QFAIL(qPrintable(e.message()));
        }
        Group g(store());
        QCOMPARE(g.readString("setup", "Name", ""), QString("written"));
    }

    // Something in the lock file's place that can never be a lock is reported
    // as what it is, not as another program holding the settings.
    void unusableLockPath_data() {
        QTest::addColumn<Occupant>("occupant");
        QTest::addColumn<QString>("reason");

        QTest::newRow("folder") << Occupant::Folder << QString("папка");
        QTest::newRow("FIFO") << Occupant::Fifo << QString("не обычный файл");
        QTest::newRow("link") << Occupant::EndlessLink << QString("не обычный файл");
    }

    void unusableLockPath() {
        QFETCH(Occupant, occupant);
        QFETCH(QString, reason);
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // Something stands in the lock file's place, not in the settings file's.
        occupy(path_ + ".lock", occupant);
        QString message;
        try {
            // The error comes from making the Group, before any read or write.
            Group g(store());
        } catch (const velto::Error &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The busy-lock wording must not appear, since no program holds this lock.
        QVERIFY2(!message.contains("занят"), qPrintable(message));
        // The message names the path of the lock file.
        QVERIFY(message.contains(path_ + ".lock"));
    }

    void unwritableFolder() {
        // Even root cannot create a folder below a plain file.
        const QString blocker = dir_.filePath("blocker");
        // blocker is a regular file, so no folder can be made below it.
        writeFile(blocker, "x");
        Store s(blocker + "/Velto/registry.reg");
        // Braces build a temporary Group; making it throws because the folder cannot be created.
        QVERIFY_THROWS_EXCEPTION(velto::Error, Group{s});
    }
};

// Runs the cases under a QCoreApplication; the moc include supplies the Q_OBJECT code for a class
// defined in this file.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
