#include "shell/progress_form.h"

#include "shell/icons.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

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
    connect(TimeSave, &QTimer::timeout, this, [this] { repaint(); });
}

namespace {

// While a document is read or written the event loop does not run. Paints
// still have to happen (this gauge, and the main window where a question box
// has just closed), but nothing that could act on the document meanwhile: no
// input, no timers (auto-save), no sockets.
void paintPending() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

}  // namespace

void TProgressForm::setGauge(int value) {
    ProgressBar->setValue(value);
    if (isVisible())
        paintPending();
}

void TProgressForm::showOver(QWidget *mainWindow) {
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    show();
    TimeSave->start();
    // A new window can be painted only once the display server has mapped
    // it; painting before that draws nothing and the window stays blank.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500) {
        paintPending();
        QThread::msleep(5);
    }
    paintPending();
}

void TProgressForm::finish() {
    ProgressBar->setValue(0);
    TimeSave->stop();
    hide();
}

}  // namespace velto::app
