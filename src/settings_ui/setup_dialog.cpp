/*
 * Builds and runs the program's settings dialog: six tabbed pages of check boxes, sliders, edits
 * and lists, each bound to a live setting so that a change acts at once. The constructor builds
 * the pages, the save and cancel buttons, and the rule that at most one mode box stays enabled.
 * create, called once afterwards, loads the stored values and applies the skin and the text
 * direction they hold. Save turns the auto-save text into milliseconds, hands that on, stores the
 * settings and closes the dialog. The constructor and transfer buttons only emit signals for the
 * owner to act on.
 */
#include "settings_ui/setup_dialog.h"

#include "common/error.h"
#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "settings_ui/file_dialogs.h"
#include "settings_ui/live_bindings.h"
#include "settings_ui/skins.h"
#include "shell/command_guard.h"
#include "shell/message_box.h"
#include "shell/sheet.h"
#include "shell/shell.h"
#include "shell/window_frames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace velto::settings {

namespace {

// Spaces at the ends of a caption, as in the constructor button's caption, are kept on the button
// but trimmed from its accessible name.
QPushButton *button(const char *name, const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption.trimmed());
    return b;
}

QGroupBox *group(const QString &title, QWidget *parent) {
    auto *g = new QGroupBox(title, parent);
    g->setAccessibleName(title);
    return g;
}

// Shown without a parent window, as a warning.
void warn(const QString &text) {
    app::serviceMessage(nullptr, text, app::MessageIcon::Warning);
}

}  // namespace

TSetup::TSetup(app::Shell &shell, LiveSettings &live, SkinManager &skins,
               std::function<void(int milliseconds)> setAutoSaveInterval)
    : QDialog(&shell.window(), app::frameFlags(app::Frame::Tool)),
      shell_(shell),
      setAutoSaveInterval_(std::move(setAutoSaveInterval)),
      live_(live),
      skins_(skins) {
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(QStringLiteral("Настройки"));
    // Non-modal, so the main window stays usable while the settings are open.
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setUsesScrollButtons(false);  // all six page names stay in sight
    // The order in which tabs are added gives each page its index, which the Integration check
    // below and the showOnPage calls depend on.
    pages_->addTab(buildGeneralPage(), QStringLiteral("Общие"));
    pages_->addTab(buildInterfacePage(), QStringLiteral("Интерфейс"));
    pages_->addTab(buildIntegrationPage(), QStringLiteral("Интеграция"));
    pages_->addTab(buildAutoReplacePage(), QStringLiteral("Автозамена"));
    pages_->addTab(buildAutoSavePage(), QStringLiteral("Автосохранение"));
    pages_->addTab(buildFormattingPage(), QStringLiteral("Форматирование +"));
    layout->addWidget(pages_, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *save = button("sButton1", QStringLiteral("Сохранить настройки"), this);
    QPushButton *cancel = button("sButton2", QStringLiteral("Отмена"), this);
    save->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // saveCommand throws before storing anything when the interval text is invalid, so accept is
    // not reached and the dialog stays open.
    connect(save, &QPushButton::clicked, this, app::guarded(this, &TSetup::saveCommand));
    // Cancel only closes the dialog; values that the bound controls already set are not put back
    // here.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(pages_, &QTabWidget::currentChanged, this, app::guarded([this](int index) {
                // Check 16 switches this warning off; otherwise it appears each time the
                // Integration tab becomes current.
                if (index == Integration && !live_.flag(setupCheck(16)))
                    warn(
                        QStringLiteral("Внимание!!! \r\nНекоторые функции на этой вкладке могут "
                                       "не работать если вы не администратор!"));
            }));

    // At most one mode: a mode that is on disables the other two boxes.
    for (int n = 1; n <= 3; ++n) {
        // This is connected after the pages are built, because the handler reaches boxes 1 to 3
        // through boxes_. For example, switching box 2 on disables boxes 1 and 3, and switching it
        // off enables them again.
        connect(live_.value(setupCheck(n)), &LiveValue::changed, this,
                [this, n](const QVariant &v) {
                    for (int other = 1; other <= 3; ++other)
                        if (other != n)
                            boxes_[size_t(other)]->setEnabled(!v.toBool());
                });
    }
    app::fixWindowSize(*this, QSize(533, 391));
}

