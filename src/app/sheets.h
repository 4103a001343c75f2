#pragma once

#include "shell/sheet.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QTabWidget;

namespace velto::settings {
class LiveSettings;
}

namespace velto::app {

class TMainPanel;

// The sheets of the main window: creating, naming, protecting, locking,
// closing and deleting them, the unsaved-text question, the shown path and
// the run's map from sheet position to file.
class SheetManager : public QObject {
    Q_OBJECT
public:
    SheetManager(QMainWindow *window, QTabWidget *tabs, QLabel *pathPanel, TMainPanel *panel,
                 settings::LiveSettings *live, QMenu *editorPopup);

    Sheet *activeSheet() const;
    Sheet *sheetAt(int index) const;
    int count() const;
    QList<Sheet *> sheets() const;

    // The main sheet, created with the main window; its tab has no close button.
    Sheet *createMainSheet();
    // "Создать(Insert)": a sheet named from the dialog's field, made active.
    Sheet *createFromDialog();
    // A sheet for opening a file into when the active one holds text.
    Sheet *createForOpening();

    void newDocument();           // "Новый документ"
    void deleteActiveSheet();     // "Удалить лист"
    bool closeSheet(int index);   // a tab's close button
    void renameActiveSheet();     // "Переименовать лист"
    void protectActiveSheet();    // "Защитить от изменения"
    void unprotectActiveSheet();  // "Снять защиту"
    void lockActiveSheet();       // "Блокировать лист"

    // The unsaved-text question for one sheet: true grants the close.
    bool mayClose(Sheet *sheet);
    // Asks about every non-empty modified sheet in turn; false when one
    // answer was Cancel or a save did not happen.
    bool mayCloseAll();

    // Saves the sheet (Save, or Save As when it has no file) and tells
    // whether the file was written. Until documents can be saved there is
    // none, and "Да" refuses the close so that no text is lost.
    using SaveHandler = std::function<bool(Sheet *)>;
    void setSaveHandler(SaveHandler handler) { save_ = std::move(handler); }

    // How a pressed link is opened; the desktop's default handler unless a
    // test puts its own.
    using UrlOpener = std::function<void(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

    // The toolbar's "Удалить лист": enabled only while there are two sheets or more.
    void setDeleteAction(QAction *action);

    // Rewrites "Velto\Sections": position to path for every sheet with a file.
    void writeSectionsMap();
    static void deleteSectionsMap();

signals:
    void activeSheetChanged(Sheet *sheet);

private:
    Sheet *addSheet(Sheet::Origin origin, const QString &caption);
    void removeSheet(int index);
    void onCurrentChanged();
    void onLinkPressed(Sheet *sheet, int start, int length);
    void updateDeleteButton();
    void showPath();

    QMainWindow *window_;
    QTabWidget *tabs_;
    QLabel *pathPanel_;
    TMainPanel *panel_;
    settings::LiveSettings *live_;
    QMenu *editorPopup_;
    SaveHandler save_;
    UrlOpener openUrl_;
    QAction *deleteAction_ = nullptr;
};

// "www." addresses carry no scheme; the desktop opens them as web pages.
QUrl linkUrl(const QString &text);

}  // namespace velto::app
