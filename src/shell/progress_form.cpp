#include "shell/progress_form.h"

#include "shell/icons.h"
#include "shell/window_frames.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace velto::app {

TProgressForm::TProgressForm(QWidget *mainWindow) : QDialog(mainWindow, frameFlags(Frame::Tool)) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    // It only tells how far a load has come: the keyboard stays where the
    // user had it, and nothing is left without it once the window goes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("ProgressBar"));
    gauge_->setTextVisible(false);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setAccessibleName(QStringLiteral("Сохранение"));
    auto *picture = new QLabel(this);
    picture->setPixmap(themedIcon("document-save", QStringLiteral("С")).pixmap(16, 16));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(gauge_, 1);
    layout->addWidget(picture);

    // While a save runs no event loop does: the window repaints itself.
    repaintTimer_ = new QTimer(this);
    repaintTimer_->setObjectName(QStringLiteral("TimeSave"));
    repaintTimer_->setInterval(100);
    connect(repaintTimer_, &QTimer::timeout, this, [this] { repaint(); });
    fixWindowSize(*this, QSize(383, 33));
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
    gauge_->setValue(value);
    if (isVisible())
        paintPending();
}

void TProgressForm::showOver(QWidget *mainWindow) {
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    show();
    repaintTimer_->start();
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
    gauge_->setValue(0);
    repaintTimer_->stop();
    const bool hadTheKeyboard = !QApplication::activeWindow() || isActiveWindow();
    hide();
    // Where the platform gave this window the keyboard after all, it goes
    // back to the window the load was for.
    if (QWidget *owner = parentWidget(); hadTheKeyboard && owner && owner->isVisible())
        owner->activateWindow();
}

}  // namespace velto::app