// Each box is bound to the setup check of its number and kept in boxes_ under that number, so each
// number is used by one box only.
QCheckBox *TSetup::box(int n, const QString &caption, QWidget *parent) {
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QStringLiteral("sCheckBox%1").arg(n));
    b->setAccessibleName(caption.trimmed());
    bindCheckBox(b, live_.value(setupCheck(n)));
    boxes_[size_t(n)] = b;
    return b;
}

QWidget *TSetup::buildGeneralPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    QGroupBox *modes = group(QStringLiteral("Режимы"), page);
    auto *modesLayout = new QVBoxLayout(modes);
    // Boxes 1 to 3 edit the same checks that Modes watches, so ticking one of them switches that
    // mode.
    modesLayout->addWidget(box(1, QStringLiteral("Только чтение"), modes));
    modesLayout->addWidget(box(2, QStringLiteral("Новичок"), modes));
    modesLayout->addWidget(box(3, QStringLiteral("Программист(Beta)"), modes));
    grid->addWidget(modes, 0, 0);

    auto *options = new QVBoxLayout;
    options->addWidget(box(4, QStringLiteral("Главное окно сверху"), page));
    options->addWidget(box(5, QStringLiteral("Сворачивать в трей"), page));
    auto *row6 = new QHBoxLayout;
    row6->addWidget(box(6, QStringLiteral("Автозагрузка при запуcке Windows"), page));
    QPushButton *adminNote = button("sButton11", QStringLiteral("!"), page);
    adminNote->setAccessibleName(QStringLiteral("Предупреждение об автозагрузке"));
    adminNote->setFixedWidth(24);
    row6->addWidget(adminNote);
    row6->addStretch();
    options->addLayout(row6);
    auto *row7 = new QHBoxLayout;
    row7->addWidget(box(7, QStringLiteral("Запретить закрывать главное окно"), page));
    QPushButton *themeNote = button("sButton13", QStringLiteral("!"), page);
    themeNote->setAccessibleName(QStringLiteral("Предупреждение о запрете закрытия"));
    themeNote->setFixedWidth(24);
    row7->addWidget(themeNote);
    row7->addStretch();
    options->addLayout(row7);
    options->addWidget(box(8, QStringLiteral("Отключить обработчик ошибок"), page));
    options->addWidget(box(9, QStringLiteral("Отключить проверку обновлений"), page));
    options->addWidget(box(10, QStringLiteral("Отключить прилипание главного окна"), page));
    options->addWidget(box(11, QStringLiteral("Запускать на весь экран"), page));
    options->addWidget(box(36, QStringLiteral("Загружать новости при запуске"), page));
    options->addStretch();
    grid->addLayout(options, 0, 1, 3, 1);

    QPushButton *constructor =
        button("sButton4", QStringLiteral("Конструктор панели инструментов "), page);
    grid->addWidget(constructor, 1, 0);

    QGroupBox *reset = group(QStringLiteral("Сброс настроек(WinXP)"), page);
    auto *resetLayout = new QVBoxLayout(reset);
    QPushButton *resetButton = button("sButton5", QStringLiteral("Сбросить настройки"), reset);
    QPushButton *transfer = button("sButton6", QStringLiteral("Перенос настроек"), reset);
    resetLayout->addWidget(resetButton);
    resetLayout->addWidget(transfer);
    grid->addWidget(reset, 2, 0);

    QGroupBox *language = group(QStringLiteral("Language"), page);
    auto *languageLayout = new QVBoxLayout(language);
    auto *languages = new QComboBox(language);
    languages->setObjectName(QStringLiteral("sComboBox1"));
    languages->setAccessibleName(QStringLiteral("Language"));
    languages->setEnabled(false);
    languageLayout->addWidget(languages);
    grid->addWidget(language, 3, 0);
    grid->setRowStretch(4, 1);

    connect(
        adminNote, &QPushButton::clicked, this, app::guarded([] {
            warn(QStringLiteral("Внимание!Эта опция может НЕ работать если вы не администратор!"));
        }));
    connect(
        themeNote, &QPushButton::clicked, this, app::guarded([] {
            warn(QStringLiteral("Внимание!Эта опция может НЕ работать если включена тема Velto!"));
        }));
    // These two buttons only emit; SettingsWindows connects the signals to the constructor and the
    // transfer window once those exist.
    connect(constructor, &QPushButton::clicked, this, [this] { emit constructorRequested(); });
    connect(transfer, &QPushButton::clicked, this, [this] { emit transferRequested(); });
    // Reset changes the live values at once through their bindings; nothing is written to the
    // store until save.
    connect(resetButton, &QPushButton::clicked, this, app::guarded(this, &TSetup::resetCommand));
    return page;
}

