#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

namespace velto::app {

// The small window shown while a document is written; its gauge tells how far.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *mainWindow);

    QProgressBar *gauge() const { return gauge_; }
    void setGauge(int value);
    void showOver(QWidget *mainWindow);
    void finish();  // gauge 0, hidden

private:
    QProgressBar *gauge_;
    QTimer *repaintTimer_;
};

}  // namespace velto::app
