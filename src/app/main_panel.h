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
    QLineEdit *nameEdit() const { return ListNameEdit; }
    QTabWidget *pages() const { return pages_; }

    void showSheetsPage();

    // The go-to page. Its fields take only digits from the keyboard; what
    // reaches them otherwise (by pasting) is the command's to reject.
    QLineEdit *lineEdit() const { return StringEdit; }
    QLineEdit *charEdit() const { return SymEdit; }
    QLabel *inputErrorLabel() const { return Label3; }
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
    QLineEdit *ListNameEdit;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QWidget *goToPage_;
    QLineEdit *StringEdit;
    QLineEdit *SymEdit;
    QPushButton *Button4;
    QPushButton *Button5;
    QLabel *Label3;
};

}  // namespace velto::app
