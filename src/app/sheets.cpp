/*
 * Keeps the main window's tab widget and its sheets in step. Each sheet is made by addSheet, which
 * wires its editor's context menu, link presses and file-path changes back to the manager, and is
 * removed by removeSheet, which schedules its deletion and rewrites the stored position-to-path
 * map. Closing goes through mayClose, which asks about non-empty modified sheets and, on Yes,
 * hands the sheet to the save handler set from outside. The tab widget's currentChanged drives
 * focus, the path label, the delete action's state and the activeSheetChanged signal. Slots
 * reached from signals are wrapped in guarded.
 */
#include "app/sheets.h"

#include "app/main_panel.h"
#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/message_box.h"
#include "store/settings_store.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace velto::app {

namespace {

// Store key whose values map a tab position, written as a decimal string, to that sheet's file
// path; writeSectionsMap and deleteSectionsMap both drop it first.
const QString kSectionsKey = QStringLiteral("Velto\\Sections");
// Sheets named in the dialog keep their name apart from the close button.
const QString kNamePadding = QString(9, QLatin1Char(' '));

}  // namespace

QUrl linkUrl(const QString &text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    return QUrl(t, QUrl::TolerantMode);
}

// The opener defaults to the desktop's URL handler until setUrlOpener replaces it. Tabs get close
// buttons here, and addSheet removes them again from the main sheet's tab.
SheetManager::SheetManager(QMainWindow *window, QTabWidget *tabs, QLabel *pathPanel,
                           TMainPanel *panel, settings::LiveSettings *live, QMenu *editorPopup)
    : QObject(window),
      window_(window),
      tabs_(tabs),
      pathPanel_(pathPanel),
      panel_(panel),
      live_(live),
      editorPopup_(editorPopup),
      openUrl_([](const QUrl &url) { QDesktopServices::openUrl(url); }) {
    tabs_->setTabsClosable(true);
    connect(tabs_, &QTabWidget::currentChanged, this, guarded([this] { onCurrentChanged(); }));
    connect(tabs_, &QTabWidget::tabCloseRequested, this,
            guarded([this](int index) { closeSheet(index); }));
    connect(panel_, &TMainPanel::createRequested, this, guarded([this] { createFromDialog(); }));
    connect(panel_, &TMainPanel::renameRequested, this, guarded([this] { renameActiveSheet(); }));

    // Ctrl+PgUp and Ctrl+PgDn walk the sheets, as in every tabbed program of
    // the desktop; at either end they go round.
    const auto walk = [this](int step) {
        // With three sheets, a step of -1 from index 0 gives (0 - 1 + 3) % 3 = 2, the last sheet;
        // adding count keeps the sum non-negative so % never gives a negative index. With one
        // sheet nothing happens.
        if (count() > 1)
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + count()) % count());
    };
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1}};
    for (const auto &[key, step] : keys) {
        // Parented to the window and given window context, so the keys work whichever child has
        // focus.
        auto *shortcut = new QShortcut(key, window_);
        shortcut->setContext(Qt::WindowShortcut);
        // The init-capture copies the step; the array it comes from is local to the constructor.
        connect(shortcut, &QShortcut::activated, this, [walk, step = step] { walk(step); });
    }
}

// Null when there is no tab or the current widget is not a Sheet.
Sheet *SheetManager::activeSheet() const {
    return qobject_cast<Sheet *>(tabs_->currentWidget());
}

Sheet *SheetManager::sheetAt(int index) const {
    return qobject_cast<Sheet *>(tabs_->widget(index));
}

int SheetManager::count() const {
    return tabs_->count();
}

// A snapshot in tab order; mayCloseAll walks it while changing the current tab, which leaves this
// list as it was.
QList<Sheet *> SheetManager::sheets() const {
    QList<Sheet *> list;
    for (int i = 0; i < tabs_->count(); ++i) list << sheetAt(i);
    return list;
}

// Sets the action's enabled state at once rather than at the next sheet change.
void SheetManager::setDeleteAction(QAction *action) {
    deleteAction_ = action;
    updateDeleteButton();
}

