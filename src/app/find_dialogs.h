#pragma once

#include "text/text_search.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velto::app {

// The find window: modeless, above the main window, keeping its search text
// and options between uses. The options start as the plain search: case
// matters, any substring, downwards.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *mainWindow);

    QString findText() const;
    text::SearchOptions options() const;
    QLineEdit *findEdit() const { return findEdit_; }
    QPushButton *findNextButton() const { return findNext_; }
    QCheckBox *matchCaseBox() const { return matchCase_; }
    QCheckBox *wholeWordBox() const { return wholeWord_; }
    QGroupBox *directionGroup() const { return direction_; }
    QRadioButton *upButton() const { return up_; }
    QRadioButton *downButton() const { return down_; }

    // Shows the window with its search text selected for typing over.
    void showDialog();

signals:
    void findNextRequested(const QString &what, const velto::text::SearchOptions &options);

private:
    QLineEdit *findEdit_;
    QCheckBox *matchCase_;
    QCheckBox *wholeWord_;
    QGroupBox *direction_;
    QRadioButton *up_;
    QRadioButton *down_;
    QPushButton *findNext_;
};

// The replace window: modeless, keeping both texts and its options between
// uses. It searches downwards only, as replacing walks the text that way.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget *mainWindow);

    QString findText() const;
    QString replaceText() const;
    text::SearchOptions options() const;
    QLineEdit *findEdit() const { return findEdit_; }
    QLineEdit *replaceEdit() const { return replaceEdit_; }
    QCheckBox *matchCaseBox() const { return matchCase_; }
    QCheckBox *wholeWordBox() const { return wholeWord_; }
    QPushButton *findNextButton() const { return findNext_; }
    QPushButton *replaceButton() const { return replace_; }
    QPushButton *replaceAllButton() const { return replaceAll_; }

    void showDialog();

signals:
    void findNextRequested(const QString &what, const velto::text::SearchOptions &options);
    void replaceRequested(const QString &what, const QString &with,
                          const velto::text::SearchOptions &options);
    void replaceAllRequested(const QString &what, const QString &with,
                             const velto::text::SearchOptions &options);

private:
    QLineEdit *findEdit_;
    QLineEdit *replaceEdit_;
    QCheckBox *matchCase_;
    QCheckBox *wholeWord_;
    QPushButton *findNext_;
    QPushButton *replace_;
    QPushButton *replaceAll_;
};

}  // namespace velto::app
