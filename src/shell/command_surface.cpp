/*
 * Builds every command of the main window: the menu bar with its nested submenus, free-standing
 * popup menus and the toolbar. Every command passes through add, which creates a disabled QAction
 * and records it in actions_ under its object name. Submenus and popups are recorded in menus_, so
 * callers reach everything by name, and unknown names throw Error. The constructor's order
 * matters: popups must exist before the toolbar hooks its drop-down buttons to them. Icons and
 * access keys come last, because they look up or walk items that must already be built.
 */
#include "shell/command_surface.h"

#include "common/error.h"
#include "shell/icons.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace velto::app {

namespace {

// The letter after a single '&' of a caption, or a null character.
QChar accessKeyOf(const QString &text) {
    // The loop stops one short of the end, because a trailing '&' has no letter to mark. For "Save
    // && &Exit", the "&&" at index 5 is skipped as a pair, and the '&' at index 8 yields 'e'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // The key comes back lowercased, so that it compares equal to the keys assignAccessKeys
        // builds.
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;  // "&&" is a literal ampersand
    }
    // A null QChar means the caption has no marker; callers test it with isNull.
    return {};
}

// Gives every item of one menu its own access key, marking a letter of the
// caption that no other item there uses: the first letters of words first,
// then any other letter or digit, then a sign. The caption reads the same; the letter is only
// underlined.
void assignAccessKeys(const QList<QAction *> &items) {
    // Keys already written into captions are reserved first, so that no generated key can collide
    // with one given by hand.
    QSet<QChar> taken;
    for (const QAction *a : items)
        if (const QChar key = accessKeyOf(a->text()); !key.isNull())
            taken.insert(key);
    for (QAction *a : items) {
        const QString text = a->text();
        // A caption holding any '&' is left alone, even one with no key, such as a literal "&&" or
        // a trailing '&'. Inserting another marker could change how the existing ampersands read.
        if (a->isSeparator() || text.isEmpty() || !accessKeyOf(text).isNull() ||
            text.contains(QLatin1Char('&')))
            continue;
        // The candidates are listed in order of preference, and a position already listed is not
        // added twice. For "Copy" after "Cut" has taken 'c', the list is [0, 1, 2, 3]. Index 0 is
        // skipped, and 'o' at index 1 becomes the key.
        QList<qsizetype> candidates;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].isLetterOrNumber() && (i == 0 || !text[i - 1].isLetterOrNumber()))
                candidates << i;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].isLetterOrNumber() && !candidates.contains(i))
                candidates << i;
        // "C#" beside "C++": a sign can carry the key when no letter is free.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!text[i].isLetterOrNumber() && !text[i].isSpace())
                candidates << i;
        // When every candidate is already taken, the loop ends without a break and the item gets
        // no key.
        for (qsizetype i : std::as_const(candidates)) {
            // The key is lowercased so that 'C' and 'c' count as the same key, as accessKeyOf
            // reports them.
            const QChar key = text[i].toLower();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            // The marker goes just before the chosen character: "Copy" with i = 1 becomes "C&opy".
            a->setText(text.left(i) + QLatin1Char('&') + text.mid(i));
            break;
        }
    }
}

}  // namespace

// Maps a 0-based index to one of ten fixed ids. The array is indexed directly, so index must lie
// in 0..9.
CommandId CommandId::recent(int index) {
    static constexpr CommandId entries[] = {"acReopenAction1", "acReopenAction2", "acReopenAction3",
                                            "acReopenAction4", "acReopenAction5", "acReopenAction6",
                                            "acReopenAction7", "acReopenAction8", "acReopenAction9",
                                            "acReopenAction10"};
    return entries[index];
}