QWidget *TSetup::buildInterfacePage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *left = new QVBoxLayout;
    auto *skinRow = new QHBoxLayout;
    skinRow->addWidget(box(12, QStringLiteral("Включить темы Velto"), page));
    QPushButton *chooseSkin = button("sButton7", QStringLiteral("Выбрать скин"), page);
    chooseSkin->setToolTip(QStringLiteral("Выбор скина из списка"));
    skinRow->addWidget(chooseSkin);
    skinRow->addStretch();
    left->addLayout(skinRow);
    left->addWidget(box(13, QStringLiteral("Включить рамки у окон"), page));
    left->addWidget(box(14, QStringLiteral("Не отрисовывать рамку"), page));
    left->addWidget(box(15, QStringLiteral("Кнопки вместо вкладок"), page));
    left->addWidget(box(16, QStringLiteral("Откл предупреждение на вкладке \"Интеграция\""), page));
    left->addWidget(box(17, QStringLiteral("Не показывать рамку у листов"), page));
    QCheckBox *highlight = box(18, QStringLiteral("Подсвечивать листы в которых текст"), page);
    // Box 18 is bound like the other boxes but cannot be ticked by the user.
    highlight->setEnabled(false);
    left->addWidget(highlight);
    left->addWidget(box(19, QStringLiteral("Не показывать кнопки \"Закрыть\" у листов"), page));
    left->addWidget(box(37, QStringLiteral("Включить тему \"Velto Beta\" "), page));
    left->addWidget(box(38, QStringLiteral("Выключить анимацию"), page));
    left->addStretch();
    grid->addLayout(left, 0, 0, 3, 1);

    auto *bars = new QVBoxLayout;
    bars->addWidget(box(20, QStringLiteral("Убрать панель инструментов"), page));
    bars->addWidget(box(21, QStringLiteral("Убрать панель разметки"), page));
    bars->addWidget(box(22, QStringLiteral("Убрать панель форматирования"), page));
    bars->addWidget(box(23, QStringLiteral("Убрать строку состояния"), page));
    grid->addLayout(bars, 0, 1);

    // Each slider is bound to its setting and placed in column 1 at the given row, below the
    // toolbar boxes in row 0.
    auto track = [&](const char *name, const QString &title, int minimum, int maximum,
                     Setting setting, int row) {
        QGroupBox *g = group(title, page);
        auto *l = new QVBoxLayout(g);
        auto *slider = new QSlider(Qt::Horizontal, g);
        slider->setObjectName(QString::fromLatin1(name));
        slider->setAccessibleName(title);
        slider->setRange(minimum, maximum);
        bindSlider(slider, live_.value(setting));
        l->addWidget(slider);
        grid->addWidget(g, row, 1);
        return slider;
    };
    saturationSlider_ =
        track("sTrackBar1", QStringLiteral("Яркость скина"), -100, 100, Setting::Track1, 1);
    hueSlider_ = track("sTrackBar2", QStringLiteral("Цвет скина"), 0, 360, Setting::Track2, 2);

    skinNameEdit_ = new QLineEdit(page);
    skinNameEdit_->setObjectName(QStringLiteral("SkinNameEditText"));
    skinNameEdit_->setAccessibleName(QStringLiteral("Файл скина"));
    // The skin file's edit stays hidden: chooseSkinCommand sets the value, and the binding keeps
    // this edit in step with it.
    skinNameEdit_->setVisible(false);
    bindLineEdit(skinNameEdit_, live_.value(Setting::SkNameText));
    grid->addWidget(skinNameEdit_, 3, 0);

    connect(chooseSkin, &QPushButton::clicked, this,
            app::guarded(this, &TSetup::chooseSkinCommand));
    return page;
}