Sheet *SheetManager::addSheet(Sheet::Origin origin, const QString &caption) {
    // The borderless setting is read from live settings for each new sheet.
    const bool borderless = live_->flag(settings::setupCheck(17));
    auto *sheet = new Sheet(origin, borderless, tabs_);
    editing::SheetEditor *editor = sheet->editor();
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup opens at the click point mapped to screen coordinates; the connection's context is
    // the menu.
    connect(editor, &QWidget::customContextMenuRequested, editorPopup_,
            [this, editor](const QPoint &pos) { editorPopup_->popup(editor->mapToGlobal(pos)); });
    connect(editor, &editing::SheetEditor::linkPressed, this,
            guarded([this, sheet](int start, int length) { onLinkPressed(sheet, start, length); }));
    // A new file path rewrites the whole stored map, and the path label too when the sheet is in
    // view.
    connect(sheet, &Sheet::filePathChanged, this, guarded([this, sheet] {
                writeSectionsMap();
                if (sheet == activeSheet())
                    showPath();
            }));
    // Only sheets not of Main origin detect links.
    if (origin != Sheet::Origin::Main)
        editor->enableLinkDetection();
    const int index = tabs_->addTab(sheet, caption);
    if (origin == Sheet::Origin::Main) {
        // Both side buttons are removed, so the close button is gone whichever side the style puts
        // it on.
        tabs_->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
        tabs_->tabBar()->setTabButton(index, QTabBar::LeftSide, nullptr);
    }
    // If the current index changes, onCurrentChanged follows and moves focus and the path label to
    // this sheet.
    tabs_->setCurrentIndex(index);
    updateDeleteButton();
    return sheet;
}

Sheet *SheetManager::createMainSheet() {
    return addSheet(Sheet::Origin::Main, QStringLiteral("Главный лист "));
}

Sheet *SheetManager::createFromDialog() {
    const QString name = panel_->sheetName();
    // An empty name creates nothing and returns null; the message is parented to the panel when it
    // is shown, otherwise to the window.
    if (name.isEmpty()) {
        serviceMessage(panel_->isVisible() ? static_cast<QWidget *>(panel_) : window_,
                       QStringLiteral("Введите имя листа!!!"), MessageIcon::Information);
        return nullptr;
    }
    Sheet *sheet = addSheet(Sheet::Origin::Dialog, name + kNamePadding);
    sheet->editor()->setFocus();
    return sheet;
}

Sheet *SheetManager::createForOpening() {
    // Unlike createFromDialog, an empty dialog name is accepted here, leaving a caption of padding
    // alone.
    return addSheet(Sheet::Origin::Open, panel_->sheetName() + kNamePadding);
}

void SheetManager::newDocument() {
    Sheet *sheet = activeSheet();
    // There is nothing to ask when there is no sheet or it is empty.
    if (!sheet || sheet->isEmpty())
        return;
    const Answer answer = serviceMessage(
        window_, QStringLiteral("Этот лист НЕ пуст\r\nСоздать новый документ в этом листе???"),
        MessageIcon::Warning, MessageButtons::YesNoCancel);
    if (answer == Answer::Yes) {
        // The sheet keeps its file: saving now writes the emptied document there.
        sheet->editor()->Clear();
        sheet->setModified(true);
    } else if (answer == Answer::No) {
        createFromDialog();
    }
}

void SheetManager::removeSheet(int index) {
    Sheet *sheet = sheetAt(index);
    // The widget leaves the tab widget now but is destroyed later, so code still running for it
    // finds it alive. The map is rewritten because later positions shift down: removing index 1 of
    // three moves the sheet at 2 to 1.
    tabs_->removeTab(index);
    sheet->deleteLater();
    writeSectionsMap();
    showPath();
    updateDeleteButton();
}

void SheetManager::deleteActiveSheet() {
    // This command never deletes the last remaining sheet.
    if (count() < 2)
        return;
    Sheet *sheet = activeSheet();
    if (!mayClose(sheet))
        return;
    removeSheet(tabs_->indexOf(sheet));
    // After the removal, the last tab becomes current.
    tabs_->setCurrentIndex(count() - 1);
}

bool SheetManager::closeSheet(int index) {
    Sheet *sheet = sheetAt(index);
    // Refuses a missing index, the main sheet and the only sheet; false tells the caller nothing
    // was closed.
    if (!sheet || sheet->origin() == Sheet::Origin::Main || count() < 2)
        return false;
    // The question is about the sheet in view, as when the program closes.
    if (!sheet->isEmpty() && sheet->isModified())
        tabs_->setCurrentWidget(sheet);
    if (!mayClose(sheet))
        return false;
    removeSheet(index);
    return true;
}