// Each '&' that has a character after it is dropped, and that next character is kept as it is.
// "C&opy" reads "Copy", and "A&&B" reads "A&B". A lone trailing '&' stays.
QString shownCaption(const QString &text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The surface is a child of the window, so it lives exactly as long as the window.
CommandSurface::CommandSurface(QMainWindow *window) : QObject(window), window_(window) {
    // The icon theme is settled before the toolbar and setMenuIcons ask it for icons.
    ensureIconTheme();
    buildMainMenu();
    buildPopups();
    buildToolBar();
    // This runs after all three builders, since action() throws for any name not yet added.
    setMenuIcons();
    // The menu bar's top-level captions share one set of keys, among them the status item placed
    // on the bar. Each menu in menus_, popups included, then gets its own separate set.
    assignAccessKeys(window_->menuBar()->actions());
    // The recent documents are named by their paths, set as the list changes.
    for (QMenu *m : std::as_const(menus_))
        if (m->objectName() != QLatin1String("miRecent"))
            assignAccessKeys(m->actions());

    // F10 opens the menu bar, as in every desktop program (Alt alone does so
    // through the application's style).
    auto *menuKey = new QAction(window_);
    // This action is attached to the window but is not recorded in actions_, so action() cannot
    // find it.
    menuKey->setObjectName(QStringLiteral("miMenuBarKey"));
    menuKey->setShortcut(Qt::Key_F10);
    // With WindowShortcut the key works whenever the main window is active, whichever child has
    // focus.
    menuKey->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(menuKey);
    // The first top-level entry that is visible and enabled is activated. Hidden menus, such as
    // the programmer menu, are passed over.
    connect(menuKey, &QAction::triggered, this, [this] {
        QMenuBar *bar = window_->menuBar();
        for (QAction *a : bar->actions()) {
            if (a->isVisible() && a->isEnabled()) {
                bar->setActiveAction(a);
                return;
            }
        }
    });
}

// Unlike the toolbar, a menu item with no theme icon simply gets no icon; there is no glyph to
// fall back on.
void CommandSurface::setMenuIcons() {
    // The same standard pictures as the toolbar's, for the items whose meaning
    // a standard icon names.
    const struct {
        CommandId name;
        const char *icon;
    } icons[] = {
        {"miNewDocument", "document-new"},
        {"miOpen", "document-open"},
        {"miSave", "document-save"},
        {"miSaveAs", "document-save-as"},
        {"miFileInfo", "document-properties"},
        {"N97", "document-print"},
        {"N186", "document-print-preview"},
        {"miExit", "application-exit"},
        {"N75", "edit-undo"},
        {"N76", "edit-redo"},
        {"N78", "edit-cut"},
        {"N79", "edit-copy"},
        {"N80", "edit-paste"},
        {"N81", "edit-delete"},
        {"N82", "edit-find-replace"},
        {"N83", "view-refresh"},
        {"N84", "edit-select-all"},
        {"miFindText", "edit-find"},
        {"miFindFile", "system-search"},
        {"N71", "insert-image"},
        {"N50", "format-justify-left"},
        {"N51", "format-justify-center"},
        {"N52", "format-justify-right"},
        {"N41", "format-text-color"},
        {"N46", "preferences-desktop-font"},
        {"N19", "preferences-system"},
        {"N28", "dialog-password"},
        {"N157", "format-justify-left"},
        {"N159", "format-justify-center"},
        {"N158", "format-justify-right"},
        {"N133", "format-justify-left"},
        {"N134", "format-justify-center"},
        {"N135", "format-justify-right"},
        {"miCopyPath", "edit-copy"},
        {"miFileProperties", "document-properties"},
    };
    // Every name in the table must already exist, or action() throws from inside the constructor.
    for (const auto &[name, icon] : icons) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
        if (!themed.isNull())
            action(name)->setIcon(themed);
    }
}

QAction *CommandSurface::actionNamed(const QString &name) const {
    // QHash::value yields nullptr for a missing name, and that is turned into an Error naming the
    // command.
    QAction *a = actions_.value(name);
    if (!a)
        throw Error(QStringLiteral("Нет команды «%1».").arg(name));
    return a;
}

QMenu *CommandSurface::menuNamed(const QString &name) const {
    QMenu *m = menus_.value(name);
    if (!m)
        throw Error(QStringLiteral("Нет меню «%1».").arg(name));
    return m;
}

QToolButton *CommandSurface::toolButtonNamed(const QString &name) const {
    // An unknown name throws through actionNamed. A known action that is not on the toolbar has no
    // widget, so the result is then nullptr.
    return qobject_cast<QToolButton *>(toolBar_->widgetForAction(actionNamed(name)));
}