QWidget *TSetup::buildIntegrationPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    QGroupBox *assoc = group(QStringLiteral("Ассоциации"), page);
    auto *grid = new QGridLayout(assoc);
    const std::pair<int, const char *> boxes[] = {{24, "*.txt "}, {25, "*.rtf"},
                                                  {26, "*.bug"},  {27, "*.log,*.dat,*.cfg,*.ini"},
                                                  {29, "*.doc"},  {30, "*.cpp, *.c,*.h,*.hpp"},
                                                  {31, "*.asm"},  {32, "*.ada"},
                                                  {33, "*.pas"},  {35, "*.dpr,*.dfm"}};
    int i = 0;
    for (auto [n, caption] : boxes) {
        // Ten boxes fill five rows and two columns, with i % 5 as the row and i / 5 as the column,
        // so i = 7 (box 32) lands in row 2, column 1.
        grid->addWidget(box(n, QString::fromUtf8(caption), assoc), i % 5, i / 5);
        ++i;
    }
    layout->addWidget(assoc);
    layout->addStretch();
    return page;
}

QWidget *TSetup::buildAutoReplacePage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Еще не сделано =)"), page));
    layout->addStretch();
    return page;
}

QWidget *TSetup::buildAutoSavePage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box(28, QStringLiteral("Включить автосохранение"), page));
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral("Сохранять каждые..."), page));
    autoSaveIntervalEdit_ = new QLineEdit(page);
    autoSaveIntervalEdit_->setObjectName(QStringLiteral("AutoSaveInterval"));
    autoSaveIntervalEdit_->setAccessibleName(QStringLiteral("Интервал автосохранения, минут"));
    autoSaveIntervalEdit_->setFixedWidth(60);
    // Only the digits are accepted; an empty text stays possible.
    autoSaveIntervalEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), autoSaveIntervalEdit_));
    // saveCommand reads the interval back from this setting's text, not from the edit itself.
    bindLineEdit(autoSaveIntervalEdit_, live_.value(Setting::AutoSaveInterval));
    intervalRow->addWidget(autoSaveIntervalEdit_);
    intervalRow->addWidget(new QLabel(QStringLiteral("Минут"), page));
    intervalRow->addStretch();
    layout->addLayout(intervalRow);
    auto *note = new QLabel(QStringLiteral("Автосохранение сохраняет текст из активной вкладки в "
                                           "текущий файл каждые ~7 минут."),
                            page);
    note->setWordWrap(true);
    layout->addWidget(note);

    QGroupBox *backup = group(QStringLiteral("Резервная копия файла"), page);
    auto *b = new QVBoxLayout(backup);
    b->addWidget(box(34, QStringLiteral("Делать резервную копию файла"), backup));
    b->addWidget(new QLabel(
        QStringLiteral("Резервная копия файла сохраняется в указанный файл (имя_файла.bug)"),
        backup));
    auto *pathRow = new QHBoxLayout;
    backupFolderEdit_ = new QLineEdit(backup);
    backupFolderEdit_->setObjectName(QStringLiteral("PathResEdit"));
    backupFolderEdit_->setAccessibleName(QStringLiteral("Файл резервной копии"));
    // Read-only, so the path changes only through the browse button's file dialog.
    backupFolderEdit_->setReadOnly(true);
    bindLineEdit(backupFolderEdit_, live_.value(Setting::PathRes));
    pathRow->addWidget(backupFolderEdit_, 1);
    QPushButton *browse = button("sButton12", QStringLiteral("..."), backup);
    browse->setAccessibleName(QStringLiteral("Выбрать файл резервной копии"));
    pathRow->addWidget(browse);
    b->addLayout(pathRow);
    layout->addWidget(backup);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, app::guarded(this, &TSetup::choosePathRes));
    return page;
}

