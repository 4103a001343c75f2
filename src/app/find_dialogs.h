#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velto::app {

// The find window: modeless, above the main window, keeping its search text
// between uses. Searching is always exact, case-sensitive and forwards, so it
// offers no options for direction, case or whole words.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *mainWindow);

    QString findText() const;
    QLineEdit *findEdit() const { return findEdit_; }
    QPushButton *findNextButton() const { return findNext_; }

    // Shows the window with its search text selected for typing over.
    void showDialog();

signals:
    void findNextRequested(const QString &what);

private:
    QLineEdit *findEdit_;
    QPushButton *findNext_;
};

// The replace window: modeless, keeping both texts between uses. It has no
// find-next button of its own: a replace finds its occurrence itself.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget *mainWindow);

    QString findText() const;
    QString replaceText() const;
    QLineEdit *findEdit() const { return findEdit_; }
    QLineEdit *replaceEdit() const { return replaceEdit_; }
    QPushButton *replaceButton() const { return replace_; }
    QPushButton *replaceAllButton() const { return replaceAll_; }

    void showDialog();

signals:
    void replaceRequested(const QString &what, const QString &with);
    void replaceAllRequested(const QString &what, const QString &with);

private:
    QLineEdit *findEdit_;
    QLineEdit *replaceEdit_;
    QPushButton *replace_;
    QPushButton *replaceAll_;
};

}  // namespace velto::app