QAction *CommandSurface::add(QMenu *menu, CommandId name, const QString &caption,
                             const QString &shortcut) {
    // The window owns every action, including those of popups and toolbar buttons.
    auto *a = new QAction(caption, window_);
    a->setObjectName(name);
    // PortableText reads strings such as "Ctrl+Alt+P" in the fixed English form, whatever the
    // user's locale.
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    // Items stay disabled until bind enables them.
    a->setEnabled(false);
    // A null menu only records the action. Toolbar buttons and the status item are placed on their
    // widgets by the caller.
    if (menu)
        menu->addAction(a);
    // A name added twice replaces the earlier entry here. The earlier action stays in its menu but
    // can no longer be reached by name.
    actions_.insert(name, a);
    return a;
}

void CommandSurface::addItems(QMenu *menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem &item : items) {
        // A MenuItem whose name is null becomes a separator, and its caption is ignored.
        if (!item.name.isNull())
            add(menu, item.name, item.caption);
        else
            menu->addSeparator();
    }
}

QMenu *CommandSurface::submenu(QMenu *parent, CommandId name, const QString &caption) {
    // A null parent makes a top-level menu on the menu bar.
    QMenu *m = parent ? parent->addMenu(caption) : window_->menuBar()->addMenu(caption);
    m->setObjectName(name);
    // The submenu's own item goes by the same name, so that modes can hide or
    // disable it like any other item.
    m->menuAction()->setObjectName(name);
    // The menu action is not disabled, unlike the items add creates, so every submenu starts
    // usable.
    actions_.insert(name, m->menuAction());
    menus_.insert(name, m);
    return m;
}

// A popup is attached to nothing and is recorded only in menus_, so action() on its name throws.
QMenu *CommandSurface::popup(CommandId name) {
    auto *m = new QMenu(window_);
    m->setObjectName(name);
    menus_.insert(name, m);
    return m;
}