QWidget *TSetup::buildFormattingPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    QGroupBox *output = group(QStringLiteral("Вывод текста"), page);
    auto *o = new QVBoxLayout(output);
    o->addWidget(new QLabel(QStringLiteral("Выберите способ вывода текста:"), output));
    readingOrderBox_ = new QComboBox(output);
    readingOrderBox_->setObjectName(QStringLiteral("ComboBoxBidiMod"));
    readingOrderBox_->setAccessibleName(QStringLiteral("Способ вывода текста"));
    readingOrderBox_->addItems({QStringLiteral("Справа налево"), QStringLiteral("Слево направо")});
    // Bound by index: the setting stores 0 or 1, and applyDirection maps that number to a
    // direction.
    bindComboIndex(readingOrderBox_, live_.value(Setting::ComboBoxBidiMod));
    o->addWidget(readingOrderBox_);
    layout->addWidget(output);

    QGroupBox *spacing = group(QStringLiteral("Расстояние между строками"), page);
    auto *s = new QGridLayout(spacing);
    emptyListBox_ = new QComboBox(spacing);
    emptyListBox_->setObjectName(QStringLiteral("sComboBoxStringEmpty1"));
    emptyListBox_->setAccessibleName(QStringLiteral("Расстояние между строками"));
    emptyListBox_->setEditable(true);
    bindComboIndex(emptyListBox_, live_.value(Setting::ComboBoxStringEmpty1));
    // This is set after the binding, so the edit shows "0" whatever the binding put there.
    emptyListBox_->setEditText(QStringLiteral("0"));
    s->addWidget(new QLabel(QStringLiteral("Для текущего текстового поля"), spacing), 0, 0);
    s->addWidget(emptyListBox_, 1, 0);
    QPushButton *setSpacing =
        button("sButton14", QStringLiteral("Установить это расстояние  "), spacing);
    s->addWidget(setSpacing, 1, 1);
    s->addWidget(new QLabel(QStringLiteral("По умолчанию:Справа налево"), spacing), 2, 0);
    layout->addWidget(spacing);

    wordCountBox_ = new QCheckBox(QStringLiteral("Не считать слова(Производительность+)"), page);
    wordCountBox_->setObjectName(QStringLiteral("CheckBoxWord"));
    wordCountBox_->setAccessibleName(wordCountBox_->text());
    bindCheckBox(wordCountBox_, live_.value(Setting::CheckBoxWord));
    layout->addWidget(wordCountBox_);
    layout->addStretch();

    // activated fires only on a user's choice, so a value loaded into the list does not apply a
    // direction; create applies the loaded value instead.
    connect(readingOrderBox_, &QComboBox::activated, this,
            app::guarded([this](int index) { applyDirection(index); }));
    // The button sets left-to-right whatever the list shows.
    connect(setSpacing, &QPushButton::clicked, this, app::guarded([this] { applyDirection(0); }));
    return page;
}

// Called for a user's choice and once from create with the stored index; any index other than 0 or
// 1, such as -1, returns before touching a sheet.
void TSetup::applyDirection(int index) {
    // Item 0 ("Справа налево") gives left-to-right and item 1 right-to-left:
    // the list's captions and their effect have always been crossed this way.
    if (index != 0 && index != 1)
        return;
    // Only the active sheet changes; without one, nothing is applied.
    app::Sheet *sheet = shell_.activeSheet();
    if (sheet)
        sheet->editor()->setBiDiMode(index == 0 ? 0 : 1);
}

