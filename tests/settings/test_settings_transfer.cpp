/*
 * Tests exporting the settings root as a registry editor file and importing such files back.
 * Export is UTF-16LE with a byte order mark and CR LF line ends, covers only the subtree at
 * transfer::kRootKey, and must leave an existing file whole when writing fails. Import goes
 * through readImportFile or planImport to an ImportPlan of text values plus a skipped list, and
 * merge writes that plan into a Group. Values outside the root, other value types and deletions
 * end up in skipped, never in the store. useProfile switches XDG_CONFIG_HOME so one test can
 * export from one profile and import into an empty one.
 */
#include "common/error.h"
#include "settings/settings_transfer.h"
#include "store/registry_tree.h"
#include "store/settings_store.h"

#include "support/files.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using namespace velto::settings;
using velto::store::Group;

namespace {

// Builds a UTF-16LE file by hand: the FF FE byte order mark, then each UTF-16 unit low byte first,
// so "W" becomes 57 00. Characters beyond the basic plane already come from QString as two
// surrogate units.
QByteArray utf16le(const QString &text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The store's tree at and below the root, as text, for exact comparison.
QString rootText() {
    Group g;
    store::RegistryTree only;
    const store::RegistryKey *root = g.tree().find(transfer::kRootKey);
    // No root yet: an empty text, which equals the text of any other empty store.
    if (!root)
        return {};
    // Creates each key at its full path, copies its values, then visits each child with its name
    // appended after a backslash. The copy therefore keeps the store's paths but holds nothing
    // outside the root.
    std::function<void(const store::RegistryKey &, const QString &)> copy =
        [&](const store::RegistryKey &key, const QString &path) {
            store::RegistryKey &to = only.ensure(path);
            for (const auto &v : key.values()) to.setValue(v);
            for (const auto &c : key.children()) copy(*c, path + '\\' + c->name());
        };
    copy(*root, transfer::kRootKey);
    // LF line ends keep the comparison independent of the CR LF that export uses.
    return store::regfile::serialize(only, store::regfile::LineEnds::Lf);
}

}  // namespace

class TestSettingsTransfer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;

    void useProfile(const QString &name) {
        // Each name is its own subfolder of the test's folder, so switching mid-test gives a store
        // with nothing in it.
        qputenv("XDG_CONFIG_HOME", dir_->filePath(name).toUtf8());
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        useProfile("first");
    }

    void exportIsTheRegistryEditorsFormat() {
        {
            // One value inside the root and one outside it; only the first may reach the export.
            Group g;
            g.writeString("setup", "Check4", "1");
            g.writeValue("Software\\Other", "Name", "outside");
        }
        // The exporting Group opens only after the writing one above has gone out of scope.
        const QByteArray bytes = [] {
            Group g;
            return transfer::exportBytes(g);
        }();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decode(QStringDecoder::Utf16LE);
        const QString text = decode(bytes.mid(2));
        QVERIFY(
            text.startsWith("Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Velto]\r\n"));
        QVERIFY(text.contains("[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"Check4\"=\"1\"\r\n"));
        // Every line feed must be part of a CR LF pair: either the text has none, or both counts
        // are equal.
        QVERIFY(!text.contains("\n") || text.count("\n") == text.count("\r\n"));
        // Only the settings root goes out.
        QVERIFY(!text.contains("Software"));
        QVERIFY(!text.contains("outside"));
    }

    // Everything stored comes back exactly: every section, "Sections"
    // included, names and texts with Cyrillic, quotes and backslashes.
    void exportThenImportReproducesTheStore() {
        {
            Group g;
            g.writeString("setup", "Check1", "1");
            g.writeString("setup", "SkNameText", "C:\\Скины\\Velto \"новый\".asz");
            g.writeString("setup", "PathRes", "/home/пользователь/копия\\.bug");
            g.writeString("const", "Check20", "0");
            g.writeString("Laucher", "RunDllString", "RUNDLL.EXE \"a\\b\"");
            g.writeValue("Velto\\Sections", "0", "/tmp/Документ 1.rtf");
            g.writeValue("Velto\\Sections", "1", "/tmp/\"кавычки\"\\и\\черты.txt");
            g.writeString("imagesetup", "Имя с \\ и \"", "значение");
        }
        // The root as text before the export, to compare with the second profile after the import.
        const QString before = rootText();
        const QString file = dir_->filePath("settings.reg");
        transfer::exportTo(file);

        // An empty profile, so that only merged values can show up.
        useProfile("second");
        const transfer::ImportPlan plan = transfer::readImportFile(file);
        // On failure the message lists everything that was skipped.
        QVERIFY2(plan.skipped.isEmpty(), qPrintable(plan.skipped.join('\n')));
        {
            Group g;
            // merge runs in its own scope so its Group has closed before rootText opens another.
            transfer::merge(plan, g);
        }
        QCOMPARE(rootText(), before);
    }