void CommandSurface::buildMainMenu() {
    QMenu *file = submenu(nullptr, "miFile", QStringLiteral("Файл"));
    add(file, "miNewDocument", "Новый документ", "Ctrl+N");
    add(file, "miOpen", "Открыть", "Ctrl+O");
    add(file, "miOpenInternet", "Открыть в интернете");
    add(file, "miSave", "Сохранить", "Ctrl+S");
    add(file, "miSaveAs", "Сохранить как...");
    file->addSeparator();
    add(file, "miFileInfo", "Информация о файле", "Ctrl+I");
    QMenu *send = submenu(file, "N192", "Отправить");
    add(send, "miSendMail", "По почте");
    add(send, "miSendArchive", "В архив");
    add(send, "miSendFolder", "В папку");
    QMenu *recent = submenu(file, "miRecent", "Недавние документы");
    // Ten hidden placeholder entries are created here; their captions are set, and they are shown,
    // as the recent list changes.
    for (int n = 1; n <= 10; ++n)
        add(recent, CommandId::recent(n - 1), "Недавний")->setVisible(false);
    file->addSeparator();
    add(file, "N97", "Печать", "Ctrl+P");
    add(file, "N98", "Настройки печати", "Ctrl+Alt+P");
    add(file, "N186", "Предварительный просмотр");
    add(file, "N99", "Параметры страницы");
    file->addSeparator();
    add(file, "miExit", "Выход", "Ctrl+Del");

    QMenu *edit = submenu(nullptr, "miEdit", "Правка");
    add(edit, "N75", "Отменить", "Ctrl+Z");
    add(edit, "N76", "Повторить", "Ctrl+Y");
    edit->addSeparator();
    add(edit, "N78", "Вырезать", "Ctrl+X");
    add(edit, "N79", "Копировать", "Ctrl+C");
    add(edit, "N80", "Вставить", "Ctrl+V");
    add(edit, "N81", "Удалить", "Del");
    edit->addSeparator();
    add(edit, "N82", "Заменить", "Ctrl+H");
    add(edit, "N83", "Обновить", "Ctrl+U");
    add(edit, "N84", "Выделить все", "Ctrl+A");
    QMenu *findIn = submenu(edit, "miFindIn", "Найти в");
    add(findIn, "miFindText", "Найти в тексте", "Ctrl+F");
    add(findIn, "miFindFile", "Найти в файле", "Ctrl+Alt+F");
    add(findIn, "miGoogle", "Google", "Ctrl+T");

    QMenu *insert = submenu(nullptr, "N3", "Вставка");
    add(insert, "N61", "Дата и время", "F5");
    QMenu *markers = submenu(insert, "N62", "Маркер");
    add(markers, "N63", "Включить маркеры");
    add(markers, "N64", "Выключить маркеры");
    QMenu *numbering = submenu(insert, "N65", "Нумерация строк");
    add(numbering, "N66", "Цифры");
    add(numbering, "N67", "Буквы(Маленькие английские)");
    add(numbering, "N69", "Буквы(Большие английские)");
    add(numbering, "N70", "Римские цифры(Большие)");
    add(numbering, "N155", "Римские цифры(Маленькие)");
    add(insert, "N71", "Изображение");
    add(insert, "N72", "Символ");
    insert->addSeparator();
    add(insert, "XP1", "Посмотреть содержимое буфера(XP)");
    add(insert, "N74", "Очистить буфер обмена");

    QMenu *format = submenu(nullptr, "miFormat", "Форматирование");
    QMenu *align = submenu(format, "N40", "Выровнять текст");
    add(align, "N50", "По левому краю");
    add(align, "N51", "По центру");
    add(align, "N52", "По правому краю");
    format->addSeparator();
    add(format, "N41", "Цвет текста");
    add(format, "N42", "Цвет заливки");
    add(format, "N44", "Цвет фона");
    format->addSeparator();
    QMenu *style = submenu(format, "N43", "Стиль шрифта");
    addItems(style, {{"N53", "Обычный"},
                     {"N54", "Курсив"},
                     {"N55", "Подчеркнутый"},
                     {"N56", "Зачеркнутый"},
                     {nullptr, nullptr},
                     {"N58", "Зачеркнутый жирный"},
                     {"N151", "Подчеркнутый жирный"},
                     {"N152", "Жирный курсив"},
                     {"N153", "Подчеркнутый курсив"},
                     {"N154", "Зачеркнутый курсив"}});
    add(format, "N46", "Шрифт");
    QMenu *wrap = submenu(format, "miWordWrap", "Перенос по словам");
    add(wrap, "N59", "Включить");
    add(wrap, "N60", "Отключить");
    QMenu *count = submenu(format, "miWordCount", "Подсчет слов");
    // The menu's own item is disabled, so its two items cannot be reached through it, although
    // their shortcuts still belong to the window's actions.
    count->menuAction()->setEnabled(false);  // nothing ever enables it
    add(count, "miCountWords", "Считать слова", "Ctrl+Shift+F1");
    add(count, "miNoCountWords", "Не считать слова", "Ctrl+Shift+F2");
    format->addSeparator();
    add(format, "N48", "Форматирование +");

    QMenu *coding = submenu(nullptr, "N138", "Кодировка");
    add(coding, "OEMAnsi1", "OEM -> Ansi");
    add(coding, "AnsiOEM1", "Ansi -> OEM");
    coding->addSeparator();
    add(coding, "DosWin1", "Dos -> Win");
    add(coding, "WinDos1", "Win ->  Dos");
    coding->addSeparator();
    add(coding, "Utf8Unicode1", "UTF-8 -> Unicode");
    add(coding, "UnicodeUtf81", "Unicode -> UTF-8");
    coding->addSeparator();
    add(coding, "UTF8Ansi1", "UTF-8 -> Ansi");
    add(coding, "UTF8Ansi2", "Ansi -> UTF-8");
    coding->addSeparator();
    add(coding, "UCS41", "UCS4 -> Unicode");
    add(coding, "UnicodeUCS41", "Unicode -> UCS-4");

    QMenu *programmer = submenu(nullptr, "N7", "Программист");
    programmer->menuAction()->setVisible(false);  // shown by the programmer mode
    QMenu *syntax = submenu(programmer, "N145", "Синтаксис");
    add(syntax, "HTML1", "HTML");
    syntax->addSeparator();
    add(syntax, "Other1", "Pascal");
    syntax->addSeparator();
    add(syntax, "C1", "C++");
    syntax->addSeparator();
    add(syntax, "C2", "C#");
    add(programmer, "N146", "Запуск программы", "F9");
    add(programmer, "N147", "Окно запуска программы");

    QMenu *extra = submenu(nullptr, "miExtra", "Дополнительно");
    add(extra, "N19", "Настройки");
    QMenu *modules = submenu(extra, "miModules", "Модули");
    add(modules, "N29", "Velto Graph", "Shift+F2");
    add(modules, "N28", "Шифрование", "Shift+F3");
    add(modules, "miOnline", "Velto Online", "Shift+F4");
    add(modules, "miOle", "OLE container");
    add(modules, "miNumbix", "Numbix");
    add(extra, "N200", "Сравнение файлов");
    add(extra, "N21", "Загрузка плагинов");
    QMenu *plugins = submenu(extra, "miPlugins", "Плагины");
    add(plugins, "miMainAddons", "Основные дополнения", "Shift+F1");
    add(plugins, "miFonts", "Шрифты", "Ctrl+Alt+U");
    add(plugins, "miCalculator", "Калькулятор", "Ctrl+Alt+T");
    QMenu *panels = submenu(extra, "miPanels", "Панели");
    add(panels, "miSheetNames", "Название листов", "Ctrl+Alt+N");
    add(panels, "miRuler", "Разметка", "Ctrl+Alt+R");
    add(panels, "miFormatPanel", "Форматирование", "Ctrl+Alt+Q");
    add(panels, "miGoTo", "Переход на...", "Ctrl+Alt+G");
    add(panels, "N32", "Календарь", "Ctrl+Alt+K");
    add(panels, "N22", "Удаление временных файлов");
    QMenu *layout = submenu(extra, "N26", "Переключить раскладку");
    // Its key combination is also the ruler's, which receives it: the menu
    // only shows it, so that the two never make the key ambiguous.
    add(layout, "miLayoutRu", "Русский язык\tCtrl+Alt+R");
    // This shortcut is real, unlike the one written into miLayoutRu's caption.
    add(layout, "miLayoutEn", "Английский язык", "Ctrl+Alt+E");

    QMenu *about = submenu(nullptr, "miAboutMenu", "О программе");
    add(about, "N8", "Справка", "F1");
    add(about, "N9", "Советы", "F2");
    add(about, "miChanges", "Список изменений", "F3");
    add(about, "miCheckUpdates", "Проверить обновления", "Ctrl+D");
    add(about, "miReportError", "Отправить сообщение об ошибке");
    about->addSeparator();
    add(about, "miAuthors", "Разработчики", "F7");
    add(about, "miAbout", "О программе", "F4");

    // The status item has no menu. It goes on the bar itself, after every menu, so it is the last
    // top-level entry.
    QAction *status = add(nullptr, "miVersionStatus", "[Статус версии]");
    window_->menuBar()->addAction(status);
}