// The controls show the stored values only after the load below, through their bindings.
void TSetup::create(const std::function<void()> &commandLineLoad) {
    // 1. A file that cannot be loaded is reported; the settings still load.
    if (commandLineLoad)
        app::runGuarded(commandLineLoad);
    // 2-3. The skin file comes first, so that a skin switched on by a stored
    // flag finds it; its folder is the skin folder.
    live_.load(Owner::SettingsDialog);
    // The skin folder is taken from the stored skin file's path; chooseSkinCommand treats an empty
    // or "." folder as none.
    skins_.setSkinFolder(QFileInfo(live_.text(Setting::SkNameText)).path());
    // 4.
    skins_.setSaturation(live_.integer(Setting::Track1));
    skins_.setHueOffset(live_.integer(Setting::Track2));
    // 5.
    applyDirection(live_.integer(Setting::ComboBoxBidiMod));
}

// A negative page keeps the current tab. The dialog is centred on the main window only the first
// time it appears; later shows keep its position.
void TSetup::showOnPage(int page) {
    if (page >= 0)
        pages_->setCurrentIndex(page);
    if (!isVisible() && !positioned_) {
        positioned_ = true;
        move(shell_.window().geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

int TSetup::autoSaveMilliseconds(const QString &text) {
    bool ok = false;
    // Surrounding spaces are ignored; text that is empty, not a whole number, or negative throws.
    const qlonglong minutes = text.trimmed().toLongLong(&ok);
    if (!ok || minutes < 0)
        throw Error(QStringLiteral("\"%1\" не является допустимым целым числом").arg(text));
    // The product must fit in an int. INT_MAX / 10000 is 214748, so "214748" gives 2147480000
    // while "214749" throws, and "7" gives 70000.
    if (minutes > INT_MAX / 10000)
        throw Error(QStringLiteral("Интервал автосохранения \"%1\" слишком велик").arg(text));
    return int(minutes * 10000);
}

void TSetup::saveCommand() {
    // The interval is checked first, so a bad text throws before anything is handed on, stored or
    // closed.
    const int ms = autoSaveMilliseconds(live_.text(Setting::AutoSaveInterval));
    // With no setter given, the interval is still checked and the settings are still stored.
    if (setAutoSaveInterval_)
        setAutoSaveInterval_(ms);
    live_.save(Owner::SettingsDialog);
    accept();
}

void TSetup::resetCommand() {
    // Every setup check from 1 to 36 goes off except 8, which goes on; checks 37 and 38 and the
    // settings that are not checks keep their values. Each set goes through the live value, so its
    // change action runs as it would for a click.
    for (int n = 1; n <= 36; ++n) live_.value(setupCheck(n))->set(n == 8);
}

void TSetup::chooseSkinCommand() {
    FileDialogRequest request;
    request.title = QStringLiteral("Выбор скина для программы Velto");
    request.filter = QStringLiteral("Файлы скинов Velto(*.asz)");
    // An empty or "." folder means no skin folder is known yet, so the dialog opens in the shipped
    // skins folder.
    request.initialPath = skins_.skinFolder().isEmpty() || skins_.skinFolder() == QLatin1String(".")
                              ? SkinManager::shippedSkinsFolder()
                              : skins_.skinFolder();
    const QString path = runFileDialog(this, request);
    // An empty path leaves the skin and its folder as they were.
    if (path.isEmpty())
        return;
    live_.value(Setting::SkNameText)->set(QFileInfo(path).absoluteFilePath());
    skins_.setSkinFolder(QFileInfo(path).absolutePath());
    // Only the skin file is stored at once; the dialog's other changes wait for save.
    live_.saveOne(Setting::SkNameText);
}

void TSetup::choosePathRes() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Сохранить копию файла...");
    request.filter = QStringLiteral("Файлы программы Velto(.bug) (*.bug)");
    request.defaultSuffix = QStringLiteral("bug");
    request.initialPath = QStringLiteral("Noname");
    const QString path = runFileDialog(this, request);
    // An empty path keeps the previous backup file; the new path reaches the store only through
    // save.
    if (!path.isEmpty())
        live_.value(Setting::PathRes)->set(path);
}

}  // namespace velto::settings
