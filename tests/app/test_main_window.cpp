/*
 * Drives the editor's main window through Qt Test and checks what the user would see and what
 * lands in the store or the user folder. Before each test, init builds a fresh window from new
 * live settings over a temporary profile and swaps its file dialogs for FakeDialogs writing into
 * files_. Each test then acts through named actions, key events, the sheet manager and signals. A
 * local Messages object collects the message boxes shown and feeds them queued answers.
 * Table-driven tests pair a _data slot with a slot that reads its columns by QFETCH. cleanup
 * destroys the window before the settings it was built from.
 */
#include "app/addons_binding.h"
#include "app/documents.h"
#include "app/except_box.h"
#include "app/keyboard_layouts.h"
#include "app/main_panel.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "app/status_panel.h"
#include "app/tray.h"
#include "common/error.h"
#include "common/folders.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/message_box.h"
#include "shell/ruler.h"
#include "store/settings_store.h"

#include "fake_dialogs.h"

#include "support/messages.h"
#include "support/profile.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <QSystemTrayIcon>
#include <functional>

using namespace velto;
using app::Answer;
using app::Message;
using app::Sheet;
using app::TForm1;

// Qt Test runs every private slot as a test function, except init and cleanup, which frame each of
// them.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Owns the directory returned by temporaryProfile(); a QTemporaryDir removes its directory
    // when destroyed, which happens when the next init replaces it.
    std::unique_ptr<QTemporaryDir> dir_;
    // The settings the window is built from; they must outlive form_, which is why cleanup resets
    // form_ first.
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<TForm1> form_;
    // Log of the fake file dialogs. FakeDialogs gets a pointer to it, so it is emptied in init
    // before the new dialogs are set up.
    FakeDialogs::Log files_;

    TForm1 &form() { return *form_; }
    app::SheetManager &sheets() { return *form_->sheetManager(); }
    // Looks up a command by its object name; every test assumes the name exists and uses the
    // pointer unchecked.
    QAction *action(const char *name) { return form_->commands()->actionNamed(name); }
    // The editor of whichever sheet is active at the time of the call, so it follows sheet
    // switches.
    editing::SheetEditor *editor() { return sheets().activeSheet()->editor(); }
    void type(const QString &text) { editor()->typeText(text); }
    // Creates a sheet the way the new-sheet dialog does: the name is read from the main panel's
    // name field. With an empty name no sheet is added (see sheetCreation).
    Sheet *newSheet(const QString &name) {
        form().mainPanel()->nameEdit()->setText(name);
        return sheets().createFromDialog();
    }