void CommandSurface::buildPopups() {
    // The toolbar's drop-down buttons find "TextStylePopup" and "ShriftStylePopup" by name, which
    // is why buildPopups runs before buildToolBar.
    QMenu *main = popup("MainPopup");
    add(main, "N117", "Вырезать");
    add(main, "N118", "Копировать");
    add(main, "N119", "Вставить");
    add(main, "N120", "Обновить");
    add(main, "N121", "Выделить все");
    main->addSeparator();
    add(main, "miPopupScrollUp", "Прокрутить текст(наверх)");
    add(main, "miPopupScrollDown", "Прокрутить текст(вниз)");
    main->addSeparator();
    // Submenus of a popup are recorded in both maps, like those on the menu bar.
    QMenu *style = submenu(main, "miPopupStyle", "Стиль шрифта");
    addItems(style, {{"N126", "Обычный"},
                     {"N127", "Жирный"},
                     {"N128", "Курсив"},
                     {"N129", "Подчеркнутый"},
                     {"N130", "Зачеркнутый"},
                     {nullptr, nullptr},
                     {"N132", "Зачеркнутый жирный"},
                     {"N160", "Подчеркнутый жирный"},
                     {"N161", "Жирный курсив"},
                     {"N163", "Зачеркнутый курсив"},
                     {"N162", "Подчеркнутый курсив"}});
    QMenu *align = submenu(main, "miPopupAlign", "Выравнивание ");
    add(align, "N133", "По левому краю");
    add(align, "N134", "По центру");
    add(align, "N135", "По правому краю");
    main->addSeparator();
    // Each popup gets its own access keys in the constructor, separately from the main menus.
    add(main, "miPopupSupport", "[Поддержать проект]");

    QMenu *toolbarStyle = popup("ShriftStylePopup");
    addItems(toolbarStyle, {{"N102", "Обычный"},
                            {"N103", "Жирный"},
                            {"N104", "Курсив"},
                            {"N105", "Подчеркнутый"},
                            {"N106", "Зачеркнутый"},
                            {nullptr, nullptr},
                            {"N108", "Зачеркнутый жирный"},
                            {"N109", "Подчеркнутый жирный"},
                            {"N110", "Жирный курсив"},
                            {"N112", "Подчеркнутый курсив"},
                            {"N111", "Зачекнутый курсив"}});

    QMenu *textStyle = popup("TextStylePopup");
    add(textStyle, "N157", "Выровнять по левому краю");
    add(textStyle, "N159", "Выровнять по центру");
    add(textStyle, "N158", "Выровнять по правому краю");

    QMenu *line = popup("PopupLineMenu");
    add(line, "N92", "Волнистая линия");
    add(line, "N1100", "Толстая линия");
    add(line, "N1105", "Тонкая линия");
    QMenu *dotted = submenu(line, "miDotted", "Пунктир");
    add(dotted, "N1104", "Стандартный");
    add(dotted, "N1101", "Частый");
    add(dotted, "N1102", "Редкий");
    add(dotted, "N1103", "Длинный");
    add(line, "N202", "Убрать");

    QMenu *colors = popup("MenuColorToolbar");
    add(colors, "N197", "Цвет текста");
    add(colors, "N219", "Цвет фона");
    add(colors, "N220", "Цвет заливки");

    QMenu *numbers = popup("StringNumPopup");
    add(numbers, "N68", "Цифры");
    add(numbers, "N137", "Буквы(Маленькие английские)");
    add(numbers, "N182", "Буквы(Большие английские)");
    add(numbers, "N212", "Римские цифры(Большие)");
    add(numbers, "N214", "Римские цифры(Маленькие)");

    QMenu *tabs = popup("TabPopUp");
    add(tabs, "miRenameSheet", "Переименовать лист");
    add(tabs, "miProtect", "Защитить от изменения");
    add(tabs, "miUnprotect", "Снять защиту");
    add(tabs, "miLockSheet", "Блокировать лист");

    QMenu *status = popup("StatusBarMenu");
    add(status, "miCopyPath", "Копировать путь", "Ctrl+Alt+C");
    add(status, "miFileProperties", "Свойства файла");

    QMenu *ruler = popup("PanelHidePopup");
    add(ruler, "miHideRuler", "Спрятать панель");

    QMenu *tray = popup("TrayPopup");
    add(tray, "miTrayShow", "Открыть Velto");
    QMenu *trayTools = submenu(tray, "miTrayTools", "Инструменты");
    add(trayTools, "miTrayGraph", "Velto Graph");
    add(trayTools, "miTrayCipher", "Шифрование");
    add(trayTools, "miTrayOnline", "Velto Online");
    add(trayTools, "N166", "Календарь");
    add(trayTools, "WinXP1", "Просмотр буфера(WinXP)");
    tray->addSeparator();
    add(tray, "miTraySettings", "Настройки");
    add(tray, "miTrayAbout", "О программе");
    add(tray, "miTraySupport", "[Поддержка проекта]");
    tray->addSeparator();
    add(tray, "miTrayExit", "Выход");
}

