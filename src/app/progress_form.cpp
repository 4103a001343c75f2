/*
 * A small tool window showing save progress: a bar from 0 to 100 beside a save icon. showOver
 * centres it on the main window, shows it and starts a 100 ms timer that keeps it painted.
 * setGauge moves the bar between those calls, and finish resets and hides it.
 */
#include "app/progress_form.h"

#include "app/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace velto::app {

TProgressForm::TProgressForm(QWidget *mainWindow) : QDialog(mainWindow, Qt::Tool) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setAccessibleName(QStringLiteral("Сохранение"));
    auto *picture = new QLabel(this);
    picture->setPixmap(themedIcon("document-save", QStringLiteral("С")).pixmap(16, 16));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ProgressBar, 1);
    layout->addWidget(picture);
    resize(383, 33);

    // While a save runs no event loop does: the window repaints itself.
    TimeSave = new QTimer(this);
    TimeSave->setObjectName(QStringLiteral("TimeSave"));
    TimeSave->setInterval(100);
    // repaint() paints at once, where update() would wait for an event loop that isn't running.
    connect(TimeSave, &QTimer::timeout, this, [this] { repaint(); });
}

void TProgressForm::setGauge(int value) {
    ProgressBar->setValue(value);
    if (isVisible())
        repaint();
}

void TProgressForm::showOver(QWidget *mainWindow) {
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    show();
    TimeSave->start();
    repaint();
}

void TProgressForm::finish() {
    // Back to zero, so the next showing starts with an empty bar.
    ProgressBar->setValue(0);
    TimeSave->stop();
    hide();
}

}  // namespace velto::app