private slots:
    // Qt Test runs this before every test function and before every data row, so each row starts
    // with one empty main sheet and unchanged settings.
    void init() {
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        form_ = program::buildEditorWindow(*live_).window;
        // Empties the log before FakeDialogs gets its address, so entries from the previous test
        // cannot show up here.
        files_ = {};
        form_->setDialogs(std::make_unique<FakeDialogs>(&files_));
    }

    // Qt Test runs this after every test function; the window goes before the settings it was
    // built from, the reverse of init.
    void cleanup() {
        form_.reset();
        live_.reset();
    }

    // A screen reader reads each panel's value; a large count fits its
    // panel; a long path is shortened in the middle, whole in its tooltip.
    void statusPanels() {
        // Narrower than the panels' designed widths together.
        form().resize(780, 400);
        // The window must be shown and exposed before its layout runs; only then do the panel
        // widths below mean anything.
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Long counts, so the check below can tell whether a panel grows to fit its text.
        form().statusPanel(0)->setText(QStringLiteral("Символы(No Enter) 20419647"));
        form().statusPanel(1)->setText(QStringLiteral("Символы(with Enter) 20971549"));
        form().statusPanel(2)->setText(QStringLiteral("Строки 275952"));
        // A 40-character folder name makes the path too long for the panel at either width, so it
        // has to be shortened.
        const QString path = QStringLiteral("/home/user/") + QString(40, QLatin1Char('d')) +
                             QStringLiteral("/глубоко/вложенная/папка/документ.rtf");
        form().statusPanel(4)->setText(path);
        QApplication::processEvents();
        // Only the panels that were given text are checked: the accessible name must equal the
        // label's text.
        for (int i : {0, 2, 4}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(form().statusPanel(i));
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), form().statusPanel(i)->text());
        }
        // Stops at 3 because panel i is compared with panel i + 1, which reaches the last panel
        // (4). Panels 0 to 3 must show all of their text.
        for (int i = 0; i < 4; ++i) {
            QLabel *panel = form().statusPanel(i);
            QVERIFY2(panel->contentsRect().width() >=
                         panel->fontMetrics().horizontalAdvance(panel->text()),
                     qPrintable(panel->text()));
            // Side by side, never one over the next.
            QVERIFY(panel->geometry().right() < form().statusPanel(i + 1)->geometry().left());
        }
        // The panels must not have forced the window wider than the 780 asked for.
        QVERIFY(form().width() <= 780);

        // Even at 1000 px the long path still does not fit, so it must be shortened in the middle.
        form().resize(1000, 400);
        QApplication::processEvents();
        auto *pathPanel = qobject_cast<app::StatusPanel *>(form().statusPanel(4));
        QVERIFY(pathPanel);
        const QString shown = pathPanel->shownText();
        // U+2026 is the horizontal ellipsis; its presence shows the path was shortened rather than
        // clipped.
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        // The start of the path and the file name at its end both survive; only folders in between
        // are removed.
        QVERIFY2(shown.startsWith(QStringLiteral("/home")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("/документ.rtf")), qPrintable(shown));
        QVERIFY(form().width() <= 1000);

        // In the window's own size the file name stays whole, the folders
        // give way.
        form().resize(798, 400);
        // A shorter path, so at this width only folders need to give way and the file name ends
        // the shown text.
        form().statusPanel(4)->setText(QStringLiteral("/tmp/velto-e2e-x1y2z3/письма/письмо.rtf"));
        QApplication::processEvents();
        QVERIFY2(pathPanel->shownText().endsWith(QStringLiteral("/письмо.rtf")),
                 qPrintable(pathPanel->shownText()));
    }

    // A path fits its width with the file name whole wherever it can.
    void pathElision_data() {
        // The input path, the width given in units of one ellipsis-plus-name string, and the text
        // the result must end with.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("nameWidths");
        QTest::addColumn<QString>("shownEnd");
        // Ten units leave plenty of room, so the path comes back unchanged.
        QTest::newRow("fits") << "/a/b.rtf" << 10 << "/a/b.rtf";
        QTest::newRow("folders shortened")
            << "/home/user/очень/длинная/папка/письмо.rtf" << 2 << "/письмо.rtf";
        // One unit is exactly the width of "…/письмо.rtf" plus 4 px, so only the ellipsis and the
        // file name fit; the 60-character folder is dropped.
        QTest::newRow("only the name") << "/" + QString(60, 'd') + "/письмо.rtf" << 1
                                       << QString(QChar(0x2026)) + "/письмо.rtf";
        // Even the file name is wider than the width, so the name itself is shortened, keeping its
        // last letter and extension.
        QTest::newRow("name too long") << "/tmp/" + QString(80, 'n') + ".rtf" << 1 << "n.rtf";
        // A bare name with no folder is shortened the same way.
        QTest::newRow("no folder") << QString(80, 'n') + ".txt" << 1 << "n.txt";
    }
    void pathElision() {
        QFETCH(QString, path);
        QFETCH(int, nameWidths);
        QFETCH(QString, shownEnd);
        const QFontMetrics metrics(QApplication::font());
        // Worked example: with nameWidths 2, the width is twice the advance of "…/письмо.rtf" plus
        // 4 px, which leaves room for some folders but not for the whole path in the "folders
        // shortened" row.
        const int width =
            nameWidths * metrics.horizontalAdvance(QStringLiteral("…/письмо.rtf")) + 4;
        const QString shown = app::elidePath(path, metrics, width);
        // Whatever the row, the result must fit the width in the application font.
        QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
        QVERIFY2(shown.endsWith(shownEnd), qPrintable(shown));
        // Any change to the path must be marked by the ellipsis.
        if (shown != path)
            QVERIFY(shown.contains(QChar(0x2026)));
    }

    // Every menu and item has an access key of its own within its menu; F10
    // and Alt with a menu's letter open the menus; toolbar and menu items
    // show the desktop theme's pictures.
    void keyboardMenusAndIcons() {
        // Returns the lower-case character after the first '&', or a null QChar when the text has
        // no '&' or ends with it, which the check below counts as a missing access key.
        const auto keyOf = [](const QString &text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            return at < 0 || at + 1 >= text.size() ? QChar() : text[at + 1].toLower();
        };
        // The main window's own menus: not those inside the windows it owns
        // (the calendar's month list).
        const auto windowOf = [](QWidget *w) {
            while (qobject_cast<QMenu *>(w)) w = w->parentWidget();
            return w ? w->window() : nullptr;
        };
        // The first group is the menu bar's own top-level items; each menu of this window then
        // adds its items as a further group.
        QList<QList<QAction *>> groups{form().menuBar()->actions()};
        for (QMenu *m : form().findChildren<QMenu *>())
            if (m->objectName() != QLatin1String("miRecent") && windowOf(m) == &form())
                groups << m->actions();
        for (const QList<QAction *> &group : std::as_const(groups)) {
            QSet<QChar> keys;
            for (QAction *a : group) {
                // Separators and items without text need no key.
                if (a->isSeparator() || a->text().isEmpty())
                    continue;
                const QChar key = keyOf(a->text());
                QVERIFY2(!key.isNull(), qPrintable(a->text()));
                // Keys are compared after lower-casing, so "&a" and "&A" in one menu count as a
                // clash.
                QVERIFY2(!keys.contains(key), qPrintable(a->text()));
                keys.insert(key);
            }
        }
        QCOMPARE(form().commands()->actionNamed("miFile")->text(), QString("&Файл"));

        form().show();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QMenu *file = form().commands()->menuNamed("miFile");
        // F10 must open the first menu, File.
        QTest::keyClick(&form(), Qt::Key_F10);
        QTRY_VERIFY(file->isVisible());
        // The first Escape closes the menu; the second takes the focus off the menu bar. Only then
        // is the menu hidden.
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(form().menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QMenu *edit = form().commands()->menuNamed("miEdit");
        // The key code is the Unicode value of the Cyrillic letter П. Press and release are sent
        // separately with Alt held, which must open the Edit menu ("Правка").
        const auto keyP = Qt::Key(QChar(u'П').unicode());
        QTest::sendKeyEvent(QTest::Press, editor(), keyP, QStringLiteral("п"), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, editor(), keyP, QStringLiteral("п"), Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        // Alt with a letter no menu has types nothing.
        QTest::keyClick(editor(), Qt::Key_V, Qt::AltModifier);
        QVERIFY(editor()->toPlainText().isEmpty());

        // Icon names are desktop theme names; the toolbar button and the menu item for opening
        // share one.
        QCOMPARE(action("ToolButton2")->icon().name(), QString("document-open"));
        QCOMPARE(action("ToolButton11")->icon().name(), QString("format-text-bold"));
        QCOMPARE(action("miOpen")->icon().name(), QString("document-open"));
        // A non-null 22×22 pixmap shows the theme actually supplies the picture, not just its
        // name.
        QVERIFY(!action("miOpen")->icon().pixmap(22, 22).isNull());
    }

    // Each font family once, by its own name, never by foundry.
    void fontList() {
        // The font family combo box is found by its object name.
        auto *fonts = form().findChild<QComboBox *>(QStringLiteral("sCombo1"));
        QVERIFY(fonts && fonts->count() > 0);
        QStringList names;
        for (int i = 0; i < fonts->count(); ++i) names << fonts->itemText(i);
        // Qt's font database names a family with its foundry in the form "Family [Foundry]", so "
        // [" would mean a foundry-qualified entry.
        for (const QString &name : std::as_const(names))
            QVERIFY2(!name.contains(QLatin1String(" [")), qPrintable(name));
        // A set built from the list is as large as the list only when no family appears twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    void startUpState() {
        QCOMPARE(form().windowTitle(), QString("Текстовый редактор Velto"));
        QCOMPARE(form().pageControl()->count(), 1);
        // The main sheet's caption ends in a single space.
        QCOMPARE(form().pageControl()->tabText(0), QString("Главный лист "));
        // The main sheet's tab has no close button on either side, so it cannot be closed from the
        // tab bar.
        QVERIFY(!form().pageControl()->tabBar()->tabButton(0, QTabBar::RightSide));
        QVERIFY(!form().pageControl()->tabBar()->tabButton(0, QTabBar::LeftSide));
        QCOMPARE(form().statusPanel(4)->text(), QString());
        // ToolButton4 is enabled only while there is more than one sheet, as sheetCreation checks,
        // so it starts disabled.
        QVERIFY(!action("ToolButton4")->isEnabled());
        QVERIFY(editor()->isEmpty());
        // The window's minimum size is fixed at 615×315.
        QCOMPARE(form().minimumSize(), QSize(615, 315));
        // The ruler starts hidden on a fresh profile; the formatting panel shows.
        QVERIFY(form().ruler().isHidden());
        QVERIFY(!form().formattingPanel().isHidden());
    }

    void commandTables_data() {
        // The action's object name, the caption as shownCaption reduces it, its shortcut in
        // portable text ("" for none), and whether it is enabled.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // 1 means enabled and 0 disabled at start.
        QTest::addColumn<int>("enabled");  // -1: belongs to another window's commands

        QTest::newRow("new") << "miNewDocument"
                             << "Новый документ"
                             << "Ctrl+N" << 1;
        QTest::newRow("open") << "miOpen"
                              << "Открыть"
                              << "Ctrl+O" << 1;
        QTest::newRow("save") << "miSave"
                              << "Сохранить"
                              << "Ctrl+S" << 1;
        QTest::newRow("info") << "miFileInfo"
                              << "Информация о файле"
                              << "Ctrl+I" << -1;
        QTest::newRow("print setup") << "N98"
                                     << "Настройки печати"
                                     << "Ctrl+Alt+P" << 0;
        QTest::newRow("exit") << "miExit"
                              << "Выход"
                              << "Ctrl+Del" << 1;
        QTest::newRow("undo") << "N75"
                              << "Отменить"
                              << "Ctrl+Z" << 1;
        QTest::newRow("redo") << "N76"
                              << "Повторить"
                              << "Ctrl+Y" << 1;
        QTest::newRow("cut") << "N78"
                             << "Вырезать"
                             << "Ctrl+X" << 1;
        QTest::newRow("copy") << "N79"
                              << "Копировать"
                              << "Ctrl+C" << 1;
        QTest::newRow("paste") << "N80"
                               << "Вставить"
                               << "Ctrl+V" << 1;
        QTest::newRow("delete") << "N81"
                                << "Удалить"
                                << "Del" << 1;
        QTest::newRow("replace") << "N82"
                                 << "Заменить"
                                 << "Ctrl+H" << -1;
        QTest::newRow("refresh") << "N83"
                                 << "Обновить"
                                 << "Ctrl+U" << 1;
        QTest::newRow("select all") << "N84"
                                    << "Выделить все"
                                    << "Ctrl+A" << 1;
        QTest::newRow("find") << "miFindText"
                              << "Найти в тексте"
                              << "Ctrl+F" << -1;
        QTest::newRow("google") << "miGoogle"
                                << "Google"
                                << "Ctrl+T" << -1;
        QTest::newRow("date") << "N61"
                              << "Дата и время"
                              << "F5" << -1;
        QTest::newRow("win to dos") << "WinDos1"
                                    << "Win ->  Dos"
                                    << "" << -1;
        QTest::newRow("run") << "N146"
                             << "Запуск программы"
                             << "F9" << 0;
        QTest::newRow("graph") << "N29"
                               << "Velto Graph"
                               << "Shift+F2" << 0;
        QTest::newRow("encryption") << "N28"
                                    << "Шифрование"
                                    << "Shift+F3" << 1;
        QTest::newRow("sheets") << "miSheetNames"
                                << "Название листов"
                                << "Ctrl+Alt+N" << 1;
        QTest::newRow("ruler") << "miRuler"
                               << "Разметка"
                               << "Ctrl+Alt+R" << 1;
        // This row expects a tab and a key name inside the caption itself and no shortcut on the
        // action.
        QTest::newRow("layout ru") << "miLayoutRu"
                                   << "Русский язык\tCtrl+Alt+R"
                                   << "" << 1;
        QTest::newRow("layout en") << "miLayoutEn"
                                   << "Английский язык"
                                   << "Ctrl+Alt+E" << 1;
        QTest::newRow("help") << "N8"
                              << "Справка"
                              << "F1" << 0;
        QTest::newRow("updates") << "miCheckUpdates"
                                 << "Проверить обновления"
                                 << "Ctrl+D" << 0;
        // Recent-file entries are created under numbered names; this row checks the tenth.
        QTest::newRow("recent") << "acReopenAction10"
                                << "Недавний"
                                << "" << 1;
        QTest::newRow("toolbar style item") << "N111"
                                            << "Зачекнутый курсив"
                                            << "" << -1;
        QTest::newRow("popup select all") << "N121"
                                          << "Выделить все"
                                          << "" << 1;
        QTest::newRow("copy path") << "miCopyPath"
                                   << "Копировать путь"
                                   << "Ctrl+Alt+C" << 1;
    }

    void commandTables() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(int, enabled);
        // Every row's name must exist; the returned pointer is used unchecked.
        QAction *a = form().commands()->actionNamed(name);
        QCOMPARE(app::shownCaption(a->text()), caption);
        // PortableText gives the same text on every platform, so "Ctrl+Alt+P" compares the same
        // everywhere.
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
        // Rows marked -1 skip the enabled check.
        if (enabled >= 0)
            QCOMPARE(a->isEnabled(), enabled == 1);
        // The lookup name must also be the action's object name.
        QCOMPARE(a->objectName(), name);
    }

    void menuBarAndToolBarOrder() {
        QStringList menus;
        // Only visible top-level menus are listed, so menus that are hidden do not count toward
        // the order.
        for (QAction *a : form().menuBar()->actions())
            if (a->isVisible())
                menus << app::shownCaption(a->text());
        QCOMPARE(menus, (QStringList{"Файл", "Правка", "Вставка", "Форматирование", "Кодировка",
                                     "Дополнительно", "О программе", "[Статус версии]"}));
        QStringList hints;
        // Separators become "|" so that the grouping of the buttons is checked along with their
        // order.
        for (QAction *a : form().commands()->toolBar()->actions())
            hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        QCOMPARE(hints, (QStringList{"Новый документ",
                                     "Открыть документ",
                                     "Сохранить документ",
                                     "Удалить лист",
                                     "Добавить лист",
                                     "|",
                                     "Вырезать",
                                     "Копировать",
                                     "Вставить",
                                     "Шрифт",
                                     "Цвет текста",
                                     "|",
                                     "Выравнивание текста",
                                     "|",
                                     "Стиль шрифта",
                                     "|",
                                     "Найти в тексте",
                                     "Найти в файле",
                                     "Шифрование",
                                     "Прокрутить текст(Вниз)",
                                     "Прокрутить текст(Наверх)",
                                     "Настройки",
                                     "Печать",
                                     "Выход"}));
        // Every toolbar button is reachable by its name for screen readers.
        for (QAction *a : form().commands()->toolBar()->actions())
            if (!a->isSeparator())
                QCOMPARE(form().commands()->toolBar()->widgetForAction(a)->accessibleName(),
                         a->toolTip());
        // The font-style button opens the style popup menu.
        QCOMPARE(form().commands()->toolButtonNamed("ToolButton11")->menu()->objectName(),
                 QString("ShriftStylePopup"));
    }

    void sheetCreation_data() {
        // The name typed, the sheet count afterwards, the caption of the current tab, and the
        // message texts shown.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("messages");

        // A new sheet's caption is its name padded with trailing spaces, unlike the main sheet's.
        QTest::newRow("named") << "Заметки" << 2 << "Заметки         " << QStringList();
        QTest::newRow("design name") << "Новый лист" << 2 << "Новый лист         " << QStringList();
        // An empty name adds no sheet: the main sheet stays current and one warning is shown.
        QTest::newRow("empty name")
            << "" << 1 << "Главный лист " << QStringList{"Введите имя листа!!!"};
    }

    void sheetCreation() {
        QFETCH(QString, name);
        QFETCH(int, sheets);
        QFETCH(QString, caption);
        QFETCH(QStringList, messages);
        // Collects the messages shown from here on, so the check below sees only those caused by
        // newSheet.
        Messages m;
        newSheet(name);
        QCOMPARE(form().pageControl()->count(), sheets);
        QCOMPARE(form().pageControl()->tabText(form().pageControl()->currentIndex()), caption);
        QCOMPARE(m.texts(), messages);
        // The delete-sheet button follows the sheet count: enabled only with two or more sheets.
        QCOMPARE(action("ToolButton4")->isEnabled(), sheets > 1);
        // Unlike the main sheet, an added sheet has a close button; the side depends on the style,
        // so either side counts.
        if (sheets > 1)
            QVERIFY(form().pageControl()->tabBar()->tabButton(1, QTabBar::RightSide) ||
                    form().pageControl()->tabBar()->tabButton(1, QTabBar::LeftSide));
    }

    void newDocument_data() {
        // The text typed first, the answer queued, the number of questions expected, the sheet
        // count afterwards and the main sheet's final text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("mainText");

        // An empty sheet is reused without any question.
        QTest::newRow("empty sheet") << "" << int(Answer::Yes) << 0 << 1 << "";
        // Yes clears the main sheet in place.
        QTest::newRow("yes clears") << "abc" << int(Answer::Yes) << 1 << 1 << "";
        // No keeps the text and opens the new document on an added sheet.
        QTest::newRow("no adds a sheet") << "abc" << int(Answer::No) << 1 << 2 << "abc";
        // Cancel leaves everything as it was.
        QTest::newRow("cancel") << "abc" << int(Answer::Cancel) << 1 << 1 << "abc";
    }

    void newDocument() {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(int, asked);
        QFETCH(int, sheets);
        QFETCH(QString, mainText);
        type(text);
        Messages m;
        // The answer is queued before the command runs, so the question it triggers receives it.
        m.answers << Answer(answer);
        action("miNewDocument")->trigger();
        QCOMPARE(m.shown.size(), asked);
        if (asked) {
            QCOMPARE(m.shown.first().text,
                     QString("Этот лист НЕ пуст\r\nСоздать новый документ в этом листе???"));
            QCOMPARE(m.shown.first().caption, QString("Velto Message Service"));
        }
        QCOMPARE(form().pageControl()->count(), sheets);
        // The main sheet stays at index 0 in every row, so its text shows what the answer did.
        QCOMPARE(sheets_at(0)->editor()->Text(), mainText);
    }

    void renameProtectLock() {
        Messages m;
        form().mainPanel()->nameEdit()->setText("Имя");
        // Renaming shows the main panel; its Button3 then applies the name from the name field.
        action("miRenameSheet")->trigger();
        QVERIFY(form().mainPanel()->isVisible());
        // invokeMethod on an object in the same thread calls click() directly, so the rename is
        // done before the next line checks it.
        QMetaObject::invokeMethod(form().mainPanel()->findChild<QPushButton *>("Button3"), "click");
        // A renamed tab gets the name exactly as typed, with no trailing spaces.
        QCOMPARE(form().pageControl()->tabText(0), QString("Имя"));

        // Each protect adds the note to the title again, so two triggers leave it there twice.
        action("miProtect")->trigger();
        action("miProtect")->trigger();
        const QString note = "  !Текст во вкладке \"Имя\" защищен от записи !";
        QCOMPARE(form().windowTitle(), "Текстовый редактор Velto" + note + note);
        QVERIFY(editor()->isReadOnly());
        // Unprotecting makes the editor writable again but leaves the title as it was.
        action("miUnprotect")->trigger();
        QVERIFY(!editor()->isReadOnly());
        QCOMPARE(form().windowTitle(), "Текстовый редактор Velto" + note + note);

        // The first lock is answered No and must leave the sheet usable; the second is answered
        // Yes and disables the editor.
        m.answers << Answer::No << Answer::Yes;
        action("miLockSheet")->trigger();
        QVERIFY(editor()->isEnabled());
        action("miLockSheet")->trigger();
        QVERIFY(!editor()->isEnabled());
        // Unprotecting does not undo a lock: the editor stays disabled.
        action("miUnprotect")->trigger();
        QVERIFY(!editor()->isEnabled());
        QCOMPARE(m.texts().last(), QString("Разблокировать лист не получится!Вы уверены?!"));
    }

    void deleteSheetShowsTheLastOne() {
        Messages m;
        // Sheets are now main, A and B, with B current.
        newSheet("A");
        newSheet("B");
        // Selects A; deleting it must leave B current, now at index 1.
        form().pageControl()->setCurrentIndex(1);
        action("ToolButton4")->trigger();
        QCOMPARE(form().pageControl()->count(), 2);
        QCOMPARE(form().pageControl()->currentIndex(), 1);
        QCOMPARE(form().pageControl()->tabText(1), QString("B         "));
        // Deleting B leaves only the main sheet, so the button turns off.
        action("ToolButton4")->trigger();
        QCOMPARE(form().pageControl()->count(), 1);
        QVERIFY(!action("ToolButton4")->isEnabled());
        QVERIFY(m.shown.isEmpty());  // empty sheets go without a question
    }

    // Each sheet keeps its own file; removing a sheet before others never
    // lets a sheet show another sheet's path.
    void perSheetPaths() {
        Messages m;
        // The main sheet gets a path too, so three sheets carry three different files.
        sheets_at(0)->setFilePath("/docs/main.rtf");
        Sheet *a = newSheet("A");
        a->setFilePath("/docs/a.txt");
        Sheet *b = newSheet("B");
        b->setFilePath("/docs/b.txt");
        // Status panel 4 shows the path of the active sheet.
        QCOMPARE(form().statusPanel(4)->text(), QString("/docs/b.txt"));
        form().pageControl()->setCurrentWidget(a);
        QCOMPARE(form().statusPanel(4)->text(), QString("/docs/a.txt"));
        // Closes A, which sits before B; B moves to index 1 and must still show its own path.
        QVERIFY(sheets().closeSheet(1));
        form().pageControl()->setCurrentWidget(b);
        QCOMPARE(form().statusPanel(4)->text(), QString("/docs/b.txt"));
        Sheet *c = newSheet("C");
        // A new sheet has no file yet, so the panel empties instead of keeping the previous
        // sheet's path.
        QCOMPARE(form().statusPanel(4)->text(), QString());
        Q_UNUSED(c);
        store::Group g;
        // The store lists sheet paths by position: "0" for the main sheet and "1" for B, now
        // second. C has no path and A is gone, so no third value exists.
        QCOMPARE(g.valueNames("Velto\\Sections"), (QStringList{"0", "1"}));
        QCOMPARE(g.readValue("Velto\\Sections", "1"), QString("/docs/b.txt"));
    }

    // Modified means the text or its formatting changed since the last load
    // or save; moving the caret or detecting links changes nothing.
    void modifiedRule() {
        Sheet *sheet = sheets_at(0);
        QVERIFY(!sheet->isModified());
        // The text contains a link so that link detection, run below, has something to find.
        type("see www.example.org now");
        QVERIFY(sheet->isModified());
        // Clears the flag by hand, standing in for a save.
        sheet->setModified(false);
        editor()->setSelStart(2);
        editor()->enableLinkDetection();
        // Lets any queued link-detection work run before the flag is checked.
        QCoreApplication::processEvents();
        QVERIFY(!sheet->isModified());
        // Selects three characters so the bold style applies to real text and counts as a
        // formatting change.
        editor()->setSelLength(3);
        editor()->SelAttributes().setStyle(editing::FontStyle::Bold);
        QVERIFY(sheet->isModified());
    }

    void linkOpensOnce() {
        QList<QUrl> opened;
        // Replaces the opener so the test records the URLs instead of launching a browser.
        sheets().setUrlOpener([&opened](const QUrl &u) { opened << u; });
        type("go to www.example.org today");
        emit editor()->linkPressed(6, 15);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://www.example.org")});
        // The pressed link also becomes the selection.
        QCOMPARE(editor()->SelText(), QString("www.example.org"));
    }

    void closeQuestions_data() {
        // The answers queued, in order; what the installed save handler reports; the questions
        // expected; and whether the window closes.
        QTest::addColumn<QList<int>>("answers");
        // 0 means the handler fails and 1 that it saves and clears the modified flag.
        QTest::addColumn<int>("saveResult");  // -1: the save dialog is cancelled
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");

        // Two modified sheets with text are asked about; No to both lets the window close.
        QTest::newRow("no, no") << QList<int>{int(Answer::No), int(Answer::No)} << -1 << 2 << true;
        // Cancel on the first question stops the close at once, so the second sheet is never asked
        // about.
        QTest::newRow("cancel at the first") << QList<int>{int(Answer::Cancel)} << -1 << 1 << false;
        QTest::newRow("no, then cancel")
            << QList<int>{int(Answer::No), int(Answer::Cancel)} << -1 << 2 << false;
        // Without a handler, saving goes through the dialogs, which are cancelled here, so the
        // close stops after the first question.
        QTest::newRow("yes, save cancelled") << QList<int>{int(Answer::Yes)} << -1 << 1 << false;
        // A failing save keeps the sheet modified and stops the close after the first question.
        QTest::newRow("yes, save failed") << QList<int>{int(Answer::Yes)} << 0 << 1 << false;
        // Each successful save clears its flag, so two Yes answers get through both sheets.
        QTest::newRow("yes, saved")
            << QList<int>{int(Answer::Yes), int(Answer::Yes)} << 1 << 2 << true;
    }

    // Closing the program asks about every non-empty modified sheet in turn.
    void closeQuestions() {
        QFETCH(QList<int>, answers);
        QFETCH(int, saveResult);
        QFETCH(int, asked);
        QFETCH(bool, closed);
        // Four sheets: the main one and Second hold unsaved text, Empty has none, and Saved has
        // text but is marked unmodified. Only the first two should be asked about.
        type("main text");
        newSheet("Empty");
        newSheet("Second");
        type("second text");
        newSheet("Saved");
        type("saved text");
        sheets().activeSheet()->setModified(false);
        if (saveResult >= 0)
            sheets().setSaveHandler([saveResult](Sheet *s) {
                if (saveResult)
                    s->setModified(false);
                return saveResult == 1;
            });
        Messages m;
        for (int a : answers) m.answers << Answer(a);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // QWidget::close() returns whether the window accepted the close; a refusal keeps it
        // visible.
        const bool result = form().close();
        QCOMPARE(m.shown.size(), asked);
        QCOMPARE(result, closed);
        QCOMPARE(form().isVisible(), !closed);
        // Every question shown, whatever the sheet, uses the same text.
        for (const Message &msg : m.shown)
            QCOMPARE(msg.text, QString("Вы забыли сохранится!Не сохранившись вы пожалеете об "
                                       "этом.\r\nСохранить документ?"));
    }

    void tabCloseAsksAboutThatTab() {
        Sheet *a = newSheet("A");
        type("typed");
        Sheet *b = newSheet("B");
        // The first question is answered Cancel and the second No.
        QList<Answer> answers{Answer::Cancel, Answer::No};
        QList<Sheet *> inView;  // the sheet shown while each question was asked
        // A hook rather than Messages: it records which sheet is active at each question before
        // handing out the next answer.
        app::setMessageHook([&](const Message &) {
            inView << sheets().activeSheet();
            return answers.takeFirst();
        });
        // Index 1 is A, while B, the last one made, is the active sheet.
        emit form().pageControl()->tabCloseRequested(1);
        // Cancel keeps all three sheets.
        QCOMPARE(form().pageControl()->count(), 3);
        emit form().pageControl()->tabCloseRequested(1);
        // The hook is cleared at once so that it does not outlive the local list it captures.
        app::setMessageHook({});
        QCOMPARE(form().pageControl()->count(), 2);
        // Both questions were asked while A, the sheet being closed, was on view, not the active
        // B.
        QCOMPARE(inView, (QList<Sheet *>{a, a}));
        QVERIFY(!sheets().sheets().contains(a));
        // An unchanged sheet closes without a question, from wherever.
        newSheet("C");
        // B holds no typed text; it is closed through its current index after another sheet was
        // added, without a question.
        emit form().pageControl()->tabCloseRequested(form().pageControl()->indexOf(b));
        QVERIFY(!sheets().sheets().contains(b));
    }

    // Ctrl+PgDn and Ctrl+PgUp walk the sheets and go round at the ends; the
    // keyboard goes to the editor of the sheet shown, and comes back to it
    // whenever the window is active again.
    void sheetKeysAndFocus() {
        form().show();
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        Sheet *main = sheets().activeSheet();
        Sheet *a = newSheet("A");
        Sheet *b = newSheet("B");
        QCOMPARE(sheets().activeSheet(), b);
        // Sheets are main, A, B with B active. PageDown from B goes round to main, then on to A;
        // PageUp from A gives main, then goes round to B, then to A.
        const std::pair<Qt::Key, Sheet *> walk[] = {{Qt::Key_PageDown, main},
                                                    {Qt::Key_PageDown, a},
                                                    {Qt::Key_PageUp, main},
                                                    {Qt::Key_PageUp, b},
                                                    {Qt::Key_PageUp, a}};
        for (const auto &[key, expected] : walk) {
            // The key goes to whichever widget has focus; the check below requires that to be the
            // shown sheet's editor after each step.
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            QCOMPARE(sheets().activeSheet(), expected);
            QCOMPARE(QApplication::focusWidget(), expected->editor());
        }

        // Focus is moved to the font list before another window becomes active.
        form().fontList().setFocus();
        QDialog other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        // Coming back, the focus returns to the active sheet's editor (A, where the walk ended),
        // not to the font list.
        QCOMPARE(QApplication::focusWidget(), a->editor());
    }

    void exitWithCheck7() {
        Messages m;
        // Turning setup check 7 on makes exit ask for confirmation.
        live_->value(settings::setupCheck(7))->set(true);
        form().show();
        m.answers << Answer::No;
        // Answered No, the window stays.
        action("miExit")->trigger();
        QVERIFY(form().isVisible());
        QCOMPARE(m.texts(), QStringList{"Вы уверены что хотите выйти ???"});
        m.answers << Answer::Yes;
        // Answered Yes, the toolbar's ToolButton19 command hides the window.
        action("ToolButton19")->trigger();
        QVERIFY(!form().isVisible());
    }

    // The tray's icon, hint, balloon and menu; its items do what the main
    // window's commands do and are enabled while those are.
    void trayIconAndMenu() {
        auto *tray = form().findChild<app::Tray *>();
        QVERIFY(tray);
        QCOMPARE(tray->icon().toolTip(), QString("Тектовый редактор Velto"));
        QVERIFY(!tray->icon().icon().isNull());
        // The tray's context menu is the window's own "TrayPopup" menu, not a copy.
        QCOMPARE(tray->icon().contextMenu(), form().commands()->menuNamed("TrayPopup"));
        QCOMPARE(app::Tray::balloonTitle(), QString("Текстовый редактор Velto"));
        const QStringList lines = app::Tray::balloonText().split('\n');
        QCOMPARE(lines, (QStringList{"Нажмите 2 раза левую кнопку мыши на иконке Velto в трее",
                                     "для того чтобы развернуть Velto.", QString(60, '-'),
                                     "Нажмите правую кнопку мыши на иконке Velto в трее ",
                                     "для вызова контекстного меню."}));
        // The balloon separates its lines with "\n" alone.
        QVERIFY(!app::Tray::balloonText().contains('\r'));

        QStringList captions;
        // Held in a std::function so the lambda can call itself for submenus; each entry gets its
        // parents' captions joined by " > " in front.
        const std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu,
                                                                       const QString &path) {
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                // Ampersands are removed so that captions are compared without their access keys.
                captions << path + QString(a->text()).remove('&');
                if (a->menu())
                    walk(a->menu(), captions.last() + " > ");
            }
        };
        walk(form().commands()->menuNamed("TrayPopup"), QString());
        QCOMPARE(captions,
                 (QStringList{"Открыть Velto", "Инструменты", "Инструменты > Velto Graph",
                              "Инструменты > Шифрование", "Инструменты > Velto Online",
                              "Инструменты > Календарь", "Инструменты > Просмотр буфера(WinXP)",
                              "Настройки", "О программе", "[Поддержка проекта]", "Выход"}));

        QVERIFY(!action("miTrayGraph")->isEnabled());   // the picture editor is still to come
        QVERIFY(!action("miTrayOnline")->isEnabled());  // it does nothing
        QVERIFY(action("miTrayCipher")->isEnabled());
        // The tray's cipher item follows the enabled state of the main window's encryption command
        // (N28) both ways.
        action("N28")->setEnabled(false);  // as a mode withdraws it
        QVERIFY(!action("miTrayCipher")->isEnabled());
        action("N28")->setEnabled(true);
        QVERIFY(action("miTrayCipher")->isEnabled());

        Messages m;
        // With setup check 7 on, the tray's exit item asks the same confirmation as the main
        // window's exit.
        live_->value(settings::setupCheck(7))->set(true);
        form().show();
        m.answers << Answer::No;
        action("miTrayExit")->trigger();
        QCOMPARE(m.texts(), QStringList{"Вы уверены что хотите выйти ???"});
        QVERIFY(form().isVisible());
    }

    // Without a notification area a minimised window stays on the task bar;
    // the tray's "Открыть Velto" brings it back with the keyboard in the
    // active sheet.
    void minimiseWithoutTrayAndBack() {
        auto *tray = form().findChild<app::Tray *>();
        // Setup check 5 asks for minimising to the tray.
        live_->value(settings::setupCheck(5))->set(true);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // The request is honoured only when the desktop offers a system tray.
        QCOMPARE(tray->minimisesToTray(), QSystemTrayIcon::isSystemTrayAvailable());
        form().showMinimized();
        QApplication::processEvents();
        // With a tray the minimised window hides; without one it stays visible as a minimised
        // window.
        QCOMPARE(form().isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());
        // Focus goes elsewhere first, so the check below shows that restoring puts it back in the
        // editor.
        form().fontList().setFocus();
        action("miTrayShow")->trigger();
        QVERIFY(form().isVisible());
        QVERIFY(!form().isMinimized());
        // Activation arrives through the window system, hence the retrying check.
        QTRY_VERIFY(form().isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), editor());
    }

    // Each layout item switches to the language it names, where the
    // keyboard has a group of that language.
    void keyboardGroups_data() {
        // Keyboard group names, and the index expected for Russian and for English, where -1 means
        // the keyboard has no group for that language.
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("russian");
        QTest::addColumn<int>("english");
        QTest::newRow("us,ru") << QStringList{"English (US)", "Russian"} << 1 << 0;
        QTest::newRow("ru,us") << QStringList{"Russian", "English (US)"} << 0 << 1;
        // Only the language counts: German matches neither, so English finds no group.
        QTest::newRow("de,ru") << QStringList{"German", "Russian"} << 1 << -1;
        // "English (UK)" counts as English as well as "English (US)" does.
        QTest::newRow("uk only") << QStringList{"English (UK)"} << -1 << 0;
        QTest::newRow("none") << QStringList{} << -1 << -1;
    }
    void keyboardGroups() {
        QFETCH(QStringList, groups);
        QFETCH(int, russian);
        QFETCH(int, english);
        QCOMPARE(app::keyboardGroupOf(app::KeyboardLanguage::Russian, groups), russian);
        QCOMPARE(app::keyboardGroupOf(app::KeyboardLanguage::English, groups), english);
        // Off X11 the commands do nothing, quietly.
        action("miLayoutRu")->trigger();
        action("miLayoutEn")->trigger();
    }

    void closeStepsCleanUp() {
        {
            store::Group g;
            g.writeValue("Velto\\Sections", "0", "/x");
        }
        QDir().mkpath(folders::userFolder());
        // An empty file under this name is enough; the close must delete it.
        QFile version(folders::userFile("Velto.txt"));
        QVERIFY(version.open(QIODevice::WriteOnly));
        version.close();
        // A marker position that the close must write to the store.
        form().ruler().setPosition(app::Ruler::First, 40);
        form().show();
        QVERIFY(form().close());
        store::Group g;
        // The close removes the stored sheet paths, deletes the file and stores both ruler
        // markers.
        QVERIFY(!g.keyExists("Velto\\Sections"));
        QVERIFY(!QFile::exists(folders::userFile("Velto.txt")));
        QCOMPARE(g.readInteger("setup", "FormatTrackFirst", -1), 40);
        QVERIFY(g.valueExists("setup", "FormatTrackRight"));
    }

    void rulerMarkersFromTheStore_data() {
        // The marker positions written to the store before the window is built, and where the
        // ruler must place them.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("placedFirst");
        QTest::addColumn<int>("placedRight");
        QTest::newRow("inside") << 20 << 700 << 20 << 700;
        // Values beyond the window are not kept: the first marker falls back to 0 and the right
        // one is placed at 742.
        QTest::newRow("beyond the window") << 900 << 5000 << 0 << 742;
    }

    void rulerMarkersFromTheStore() {
        QFETCH(int, first);
        QFETCH(int, right);
        QFETCH(int, placedFirst);
        QFETCH(int, placedRight);
        {
            // The store is written before a separate window is built below, so its ruler reads
            // these values at construction.
            store::Group g;
            g.writeInteger("setup", "FormatTrackFirst", first);
            g.writeInteger("setup", "FormatTrackRight", right);
        }
        settings::LiveSettings live;
        // A second window, with its own settings, built after the store was written; the one from
        // init was built before.
        program::EditorWindow built = program::buildEditorWindow(live);
        TForm1 &form = *built.window;
        QCOMPARE(form.ruler().position(app::Ruler::First), placedFirst);
        QCOMPARE(form.ruler().position(app::Ruler::Right), placedRight);
    }

    void panelCommandsStoreTheirFlag() {
        // Showing the ruler stores "0" under Check21.
        action("miRuler")->trigger();
        QVERIFY(!form().ruler().isHidden());
        {
            store::Group g;
            QCOMPARE(g.readString("setup", "Check21", ""), QString("0"));
        }
        // sButton1 hides the formatting panel, which stores "1" under Check22.
        QMetaObject::invokeMethod(form().findChild<QPushButton *>("sButton1"), "click");
        QVERIFY(form().formattingPanel().isHidden());
        store::Group g;
        QCOMPARE(g.readString("setup", "Check22", ""), QString("1"));
        QCOMPARE(g.valueNames("Velto\\setup").size(), 45);  // the whole save command ran
    }

    // Menu shortcuts win over the editor's own keys, and the bare Insert key
    // makes a sheet.
    void keyboard() {
        Messages m;
        form().show();
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        editor()->setFocus();
        // Ctrl+A on an empty editor runs the menu's select-all, which answers with a message
        // without an icon instead of the editor's own selection.
        QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m.texts(), QStringList{"Нечего выделять!"});
        QCOMPARE(m.shown.first().icon, app::MessageIcon::None);

        type("abc");
        // A caret without a selection; Delete must leave the text alone.
        editor()->setSelStart(1);
        QTest::keyClick(editor(), Qt::Key_Delete);
        QCOMPARE(editor()->Text(), QString("abc"));  // Del deletes only a selection
        QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(editor()->SelLength(), 3);
        QTest::keyClick(editor(), Qt::Key_Delete);
        QCOMPARE(editor()->Text(), QString());
        // Ctrl+Z brings back the text cleared by the delete.
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor()->Text(), QString("abc"));

        // Ctrl+Alt+R is the ruler command, even with the editor focused.
        QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!form().ruler().isHidden());

        // Insert without modifiers adds a sheet.
        QTest::keyClick(editor(), Qt::Key_Insert);
        QCOMPARE(form().pageControl()->count(), 2);

        // Ctrl+Del is "Выход", also while typing: both modified sheets are asked about.
        m.shown.clear();
        // Two No answers: one for the restored "abc" on the main sheet, one for the new sheet
        // about to get "x".
        m.answers << Answer::No << Answer::No;
        editor()->typeText("x");
        QTest::keyClick(editor(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m.shown.size(), 2);
        QVERIFY(!form().isVisible());
    }

    void addonsBinding() {
        Messages m;
        // No library is found yet, so the call fails and the command reports the missing file.
        QVERIFY(app::addons::findLibrary().isEmpty());
        QVERIFY(!app::addons::callMainShow(&form()));
        action("ToolButton14")->trigger();
        QCOMPARE(m.texts(), QStringList{"Файл libTools.so не найден!"});
        QCOMPARE(m.shown.first().icon, app::MessageIcon::None);

        QDir().mkpath(folders::userFolder());
        // FIXTURE_TOOLS names a test library; copied into the user folder under the looked-up
        // name, it is loaded by the next trigger.
        QVERIFY(QFile::copy(FIXTURE_TOOLS, folders::userFile("libTools.so")));
        action("ToolButton14")->trigger();
        // The fixture counts its entry calls in a property on the window; one trigger means one
        // call.
        QCOMPARE(form().property("fixtureMainShowCalls").toInt(), 1);
        QVERIFY(form().property("fixtureLeftOverDeleted").toBool());
        // The encryption command enters the same library, raising the count to 2.
        action("N28")->trigger();
        QCOMPARE(form().property("fixtureMainShowCalls").toInt(), 2);
        QCoreApplication::processEvents();  // nothing of the unloaded library is left to run
        // After queued events run, no further message has appeared.
        QCOMPARE(m.shown.size(), 1);
        // The menu item shows only when the library existed at start.
        QVERIFY(!action("miMainAddons")->isVisible());
        settings::LiveSettings live;
        program::EditorWindow built = program::buildEditorWindow(live);
        TForm1 &second = *built.window;
        // A window built now, with the library present, shows the item.
        QVERIFY(second.commands()->actionNamed("miMainAddons")->isVisible());
    }

    void errorWindow() {
        app::TExceptBox box(live_.get());
        // The first report shows the box with the text and a newline.
        app::ErrorHandler::instance().report("A");
        QVERIFY(box.isVisible());
        QCOMPARE(box.errorText()->toPlainText(), QString("A\n"));
        app::ErrorHandler::instance().report("B");
        // A newer report goes on top, separated from the earlier text by a blank line.
        QCOMPARE(box.errorText()->toPlainText(), QString("B\n\nA\n"));
        // Continue hides the box; the report button stays disabled.
        QMetaObject::invokeMethod(box.findChild<QPushButton *>("ContinueButton"), "click");
        QVERIFY(!box.isVisible());
        QVERIFY(!box.findChild<QPushButton *>("ReportButton")->isEnabled());

        // With setup check 8 on, reports are written to ErrorLog.txt instead of showing the box.
        live_->value(settings::setupCheck(8))->set(true);
        app::ErrorHandler::instance().report("C");
        QVERIFY(!box.isVisible());
        QFile log(folders::userFile("ErrorLog.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log holds all three reports, newest first, with CRLF line ends and a blank line
        // between them.
        QCOMPARE(log.readAll(), QByteArray("C\r\n\r\nB\r\n\r\nA\r\n"));
    }

    void errorWindowClosesThroughTheQuestions() {
        Messages m;
        app::TExceptBox box(live_.get());
        // The box closes the application through the window's own close, so the unsaved-text
        // question still comes up.
        box.setCloseApplication([this] { form().close(); });
        form().show();
        type("unsaved");
        app::ErrorHandler::instance().report("boom");
        // Cancel keeps the window open; the later No lets it close without saving.
        m.answers << Answer::Cancel;
        QMetaObject::invokeMethod(box.findChild<QPushButton *>("CloseAppButton"), "click");
        QVERIFY(form().isVisible());
        m.answers << Answer::No;
        QMetaObject::invokeMethod(box.findChild<QPushButton *>("CloseAppButton"), "click");
        QVERIFY(!form().isVisible());
    }

    void commandErrorsReachTheHandlerOnce() {
        // Counts every errorReported signal from the shared handler.
        QSignalSpy spy(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        // Replaces the command's handler with one that throws.
        form().commands()->bind("miOpenInternet", [] { throw Error("Нет такого файла"); });
        action("miOpenInternet")->trigger();
        // The exception thrown by the command reaches the handler exactly once, carrying its
        // message as the first argument.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toString(), QString("Нет такого файла"));
    }

private:
    // The sheet at a given position in the sheet manager.
    Sheet *sheets_at(int i) { return sheets().sheetAt(i); }
};

int main(int argc, char **argv) {
    // The application object must exist before the test object makes any widgets.
    app::Application application(argc, argv);
    TestMainWindow test;
    // qExec runs every test slot and takes Qt Test's options from the command line.
    return QTest::qExec(&test, argc, argv);
}
#include "test_main_window.moc"