void SheetManager::renameActiveSheet() {
    // The new caption is the name as typed, without the padding that creation adds.
    tabs_->setTabText(tabs_->currentIndex(), panel_->sheetName());
}

void SheetManager::protectActiveSheet() {
    activeSheet()->editor()->setReadOnly(true);
    // Each call appends a note naming the tab to the window title as it then stands.
    window_->setWindowTitle(window_->windowTitle() + QStringLiteral("  !Текст во вкладке \"") +
                            tabs_->tabText(tabs_->currentIndex()) +
                            QStringLiteral("\" защищен от записи !"));
}

void SheetManager::unprotectActiveSheet() {
    Sheet *sheet = activeSheet();
    // A locked sheet stays read-only; only unlocked sheets become writable again.
    if (!sheet->isLocked())
        sheet->editor()->setReadOnly(false);
}

void SheetManager::lockActiveSheet() {
    // Only Yes locks; isLocked then keeps unprotectActiveSheet from making the sheet writable.
    if (serviceMessage(window_, QStringLiteral("Разблокировать лист не получится!Вы уверены?!"),
                       MessageIcon::Warning, MessageButtons::YesNo) == Answer::Yes)
        activeSheet()->lock();
}

bool SheetManager::mayClose(Sheet *sheet) {
    // Null, empty or unmodified sheets close without a question.
    if (!sheet || sheet->isEmpty() || !sheet->isModified())
        return true;
    const Answer answer = serviceMessage(
        window_,
        QStringLiteral("Вы забыли сохранится!Не сохранившись вы пожалеете об этом.\r\n"
                       "Сохранить документ?"),
        MessageIcon::Warning, MessageButtons::YesNoCancel);
    // No discards the text and Cancel refuses. Yes grants the close only when a save handler is
    // set and reports the file written, so without one the text is kept.
    if (answer == Answer::No)
        return true;
    if (answer == Answer::Cancel)
        return false;
    return save_ && save_(sheet);
}

bool SheetManager::mayCloseAll() {
    // Stops at the first refusal; sheets answered earlier stay as their answers left them.
    for (Sheet *sheet : sheets()) {
        if (sheet->isEmpty() || !sheet->isModified())
            continue;
        tabs_->setCurrentWidget(sheet);  // the question is about the sheet in view
        if (!mayClose(sheet))
            return false;
    }
    return true;
}

void SheetManager::onCurrentChanged() {
    // The keyboard follows the sheet in view; a sheet closed while its
    // editor had it would leave it on whatever widget came next.
    if (Sheet *sheet = activeSheet())
        sheet->editor()->setFocus(Qt::OtherFocusReason);
    showPath();
    updateDeleteButton();
    // Emitted after the label and action are updated, with null when the current widget is not a
    // sheet.
    emit activeSheetChanged(activeSheet());
}

void SheetManager::onLinkPressed(Sheet *sheet, int start, int length) {
    // The link's range is selected first so its text can be read through SelText; the selection
    // stays on the link. Only a valid URL that has a scheme reaches the opener.
    editing::SheetEditor *editor = sheet->editor();
    editor->setSelStart(start);
    editor->setSelLength(length);
    const QUrl url = linkUrl(editor->SelText());
    if (url.isValid() && !url.scheme().isEmpty())
        openUrl_(url);
}

void SheetManager::updateDeleteButton() {
    // Until setDeleteAction is called there is no action to update.
    if (deleteAction_)
        deleteAction_->setEnabled(count() > 1);
}

void SheetManager::showPath() {
    Sheet *sheet = activeSheet();
    // The label is emptied when there is no active sheet.
    pathPanel_->setText(sheet ? sheet->filePath() : QString());
}

void SheetManager::writeSectionsMap() {
    store::Group group;
    // The key is dropped and written anew, so entries of removed sheets vanish. Sheets without a
    // file leave gaps: with files only at tabs 0 and 2, the values are named "0" and "2".
    group.deleteKey(kSectionsKey);
    for (int i = 0; i < count(); ++i)
        if (!sheetAt(i)->filePath().isEmpty())
            group.writeValue(kSectionsKey, QString::number(i), sheetAt(i)->filePath());
    group.release();
}

void SheetManager::deleteSectionsMap() {
    store::Group group;
    group.deleteKey(kSectionsKey);
    group.release();
}

}  // namespace velto::app