    // A full disk: the export fails with a message and the previous export
    // stays whole instead of a short file taking its place.
    void exportOnAFullDiskFails() {
        {
            Group g;
            // A long value makes the export big enough to run into the full disk.
            g.writeString("setup", "SkNameText", QString(500, QLatin1Char('x')));
        }
        const QString file = dir_->filePath("previous.reg");
        {
            QFile previous(file);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("previous export");
        }
        bool failed = false;
        try {
            // The guard lives only inside the try block, so reading the file back afterwards works
            // normally.
            FullDisk full(200);
            transfer::exportTo(file);
        } catch (const Error &) {
            failed = true;
        }
        QVERIFY(failed);
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("previous export"));
    }

    // A file as the registry editor writes it by hand: UTF-16LE, CR LF, a
    // foreign key, values of other types and deletions, all left alone.
    void importSkipsWhatIsNotTextBelowTheRoot() {
        {
            Group g;
            g.writeString("const", "Check5", "0");
            g.writeString("setup", "Check9", "1");
        }
        // The file holds every case that must be left alone: a dword and a hex(2) value, a value
        // deletion, a key whose name only begins like the root's, a key in another hive, and a
        // whole-key deletion. Alongside these it has a plain text value and a hex(1) value.
        const QString text =
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Velto\\setup]\r\n"
            "\"Check4\"=\"1\"\r\n"
            "\"Number\"=dword:00000001\r\n"
            "\"Expand\"=hex(2):25,00,00,00\r\n"
            "\"Multi\"=hex(1):d0,04,30,00,00,00\r\n"
            "\"Check9\"=-\r\n\r\n"
            "[HKEY_CURRENT_USER\\VeltoX]\r\n\"Check4\"=\"1\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
            "\"Velto\"=\"evil\"\r\n\r\n"
            "[hkey_current_user\\VELTO\\Const]\r\n\"Check1\"=\"0\"\r\n\r\n"
            "[-HKEY_CURRENT_USER\\Velto\\const]\r\n";
        const transfer::ImportPlan plan = transfer::planImport(utf16le(text));
        {
            Group g;
            transfer::merge(plan, g);
        }
        Group g;
        QCOMPARE(g.readString("setup", "Check4", "?"), QString("1"));
        // A hex(1) value is text given as bytes and is merged as text, as the expected value
        // shows.
        QCOMPARE(g.readString("setup", "Multi", "?"), QString(QChar(0x04D0)) + "0");
        QVERIFY(!g.valueExists("setup", "Number"));
        QVERIFY(!g.valueExists("setup", "Expand"));
        // Deletions are not carried out.
        QCOMPARE(g.readString("setup", "Check9", "?"), QString("1"));
        QCOMPARE(g.readString("const", "Check5", "?"), QString("0"));
        QVERIFY(!g.keyExists("VeltoX"));
        // No key of another hive is created anywhere in the store.
        QCOMPARE(g.tree().find("HKEY_LOCAL_MACHINE"), nullptr);

        const QString skipped = plan.skipped.join('\n');
        // Each skipped entry names what it was: the key path, the value name with its type in
        // parentheses, or the deletion as written.
        for (const char *part :
             {"HKEY_CURRENT_USER\\VeltoX", "HKEY_LOCAL_MACHINE\\Software\\Microsoft",
              "Number (dword)", "Expand (hex(2))", "[-HKEY_CURRENT_USER\\Velto\\const]",
              "Check9=-"})
            QVERIFY2(skipped.contains(QString::fromUtf8(part)), qPrintable(skipped));
    }

    // Matching ignores case but needs the root name to end at a backslash or at the end of the
    // path, so VeltoX and VeltoX\setup are outside. The hive alone, another hive, and the same
    // name further down another key are outside too.
    void belowTheRoot_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("below");
        QTest::newRow("root") << "HKEY_CURRENT_USER\\Velto" << true;
        QTest::newRow("section") << "HKEY_CURRENT_USER\\Velto\\setup" << true;
        QTest::newRow("other case") << "hkey_current_user\\vELTO\\Sections" << true;
        QTest::newRow("longer name") << "HKEY_CURRENT_USER\\VeltoX" << false;
        QTest::newRow("longer name below") << "HKEY_CURRENT_USER\\VeltoX\\setup" << false;
        QTest::newRow("hive") << "HKEY_CURRENT_USER" << false;
        QTest::newRow("other hive") << "HKEY_LOCAL_MACHINE\\Velto" << false;
        QTest::newRow("nested elsewhere") << "HKEY_CURRENT_USER\\Software\\Velto" << false;
    }

    void belowTheRoot() {
        QFETCH(QString, path);
        QFETCH(bool, below);
        QCOMPARE(transfer::isBelowRoot(path), below);
    }

    void importReadsEveryEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The file escapes backslashes by doubling them; the value must come back with single
        // ones.
        const QString body =
            "[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"PathRes\"=\"C:\\\\Мои "
            "документы\\\\копия.bug\"\r\n";
        // A version 4 file is read in a single-byte code page, so the body is encoded to
        // Windows-1251 for that row.
        QStringEncoder cp1251("windows-1251");
        QTest::newRow("version 4, Windows-1251")
            << QByteArray("REGEDIT4\r\n\r\n") + QByteArray(cp1251(body));
        QTest::newRow("version 5, UTF-16LE")
            << utf16le("Windows Registry Editor Version 5.00\r\n\r\n" + body);
        // UTF-8 without a byte order mark, and LF line ends only.
        QTest::newRow("version 5, UTF-8")
            << QByteArray("Windows Registry Editor Version 5.00\n\n") + body.toUtf8();
        QTest::newRow("version 5, UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n") +
                   body.toUtf8();
    }

    void importReadsEveryEncoding() {
        QFETCH(QByteArray, bytes);
        // Every encoding gives the same single value, with the key path given without the hive.
        const transfer::ImportPlan plan = transfer::planImport(bytes);
        QCOMPARE(int(plan.values.size()), 1);
        QCOMPARE(plan.values[0].keyPath, QString("Velto\\setup"));
        QCOMPARE(plan.values[0].name, QString("PathRes"));
        QCOMPARE(plan.values[0].text, QString("C:\\Мои документы\\копия.bug"));
    }

    void importRefusesWhatIsNoRegistryFile() {
        const QString file = dir_->filePath("notes.reg");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some text\r\n");
        f.close();
        // A text without the registry header and a path with no file both raise Error rather than
        // give an empty plan.
        QVERIFY_THROWS_EXCEPTION(Error, transfer::readImportFile(file));
        QVERIFY_THROWS_EXCEPTION(Error, transfer::readImportFile(dir_->filePath("missing.reg")));
    }

    // What is no file to import is named in Russian and never waited on.
    void importNamesWhatIsNoFile_data() {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << ""
                                 << "файл не существует";
        QTest::newRow("folder") << "folder"
                                << "это папка, а не файл";
        QTest::newRow("fifo") << "fifo"
                              << "это не обычный файл (канал, устройство или сокет)";
    }

    void importNamesWhatIsNoFile() {
        QFETCH(QString, make);
        QFETCH(QString, reason);
        const QString path = dir_->filePath("import.reg");
        // An empty make leaves the path missing; otherwise makeNonFile puts a folder or a named
        // pipe there.
        if (!make.isEmpty())
            makeNonFile(path, make);
        QString message;
        try {
            transfer::readImportFile(path);
        } catch (const Error &e) {
            message = e.message();
        }
        // The message quotes the path and ends with the reason. If nothing throws, message stays
        // empty and the compare fails.
        QCOMPARE(message, QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, reason));
    }
};

QTEST_GUILESS_MAIN(TestSettingsTransfer)
#include "test_settings_transfer.moc"
