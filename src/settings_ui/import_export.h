#pragma once

#include <QDialog>

class QLineEdit;

namespace velto::settings {

// "Импорт/Экспорт настроек ": the whole settings root written to a registry
// file, and a registry file merged back after the user agrees. Imported
// values take effect at the next start.
class TImportExport : public QDialog {
    Q_OBJECT
public:
    explicit TImportExport(QWidget *mainWindow);

    QLineEdit *fileEdit() const { return importPathEdit_; }

    void exportCommand();      // "Сохранить настройки     "
    void chooseFileCommand();  // "Выбрать файл   "
    void importCommand();      // "Импортировать    "

private:
    QLineEdit *importPathEdit_ = nullptr;
};

}  // namespace velto::settings
