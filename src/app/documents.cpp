#include "app/documents.h"

#include "app/file_properties.h"
#include "app/file_watch.h"
#include "app/sheets.h"
#include "common/error.h"
#include "common/file_stamp.h"
#include "common/folders.h"
#include "editing/sheet_editor.h"
#include "formats/document_file.h"
#include "settings/live_settings.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/message_box.h"
#include "shell/progress_form.h"
#include "shell/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <array>
#include <limits>

namespace velto::app {

namespace {

struct SaveType {
    FileType type;
    bool rich;
    const char *extension;  // the dialog's default extension after a save of this type
};

const QList<FileType> &openTypes() {
    static const QList<FileType> types{
        {QStringLiteral("Файлы документов(*.rtf,*.doc)"),
         QStringLiteral("*.rtf;*.doc;*.docx;*.docm")},
        {QStringLiteral("Файлы формата Velto(*.bug)"), QStringLiteral("*.bug")},
        {QStringLiteral("Текстовые файлы(*.txt)"), QStringLiteral("*.txt")},
        {QStringLiteral("Системные файлы"),
         QStringLiteral("*.log;*.bat;*.dat;*.cfg;*.reg;*.ini;*.cmd;*.info")},
        {QStringLiteral("Файлы интернет страниц"),
         QStringLiteral("*.html ;  *.htm ; *xml;*.shtm;*.shtml;*.js;*.jsp;*.stm;*.xhtml;*.xhtm;"
                        "*.php3;*.phtml")},
        {QStringLiteral("Файлы исходного кода"),
         QStringLiteral("*.c ;*.cpp;*.h;*.hpp;*.;*.rc;*.cs;*.pas;*.dpr;*.bas;*.vbs;*.asm;*.ada;"
                        "*.cxx;*.sgml;*.ml;*.pl;*.pm;*.py;*.rb;*.rbw;*.vsm;*.sha;*.las;*.lasso")},
        {QStringLiteral("Все остальные файлы(*.*)"), QStringLiteral("*.*")},
    };
    return types;
}

const std::array<SaveType, 9> &saveTypes() {
    static const std::array<SaveType, 9> types{{
        {{QStringLiteral("Файлы документов(*.rtf,*.doc,*docx)"),
          QStringLiteral("*.rtf;*.doc;*.docx")},
         true,
         "rtf"},
        {{QStringLiteral("Файлы формата Velto(*.bug)"), QStringLiteral("*.bug")}, true, "bug"},
        {{QStringLiteral("Текстовые файлы(*.txt)"), QStringLiteral("*.txt")}, false, "txt"},
        {{QStringLiteral("Системные файлы(*.log,*.bat,*.dat,*.cfg,*.reg,*.ini,*.cmd,)"),
          QStringLiteral("*.log;*.bat;*.dat;*.cfg;*.reg;*.ini;*.cmd")},
         false,
         "log"},
        {{QStringLiteral(
              "Файлы интернет страниц(*.html ,  *.htm , *xml,*.shtm,*.shtml,*.js,*.aspx)"),
          QStringLiteral("*.html ;*.htm ; *xml;*.shtm;*.shtml;*.js;*.aspx")},
         false,
         "html"},
        {{QStringLiteral("Файлы Paskal"), QStringLiteral("*.pas;*.dpr;*.cfg;*.dfm")}, false, "pas"},
        {{QStringLiteral("Файлы языков C/C++"), QStringLiteral("*.cpp;*.c;*.h;*.hpp")},
         false,
         "cpp"},
        {{QStringLiteral("Файлы других языков (*.asm,*.ada,*.rc,*.vbs,*.bas,*.cs)"),
          QStringLiteral("*.asm;*.rc;*.vbs;*.bas;*.ada;*.cs")},
         false,
         "asm"},
        {{QStringLiteral("Все файлы(*.*)"), QStringLiteral("*.*")}, true, "any"},
    }};
    return types;
}

constexpr qint64 kLargeFile = 1024 * 1024;

// Extensions compare exactly, letter case included.
bool opensAsRich(const QString &ext) {
    static const QStringList rich{".doc", ".rtf", ".bug", ".docx", ".docm"};
    return rich.contains(ext);
}

bool savesAsRich(const QString &ext) {
    static const QStringList rich{".rtf", ".bug", ".doc", ".docx"};
    return rich.contains(ext);
}

// Word-processor containers the editor cannot read: shown as bytes they would
// be overwritten with garbage by the next save.
bool isUnreadableContainer(const QString &path) {
    const QString ext = fileExtension(path).toLower();
    if (ext != QLatin1String(".doc") && ext != QLatin1String(".docx") &&
        ext != QLatin1String(".docm"))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    return head.startsWith("PK\x03\x04") || head == QByteArray::fromHex("d0cf11e0a1b11ae1");
}

// Undo history and the modified mark start afresh with a loaded file.
class FreshLoad {
public:
    explicit FreshLoad(QTextDocument *document) : document_(document) {
        document_->setUndoRedoEnabled(false);
    }
    ~FreshLoad() {
        document_->setUndoRedoEnabled(true);
        document_->setModified(false);
    }

private:
    QTextDocument *document_;
};

// The caret keeps its place at the start while a file goes in, and is
// plain again afterwards, whether the load succeeded or not: a cursor that
// kept its place would keep it while the user types too (each typed
// character left selected and overwritten by the next), and its anchor
// follows the inserted text, selecting all of it.
class CaretAtStart {
public:
    explicit CaretAtStart(QTextEdit *editor) : editor_(editor) {
        QTextCursor caret(editor_->document());
        caret.setKeepPositionOnInsert(true);
        editor_->setTextCursor(caret);
    }
    ~CaretAtStart() { editor_->setTextCursor(QTextCursor(editor_->document())); }
    CaretAtStart(const CaretAtStart &) = delete;
    CaretAtStart &operator=(const CaretAtStart &) = delete;

private:
    QTextEdit *editor_;
};

}  // namespace

QString fileExtension(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString Documents::recentListFile() {
    return folders::userFile(QStringLiteral("menu.dat"));
}

Documents::Documents(Shell &shell, SheetManager &sheets)
    : QObject(&shell.window()), shell_(shell), sheets_(sheets) {
    progressForm_ = new TProgressForm(&shell.window());
    autoSaveTimer_ = new QTimer(this);
    autoSaveTimer_->setObjectName(QStringLiteral("AutoSaveTimer"));
    autoSaveTimer_->setInterval(70000);
    connect(autoSaveTimer_, &QTimer::timeout, this, guarded([this] { autoSaveTick(); }));
    autoSaveTimer_->start();
    watch_ = new FileWatch(this);
    connect(watch_, &FileWatch::changed, this,
            guarded([this](Sheet *sheet) { changedOnDisk(sheet); }));

    CommandSurface &c = shell_.commandSurface();
    for (CommandId name : Commands{"miOpen", "ToolButton2"})
        c.bind(name, [this] { openCommand(); });
    for (CommandId name : Commands{"miSave", "ToolButton3"})
        c.bind(name, [this] { saveCommand(active()); });
    c.bind("miSaveAs", [this] { saveAs(active()); });
    c.bind("miSendFolder", [this] { moveCommand(); });
    c.bind("miCopyPath", [this] { copyPathCommand(); });
    c.bind("miFileProperties", [this] { propertiesCommand(); });
    for (int i = 0; i < settings::RecentList::kSize; ++i)
        c.bind(CommandId::recent(i), [this, i] { reopen(i); });

    sheets_.setSaveHandler(
        [this](Sheet *sheet) { return saveCommand(sheet) == SaveResult::Saved; });
    // Each show takes the auto-save interval from the settings; the recent
    // list is written when the program closes.
    shell.addShowStep([this] { applyAutoSave(); });
    shell.addCloseStep([this] { saveRecentList(); });
}

void Documents::setAutoSaveInterval(int milliseconds) {
    // A zero interval would fire without pause: such a timer never fires.
    if (milliseconds == 0)
        autoSaveTimer_->stop();
    else
        autoSaveTimer_->setInterval(milliseconds);
}

Documents::~Documents() = default;

Sheet *Documents::active() const {
    return sheets_.activeSheet();
}

void Documents::openCommand() {
    const std::optional<FileChoice> choice = shell_.standardDialogs().openFile(
        &shell_.window(), {QStringLiteral("Открыть файл"), openTypes(), openTypeIndex_, {}});
    if (!choice)
        return;
    openTypeIndex_ = choice->typeIndex;
    openFile(choice->path);
}

void Documents::loadInto(Sheet *sheet, const QByteArray &nativePath) {
    const QString path = files::readableName(nativePath);
    // Taken before reading: a change while the file is read shows as a
    // change afterwards.
    const files::FileStamp stamp = files::stampOf(nativePath);
    editing::SheetEditor *editor = sheet->editor();
    editor->setMaxLength(editing::SheetEditor::kMaxLength);
    const formats::DocumentMode mode =
        editor->isPlainTextMode() ? formats::DocumentMode::Plain : formats::DocumentMode::Rich;
    formats::LoadedDocument loaded;
    {
        // The caret stays at the start while the text goes in: following the
        // text to its end would make the editor lay out the whole document
        // before it can respond.
        CaretAtStart caret(editor);
        FreshLoad fresh(editor->document());
        // One edit for the whole file: the editor lays the text out once at
        // the end instead of after every paragraph the reader adds.
        QTextCursor edit(editor->document());
        edit.beginEditBlock();
        try {
            loaded = formats::loadDocument(nativePath, *editor->document(), mode,
                                           editor->document()->defaultFont(),
                                           editor->DefAttributes().Color());
        } catch (...) {
            // Whatever part of the file went in goes with the failure.
            edit.endEditBlock();
            editor->document()->clear();
            // Running out of memory halfway is a failed open like any other:
            // the user reads which file and why, in Russian.
            try {
                throw;
            } catch (const std::bad_alloc &e) {
                throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2.")
                                .arg(path, exceptionText(e)));
            } catch (const std::length_error &e) {
                throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2.")
                                .arg(path, exceptionText(e)));
            }
        }
        edit.endEditBlock();
    }
    sheet->setReadAsRich(loaded.readAs == formats::DocumentMode::Rich);
    sheet->setPlainLayout(loaded.layout);
    watch_->remember(sheet, nativePath, stamp);
}

