#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velto::app {

// The sheets dialog: a small window above the others whose page "Листы"
// names new sheets and renames the active one, and whose page "Переход на..."
// takes a line and a character to put the caret at. It stays open after each
// use.
class TMainPanel : public QDialog {
    Q_OBJECT
public:
    explicit TMainPanel(QWidget *mainWindow);

    QString sheetName() const;
    QLineEdit *nameEdit() const { return sheetNameEdit_; }
    QTabWidget *pages() const { return pages_; }

    void showSheetsPage();

    // The go-to page. Its fields take only digits from the keyboard; what
    // reaches them otherwise (by pasting) is the command's to reject.
    QLineEdit *lineEdit() const { return lineEdit_; }
    QLineEdit *charEdit() const { return columnEdit_; }
    QLabel *inputErrorLabel() const { return inputErrorLabel_; }
    void setInputErrorVisible(bool visible);
    void showGoToPage();

signals:
    void createRequested();
    void renameRequested();
    void goToRequested();

private:
    void present();

    QTabWidget *pages_;
    QWidget *sheetsPage_;
    QLineEdit *sheetNameEdit_;
    QPushButton *createButton_;
    QPushButton *sheetsCancelButton_;
    QPushButton *renameButton_;
    QWidget *goToPage_;
    QLineEdit *lineEdit_;
    QLineEdit *columnEdit_;
    QPushButton *goToButton_;
    QPushButton *goToCancelButton_;
    QLabel *inputErrorLabel_;
};

}  // namespace velto::app
