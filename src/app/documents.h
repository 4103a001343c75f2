#pragma once

#include "settings/recent_list.h"
#include "shell/dialogs.h"

#include <QObject>

#include <memory>

class QTimer;

namespace velto::app {

class FileWatch;
class Sheet;
class Shell;
class SheetManager;
class TProgressForm;

// Opening and saving documents, the recent list, auto-save and the small
// file commands of the main window.
class Documents : public QObject {
    Q_OBJECT
public:
    Documents(Shell &shell, SheetManager &sheets);
    ~Documents() override;

    enum class SaveResult { Saved, Cancelled, Failed };

    // "Открыть": the open dialog, then the open procedure.
    void openCommand();
    // The open procedure: into the active sheet when it is empty, else into
    // a new sheet. Throws velto::Error when the file cannot be read.
    void openFile(const QString &path);
    // A file named on the command line, loaded into the main sheet at start.
    // The name is the file system's own bytes: a name that is no UTF-8 (an
    // old archive's Windows-1251 names) opens and saves under those bytes.
    void openCommandLineFile(const QByteArray &nativePath);
    void openCommandLineFile(const QString &path);

    // "Сохранить": Save when the sheet's file exists, else Save As.
    SaveResult saveCommand(Sheet *sheet);
    SaveResult saveAs(Sheet *sheet);
    SaveResult save(Sheet *sheet);

    void moveCommand();        // "В папку"
    void copyPathCommand();    // "Копировать путь"
    void propertiesCommand();  // "Свойства файла"

    const settings::RecentList &recentList() const { return recent_; }
    void addRecent(const QString &path);
    void reopen(int index);
    void loadRecentList();
    void saveRecentList() const;  // at close; throws velto::Error
    static QString recentListFile();

    // Each show of the main window: the auto-save interval from the settings.
    void applyAutoSave();
    QTimer *autoSaveTimer() const { return autoSaveTimer_; }
    // A new auto-save interval; 0 stops auto-saving.
    void setAutoSaveInterval(int milliseconds);
    void autoSaveTick();

    // The files of the sheets as they are on disk.
    FileWatch &fileWatch() const { return *watch_; }

    TProgressForm *progressForm() const { return progressForm_; }
    QString defaultSaveExtension() const { return defaultExtension_; }

private:
    SaveResult write(Sheet *sheet, const QString &path, bool rich, const QList<int> &gauge);
    bool choosePlainLayout(Sheet *sheet);
    void loadInto(Sheet *sheet, const QByteArray &nativePath);
    bool mayOverwrite(Sheet *sheet);
    void changedOnDisk(Sheet *sheet);
    void updateRecentMenu();
    Sheet *active() const;

    Shell &shell_;
    SheetManager &sheets_;
    TProgressForm *progressForm_;
    QTimer *autoSaveTimer_;
    FileWatch *watch_;
    settings::RecentList recent_;
    int openTypeIndex_ = 7;
    int saveTypeIndex_ = 9;
    QString defaultExtension_ = QStringLiteral("rtf");
};

// The extension as the rules compare it: from the final "." of the file name
// on, letter case kept; empty when the name has none.
QString fileExtension(const QString &path);

}  // namespace velto::app