void Documents::openFile(const QString &path) {
    if (isUnreadableContainer(path))
        throw Error(QStringLiteral("Файл «%1» — документ Word, который Velto не умеет читать. "
                                   "Сохраните его в формате RTF и откройте снова.")
                        .arg(path));
    SheetManager *sheets = &sheets_;
    Sheet *const previous = active();
    Sheet *sheet = previous;
    const bool wasPlain = sheet->editor()->isPlainTextMode();
    if (!sheet->isEmpty())
        sheet = sheets->createForOpening();
    if (opensAsRich(fileExtension(path)))
        sheet->editor()->setPlainTextMode(false);
    // A large file takes a moment: the progress window and the busy cursor
    // say so while it loads.
    const bool large = QFileInfo(path).size() > kLargeFile;
    if (large) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        progressForm_->showOver(&shell_.window());
        progressForm_->setGauge(30);
    }
    try {
        loadInto(sheet, QFile::encodeName(path));
    } catch (...) {
        if (large) {
            progressForm_->finish();
            QApplication::restoreOverrideCursor();
        }
        // A failed open leaves the sheets as they were: a sheet made for the
        // file goes, an empty one that was to take it keeps its mode.
        if (sheet == previous) {
            sheet->editor()->setPlainTextMode(wasPlain);
        } else {
            sheets->closeSheet(shell_.sheetTabs().indexOf(sheet));
            shell_.sheetTabs().setCurrentWidget(previous);
        }
        throw;
    }
    if (large) {
        progressForm_->setGauge(100);
        progressForm_->finish();
        QApplication::restoreOverrideCursor();
    }
    sheet->setFilePath(path);
    QTabWidget *tabs = &shell_.sheetTabs();
    tabs->setTabText(tabs->indexOf(sheet), QFileInfo(path).fileName());

    if (!(QFile::permissions(path) & QFileDevice::WriteOwner) &&
        serviceMessage(&shell_.window(),
                       QStringLiteral("Файл предназначен ТОЛЬКО для чтения\r\n"
                                      "Cохранить результаты работы с текстом не получится\r\n"
                                      "Сделать файл доступным для записи?"),
                       MessageIcon::Warning, MessageButtons::YesNo) == Answer::Yes)
        showFileProperties(&shell_.window(), path);
    sheets->writeSectionsMap();
    addRecent(path);
}