void CommandSurface::buildToolBar() {
    // Buttons are 28 pixels square around 22-pixel icons, so the icon keeps a small margin.
    toolBar_ = new QToolBar(window_);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setWindowTitle(QStringLiteral("Панель инструментов"));
    // The bar is fixed at the top area of the window: it cannot be moved or torn off.
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(22, 22));
    // With PreventContextMenu a right-click on the bar opens no context menu.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    window_->addToolBar(Qt::TopToolBarArea, toolBar_);

    struct Button {
        CommandId name;
        const char *hint;
        const char *icon;   // theme name
        const char *glyph;  // drawn when the theme has none
    };
    // nullptr names stand for the four separator buttons.
    const Button buttons[] = {
        {"ToolButton1", "Новый документ", "document-new", "+"},
        {"ToolButton2", "Открыть документ", "document-open", "О"},
        {"ToolButton3", "Сохранить документ", "document-save", "С"},
        {"ToolButton4", "Удалить лист", "tab-close", "−"},
        {"ToolButton5", "Добавить лист", "tab-new", "Л"},
        {nullptr, "ToolButton20", nullptr, nullptr},
        {"ToolButton6", "Вырезать", "edit-cut", "✂"},
        {"ToolButton7", "Копировать", "edit-copy", "К"},
        {"ToolButton8", "Вставить", "edit-paste", "П"},
        {"ToolButton9", "Шрифт", "preferences-desktop-font", "Ш"},
        {"ToolButton25", "Цвет текста", "format-text-color", "А"},
        {nullptr, "ToolButton21", nullptr, nullptr},
        {"ToolButton10", "Выравнивание текста", "format-justify-left", "≡"},
        {nullptr, "ToolButton22", nullptr, nullptr},
        {"ToolButton11", "Стиль шрифта", "format-text-bold", "Ж"},
        {nullptr, "ToolButton23", nullptr, nullptr},
        {"ToolButton12", "Найти в тексте", "edit-find", "?"},
        {"ToolButton13", "Найти в файле", "system-search", "F"},
        {"ToolButton14", "Шифрование", "dialog-password", "#"},
        {"ToolButton15", "Прокрутить текст(Вниз)", "go-bottom", "↓"},
        {"ToolButton16", "Прокрутить текст(Наверх)", "go-top", "↑"},
        {"ToolButton17", "Настройки", "preferences-system", "⚙"},
        {"ToolButton18", "Печать", "document-print", "P"},
        {"ToolButton19", "Выход", "application-exit", "×"},
    };
    for (const Button &b : buttons) {
        if (b.name.isNull()) {
            // Separators take their object name from the hint field. They are not recorded in
            // actions_.
            QAction *separator = toolBar_->addSeparator();
            separator->setObjectName(QString::fromLatin1(b.hint));
            continue;
        }
        // The button's action is created with no menu and with the hint as its caption. Like every
        // item it starts disabled until bound.
        QAction *a = add(nullptr, b.name, b.hint);
        a->setToolTip(b.hint);
        // themedIcon is given both the theme name and the glyph for the case where the theme has
        // no icon.
        a->setIcon(themedIcon(b.icon, QString::fromUtf8(b.glyph)));
        toolBar_->addAction(a);
        // widgetForAction returns a widget only after addAction, so these steps must follow it.
        QWidget *w = toolBar_->widgetForAction(a);
        // The widget carries the same object name as its action, so a search by widget name finds
        // it.
        w->setObjectName(b.name.toString());
        w->setAccessibleName(b.hint);
        w->setFixedSize(28, 28);
    }
    // The two drop-down buttons open their menus on any click: the button
    // itself has no command of its own.
    const struct {
        CommandId button;
        CommandId menuName;
    } dropDowns[] = {{"ToolButton10", "TextStylePopup"}, {"ToolButton11", "ShriftStylePopup"}};
    for (auto [button, menuName] : dropDowns) {
        // toolButton and menu both throw if either name is missing, which holds the build order in
        // place.
        QToolButton *tb = toolButton(button);
        tb->setMenu(menu(menuName));
        // InstantPopup opens the menu on a press of any part of the button.
        tb->setPopupMode(QToolButton::InstantPopup);
        // The drop-down is enabled here directly rather than through bind, because there is no
        // handler to bind.
        action(button)->setEnabled(true);
        // The button is widened to 36, compared with the others' 28.
        tb->setFixedSize(36, 28);
    }
}

}  // namespace velto::app
