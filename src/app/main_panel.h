#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velto::app {

// The sheets dialog: a small window above the others whose page "Листы"
// names new sheets and renames the active one. It stays open after each use.
class TMainPanel : public QDialog {
    Q_OBJECT
public:
    explicit TMainPanel(QWidget *mainWindow);

    QString sheetName() const;
    QLineEdit *nameEdit() const { return ListNameEdit; }
    QTabWidget *pages() const { return pages_; }

    void showSheetsPage();

signals:
    void createRequested();
    void renameRequested();

private:
    QTabWidget *pages_;
    QWidget *sheetsPage_;
    QLineEdit *ListNameEdit;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
};

}  // namespace velto::app