void Documents::openCommandLineFile(const QByteArray &nativePath) {
    Sheet *sheet = active();
    loadInto(sheet, nativePath);
    sheet->setNativeFilePath(nativePath);
    sheets_.writeSectionsMap();
}

void Documents::openCommandLineFile(const QString &path) {
    openCommandLineFile(QFile::encodeName(path));
}

Documents::SaveResult Documents::saveCommand(Sheet *sheet) {
    if (files::isRegularFile(sheet->nativeFilePath()))
        return save(sheet);
    return saveAs(sheet);
}

bool Documents::mayOverwrite(Sheet *sheet) {
    if (!watch_->changedOnDisk(sheet))
        return true;
    // This question answers for the change; the watcher does not offer to
    // reload the file as well.
    watch_->markReported(sheet);
    return serviceMessage(&shell_.window(),
                          QStringLiteral("Файл «%1» изменён другой программой. Перезаписать?")
                              .arg(QDir::toNativeSeparators(sheet->filePath())),
                          MessageIcon::Warning, MessageButtons::YesNo) == Answer::Yes;
}

void Documents::changedOnDisk(Sheet *sheet) {
    // Unsaved text is never replaced: its save asks before overwriting.
    if (sheet->isModified()) {
        watch_->markReported(sheet);
        return;
    }
    // Never stack a question on one the user is answering: the watch offers
    // the change again once it is answered.
    if (QApplication::activeModalWidget() || progressForm_->isVisible())
        return;
    watch_->markReported(sheet);
    const QString path = QDir::toNativeSeparators(sheet->filePath());
    if (serviceMessage(
            &shell_.window(),
            QStringLiteral("Файл «%1» изменён другой программой. Загрузить его заново?").arg(path),
            MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes)
        return;
    // The user may have typed while the question was open elsewhere, or the
    // file may have become unreadable: the sheet's text goes only for a file
    // that can be read.
    if (sheet->isModified())
        return;
    formats::readDocumentFile(sheet->nativeFilePath());
    loadInto(sheet, sheet->nativeFilePath());
}

bool Documents::choosePlainLayout(Sheet *sheet) {
    formats::PlainTextLayout layout = sheet->plainLayout();
    const QString lost = formats::unencodableCharacters(
        formats::documentText(*sheet->editor()->document()), layout.encoding);
    if (lost.isEmpty())
        return true;
    const Answer answer =
        serviceMessage(&shell_.window(),
                       QStringLiteral("В тексте есть символы, которых нет в кодировке %1: %2\r\n"
                                      "Сохранить документ в кодировке UTF-8?\r\n"
                                      "(«Нет» — отменить сохранение)")
                           .arg(formats::encodingName(layout.encoding), lost.left(40)),
                       MessageIcon::Warning, MessageButtons::YesNo);
    if (answer != Answer::Yes)
        return false;
    layout.encoding = formats::TextEncoding::Utf8;
    layout.byteOrderMark = false;
    sheet->setPlainLayout(layout);
    return true;
}

Documents::SaveResult Documents::write(Sheet *sheet, const QString &path, bool rich,
                                       const QList<int> &gauge) {
    editing::SheetEditor *editor = sheet->editor();
    try {
        progressForm_->setGauge(gauge[0]);
        editor->setPlainTextMode(!rich);
        if (!rich && !choosePlainLayout(sheet)) {
            progressForm_->finish();
            return SaveResult::Cancelled;
        }
        const QByteArray nativePath = QFile::encodeName(path);
        files::FileStamp written;
        formats::saveDocument(nativePath, *editor->document(),
                              rich ? formats::DocumentMode::Rich : formats::DocumentMode::Plain,
                              sheet->plainLayout(), editor->document()->defaultFont(),
                              editor->DefAttributes().Color(), &written);
        watch_->remember(sheet, nativePath, written);
        if (!rich)
            progressForm_->setGauge(gauge[1]);
        sheet->setModified(false);
        sheet->setReadAsRich(rich);
        sheet->setFilePath(path);
        progressForm_->setGauge(gauge[rich ? 1 : 2]);
        sheets_.writeSectionsMap();
        progressForm_->setGauge(100);
        return SaveResult::Saved;
    } catch (const Error &e) {
        progressForm_->finish();
        ErrorHandler::instance().report(e.message());
        return SaveResult::Failed;
    }
}

Documents::SaveResult Documents::saveAs(Sheet *sheet) {
    const std::array<SaveType, 9> &types = saveTypes();
    QList<FileType> list;
    for (const SaveType &t : types) list << t.type;
    const std::optional<FileChoice> choice = shell_.standardDialogs().saveFile(
        &shell_.window(),
        {QStringLiteral("Сохранить файл"), list, saveTypeIndex_, QStringLiteral("Noname")});
    if (!choice)
        return SaveResult::Cancelled;
    saveTypeIndex_ = std::clamp(choice->typeIndex, 1, 9);
    QString path = choice->path;
    if (fileExtension(path).isEmpty())
        path += QLatin1Char('.') + defaultExtension_;

    progressForm_->showOver(&shell_.window());
    progressForm_->setGauge(10);
    const SaveType &type = types[saveTypeIndex_ - 1];
    defaultExtension_ = QString::fromLatin1(type.extension);
    const SaveResult result =
        type.rich ? write(sheet, path, true, {30, 75}) : write(sheet, path, false, {30, 75, 81});
    progressForm_->finish();
    return result;
}

Documents::SaveResult Documents::save(Sheet *sheet) {
    const QByteArray nativePath = sheet->nativeFilePath();
    // Another program's save is overwritten only when the user says so; "Нет"
    // leaves both the file and the sheet's unsaved text as they are.
    if (!mayOverwrite(sheet))
        return SaveResult::Cancelled;
    editing::SheetEditor *editor = sheet->editor();
    progressForm_->showOver(&shell_.window());
    progressForm_->setGauge(10);
    // A file read as RTF stays RTF; otherwise the extension decides, and a
    // file that is gone keeps the editor's mode.
    bool rich = !editor->isPlainTextMode();
    if (files::isRegularFile(nativePath))
        rich = sheet->readAsRich() || savesAsRich(fileExtension(sheet->filePath()));
    editor->setPlainTextMode(!rich);
    if (!rich && !choosePlainLayout(sheet)) {
        progressForm_->finish();
        return SaveResult::Cancelled;
    }
    try {
        progressForm_->setGauge(50);
        files::FileStamp written;
        formats::saveDocument(nativePath, *editor->document(),
                              rich ? formats::DocumentMode::Rich : formats::DocumentMode::Plain,
                              sheet->plainLayout(), editor->document()->defaultFont(),
                              editor->DefAttributes().Color(), &written);
        watch_->remember(sheet, nativePath, written);
        progressForm_->setGauge(85);
        sheet->setModified(false);
        sheet->setReadAsRich(rich);
        progressForm_->setGauge(97);
        progressForm_->setGauge(100);
        sheets_.writeSectionsMap();
    } catch (const Error &e) {
        progressForm_->finish();
        ErrorHandler::instance().report(e.message());
        return SaveResult::Failed;
    }
    progressForm_->finish();
    return SaveResult::Saved;
}

void Documents::moveCommand() {
    const QString path = active()->filePath();
    const std::optional<FileChoice> choice = shell_.standardDialogs().saveFile(
        &shell_.window(), {QStringLiteral("Перемещение файла"),
                           {{QStringLiteral("Все файлы(*.*)"), QStringLiteral("*.*")}},
                           1,
                           QStringLiteral("Перемещенный файл")});
    if (!choice)
        return;
    // The shown file's extension is always appended, even to a name that ends in it.
    const QString target = choice->path + fileExtension(path);
    // Moving never replaces a file that is already there.
    const bool moved = !path.isEmpty() && !QFileInfo::exists(target) &&
                       QFile::rename(path, target) && QFileInfo::exists(target);
    serviceMessage(&shell_.window(),
                   moved ? QStringLiteral("Файл успешно перемещен!")
                         : QStringLiteral("Ошибка перемещения файла"),
                   MessageIcon::Information);
}

void Documents::copyPathCommand() {
    const QString path = active()->filePath();
    if (path.isEmpty()) {
        serviceMessage(&shell_.window(),
                       QStringLiteral("Ошибка!Вы не открыли или неправильно открыли файл\r\n"
                                      "Невозможно скопировать путь!"),
                       MessageIcon::Information);
        return;
    }
    QGuiApplication::clipboard()->setText(path);
}

void Documents::propertiesCommand() {
    showFileProperties(&shell_.window(), active()->filePath());
}

void Documents::addRecent(const QString &path) {
    recent_.add(path);
    updateRecentMenu();
}

void Documents::reopen(int index) {
    openFile(recent_.entry(index));
}

void Documents::loadRecentList() {
    // Without a list the ten placeholders stay as they are designed: visible.
    if (!QFileInfo::exists(recentListFile())) {
        for (int i = 0; i < settings::RecentList::kSize; ++i)
            shell_.commandSurface().action(CommandId::recent(i))->setVisible(true);
        return;
    }
    recent_.load(recentListFile());
    updateRecentMenu();
}

void Documents::saveRecentList() const {
    recent_.save(recentListFile());
}

void Documents::updateRecentMenu() {
    for (int i = 0; i < settings::RecentList::kSize; ++i) {
        QAction *item = shell_.commandSurface().action(CommandId::recent(i));
        // A path's "&" is shown as itself, not as a mnemonic mark.
        item->setText(QString(recent_.entry(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setVisible(recent_.isUsed(i));
    }
}

void Documents::applyAutoSave() {
    settings::LiveSettings *live = &shell_.settings();
    if (!live->flag(settings::setupCheck(28)))
        return;
    const QString text = live->text(settings::Setting::AutoSaveInterval);
    bool ok = false;
    const qint64 minutes = text.toLongLong(&ok);
    if (!ok || minutes < 0 || minutes * 10000 > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("«%1» не является допустимым целым числом").arg(text));
    if (minutes == 0) {
        autoSaveTimer_->stop();  // an interval of 0 never fires
        return;
    }
    autoSaveTimer_->start(static_cast<int>(minutes * 10000));
}

void Documents::autoSaveTick() {
    if (!shell_.settings().flag(settings::setupCheck(28)))
        return;
    // Never stack a dialog on one the user is answering.
    if (QApplication::activeModalWidget() || progressForm_->isVisible())
        return;
    // Nor overwrite another program's save unasked: the user's next save
    // asks.
    if (watch_->changedOnDisk(active()))
        return;
    shell_.commandSurface().action("ToolButton3")->trigger();
}

}  // namespace velto::app
